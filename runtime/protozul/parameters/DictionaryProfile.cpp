/*
 * Lays out a simulated module's memory from the dictionary and reads and writes it by entry name.
 * dictionaryProfile sizes the byte images, the parameters and the status packet from the entries
 * the identity holds; afterwards an entry's own fields tell in which of the three an element
 * lives. Named access checks with hasCells first, because the lookups beneath count on the cells
 * being there. Which names answer follows the identity at the time of the call, so a changed type
 * or sub-type changes them too.
 */
#include "runtime/protozul/parameters/DictionaryProfile.h"

#include <algorithm>
#include <cstdio>

#include "device/link/protocol/CommandWord.h"
#include "device/modules/dictionary/DeviceTypes.h"
#include "runtime/protozul/parameters/HeldEntries.h"

namespace protozul {

namespace {

using dictionary::Entry;
using dictionary::ValueKind;

constexpr std::uint8_t kRamCode = 0;
constexpr std::uint8_t kEepromCodes[] = {64, 192};
constexpr std::size_t kImageSize = 256;
constexpr std::uint8_t kStatusPacketCode = 0;

struct InitialValue {
    std::string_view entry;
    std::int32_t raw;
};

constexpr InitialValue kInitialValues[] = {
    {"RisoluzioneGiri", 28}, {"RisoluzioneTimer", 4000}, {"RegistroFlag", 16}};

// One per family that has a customer cell; a module holds at most one of them.
constexpr std::string_view kCustomerEntries[] = {"Cliente313N", "ClienteMicrochip",
                                                 "ClienteEmuPress", "ClienteEmuGalleggiante"};

// Families 0 and 2 keep their memory at addresses; the US level emulator (family 4) keeps only
// its customer code there, at address 0 of the EEPROM, where programming writes it back.
bool usesByteImages(int family) {
    return family == 0 || family == 2 || family == 4;
}

bool isObdEmulator(int type) {
    return dictionary::deviceType(type).DeviceCatalogKind == 1;
}

// DataLength is the cell width in bytes: 2 means 16 bits, and other lengths are handled as one
// byte.
std::int32_t cellMask(const Entry& e) {
    return e.DataLength == 2 ? 0xFFFF : 0xFF;
}

// A matrix with a single row or column is kept as a plain list.
bool isGrid(const Entry& e) {
    return e.kind == ValueKind::TZulMatrix && e.RowCount > 1 && e.ColCount > 1;
}

bool isElementOfCode(const Entry& e) {
    return e.kind == ValueKind::TZulNumber && e.RowIndex >= 0;
}

// Several entries can share one code. Entries that name a single element make the parameter grow
// to the highest index seen, in whatever order they come: index 5 gives six cells, and index 2
// then finds room. For other entries the first one fixes the shape.
void shapeParameter(Profile& profile, const Entry& e) {
    auto [at, added] = profile.parameters.try_emplace(e.SerialCode);
    Parameter& parameter = at->second;
    if (isElementOfCode(e)) {
        const auto size = std::size_t(e.RowIndex) + 1;
        if (added)
            parameter = Parameter::linear(e.DataLength, std::vector<std::int32_t>(size, 0));
        else if (parameter.cells.size() < size)
            parameter.cells.resize(size, 0);
        return;
    }
    if (!added)
        return;
    if (isGrid(e))
        parameter = Parameter::grid(e.DataLength, e.RowCount, e.ColCount, {});
    else
        parameter = Parameter::linear(e.DataLength,
                                      std::vector<std::int32_t>(std::size_t(elementCount(e)), 0));
}

// Replaces the entry's own bits and keeps the rest of the cell: old 0xF3 with mask 0x0C and raw
// 0x08 gives 0xFB. The cell mask also trims negative values, so -1 in a fully masked two-byte cell
// is kept as 0xFFFF.
std::int32_t merged(std::int32_t old, std::int32_t raw, const Entry& e) {
    return ((old & ~e.DataMask) | (raw & e.DataMask)) & cellMask(e);
}

// Element 3 of a two-byte entry at address 16 starts at byte 22.
std::size_t addressOf(const Entry& e, std::size_t element) {
    return std::size_t(e.Address) + element * std::size_t(e.DataLength);
}

// An entry that names one element of a code has its cell fixed by RowIndex, whatever element is
// asked for.
std::size_t cellIndex(const Entry& e, std::size_t element) {
    return isElementOfCode(e) ? std::size_t(e.RowIndex) : element;
}

// Low byte first: 34 12 reads as 0x1234. setBytesAt writes the same order.
std::int32_t bytesAt(const std::vector<std::uint8_t>& bytes, std::size_t at, const Entry& e) {
    std::int32_t value = bytes[at];
    if (e.DataLength == 2)
        value |= bytes[at + 1] << 8;
    return value;
}

void setBytesAt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value,
                const Entry& e) {
    bytes[at] = std::uint8_t(value & 0xFF);
    if (e.DataLength == 2)
        bytes[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

// The whole cell (all its bits) that holds an element of the entry. Where each element lives is
// decided by dictionaryProfile; these only follow it.
std::int32_t stored(const Profile& profile, const Entry& e, std::size_t element) {
    // A packet entry is a single value at its offset, so the element number plays no part.
    if (e.kind == ValueKind::TZulPacketData)
        return bytesAt(profile.packets.at(kStatusPacketCode), std::size_t(e.Offset), e);
    if (e.ByAddress)
        return bytesAt(profile.imageFor(std::uint8_t(e.SerialCode))->bytes, addressOf(e, element),
                       e);
    return profile.parameters.at(e.SerialCode).cells[cellIndex(e, element)];
}

void store(Profile& profile, const Entry& e, std::size_t element, std::int32_t cell) {
    if (e.kind == ValueKind::TZulPacketData)
        setBytesAt(profile.packets.at(kStatusPacketCode), std::size_t(e.Offset), cell, e);
    else if (e.ByAddress)
        setBytesAt(profile.imageFor(std::uint8_t(e.SerialCode))->bytes, addressOf(e, element), cell,
                   e);
    else
        profile.parameters.at(e.SerialCode).cells[cellIndex(e, element)] = cell;
}

// Reads the cell before writing it, so that entries sharing the cell keep their bits.
void place(Profile& profile, const Entry& e, std::size_t element, std::int32_t raw) {
    store(profile, e, element, merged(stored(profile, e, element), raw, e));
}

// Whether the profile has every cell that place() reaches for the entry: a profile not built
// from the dictionary, or one whose identity changed since, may lack them.
bool hasCells(const Profile& profile, const Entry& e) {
    const auto elements = std::size_t(elementCount(e));
    const auto width = std::size_t(e.DataLength);
    if (e.kind == ValueKind::TZulPacketData) {
        // A two-byte entry at offset 4 needs a packet of at least 6 bytes.
        auto packet = profile.packets.find(kStatusPacketCode);
        return packet != profile.packets.end() &&
               packet->second.size() >= std::size_t(e.Offset) + width;
    }
    if (e.ByAddress) {
        const ByteImage* image = profile.imageFor(std::uint8_t(e.SerialCode));
        return image && image->bytes.size() >= std::size_t(e.Address) + elements * width;
    }
    auto parameter = profile.parameters.find(e.SerialCode);
    // An entry for index 5 needs six cells even though it touches just the last. The width must
    // match as well, since values are checked against the entry's width and not the parameter's.
    const std::size_t needed = isElementOfCode(e) ? std::size_t(e.RowIndex) + 1 : elements;
    return parameter != profile.parameters.end() && parameter->second.width == e.DataLength &&
           parameter->second.cells.size() >= needed;
}

// The entry's name in quotes, as the refusals show it.
std::string quoted(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 2);
    text += '"';
    text += name;
    text += '"';
    return text;
}

std::string hex(std::int32_t value) {
    // Room for 0x, eight digits and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(value));
    return text;
}

// Returns nothing when the values fit. The count and the cells are checked before the values, and
// the first problem found is the one reported.
std::optional<std::string> refusal(const Profile& profile, const Entry& e,
                                   std::span<const std::int32_t> raw) {
    const std::string name = quoted(e.name);
    const auto elements = std::size_t(elementCount(e));
    if (raw.empty() || raw.size() > elements)
        return name + " takes 1 to " + std::to_string(elements) + " values";
    if (!hasCells(profile, e))
        return "the module has no cells for " + name;
    // A signed two-byte entry takes -32768 to 65535: negative numbers are welcome, and so is the
    // same bit pattern written as an unsigned one.
    const std::int32_t lowest = e.Signed ? -(cellMask(e) + 1) / 2 : 0;
    for (std::int32_t value : raw) {
        if (value < lowest || value > cellMask(e)) {
            return "value " + std::to_string(value) + " is outside the cell of " + name + " (" +
                   std::to_string(lowest) + " to " + std::to_string(cellMask(e)) + ")";
        }
        // Cutting the value to its cell first lets negative ones be tested too: -1 in a one-byte
        // cell is 0xFF, which a mask of 0x0F refuses.
        if ((value & cellMask(e) & ~e.DataMask) != 0) {
            return "value " + std::to_string(value) + " has bits outside the mask " +
                   hex(e.DataMask) + " of " + name;
        }
    }
    return std::nullopt;
}

}  // namespace

// The built-in profile supplies what the dictionary does not describe; its memory is emptied and
// laid out again for this identity. Cells start at zero, then the few initial values and the
// customer are placed.
Profile dictionaryProfile(const Identity& identity) {
    Profile profile = builtInProfile();
    profile.identity = identity;
    profile.parameters.clear();
    profile.images.clear();
    profile.packets.clear();

    // The images must exist before the initial values are placed, since entries held by address
    // write into them.
    if (usesByteImages(dictionary::deviceType(identity.type).ParameterFamily)) {
        profile.images.push_back({{kRamCode}, std::vector<std::uint8_t>(kImageSize)});
        // One image carries both EEPROM codes, so the two reach the same 256 bytes.
        profile.images.push_back({{std::begin(kEepromCodes), std::end(kEepromCodes)},
                                  std::vector<std::uint8_t>(kImageSize)});
    }
    std::size_t packetSize = 0;
    for (const Entry* e : heldEntries(identity.type, identity.subType)) {
        // The packet reaches to the end of its furthest entry: one at offset 10 with two bytes
        // makes it at least 12 long.
        if (e->kind == ValueKind::TZulPacketData)
            packetSize = std::max(packetSize, std::size_t(e->Offset + e->DataLength));
        else if (!e->ByAddress)
            shapeParameter(profile, *e);
    }
    // A module in its boot loader gets no status packet, and advanceStatusPacket then leaves it
    // alone.
    if (packetSize > 0 && !identity.bootLoader)
        profile.packets[kStatusPacketCode] = std::vector<std::uint8_t>(packetSize);

    for (const InitialValue& initial : kInitialValues) {
        if (const Entry* e = heldEntry(identity.type, identity.subType, initial.entry))
            place(profile, *e, 0, initial.raw);
    }
    placeCustomer(profile, identity.customer);
    return profile;
}

// Used when the profile is built and again after new firmware starts. The customer goes into the
// entry the module holds, and the fallback places below are tried when no entry took it.
void placeCustomer(Profile& profile, std::uint8_t customer) {
    bool placed = false;
    for (std::string_view name : kCustomerEntries) {
        const Entry* e = heldEntry(profile.identity.type, profile.identity.subType, name);
        // An entry without cells does not count as placed, so the fallback still gets its turn.
        if (e && hasCells(profile, *e)) {
            place(profile, *e, 0, customer);
            placed = true;
        }
    }
    if (placed)
        return;
    // Modules whose family has no customer entry keep it where programming writes it back.
    if (isObdEmulator(profile.identity.type))
        profile.parameters[protocol::unpagedCode(protocol::kObdCustomerCommand)] =
            Parameter::scalar(1, customer);
    else if (ByteImage* eeprom = profile.imageFor(kEepromCodes[0]))
        eeprom->bytes[0] = customer;
}

// Returns nothing on success and otherwise the reason in words. Giving fewer values than the entry
// has elements is allowed, and the remaining elements keep what they hold.
std::optional<std::string> setEntryValues(Profile& profile, std::string_view entry,
                                          std::span<const std::int32_t> raw) {
    const Entry* e = heldEntry(profile.identity.type, profile.identity.subType, entry);
    if (!e) {
        const std::string name = quoted(entry);
        // Tells a name the dictionary does not know from one that belongs to other modules.
        if (!isDictionaryEntry(entry))
            return "unknown entry " + name;
        return "a module of type " + std::to_string(profile.identity.type) + " and sub-type byte " +
               std::to_string(profile.identity.subType) + " holds no entry " + name;
    }
    // All values are checked before the first is placed, so a refused call changes nothing.
    if (std::optional<std::string> why = refusal(profile, *e, raw))
        return why;
    for (std::size_t i = 0; i < raw.size(); ++i)
        place(profile, *e, i, raw[i]);
    return std::nullopt;
}

// Returns nothing when the entry is not held or its cells are missing. Values come back as
// unsigned bits under the mask: a -1 stored in a fully masked two-byte cell reads as 65535.
std::optional<std::vector<std::int32_t>> entryValues(const Profile& profile,
                                                     std::string_view entry) {
    const Entry* e = heldEntry(profile.identity.type, profile.identity.subType, entry);
    if (!e || !hasCells(profile, *e))
        return std::nullopt;
    std::vector<std::int32_t> raw;
    for (std::size_t i = 0; i < std::size_t(elementCount(*e)); ++i)
        raw.push_back(stored(profile, *e, i) & e->DataMask);
    return raw;
}

}  // namespace protozul
