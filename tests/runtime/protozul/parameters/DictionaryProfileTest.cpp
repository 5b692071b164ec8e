/*
 * Checks the profile that dictionaryProfile builds for a device type: which entries the type
 * holds, where their bits lie, what they start with, and which identity and packets it answers
 * with. An identity goes into dictionaryProfile, the profile into a module, and entries found by
 * name or by listing are written and read through the transfer helpers, while cell and imageByte
 * look at the same memory directly. Some tests need no module and call setEntryValues on a bare
 * profile, where an empty optional means success and a string tells why the values were refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/modules/dictionary/Dictionary.h"
#include "runtime/protozul/SimulatedModule.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "runtime/protozul/parameters/HeldEntries.h"
#include "tests/runtime/protozul/EntryTransfers.h"
#include "tests/runtime/protozul/SimulatorTesting.h"

namespace {

using namespace protozul;
using namespace simulator_testing;
using dictionary::Entry;
using dictionary::ValueKind;
using Cells = std::vector<std::int32_t>;

struct ModuleType {
    std::uint8_t type;
    std::uint8_t subType;
};

std::string describe(const ModuleType& t) {
    return "type " + std::to_string(t.type) + " sub-type byte " + std::to_string(t.subType);
}

// Every type of the device-type table; type 60 as a plain sub-type, one that adds the family's
// high variant and one with bit 6.
std::vector<ModuleType> everyType() {
    std::vector<ModuleType> types;
    for (const dictionary::DeviceType& row : dictionary::kDeviceTypes) {
        // A row of type 60 gives three module types and any other row one with sub-type 0, so a
        // test that loops over the result builds a module for each.
        if (row.type == 60) {
            types.insert(types.end(), {{60, 1}, {60, 6}, {60, 0x45}});
        } else {
            types.push_back({std::uint8_t(row.type), 0});
        }
    }
    return types;
}

// The boot loader field keeps its default, which gives a normal module; a test that wants a boot
// loader sets the field afterwards.
Identity identityOf(ModuleType t, std::uint8_t customer = 0) {
    Identity id;
    id.customer = customer;
    id.type = t.type;
    id.subType = t.subType;
    id.firmware = 9;
    return id;
}

std::unique_ptr<SimulatedModule> moduleOf(ModuleType t, std::uint8_t customer = 0) {
    return connectedModule(dictionaryProfile(identityOf(t, customer)));
}

const Entry& held(ModuleType t, std::string_view name) {
    const Entry* e = heldEntry(t.type, t.subType, name);
    // A reference cannot express a missing entry, so the lookup throws and the test fails with the
    // type and the name in the message.
    if (!e)
        throw std::runtime_error(describe(t) + " holds no " + std::string(name));
    return *e;
}

// Takes the first element alone and cuts it to the entry's mask, since a shared cell also carries
// other entries' bits: 0x85 under the mask 0xC0 reads as 0x80. A failed read is reported and gives
// -1.
std::int32_t readNumber(SimulatedModule& module, const Entry& e) {
    std::optional<Cells> raw = readEntry(module, e);
    EXPECT_TRUE(raw) << e.name;
    return raw ? (*raw)[0] & e.DataMask : -1;
}

// A value of each element that uses the entry's bits and differs from its neighbours'.
Cells pattern(const Entry& e) {
    Cells raw;
    for (int i = 0; i < dictionary::elementCount(e); ++i) {
        // With the mask 0xFF the first three elements come out as 0xC3, 0xFE and 0x39.
        const std::int32_t v = (0x5AC3 + 0x1F3B * i) & e.DataMask;
        // A mask that misses the number, such as 0x04 against 0x5AC3, would give 0, which looks
        // the same as memory still at zero, so the whole mask is written instead.
        raw.push_back(v != 0 ? v : e.DataMask);
    }
    return raw;
}

TEST(DictionaryProfile, EveryEntryHeldRoundTripsThroughTheProgramsTransfers) {
    for (const ModuleType t : everyType()) {
        auto module = moduleOf(t);
        int memoryEntries = 0;
        for (const Entry* e : heldEntries(t.type, t.subType)) {
            // Packet data is passed over and the other entries are counted, so that the check
            // after the loop fails if a type had nothing to test.
            if (e->kind == ValueKind::TZulPacketData)
                continue;
            SCOPED_TRACE(describe(t) + ", " + std::string(e->name));
            ++memoryEntries;
            const Cells written = pattern(*e);
            // One module serves the type's entries in turn and entries can overlap, so each is
            // read back before the next is written.
            ASSERT_TRUE(writeEntry(*module, *e, written));
            EXPECT_EQ(module->GetLastStatus(), protocol::kStatusClean);
            const std::optional<Cells> read = readEntry(*module, *e);
            ASSERT_TRUE(read);
            EXPECT_EQ(module->GetLastStatus(), protocol::kStatusClean);
            // The written pattern lies within the mask already, so masking what was read is enough
            // to compare the two.
            Cells masked;
            for (std::int32_t v : *read)
                masked.push_back(v & e->DataMask);
            EXPECT_EQ(masked, written);
        }
        EXPECT_GT(memoryEntries, 0) << describe(t);
    }
}

TEST(DictionaryProfile, ATypeHoldsItsFamilyAndOnlyTheHighVariantHoldsTag129) {
    // Both 0x45 and 0x46 have bit 6 set, yet only 0x46, whose other bits make 6, holds
    // MappaAnticipiFase2: bit 6 by itself does not bring the high variant.
    struct Case {
        ModuleType type;
        const char* name;
        bool held;
    } cases[] = {
        {{60, 1}, "RifGiri", true},
        {{60, 1}, "Cliente313N", true},
        {{60, 1}, "OutputBlindTimeWindowInduttivo", false},
        {{60, 6}, "OutputBlindTimeWindowInduttivo", true},
        {{60, 0x46}, "MappaAnticipiFase2", true},
        {{60, 0x45}, "MappaAnticipiFase2", false},
        {{34, 0}, "PULL_INGRESSO_22K", true},
        {{11, 0}, "MatriceAnticipi", true},
        {{200, 0}, "MatriceAnticipi", true},
        {{34, 0}, "ClienteMicrochip", false},
        {{21, 0}, "ClienteMicrochip", true},
        {{21, 0}, "MatriceAnticipi", false},
        {{89, 0}, "DutySegnalePompa", true},
        {{89, 0}, "TensioneLetta", false},
        {{95, 0}, "Signature", true},
        {{95, 0}, "NomeConfEmuLivelloUSA", true},
        {{99, 0}, "RegRiprogrammazione", true},
        {{99, 0}, "StatoEmu", true},
        {{60, 1}, "DummyGradiDente", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.type) + ", " + c.name);
        EXPECT_EQ(heldEntry(c.type.type, c.type.subType, c.name) != nullptr, c.held);
    }
}

TEST(DictionaryProfile, EntriesOnOneByteKeepEachOthersBits) {
    const ModuleType t{34, 0};
    auto module = moduleOf(t);
    const Entry& pull22k = held(t, "PULL_INGRESSO_22K");
    const Entry& pull4k7 = held(t, "PULL_INGRESSO_4K7");

    // The merged write changes the bits under one entry's mask and keeps the rest of the byte, so
    // 0x06 and 0x08 add up to 0x0E.
    ASSERT_TRUE(writeMergedNumber(*module, pull22k, 0x06));
    ASSERT_TRUE(writeMergedNumber(*module, pull4k7, 0x08));
    EXPECT_EQ(readNumber(*module, pull22k), 0x06);
    EXPECT_EQ(readNumber(*module, pull4k7), 0x08);
    EXPECT_EQ(module->imageByte(64, 5), 0x0E);

    // Going from 0x06 to 0x02 clears bit 2, which belongs to this entry, and leaves the other
    // entry's 0x08, hence 0x0A.
    ASSERT_TRUE(writeMergedNumber(*module, pull22k, 0x02));
    EXPECT_EQ(readNumber(*module, pull4k7), 0x08);
    EXPECT_EQ(module->imageByte(64, 5), 0x0A);
}

TEST(DictionaryProfile, PartialMasksOnOneCodeShareOneCell) {
    const ModuleType t{60, 1};
    auto module = moduleOf(t);
    // The values are bits in place, not shifted numbers, so the cell ends as 0x80 | 0x01 | 0x04 =
    // 0x85.
    ASSERT_TRUE(writeMergedNumber(*module, held(t, "TipoFilo"), 0x80));
    ASSERT_TRUE(writeMergedNumber(*module, held(t, "AnticipaFase"), 0x01));
    ASSERT_TRUE(writeMergedNumber(*module, held(t, "ModificaAnticipoConTempo"), 0x04));
    EXPECT_EQ(module->cell(6, 0), 0x85);
    EXPECT_EQ(readNumber(*module, held(t, "TipoFilo")), 0x80);
}

TEST(DictionaryProfile, ByAddressVectorsLieLittleEndianOnTheOneEepromImage) {
    struct Case {
        ModuleType type;
        const char* name;
    } cases[] = {{{21, 0}, "RIFERIMENTI_GIRI"}, {{34, 0}, "RiferimentiGiri"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto module = moduleOf(c.type);
        const Entry& e = held(c.type, c.name);
        // 0x1234 is element 3. At two bytes an element it lies 6 bytes into the vector, and as it
        // is found at 38 and 39, the vector starts at address 32.
        const Cells raw{1000, 1500, 2000, 0x1234, 3000, 4000, 5000, 6000};
        ASSERT_TRUE(writeEntry(*module, e, raw));
        EXPECT_EQ(module->imageByte(192, 38), 0x34);
        EXPECT_EQ(module->imageByte(192, 39), 0x12);
        EXPECT_EQ(module->imageByte(64, 38), 0x34) << "codes 64 and 192 reach one image";
        EXPECT_EQ(module->imageByte(0, 38), 0) << "code 0 is the RAM";
    }
}

TEST(DictionaryProfile, OverlappingEntriesShareTheirBytes) {
    const ModuleType t{21, 0};
    auto module = moduleOf(t);
    const Cells irregular = pattern(held(t, "DEF_RUOTA_NON_REGOLARE"));
    ASSERT_TRUE(writeEntry(*module, held(t, "DEF_RUOTA_NON_REGOLARE"), irregular));
    // The two definitions begin on the same bytes, so the 16 elements of the regular one must
    // equal the first 16 of the irregular one just written.
    const std::optional<Cells> regular = readEntry(*module, held(t, "DEFINIZIONE_RUOTA_REGOLARE"));
    ASSERT_TRUE(regular);
    EXPECT_EQ(*regular, Cells(irregular.begin(), irregular.begin() + 16));
}

TEST(DictionaryProfile, IdentityAnswersInNormalAndBootLoaderForm) {
    // The normal form is customer, type, sub-type and firmware, then two zeros. The boot loader
    // form is customer, 3, the bootLoader value, 0, type and sub-type, with the firmware left out:
    // firmware 31 does not appear in {254, 3, 13, 0, 60, 6}.
    struct Case {
        Identity identity;
        DeviceIdentification bytes;
    } cases[] = {
        {{.customer = 17, .type = 60, .subType = 0x46, .firmware = 31, .bootLoader = {}},
         {17, 60, 0x46, 31, 0, 0}},
        {{.customer = 5, .type = 99, .subType = 2, .firmware = 7, .bootLoader = {}},
         {5, 99, 2, 7, 0, 0}},
        {{.customer = 254, .type = 60, .subType = 6, .firmware = 31, .bootLoader = 13},
         {254, 3, 13, 0, 60, 6}},
        {{.customer = 1, .type = 95, .subType = 0, .firmware = 4, .bootLoader = 21},
         {1, 3, 21, 0, 95, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.identity.type));
        // Built without connectedModule, so the test itself chooses one of the profile's baud
        // rates before it asks for the identity.
        SimulatedModule module(dictionaryProfile(c.identity));
        module.SetBaudRate(*module.profile().bauds.begin());
        DeviceIdentification id{};
        ASSERT_TRUE(module.Identify(id));
        EXPECT_EQ(id, c.bytes);
    }
}

TEST(DictionaryProfile, InitialMemoryHoldsTheFixedValuesAndTheCustomerByte) {
    struct Case {
        ModuleType type;
        const char* name;
        std::int32_t raw;
    } cases[] = {
        {{60, 1}, "RisoluzioneGiri", 28}, {{60, 6}, "RisoluzioneTimer", 4000},
        {{89, 0}, "RegistroFlag", 16},    {{99, 0}, "RegistroFlag", 16},
        {{60, 1}, "Cliente313N", 17},     {{21, 0}, "ClienteMicrochip", 17},
        {{89, 0}, "ClienteEmuPress", 17}, {{99, 0}, "ClienteEmuGalleggiante", 17},
        {{60, 1}, "NumeroDenti", 0},      {{60, 6}, "OutputBlindTimeWindowInduttivo", 0},
        {{34, 0}, "NUMERO_CILINDRI", 0},  {{95, 0}, "VThresholds", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.type) + ", " + c.name);
        // The customer is 17 in each case. As that is not 0, a customer entry that reads 17 cannot
        // be confused with memory left at zero.
        auto module = moduleOf(c.type, 17);
        EXPECT_EQ(readNumber(*module, held(c.type, c.name)), c.raw);
    }
}

TEST(DictionaryProfile, ACodeTheTypeLacksAnswersAsAnUnknownCode) {
    struct Case {
        ModuleType type;
        std::uint32_t cmd;
        bool byAddress;
    } cases[] = {
        {{89, 0}, 9, false},   // no family-3 entry has code 9
        {{60, 1}, 59, false},  // Tag 129 without the high variant
        {{60, 1}, 64, true},   // family 1 has no byte images
        {{99, 0}, 192, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.type) + ", code " + std::to_string(c.cmd));
        auto module = moduleOf(c.type);
        // Starts at 77 so that the 0 expected below shows that the read stored a value.
        std::int32_t raw = 77;
        if (c.byAddress) {
            EXPECT_TRUE(module->ReadByAddress(c.cmd, 0, raw));
            EXPECT_FALSE(module->WriteByAddress(c.cmd, 0, 1));
        } else {
            EXPECT_TRUE(module->ReadSingle(c.cmd, std::span(&raw, 1)));
            EXPECT_FALSE(module->WriteSingle(c.cmd, 1));
        }
        EXPECT_EQ(raw, 0);
        // This is the status of the write, the last transfer made. The read before it returned
        // true, so its result alone does not tell a caller that the code is unknown.
        EXPECT_EQ(module->GetLastStatus(), protocol::kStatusNotDefined);
    }
}

TEST(DictionaryProfile, StatusPacketsAreAsLongAsTheirFieldsReach) {
    for (const ModuleType t : everyType()) {
        SCOPED_TRACE(describe(t));
        // A type without a case below leaves this empty, and then ReadPacket has to return false
        // and set the count to 0.
        std::optional<std::int32_t> expected;
        switch (t.type) {
            case 60:
                expected = 10;
                break;
            case 89:
                expected = 5;
                break;
            case 95:
            case 99:
                expected = 7;
                break;
        }
        auto module = moduleOf(t);
        std::array<std::uint8_t, 60> buffer{};
        // The count goes in as the room in the buffer and comes back as the packet's length.
        std::int32_t count = std::int32_t(buffer.size());
        EXPECT_EQ(module->ReadPacket(0, buffer, count), expected.has_value());
        EXPECT_EQ(count, expected.value_or(0));

        Identity loader = identityOf(t);
        loader.bootLoader = 5;
        EXPECT_TRUE(dictionaryProfile(loader).packets.empty()) << "a boot loader sends none";
    }
}

TEST(DictionaryProfile, ValuesGoUnderTheMaskIntoMemoryAndPacket) {
    Profile p = dictionaryProfile(identityOf({60, 6}));
    const std::int32_t name[] = {'A', 'B'};
    const std::int32_t tipoFilo = 0xC0;
    const std::int32_t anticipaFase = 1;
    // Negative on purpose: the two-byte cell keeps -2 as 0xFFFE.
    const std::int32_t offset = -2;
    const std::int32_t rpm = 0x16C9;
    const std::int32_t blind = 200;
    EXPECT_EQ(setEntryValues(p, "NomeConfigurazione", name), std::nullopt);
    EXPECT_EQ(setEntryValues(p, "TipoFilo", std::span(&tipoFilo, 1)), std::nullopt);
    EXPECT_EQ(setEntryValues(p, "AnticipaFase", std::span(&anticipaFase, 1)), std::nullopt);
    EXPECT_EQ(setEntryValues(p, "OffsetSegnaleDiFase1", std::span(&offset, 1)), std::nullopt);
    EXPECT_EQ(setEntryValues(p, "GiriAttuali", std::span(&rpm, 1)), std::nullopt);
    EXPECT_EQ(setEntryValues(p, "OutputBlindTimeWindowInduttivo", std::span(&blind, 1)),
              std::nullopt);

    // Two characters were given for a longer name, and the cell after them is 0.
    const Cells& nameCells = p.parameters.at(33).cells;
    EXPECT_EQ(Cells(nameCells.begin(), nameCells.begin() + 3), (Cells{'A', 'B', 0}));
    // TipoFilo and AnticipaFase share code 6, and setting the second keeps the first: 0xC0 | 0x01
    // = 0xC1.
    EXPECT_EQ(p.parameters.at(6).cells, Cells{0xC1});
    EXPECT_EQ(p.parameters.at(53).cells, Cells{0xFFFE});
    // The entry is a single cell inside a parameter of four, so the 200 lands in the last one and
    // the others stay 0.
    EXPECT_EQ(p.parameters.at(61).cells, (Cells{0, 0, 0, 200}));
    const std::vector<std::uint8_t>& packet = p.packets.at(0);
    // Packet fields are sent low byte first, so 0x16C9 becomes 0xC9 and then 0x16.
    EXPECT_EQ(packet[0], 0xC9);
    EXPECT_EQ(packet[1], 0x16);
}

TEST(DictionaryProfile, TheControlApiReachesEntriesByName) {
    const ModuleType t{60, 1};
    auto module = moduleOf(t);
    const Cells rpm{9333, 4667, 3111, 2333, 1556, 1167, 933, 778};
    ASSERT_TRUE(writeEntry(*module, held(t, "RifGiri"), rpm));
    EXPECT_EQ(module->entryValues("RifGiri"), rpm);

    const std::int32_t speed = 5833;
    const std::int32_t bits = 0x85;
    EXPECT_EQ(module->setEntryValues("GiriAttuali", std::span(&speed, 1)), std::nullopt);
    // Unlike the merged write, this stores the cell as given, so one write of 0x85 sets the bits
    // of both TipoFilo and AnticipaFase.
    ASSERT_TRUE(writeEntry(*module, held(t, "TipoFilo"), std::span(&bits, 1)));
    EXPECT_EQ(module->entryValues("TipoFilo"), Cells{0x80}) << "masked, not shifted";
    EXPECT_EQ(module->entryValues("AnticipaFase"), Cells{0x01});

    std::array<std::uint8_t, 60> packet{};
    std::int32_t count = 60;
    ASSERT_TRUE(module->ReadPacket(0, packet, count));
    // 5833 is 0x16C9, so the value set by name has to arrive as the bytes 0xC9 and 0x16.
    EXPECT_EQ(packet[0] | packet[1] << 8, speed);

    EXPECT_EQ(module->entryValues("MappaAnticipiFase2"), std::nullopt) << "not held";
    // The optional holds a reason here, so true means refused.
    EXPECT_TRUE(module->setEntryValues("Colore", std::span(&speed, 1)));
}

TEST(DictionaryProfile, RefusedValuesSayWhyAndChangeNothing) {
    // Several values sit one step past a limit: NumeroDenti ends at 0 and 255, RifGiri at 65535
    // and MappaAnticipi at -128. The 0x20 for TipoFilo fits the byte but not the mask, and the 300
    // follows a good 'A' to show that a list is refused as a whole.
    struct Case {
        ModuleType type;
        const char* name;
        Cells raw;
        const char* reason;
    } cases[] = {
        {{60, 1}, "Colore", {1}, "unknown entry \"Colore\""},
        {{89, 0}, "RifGiri", {1}, "holds no entry \"RifGiri\""},
        {{60, 1}, "NumeroDenti", {256}, "outside the cell"},
        {{60, 1}, "NumeroDenti", {-1}, "outside the cell"},
        {{60, 1}, "RifGiri", {65536}, "outside the cell"},
        {{60, 1}, "MappaAnticipi", {-129}, "outside the cell"},
        {{60, 1}, "TipoFilo", {0x40, 0x01}, "takes 1 to 1 values"},
        {{60, 1}, "TipoFilo", {0x20}, "bits outside the mask 0xC0"},
        {{60, 1}, "RifGiri", Cells(9, 1), "takes 1 to 8 values"},
        {{60, 1}, "RifGiri", {}, "takes 1 to 8 values"},
        {{60, 1}, "NomeConfigurazione", {'A', 300}, "outside the cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        Profile p = dictionaryProfile(identityOf(c.type));
        // setEntryValues works on the profile in place, so a copy is needed to compare with.
        const Profile before = p;
        const std::optional<std::string> why = setEntryValues(p, c.name, c.raw);
        ASSERT_TRUE(why);
        EXPECT_NE(why->find(c.reason), std::string::npos) << *why;
        // An equal size and equal cells under each earlier code together show that no parameter
        // was added, dropped or altered.
        EXPECT_EQ(p.parameters.size(), before.parameters.size());
        for (const auto& [code, parameter] : before.parameters)
            EXPECT_EQ(p.parameters.at(code).cells, parameter.cells) << code;
    }
}

}  // namespace
