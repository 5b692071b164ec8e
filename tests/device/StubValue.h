#pragma once

#include <optional>
#include <vector>

#include "device/values/TZulSerialData.h"

// A device value whose "module" is two fields: what a read brings and whether it succeeds. It
// lets the base's own rules (setters, command word, conversions, merge, notices) be checked
// without a protocol library.
class StubValue : public TZulSerialData {
public:
    explicit StubValue(int serialCode = 0x40) : TZulSerialData(nullptr, serialCode) {}

    int raw = 0;
    int moduleRaw = 0;
    bool readSucceeds = true;
    int reads = 0;
    int allocations = 0;
    // Whether the value was sending notices during each module read.
    std::vector<bool> notifyingDuringRead;
    std::optional<int> elementCount;
    double defaultUser = 0;

    bool Reload() override {
        if (FValid)
            return true;
        ++reads;
        notifyingDuringRead.push_back(Notifying());
        if (!readSucceeds)
            return false;
        raw = moduleRaw;
        FValid = true;
        return true;
    }
    bool Download() override { return true; }
    void UpdateData(std::span<const std::uint8_t>) override {}
    bool ResetDefault(bool) override {
        raw = ConvertToEcu(defaultUser, raw);
        return true;
    }
    void BackupData() override {}
    void DiscardBackup() override {}
    void RestoreBackup() override {}
    bool WriteToFile(TCustomIniFile&) override { return true; }
    bool ReadFromFile(TCustomIniFile&) override { return true; }
    bool WriteToHCFFile(TCustomIniFile&) override { return true; }
    bool ReadFromHCFFile(TCustomIniFile&) override { return true; }
    bool GetElementFromHCFString(TCustomIniFile&, int, int&) override { return false; }

    int toEcu(double user) { return ConvertToEcu(user, raw); }
    EcuConversion toEcuChecked(double user) { return ConvertToEcuChecked(user, raw); }
    void markValid() { FValid = true; }
    void makeMultiElement() { FMultiElement = true; }
    void makePacket() { FIsPacket = true; }
    using TZulSerialData::RefuseWrite;

protected:
    void AllocateMemory() override {
        raw = 0;
        ++allocations;
    }
    std::optional<int> CommandWordElementCount() const override { return elementCount; }
};
