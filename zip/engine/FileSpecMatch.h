#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Name matching shared by the component and the engine library, so that both select exactly the
// same entries. Standard C++ only.
namespace zip::engine {

namespace detail {

// A run of code units first..last (every `stride`-th one) whose upper case lies `delta` away.
struct CaseRun {
    char16_t first;
    char16_t last;
    char16_t stride;
    int delta;
};

// Simple upper-case mapping of Latin (U+0000-U+024F), Greek (U+0370-U+03FF) and Cyrillic
// (U+0400-U+052F), fixed here rather than taken from the locale: archive names must compare the
// same on every machine and in both libraries.
inline constexpr CaseRun kUpperRuns[] = {
    {0x0061, 0x007A, 1, -32},  {0x00B5, 0x00B5, 1, 743}, {0x00E0, 0x00F6, 1, -32},
    {0x00F8, 0x00FE, 1, -32},  {0x00FF, 0x00FF, 1, 121}, {0x0101, 0x012F, 2, -1},
    {0x0131, 0x0131, 1, -232}, {0x0133, 0x0137, 2, -1},  {0x013A, 0x0148, 2, -1},
    {0x014B, 0x0177, 2, -1},   {0x017A, 0x017E, 2, -1},  {0x017F, 0x017F, 1, -300},
    {0x0180, 0x0180, 1, 195},  {0x0183, 0x0185, 2, -1},  {0x0188, 0x0188, 1, -1},
    {0x018C, 0x018C, 1, -1},   {0x0192, 0x0192, 1, -1},  {0x0195, 0x0195, 1, 97},
    {0x0199, 0x0199, 1, -1},   {0x019A, 0x019A, 1, 163}, {0x019E, 0x019E, 1, 130},
    {0x01A1, 0x01A5, 2, -1},   {0x01A8, 0x01A8, 1, -1},  {0x01AD, 0x01AD, 1, -1},
    {0x01B0, 0x01B0, 1, -1},   {0x01B4, 0x01B6, 2, -1},  {0x01B9, 0x01B9, 1, -1},
    {0x01BD, 0x01BD, 1, -1},   {0x01BF, 0x01BF, 1, 56},  {0x01C5, 0x01C5, 1, -1},
    {0x01C6, 0x01C6, 1, -2},   {0x01C8, 0x01C8, 1, -1},  {0x01C9, 0x01C9, 1, -2},
    {0x01CB, 0x01CB, 1, -1},   {0x01CC, 0x01CC, 1, -2},  {0x01CE, 0x01DC, 2, -1},
    {0x01DD, 0x01DD, 1, -79},  {0x01DF, 0x01EF, 2, -1},  {0x01F2, 0x01F2, 1, -1},
    {0x01F3, 0x01F3, 1, -2},   {0x01F5, 0x01F5, 1, -1},  {0x01F9, 0x021F, 2, -1},
    {0x0223, 0x0233, 2, -1},   {0x023C, 0x023C, 1, -1},  {0x023F, 0x0240, 1, 10815},
    {0x0242, 0x0242, 1, -1},   {0x0247, 0x024F, 2, -1},  {0x0371, 0x0373, 2, -1},
    {0x0377, 0x0377, 1, -1},   {0x037B, 0x037D, 1, 130}, {0x03AC, 0x03AC, 1, -38},
    {0x03AD, 0x03AF, 1, -37},  {0x03B1, 0x03C1, 1, -32}, {0x03C2, 0x03C2, 1, -31},
    {0x03C3, 0x03CB, 1, -32},  {0x03CC, 0x03CC, 1, -64}, {0x03CD, 0x03CE, 1, -63},
    {0x03D0, 0x03D0, 1, -62},  {0x03D1, 0x03D1, 1, -57}, {0x03D5, 0x03D5, 1, -47},
    {0x03D6, 0x03D6, 1, -54},  {0x03D7, 0x03D7, 1, -8},  {0x03D9, 0x03EF, 2, -1},
    {0x03F0, 0x03F0, 1, -86},  {0x03F1, 0x03F1, 1, -80}, {0x03F2, 0x03F2, 1, 7},
    {0x03F3, 0x03F3, 1, -116}, {0x03F5, 0x03F5, 1, -96}, {0x03F8, 0x03F8, 1, -1},
    {0x03FB, 0x03FB, 1, -1},   {0x0430, 0x044F, 1, -32}, {0x0450, 0x045F, 1, -80},
    {0x0461, 0x0481, 2, -1},   {0x048B, 0x04BF, 2, -1},  {0x04C2, 0x04CE, 2, -1},
    {0x04CF, 0x04CF, 1, -15},  {0x04D1, 0x052F, 2, -1},
};

}  // namespace detail

constexpr char16_t upperCase(char16_t ch) {
    for (const detail::CaseRun& run : detail::kUpperRuns) {
        if (ch < run.first)
            return ch;
        if (ch <= run.last && (ch - run.first) % run.stride == 0)
            return static_cast<char16_t>(ch + run.delta);
    }
    return ch;
}

// 0 when `a` and `b` name the same entry (letter case and "/" against "\" ignored); otherwise
// the difference of the first unequal characters, or of the lengths.
inline int CompareNames(std::u16string_view a, std::u16string_view b) {
    const auto fold = [](char16_t ch) { return ch == u'/' ? u'\\' : upperCase(ch); };
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = fold(a[i]);
        const char16_t y = fold(b[i]);
        if (x != y)
            return int{x} - int{y};
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

namespace detail {

// One alternative of a spec, or a name, cut into base and extension.
struct SpecPart {
    std::u16string_view base;
    std::u16string_view extension;
    bool hasDot = false;
    bool baseStarsOnly = false;
    bool extensionStarsOnly = false;
    std::u16string_view whole;
};

constexpr bool starsOnly(std::u16string_view text) {
    return !text.empty() && text.find_first_not_of(u'*') == std::u16string_view::npos;
}

// Cuts the part starting at `pos` out of `text` (already folded: upper case, "\" only) and
// moves `pos` past the "|" that ends it.
inline SpecPart splitPart(std::u16string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    const std::size_t start = pos;
    std::size_t dot = std::u16string_view::npos;
    while (pos < text.size() && text[pos] != u'|') {
        const char16_t ch = text[pos];
        if (ch == u'.')
            dot = pos;
        else if ((ch == u'\\' || ch == u':') && dot != std::u16string_view::npos)
            dot = std::u16string_view::npos;  // the dot belonged to a folder name
        ++pos;
    }
    std::size_t end = pos;
    if (pos < text.size())
        ++pos;
    while (end > start && text[end - 1] == u' ')
        --end;
    SpecPart part;
    part.whole = text.substr(start, end - start);
    if (dot == std::u16string_view::npos) {
        part.base = part.whole;
    } else {
        part.hasDot = true;
        part.base = text.substr(start, dot - start);
        part.extension = text.substr(dot + 1, end - dot - 1);
    }
    part.baseStarsOnly = starsOnly(part.base);
    part.extensionStarsOnly = starsOnly(part.extension);
    return part;
}

// Glob match of one range: "?" is any character but "\", "*" any run, folders included. Each
// star is retried from one place only, so the cost stays within name x spec even for the long
// names an archive may hold.
inline bool globMatch(std::u16string_view spec, std::u16string_view name) {
    std::size_t s = 0;
    std::size_t n = 0;
    std::size_t starAt = std::u16string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (s < spec.size() && spec[s] == u'*') {
            starAt = s++;
            resumeAt = n;
        } else if (s < spec.size() && (spec[s] == u'?' ? name[n] != u'\\' : spec[s] == name[n])) {
            ++s;
            ++n;
        } else if (starAt != std::u16string_view::npos) {
            s = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (s < spec.size() && spec[s] == u'*')
        ++s;
    return s == spec.size();
}

// A lone star matches any range, the empty one too; an empty name range matches only an empty
// spec range, however many stars the spec holds.
inline bool matchRange(std::u16string_view spec, std::u16string_view name) {
    if (spec == u"*")
        return true;
    if (name.empty())
        return spec.empty();
    return globMatch(spec, name);
}

inline bool matchPart(const SpecPart& spec, const SpecPart& name) {
    if (spec.baseStarsOnly && spec.extensionStarsOnly)
        return true;
    std::u16string_view nameBase = name.base;
    if (!spec.extensionStarsOnly) {
        if (!spec.hasDot) {
            if ((spec.whole.empty() || spec.whole.back() != u'*') && name.hasDot)
                nameBase = name.whole;
        } else if (spec.extension.empty() != name.extension.empty()) {
            return false;
        } else if (!spec.extension.empty() && !matchRange(spec.extension, name.extension)) {
            return false;
        }
    }
    return spec.baseStarsOnly || matchRange(spec.base, nameBase);
}

inline std::u16string foldForMatch(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& ch : folded)
        ch = ch == u'/' ? u'\\' : upperCase(ch);
    return folded;
}

}  // namespace detail

// Whether `name` matches one of the "|"-separated alternatives of `spec`, ignoring letter case
// and taking "/" as "\". An alternative without a dot that ends in anything but a star must
// match the whole name, extension included.
inline bool FileNameMatch(std::u16string_view spec, std::u16string_view name) {
    if (spec.empty() || name.empty())
        return false;
    const std::u16string foldedSpec = detail::foldForMatch(spec);
    const std::u16string foldedName = detail::foldForMatch(name);
    std::size_t namePos = 0;
    const detail::SpecPart namePart = detail::splitPart(foldedName, namePos);
    std::size_t specPos = 0;
    while (specPos < foldedSpec.size()) {
        const detail::SpecPart alternative = detail::splitPart(foldedSpec, specPos);
        if (detail::matchPart(alternative, namePart))
            return true;
    }
    return false;
}

}  // namespace zip::engine
