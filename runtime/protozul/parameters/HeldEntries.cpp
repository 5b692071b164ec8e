/*
 * Walks the two dictionary tables and picks out the entries that a module's type and sub-type give
 * it. heldEntries turns the type into a parameter family and a high-variant flag, then tests the
 * table rows against both. heldEntry searches that result by name, while isDictionaryEntry
 * searches the raw tables and ignores the module.
 */
#include "runtime/protozul/parameters/HeldEntries.h"

#include <algorithm>
#include <array>
#include <span>

#include "device/modules/dictionary/Dictionary.h"

namespace protozul {

namespace {

using dictionary::Entry;

// Added to a family number to give the tag of its high variant: family 1 becomes 129.
constexpr int kHighVariantTag = 128;
// The only type whose sub-type byte carries a flag in bit 6.
constexpr int kFlaggedSubTypeType = 60;

constexpr std::array<std::span<const Entry>, 2> kTables{
    std::span<const Entry>(dictionary::kSerialModuleEntries),
    std::span<const Entry>(dictionary::kLevelEmulatorEntries)};

// Bit 6 is masked off for type 60 alone, since other types use the whole byte as sub-type. A pair
// without a rule has no high variant.
bool holdsHighVariant(std::uint8_t type, std::uint8_t subType) {
    const int plainSubType =
        type == kFlaggedSubTypeType ? subType & dictionary::kSubTypeMask : subType;
    const dictionary::SubTypeRule* rule = dictionary::subTypeRule(type, plainSubType);
    return rule && rule->FamilyHighVariant;
}

// An entry with an explicit heldBy is matched on that alone; its Tag is then ignored, even for the
// high variant.
bool holds(const Entry& entry, int family, bool highVariant) {
    if (!entry.connected)
        return false;
    if (entry.heldBy != dictionary::kHeldByTag)
        return entry.heldBy == family;
    return entry.Tag == family || (highVariant && entry.Tag == family + kHighVariantTag);
}

}  // namespace

// The pointers refer to the tables' own entries, so the caller must not free them.
std::vector<const Entry*> heldEntries(std::uint8_t type, std::uint8_t subType) {
    const int family = dictionary::deviceType(type).ParameterFamily;
    const bool highVariant = holdsHighVariant(type, subType);
    std::vector<const Entry*> held;
    for (std::span<const Entry> table : kTables) {
        for (const Entry& entry : table) {
            if (holds(entry, family, highVariant))
                held.push_back(&entry);
        }
    }
    return held;
}

const Entry* heldEntry(std::uint8_t type, std::uint8_t subType, std::string_view name) {
    for (const Entry* entry : heldEntries(type, subType)) {
        if (entry->name == name)
            return entry;
    }
    return nullptr;
}

// Unconnected entries count here too, so a true answer does not mean that some module holds the
// entry.
bool isDictionaryEntry(std::string_view name) {
    return std::ranges::any_of(kTables, [name](std::span<const Entry> table) {
        return std::ranges::any_of(table, [name](const Entry& e) { return e.name == name; });
    });
}

}  // namespace protozul
