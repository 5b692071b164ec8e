/*
 * Holds the number separators in force for the whole process, as one atomic word that starts out
 * unset. The first read fills it from the system locale and a later set replaces it. A scope
 * object saves the pair it finds and puts it back at its end, so nested scopes must end in reverse
 * order.
 */
#include "platform/text/FormatSettings.h"

#include <QLocale>
#include <atomic>
#include <cstdint>

namespace platform {

namespace {

// Both separators packed into one word so that readers on any thread see a consistent pair.
constexpr std::uint32_t kUnset = 0;

std::uint32_t pack(const FormatSettings& s) {
    // For "." and "," this gives 0x002E002C.
    return (std::uint32_t{s.decimalSeparator.unicode()} << 16) | s.thousandSeparator.unicode();
}

FormatSettings unpack(std::uint32_t word) {
    return {QChar(char16_t(word >> 16)), QChar(char16_t(word & 0xFFFF))};
}

std::atomic<std::uint32_t> g_current{kUnset};

QChar firstChar(const QString& text, char16_t fallback) {
    return text.isEmpty() ? QChar(fallback) : text.front();
}

}  // namespace

FormatSettings FormatSettings::system() {
    const QLocale locale = QLocale::system();
    FormatSettings s;
    s.decimalSeparator = firstChar(locale.decimalPoint(), u'.');
    s.thousandSeparator = firstChar(locale.groupSeparator(), u',');
    // With a decimal comma and no group separator, the fallback makes both a comma; the thousand
    // separator then becomes a point, so the two differ.
    if (s.thousandSeparator == s.decimalSeparator)
        s.thousandSeparator = s.decimalSeparator == u'.' ? u',' : u'.';
    return s;
}

FormatSettings FormatSettings::current() {
    const std::uint32_t word = g_current.load(std::memory_order_acquire);
    if (word != kUnset)
        return unpack(word);
    const FormatSettings s = system();
    g_current.store(pack(s), std::memory_order_release);
    return s;
}

void FormatSettings::setCurrent(const FormatSettings& settings) {
    g_current.store(pack(settings), std::memory_order_release);
}

ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings)
    : previous_(FormatSettings::current()) {
    FormatSettings::setCurrent(settings);
}

ScopedFormatSettings::~ScopedFormatSettings() {
    FormatSettings::setCurrent(previous_);
}

}  // namespace platform
