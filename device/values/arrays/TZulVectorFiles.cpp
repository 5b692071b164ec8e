/*
 * Saves and loads a vector's raw values in ini files, as one key per element or as one HCF line.
 * For a row or column of a matrix, fileKey also builds the fixed index into each key. Both loads
 * pass through SetEcuData, which merges the values with the cached bits before the module write.
 */
#include "device/files/ini/CustomIniFile.h"
#include "device/values/ValueText.h"
#include "device/values/arrays/TZulVector.h"

namespace {

// Kind tokens of a vector's HCF line, by Type: F3 single, F4 matrix row, F5 matrix column.
constexpr int kSingleVectorToken = 0xF3;
// Kind, command word, mask and the two dimensions come before the values.
constexpr int kHeaderTokens = 5;

}  // namespace

// In matrix row 2, element 5 ends in 2_5; in matrix column 2, it ends in 5_2, so the matrix row
// comes first in both.
void TZulVector::fileKey(int index, QString& key) const {
    switch (Type()) {
        case vtSingle:
            break;
        case vtMatrixRow:
            device::SetElementKey(key, FileKeyName(), RowIndex(), index);
            return;
        case vtMatrixCol:
            device::SetElementKey(key, FileKeyName(), index, ColIndex());
            return;
    }
    device::SetElementKey(key, FileKeyName(), index);
}

bool TZulVector::WriteToFile(TCustomIniFile& ini) {
    return WriteElementsToFile(
        ini, FRawValues, [this](int i, QString& key) { fileKey(i, key); }, true);
}

bool TZulVector::ReadFromFile(TCustomIniFile& ini) {
    return ReadElementsFromFile(
        ini, FRawValues, [this](int i, QString& key) { fileKey(i, key); }, true,
        [this](auto raw) { return SetEcuData(raw); });
}

bool TZulVector::WriteToHCFFile(TCustomIniFile& ini) {
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    // The order of TVectorType is part of the file format: vtMatrixRow has the value 1, which
    // gives F4.
    std::vector<int> tokens{kSingleVectorToken + int(Type()), int(CommandWord()), DataMask(),
                            FColCount, 1};
    tokens.insert(tokens.end(), FRawValues.begin(), FRawValues.end());
    ini.WriteString(FileSection(), FileKeyName(), device::HcfLine(tokens));
    return true;
}

bool TZulVector::ReadFromHCFFile(TCustomIniFile& ini) {
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    const std::optional<QString> line = TakeHcfLine(ini);
    if (!line)
        return false;
    // How many values are taken follows from the vector's own size; the stored dimensions are
    // skipped with the header.
    QStringView rest = device::SkipHcfTokens(*line, kHeaderTokens);
    std::vector<int> values(FRawValues.size());
    if (!device::TakeHcfValues(rest, values))
        return false;
    return WriteFileElements(values, [this](auto raw) { return SetEcuData(raw); });
}

bool TZulVector::GetElementFromHCFString(TCustomIniFile& ini, int index, int& value) {
    return HcfToken(ini, index, value);
}
