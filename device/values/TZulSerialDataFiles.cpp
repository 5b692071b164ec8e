/*
 * Decides whether a value has a place in a configuration file, and formats user values for it. The
 * section variants swap in another section for one WriteToFile or ReadFromFile call.
 */
#include "device/values/TZulSerialData.h"

#include <cmath>

#include "platform/text/NumberText.h"

namespace {

// Puts the value's own section back however the call ends.
class SectionOverride {
public:
    // The present section is copied before it is replaced, as members initialise ahead of the
    // body. The value must outlive this object.
    SectionOverride(TZulSerialData& value, const QString& section)
        : value_(value), own_(value.FileSection()) {
        value_.SetFileSection(section);
    }
    ~SectionOverride() { value_.SetFileSection(own_); }
    SectionOverride(const SectionOverride&) = delete;
    SectionOverride& operator=(const SectionOverride&) = delete;

private:
    TZulSerialData& value_;
    QString own_;
};

}  // namespace

TZulSerialData::FilePlace TZulSerialData::FileNames() const {
    if (FFileSection.isEmpty() && FFileKeyName.isEmpty())
        return FilePlace::None;
    if (FFileSection.isEmpty() || FFileKeyName.isEmpty())
        return FilePlace::Incomplete;
    return FilePlace::Complete;
}

// Results that are no number, including the two conversion markers, become an empty text.
// TryParseUserFloat rejects that on loading, so the element keeps its value.
QString TZulSerialData::userValueFileText(double user) {
    if (!std::isfinite(user) || user == kNoConversion || user == kNoTableMatch)
        return QString();
    return platform::fileFloatToText(user);
}

bool TZulSerialData::WriteToFileSection(TCustomIniFile& ini, const QString& section) {
    SectionOverride override(*this, section);
    return WriteToFile(ini);
}

bool TZulSerialData::ReadFromFileSection(TCustomIniFile& ini, const QString& section) {
    SectionOverride override(*this, section);
    return ReadFromFile(ini);
}
