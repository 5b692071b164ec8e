/*
 * Matches a name against a list of specs separated by bars, in the plainest way. fileNameMatch()
 * folds both texts to upper case, split() cuts the name and then each spec into a base and an
 * extension, and matchPart() decides which of these must agree. matchRange() compares the
 * characters and calls itself for what follows a star. The parts are views into the strings held
 * by fileNameMatch(), so those must outlive them.
 */
#pragma once

#include <string>
#include <string_view>

#include "zip/engine/FileSpecMatch.h"

// The matcher as first written, step by step: each star run retries every tail of the name, so
// it takes exponential time. Kept as the reference that the fast matcher must agree with on
// short inputs.
namespace testing_support::literal {

struct Part {
    std::u16string_view base;
    std::u16string_view extension;
    bool hasDot = false;
    // 1: the base is not empty; 2: the base is all stars; 16: the extension is not empty; 32: the
    // extension is all stars.
    int flags = 0;
    std::u16string_view whole;
};

// Cuts out the part that starts at pos and moves pos past the bar behind it. Slashes are turned
// into backslashes in the text itself, without changing its length, so views made earlier stay
// valid.
inline Part split(std::u16string& text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    const std::size_t start = pos;
    std::size_t dot = std::u16string::npos;
    int baseStars = 0;
    int extensionStars = 0;
    while (pos < text.size() && text[pos] != u'|') {
        char16_t& ch = text[pos];
        if (ch == u'/')
            ch = u'\\';
        if (ch == u'.') {
            dot = pos;
            // The last dot wins, so stars counted after an earlier dot no longer belong to the
            // extension.
            extensionStars = 0;
        } else if ((ch == u'\\' || ch == u':') && dot != std::u16string::npos) {
            // A separator after the dot shows that the dot was in a folder name: "dir.d\file" has
            // no extension.
            dot = std::u16string::npos;
            baseStars = 0;
            extensionStars = 0;
        } else if (ch == u'*') {
            ++(dot == std::u16string::npos ? baseStars : extensionStars);
        }
        ++pos;
    }
    std::size_t end = pos;
    if (pos < text.size())
        ++pos;
    // Trimming cannot pass the dot, which is no space, so end is at least dot + 1 and the length
    // of the extension does not go below zero.
    while (end > start && text[end - 1] == u' ')
        --end;
    const std::u16string_view view(text);
    Part part;
    part.whole = view.substr(start, end - start);
    if (dot == std::u16string::npos) {
        part.base = part.whole;
    } else {
        part.hasDot = true;
        part.base = view.substr(start, dot - start);
        part.extension = view.substr(dot + 1, end - dot - 1);
    }
    if (!part.base.empty())
        part.flags |= 1;
    // Two stars in a base of two characters make it all stars; in "a*" the count of one falls
    // short of the length.
    if (!part.base.empty() && baseStars == static_cast<int>(part.base.size()))
        part.flags |= 2;
    if (!part.extension.empty())
        part.flags |= 16;
    if (!part.extension.empty() && extensionStars == static_cast<int>(part.extension.size()))
        part.flags |= 32;
    return part;
}

inline bool same(char16_t spec, char16_t name) {
    // A question mark stands for one character but not for a separator, so "a?c" does not match
    // "a/c", whose slash is a backslash by now.
    return spec == u'?' ? name != u'\\' : spec == name;
}

// 0 when the ranges match.
inline int matchRange(std::u16string_view spec, std::u16string_view name) {
    if (spec == u"*")
        return 0;
    if (name.empty())
        return spec.empty() ? 0 : 1;
    // Takes equal characters off the front up to the first star. If only one side is used up by
    // then, the match fails, unless a star comes next in the spec.
    while (!spec.empty() && !name.empty() && spec.front() != u'*') {
        if (!same(spec.front(), name.front()))
            return 1;
        spec.remove_prefix(1);
        name.remove_prefix(1);
    }
    if (spec.empty() && name.empty())
        return 0;
    if (name.empty() && spec.front() != u'*')
        return 1;
    if (spec.empty())
        return 1;
    // The spec starts with a star here, so this loop stops at the last star at the latest. "a*c"
    // against "abc" leaves "*" and "b".
    while (!spec.empty() && !name.empty() && spec.back() != u'*') {
        if (!same(spec.back(), name.back()))
            return 1;
        spec.remove_suffix(1);
        name.remove_suffix(1);
    }
    if (spec.empty())
        return name.empty() ? 0 : 1;
    std::size_t run = 0;
    while (run < spec.size() && spec[run] == u'*')
        ++run;
    // Only stars are left, and they cover whatever remains of the name, even nothing.
    if (run == spec.size())
        return 0;
    const std::u16string_view rest = spec.substr(run);
    // Tries to fit the rest of the spec at each position in turn. Every further star run starts
    // such a loop inside this one, which is where the time goes.
    for (std::size_t p = 0; p <= name.size(); ++p) {
        if (matchRange(rest, name.substr(p)) == 0)
            return 0;
    }
    return 1;
}

inline bool matchPart(const Part& spec, const Part& name) {
    // Decided before the dot is looked at, so "*.*" also matches a name without one, such as
    // "README".
    if ((spec.flags & 2) && (spec.flags & 32))
        return true;
    std::u16string_view nameBase = name.base;
    if (!(spec.flags & 32)) {
        if (!spec.hasDot) {
            // Without a dot in the spec, the extension counts as part of the name: "abc" fails on
            // "abc.txt". A star at the end lifts this, so "abc*" is compared with the base "abc"
            // alone.
            if ((spec.whole.empty() || spec.whole.back() != u'*') && name.hasDot)
                nameBase = name.whole;
        } else if (spec.extension.empty() != name.extension.empty()) {
            // Only one side has an extension: "*." refuses "abc.txt" here but goes on with "abc".
            return false;
        } else if (!spec.extension.empty() && matchRange(spec.extension, name.extension) != 0) {
            return false;
        }
    }
    if (spec.flags & 2)
        return true;
    return matchRange(spec.base, nameBase) == 0;
}

// Both texts are taken by value because folding and split() change them.
inline bool fileNameMatch(std::u16string spec, std::u16string name) {
    if (spec.empty() != name.empty())
        return false;
    for (char16_t& ch : spec)
        ch = zip::engine::upperCase(ch);
    for (char16_t& ch : name)
        ch = zip::engine::upperCase(ch);
    std::size_t namePos = 0;
    // The name is split only once, so text behind a bar in a name is ignored.
    const Part namePart = split(name, namePos);
    std::size_t specPos = 0;
    // Each split() moves specPos forward, so the loop ends. An empty spec does not enter it and
    // matches nothing, not even an empty name.
    while (specPos < spec.size()) {
        if (matchPart(split(spec, specPos), namePart))
            return true;
    }
    return false;
}

}  // namespace testing_support::literal
