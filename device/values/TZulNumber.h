#pragma once

#include "device/values/TZulSerialData.h"

enum TNumberType { ntSingle, ntVectorElement, ntMatrixElement };

// One raw value of the module: a single parameter, one element of a vector or matrix held by
// the module, or the value at a memory address. Reads go through the cache; writes go to the
// module at once and reach the cache only when the module took them.
class TZulNumber : public TZulSerialData {
    Q_OBJECT

public:
    explicit TZulNumber(QObject* owner = nullptr);
    // Negative indices are not taken: the number stays single (or a vector element).
    TZulNumber(QObject* owner, int serialCode, int rowIndex = -1, int colIndex = -1);

    // The kind follows from the indices: no row makes a single value, a row without a column
    // a vector element (the row is the element), both a matrix element.
    TNumberType GetNumberType() const;
    void SetNumberType(TNumberType value);
    void SetIndexRow(int value);
    void SetIndexCol(int value);

    // Transfers use the memory address instead of the code; the indices then only name the
    // file key.
    bool ByAddress() const { return FByAddress; }
    void SetByAddress(bool value) { FByAddress = value; }
    int Address() const { return FAddress; }
    void SetAddress(int value) { FAddress = value; }
    double DefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(double value) { FDefaultValue = value; }

    int Raw() const { return FRaw; }

    // The user value, read from the module when the cache is not current. When the read fails
    // the previous cached value is given and the result is false.
    bool GetData(double& value);
    double GetDouble();
    // The user value rounded half away from zero.
    int GetInt();

    // Writes a user value: limits, conversion and partial-mask merge, then the module.
    bool SetData(double value);
    bool SetDouble(double value) { return SetData(value); }
    bool SetInt(int value) { return SetData(value); }
    // Writes a raw value; with a partial mask only the number's own bits of it.
    bool SetEcuData(int raw);
    // The device write itself.
    virtual bool SetDataInEcu(int raw);
    // Sets the cache as current without a transfer or notice.
    void InitData(int& raw);

    bool Reload() override;
    bool Download() override;
    void UpdateData(std::span<const std::uint8_t> buffer) override;
    bool ResetDefault(bool Write) override;
    void BackupData() override { FBackup = FRaw; }
    void DiscardBackup() override {}
    void RestoreBackup() override { FRaw = FBackup; }

    // The user value of the cache (or, without StoreUserValue, the raw value) under the key
    // FileKeyName, followed by the row for a vector element and by row, "_" and column for a
    // matrix element. Reading writes the value to the module, or with OldReadFileMode only
    // caches it.
    bool WriteToFile(TCustomIniFile& ini) override;
    bool ReadFromFile(TCustomIniFile& ini) override;
    // "F0 40 FF 1 1 3C": kind, command word as last built, mask, column and row (1 when
    // below 2) and the raw value. Reading consumes the key and writes the value to the module.
    bool WriteToHCFFile(TCustomIniFile& ini) override;
    bool ReadFromHCFFile(TCustomIniFile& ini) override;
    bool GetElementFromHCFString(TCustomIniFile& ini, int index, int& value) override;

protected:
    void AllocateMemory() override;
    // After a write transfer whose outcome is in FValid: caches the value and fires the events
    // and notices that tell it, once the lock is released. Answers FValid.
    bool announceWrite(int raw);

    int FRaw = 0;
    int FBackup = 0;

private:
    QString fileKey() const;
    // What a user value that has no raw form does: refuse the write, or leave the number as it
    // is, as a load does with a file value the module cannot take.
    enum class WithoutRawForm { Refuse, Keep };
    bool setData(double value, WithoutRawForm without);
    // Tells the clients to show the cached value (again).
    void redisplay();
    // A file read's write that failed leaves the display on the kept value; passes `written` on.
    bool redisplayUnless(bool written);
    // The transfer the number's kind calls for, under the connection's lock.
    bool readFromModule(ProtocolInstance& protocol);
    bool writeToModule(ProtocolInstance& protocol, int raw);
    // Writes a raw value; with a partial mask only its bits of the mask, over the rest of a
    // fresh silent read of the module.
    bool writeOwnBits(int raw);

    bool FByAddress = false;
    int FAddress = 0;
    double FDefaultValue = 0;
};
