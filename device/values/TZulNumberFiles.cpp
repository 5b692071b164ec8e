/*
 * Stores a number in two text forms and loads it back. The ini form has one key per element and
 * holds either the user value or the raw value; the HCF form is one line of hex tokens under the
 * plain key name. Loads normally go on to the module through setData or SetEcuData, and a failed
 * write makes the clients show the kept value again. OldReadFileMode stops at the cache and
 * applies to the ini form only.
 */
#include "device/files/ini/CustomIniFile.h"
#include "device/files/ini/IniIntegerText.h"
#include "device/values/TZulNumber.h"
#include "device/values/ValueText.h"

namespace {

// The kind token of a number's HCF line: F0 single, F1 vector element, F2 matrix element.
constexpr int kSingleNumberToken = 0xF0;
// Kind, command word, mask, column and row stand before the value: skipping 5 tokens of "F0 40 FF
// 1 1 3C" leaves 3C, which is 60.
constexpr int kHeaderTokens = 5;
const QString kEmptyHcfLine = QStringLiteral("F0 0 0 0 0 0");

// Indices -1, 0 and 1 all give 1, so the token cannot tell them apart; the load skips it and uses
// the number's own indices.
int dimensionToken(int index) {
    return index > 1 ? index : 1;
}

}  // namespace

bool TZulNumber::redisplayUnless(bool written) {
    if (!written)
        redisplay();
    return written;
}

QString TZulNumber::fileKey() const {
    switch (GetNumberType()) {
        case ntSingle:
            break;
        case ntVectorElement:
            return device::ElementKey(FileKeyName(), RowIndex());
        case ntMatrixElement:
            return device::ElementKey(FileKeyName(), RowIndex(), ColIndex());
    }
    return FileKeyName();
}

bool TZulNumber::WriteToFile(TCustomIniFile& ini) {
    // A number with no file names has nothing to store and counts as a success; names that are
    // only partly given are a failure.
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    if (StoreUserValue())
        ini.WriteString(FileSection(), fileKey(), userValueFileText(ConvertToUser(FRaw)));
    else
        ini.WriteInteger(FileSection(), fileKey(), FRaw);
    return true;
}

bool TZulNumber::ReadFromFile(TCustomIniFile& ini) {
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    const std::optional<QStringView> text = ini.PeekValue(FileSection(), fileKey());
    if (!text)
        return false;

    if (StoreUserValue()) {
        // A text that stands for no user value is accepted as it is: nothing is written and the
        // number keeps its value.
        if (holdsNoUserValue(*text)) {
            redisplay();
            return true;
        }
        double value = 0;
        if (!TryParseUserFloat(*text, value))
            return false;
        if (OldReadFileMode()) {
            // FValid is left alone, so if the cache was not current, the next Reload may replace
            // this value with the module's.
            FRaw = ConvertToEcu(value, FRaw);
            redisplay();
            return true;
        }
        // Keep makes a value without a raw form a quiet success here, where SetData would refuse
        // it.
        return redisplayUnless(setData(value, WithoutRawForm::Keep));
    }

    const std::optional<std::int32_t> raw = iniTextToInteger(*text);
    if (!raw)
        return false;
    if (OldReadFileMode()) {
        FRaw = *raw;
        redisplay();
        return true;
    }
    return redisplayUnless(SetEcuData(*raw));
}

bool TZulNumber::WriteToHCFFile(TCustomIniFile& ini) {
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    // The kind token is F0 plus the enum's position, so a matrix element gives F2; reordering
    // TNumberType would change the stored lines. The column stands before the row.
    const int tokens[] = {kSingleNumberToken + int(GetNumberType()),
                          int(CommandWord()),
                          DataMask(),
                          dimensionToken(ColIndex()),
                          dimensionToken(RowIndex()),
                          FRaw};
    ini.WriteString(FileSection(), FileKeyName(), device::HcfLine(tokens));
    return true;
}

bool TZulNumber::ReadFromHCFFile(TCustomIniFile& ini) {
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    if (!ini.ValueExists(FileSection(), FileKeyName()))
        return false;
    const QString line = ini.ReadString(FileSection(), FileKeyName(), kEmptyHcfLine);
    // The key is deleted before the line is parsed, so a line whose value cannot be read is
    // consumed as well.
    ini.DeleteKey(FileSection(), FileKeyName());
    const auto raw = device::ParseHexToken(device::SkipHcfTokens(line, kHeaderTokens));
    if (!raw)
        return false;
    return redisplayUnless(SetEcuData(*raw));
}

bool TZulNumber::GetElementFromHCFString(TCustomIniFile& ini, int index, int& value) {
    return HcfToken(ini, index, value);
}
