#pragma once

#include <optional>
#include <vector>

#include "device/values/TZulSerialData.h"

enum TVectorType { vtSingle, vtMatrixRow, vtMatrixCol };

// ArrayDimension raw values that the module keeps under one code or at consecutive addresses:
// breakpoint axes, thresholds, the configuration name, or one row or column of a matrix held by
// the module. Elements convert with the index conversions, so ttCustom handlers learn which
// element they convert.
//
// Whole-vector forms take spans of exactly ArrayDimension values; any other size is refused
// (false) without device access.
class TZulVector : public TZulSerialData {
    Q_OBJECT

public:
    explicit TZulVector(QObject* owner = nullptr);
    // Negative indices are not taken.
    TZulVector(QObject* owner, int serialCode, int rowIndex = -1, int colIndex = -1);

    int ArrayDimension() const { return FColCount; }
    // Takes the low eight bits of `n`; n <= 0, the current count and counts whose low eight bits
    // are zero are ignored. Cached values and defaults become zero; the cache keeps its state.
    void SetArrayDimension(int n);

    // The kind follows from the indices: a column makes a matrix column, else a row a matrix row.
    TVectorType Type() const;
    void SetType(TVectorType value);
    // Act only on a vector already of the matching kind: set Type first.
    void SetRowIndex(int value);
    void SetColIndex(int value);

    bool ByAddress() const { return FByAddress; }
    void SetByAddress(bool value) { FByAddress = value; }
    // Address of element 0; element i lies at Address + i * DataLength.
    int Address() const { return FAddress; }
    void SetAddress(int value) { FAddress = value; }
    // Whole writes go element by element; reads are not affected.
    bool SingleElementAccess() const { return FSingleElementAccess; }
    void SetSingleElementAccess(bool value) { FSingleElementAccess = value; }

    // The defaults in user units: the first min(count, ArrayDimension) of `values` are taken.
    void SetDefaultValue(int count, std::span<const double> values);
    double GetDefValue(int index) const;
    void SetDefValue(int index, double value);

    std::span<const std::int32_t> RawValues() const { return FRawValues; }

    // The whole vector in user units, read when the cache is not current; a failed read gives
    // the previous values and false.
    bool GetData(std::span<double> values);
    // One element; out of range gives 0.0 and false without device access.
    bool GetData(double& value, int index);
    double GetDouble(int index);
    // Half away from zero.
    int GetInt(int index);

    // One element: limits, conversion and partial-mask merge, then the module.
    bool SetData(double value, int index);
    bool SetDouble(int index, double value) { return SetData(value, index); }
    bool SetInt(int index, int value) { return SetData(double(value), index); }
    // The whole vector in user units; nothing is sent when one value may not be written.
    bool SetData(std::span<const double> values);
    // Raw values; with a partial mask only the vector's own bits of them.
    bool SetEcuData(std::span<const std::int32_t> raw);
    // The device write itself.
    bool SetDataInEcu(std::span<const std::int32_t> raw);

    bool Reload() override;
    bool Download() override;
    // A vector takes no packet or refresher delivery.
    void UpdateData(std::span<const std::uint8_t>) override {}
    bool ResetDefault(bool Write) override;
    void BackupData() override;
    void DiscardBackup() override;
    void RestoreBackup() override;

    // One key per element: FileKeyName + i; for a matrix row FileKeyName + RowIndex + "_" + i,
    // for a matrix column FileKeyName + i + "_" + ColIndex.
    bool WriteToFile(TCustomIniFile& ini) override;
    bool ReadFromFile(TCustomIniFile& ini) override;
    // "F3 3140 FF 3 1 1 2 FF": kind (F3 to F5 by Type), command word as last built, mask,
    // ArrayDimension, 1, then the raw values.
    bool WriteToHCFFile(TCustomIniFile& ini) override;
    bool ReadFromHCFFile(TCustomIniFile& ini) override;
    bool GetElementFromHCFString(TCustomIniFile& ini, int index, int& value) override;

protected:
    void AllocateMemory() override;
    std::optional<int> CommandWordElementCount() const override { return FColCount; }

private:
    bool inRange(int index) const { return index >= 0 && index < FColCount; }
    std::int32_t addressOf(int index) const { return FAddress + index * DataLength(); }
    void fileKey(int index, QString& key) const;
    bool readFromModule(ProtocolInstance& protocol);
    bool readElementByElement(ProtocolInstance& protocol);
    bool writeToModule(ProtocolInstance& protocol, std::span<const std::int32_t> raw);
    bool writeElementToModule(ProtocolInstance& protocol, int index, std::int32_t raw);

    std::vector<std::int32_t> FRawValues;
    std::optional<std::vector<std::int32_t>> FBackupValues;
    std::vector<double> FDefaultValues;
    bool FByAddress = false;
    int FAddress = 0;
    bool FSingleElementAccess = false;
};
