#pragma once

#include <optional>
#include <vector>

#include "device/values/TZulSerialData.h"

enum TMatrixType { mtSingle, mtVector, mtMatrix };

// RowCount × ColCount raw values that the module keeps under one code or at consecutive
// addresses: advance maps, tooth-angle tables, one-row or one-column tables. Elements convert
// with the plain conversions. The cache is row-major, so row r is one span of ColCount values;
// clients hear of every change of the counts (WM_CHANGEDATADIM, ColCount then RowCount).
//
// Whole-matrix forms take one row-major span of RowCount × ColCount values and row forms one of
// ColCount; any other size is refused (false) without device access.
class TZulMatrix : public TZulSerialData {
    Q_OBJECT

public:
    explicit TZulMatrix(QObject* owner = nullptr, int serialCode = 0);

    // Take the low eight bits of `n`; n <= 0, the current count and counts whose low eight bits
    // are zero are ignored. Cached values and defaults become zero; the cache keeps its state.
    void SetColCount(int n);
    void SetRowCount(int n);
    // mtMatrix when both counts are above 1, mtSingle when both are 1, else mtVector.
    TMatrixType Type() const;
    // Adjusts the counts to the kind (mtVector: 5 × 1 unless already one row or one column;
    // mtMatrix: at least 5 columns and 4 rows; mtSingle: 1 × 1), always clears the values and
    // always announces the counts, also when they did not change.
    void SetType(TMatrixType value);

    bool ByAddress() const { return FByAddress; }
    void SetByAddress(bool value) { FByAddress = value; }
    // Address of element (0, 0); element (r, c) lies at Address + (r × ColCount + c) × DataLength.
    int Address() const { return FAddress; }
    void SetAddress(int value) { FAddress = value; }
    // Whole writes go element by element; row writes and reads are not affected.
    bool SingleElementAccess() const { return FSingleElementAccess; }
    void SetSingleElementAccess(bool value) { FSingleElementAccess = value; }
    // A one-column matrix is read with one command instead of one per row.
    bool LoadVerticalVectorWithSingleCommand() const {
        return FLoadVerticalVectorWithSingleCommand;
    }
    void SetLoadVerticalVectorWithSingleCommand(bool value) {
        FLoadVerticalVectorWithSingleCommand = value;
    }

    // The defaults in user units, `rows` × `cols` values row by row; those inside the matrix's
    // counts are taken.
    void SetDefaultValue(int rows, int cols, std::span<const double> values);
    double GetDefValue(int row, int col) const;
    void SetDefValue(int row, int col, double value);

    std::span<const std::int32_t> RawValues() const { return FRawValues; }

    // The whole matrix (row-major) in user units, read when the cache is not current; a failed
    // read gives the previous values and false.
    bool GetData(std::span<double> values);
    // One row; out of range leaves `values` untouched and gives false.
    bool GetData(std::span<double> values, int row);
    // One element; out of range leaves `value` untouched and gives false.
    bool GetData(double& value, int row, int col);
    double GetDouble(int row, int col);
    // Half away from zero.
    int GetInt(int row, int col);

    // One element. Without a connection it is only cached, silently, and the answer is true.
    bool SetData(double value, int row, int col);
    bool SetDouble(int row, int col, double value) { return SetData(value, row, col); }
    bool SetInt(int row, int col, int value) { return SetData(double(value), row, col); }
    // One row, as the element.
    bool SetData(std::span<const double> values, int row);
    // The whole matrix; nothing is sent when one value may not be written.
    bool SetData(std::span<const double> values);
    // Raw values; with a partial mask only the matrix's own bits of them.
    bool SetEcuData(std::span<const std::int32_t> raw);
    // The device write itself.
    bool SetDataInEcu(std::span<const std::int32_t> raw);

    bool Reload() override;
    bool Download() override;
    // A matrix takes no packet or refresher delivery.
    void UpdateData(std::span<const std::uint8_t>) override {}
    bool ResetDefault(bool Write) override;
    void BackupData() override;
    void DiscardBackup() override;
    void RestoreBackup() override;

    // One key per element, row by row: FileKeyName alone for a single element, followed by the
    // row for one column, by the column for one row, by row, "_" and column for a full matrix.
    bool WriteToFile(TCustomIniFile& ini) override;
    bool ReadFromFile(TCustomIniFile& ini) override;
    // "F8 2151 FF 2 2 1 3 2 4": kind (F6 to F8 by Type), command word as last built, mask,
    // ColCount, RowCount, then the raw values column by column. A line whose counts differ from
    // the matrix's is refused.
    bool WriteToHCFFile(TCustomIniFile& ini) override;
    bool ReadFromHCFFile(TCustomIniFile& ini) override;
    bool GetElementFromHCFString(TCustomIniFile& ini, int index, int& value) override;

protected:
    void AllocateMemory() override;
    std::optional<int> CommandWordElementCount() const override;

private:
    // How the module holds the matrix, which decides its transfers.
    enum class Shape { Single, Row, Column, Full };
    Shape shape() const;

    bool inRange(int row, int col) const {
        return row >= 0 && row < FRowCount && col >= 0 && col < FColCount;
    }
    std::size_t at(int row, int col) const { return std::size_t(row * FColCount + col); }
    std::span<std::int32_t> rowOf(int row) {
        return std::span(FRawValues).subspan(at(row, 0), std::size_t(FColCount));
    }
    std::int32_t addressOf(int row, int col) const {
        return FAddress + (row * FColCount + col) * DataLength();
    }
    // Clears the values for new counts and announces them.
    void resize(int cols, int rows);
    void fileKey(int index, QString& key) const;

    bool readFromModule(ProtocolInstance& protocol);
    bool readByAddress(ProtocolInstance& protocol);
    bool readRowByRow(ProtocolInstance& protocol);
    bool writeToModule(ProtocolInstance& protocol, std::span<const std::int32_t> raw);
    bool writeElementToModule(ProtocolInstance& protocol, int row, int col, std::int32_t raw);
    bool writeRowToModule(ProtocolInstance& protocol, int row, std::span<const std::int32_t> raw);
    // The steps around a row or element write's transfer; a row write first offers itself to
    // BeforeSetData (`askBefore`), an element write has done so already.
    bool writePart(std::span<const std::int32_t> raw, std::span<std::int32_t> cache, bool askBefore,
                   const ElementTransfer& transfer);

    std::vector<std::int32_t> FRawValues;
    std::vector<double> FDefaultValues;
    std::optional<std::vector<std::int32_t>> FBackupValues;
    bool FByAddress = false;
    int FAddress = 0;
    bool FSingleElementAccess = false;
    bool FLoadVerticalVectorWithSingleCommand = false;
};
