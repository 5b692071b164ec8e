/*
 * Stores a matrix's raw values in ini files and loads them back, in two layouts: one key per
 * element, or a single HCF line for the whole matrix. Both loads end in SetEcuData, so file values
 * take the same path to the module as raw values set by a caller. The cache is row-major while the
 * HCF line runs column by column, and the two HCF methods convert between these orders.
 */
#include "device/files/ini/CustomIniFile.h"
#include "device/values/ValueText.h"
#include "device/values/arrays/TZulMatrix.h"

namespace {

// Kind tokens of a matrix's HCF line, by Type: F6 single, F7 one row or column, F8 full.
constexpr int kSingleMatrixToken = 0xF6;
// Kind, command word and mask come before the counts.
constexpr int kTokensBeforeCounts = 3;

}  // namespace

// Splits a row-major index into row and column: with 3 columns, index 5 is row 1, column 2. A
// one-row or one-column matrix puts only the varying index in the key, and a single value uses the
// bare name.
void TZulMatrix::fileKey(int index, QString& key) const {
    const int row = index / FColCount;
    const int col = index % FColCount;
    switch (shape()) {
        case Shape::Single:
            key = FileKeyName();
            return;
        case Shape::Row:
            device::SetElementKey(key, FileKeyName(), col);
            return;
        case Shape::Column:
            device::SetElementKey(key, FileKeyName(), row);
            return;
        case Shape::Full:
            break;
    }
    device::SetElementKey(key, FileKeyName(), row, col);
}

bool TZulMatrix::WriteToFile(TCustomIniFile& ini) {
    return WriteElementsToFile(
        ini, FRawValues, [this](int i, QString& key) { fileKey(i, key); }, false);
}

bool TZulMatrix::ReadFromFile(TCustomIniFile& ini) {
    return ReadElementsFromFile(
        ini, FRawValues, [this](int i, QString& key) { fileKey(i, key); }, false,
        [this](auto raw) { return SetEcuData(raw); });
}

bool TZulMatrix::WriteToHCFFile(TCustomIniFile& ini) {
    // Having no file names counts as success with nothing to store; any other state short of
    // Complete is a failure.
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    std::vector<int> tokens{kSingleMatrixToken + int(Type()), int(CommandWord()), DataMask(),
                            FColCount, FRowCount};
    // Rows 1 2 3 and 4 5 6 are written as 1 4 2 5 3 6.
    for (int c = 0; c < FColCount; ++c) {
        for (int r = 0; r < FRowCount; ++r)
            tokens.push_back(FRawValues[at(r, c)]);
    }
    ini.WriteString(FileSection(), FileKeyName(), device::HcfLine(tokens));
    return true;
}

bool TZulMatrix::ReadFromHCFFile(TCustomIniFile& ini) {
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    const std::optional<QString> line = TakeHcfLine(ini);
    if (!line)
        return false;
    QStringView rest = device::SkipHcfTokens(*line, kTokensBeforeCounts);
    // Values laid out by other counts would not be this matrix's elements.
    int counts[2] = {};
    if (!device::TakeHcfValues(rest, counts) || counts[0] != FColCount || counts[1] != FRowCount)
        return false;
    // Still in file order; nothing reaches the cache or the module until the whole line has been
    // parsed.
    std::vector<int> byColumn(FRawValues.size());
    if (!device::TakeHcfValues(rest, byColumn))
        return false;
    std::vector<std::int32_t> values(FRawValues.size());
    std::size_t next = 0;
    for (int c = 0; c < FColCount; ++c) {
        for (int r = 0; r < FRowCount; ++r)
            values[at(r, c)] = byColumn[next++];
    }
    return WriteFileElements(values, [this](auto raw) { return SetEcuData(raw); });
}

bool TZulMatrix::GetElementFromHCFString(TCustomIniFile& ini, int index, int& value) {
    return HcfToken(ini, index, value);
}
