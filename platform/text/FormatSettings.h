#pragma once

#include <QChar>

namespace platform {

// The separators of numbers shown to the user. Files never use them: they always write ".".
struct FormatSettings {
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';

    bool operator==(const FormatSettings&) const = default;

    // The separators of the system locale.
    static FormatSettings system();
    // The separators in force; the system's until something else is set.
    static FormatSettings current();
    static void setCurrent(const FormatSettings& settings);
};

// Pins the separators for a scope (tests, or a dialog that must show file notation).
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings previous_;
};

}  // namespace platform
