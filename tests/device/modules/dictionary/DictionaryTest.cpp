#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "device/modules/dictionary/Dictionary.h"
#include "device/values/TZulSerialData.h"

using namespace dictionary;

namespace {

// The device code maps the table's enums by ordinal.
static_assert(int(ValueKind::TZulNumber) == TZulSerialData::dkNumber);
static_assert(int(ValueKind::TZulVector) == TZulSerialData::dkVector);
static_assert(int(ValueKind::TZulMatrix) == TZulSerialData::dkMatrix);
static_assert(int(ValueKind::TZulPacketData) == TZulSerialData::dkPacket);
static_assert(int(Transformation::ttNone) == ttNone);
static_assert(int(Transformation::ttFormula) == ttFormula);
static_assert(int(Transformation::ttTabled) == ttTabled);

constexpr std::span<const Entry> kSerial{kSerialModuleEntries};
constexpr std::span<const Entry> kLevel{kLevelEmulatorEntries};

constexpr bool isPacket(const Entry& e) {
    return e.kind == ValueKind::TZulPacketData;
}

// The family whose module type holds the entry's cell; Tag 129 is family 1's.
constexpr int holdingFamily(const Entry& e) {
    if (e.heldBy != kHeldByTag)
        return e.heldBy;
    return e.Tag == 129 ? 1 : e.Tag;
}

constexpr int fullMask(const Entry& e) {
    return e.DataLength == 2 ? 0xFFFF : 0xFF;
}

template <class Predicate>
constexpr bool allOf(Predicate predicate) {
    return std::ranges::all_of(kSerial, predicate) && std::ranges::all_of(kLevel, predicate);
}

// What the simulated module sizes its cells and packets from.
static_assert(allOf([](const Entry& e) {
    return (e.DataLength == 1 || e.DataLength == 2) && e.DataMask > 0 && e.DataMask <= fullMask(e);
}));
static_assert(allOf([](const Entry& e) {
    return int(e.DefaultValues.size()) <= elementCount(e) && elementCount(e) >= 1;
}));
static_assert(allOf([](const Entry& e) {
    return e.conversion.type != Transformation::ttTabled || !e.conversion.ConversionTable.empty();
}));
static_assert(allOf([](const Entry& e) { return !isPacket(e) || e.Offset + e.DataLength <= 60; }));
// Memory images of 256 bytes: code 0 the RAM, codes 64 and 192 the EEPROM.
static_assert(allOf([](const Entry& e) {
    return !e.ByAddress || ((e.SerialCode == 0 || e.SerialCode == 64 || e.SerialCode == 192) &&
                            e.Address + elementCount(e) * e.DataLength <= 256);
}));

int countIf(std::span<const Entry> entries, auto predicate) {
    return int(std::ranges::count_if(entries, predicate));
}

std::ptrdiff_t indexOf(std::string_view name) {
    const auto it = std::ranges::find(kSerial, name, &Entry::name);
    return it == kSerial.end() ? -1 : it - kSerial.begin();
}

TEST(DictionaryTest, CountsEachKindOfValue) {
    const struct {
        ValueKind kind;
        int count;
    } kinds[] = {{ValueKind::TZulNumber, 109},
                 {ValueKind::TZulVector, 10},
                 {ValueKind::TZulMatrix, 27},
                 {ValueKind::TZulPacketData, 16}};
    for (const auto& [kind, count] : kinds)
        EXPECT_EQ(countIf(kSerial, [&](const Entry& e) { return e.kind == kind; }), count)
            << "kind " << int(kind);

    const auto matrices = [](MatrixType type) {
        return countIf(kSerial, [&](const Entry& e) {
            return e.kind == ValueKind::TZulMatrix && e.Type == type;
        });
    };
    EXPECT_EQ(matrices(MatrixType::mtVector), 20);
    EXPECT_EQ(matrices(MatrixType::mtMatrix), 7);
}

TEST(DictionaryTest, CountsTheValuesOfEachFamily) {
    const std::map<int, int> expected{{0, 17}, {1, 66}, {129, 10}, {2, 22},
                                      {3, 16}, {4, 6},  {255, 9}};
    std::map<int, int> byTag;
    for (const Entry& e : kSerial) {
        if (!isPacket(e))
            ++byTag[e.Tag];
    }
    EXPECT_EQ(byTag, expected);
}

TEST(DictionaryTest, SixtySixValuesMarkTheConfigurationModified) {
    EXPECT_EQ(
        countIf(kSerial,
                [](const Entry& e) { return e.OnSetData == Handler::RiferimentoTrimmerSetData; }),
        66);
    EXPECT_EQ(countIf(kLevel, [](const Entry& e) { return e.OnSetData != Handler::none; }), 0);
}

TEST(DictionaryTest, UsesTheSectionsOfTheConfigurationFile) {
    const std::set<std::string_view> expected{"Customer",
                                              "CONFIGURAZIONE ZUL312N",
                                              "CONFIGURAZIONE",
                                              "CONFIGURAZIONE ANTICIPO",
                                              "CONFIGURAZIONE_ANTICIPO",
                                              "CONFIGURAZIONE FONICA",
                                              "CONFIGURAZIONE_FONICA",
                                              "CONFIGURAZIONE MICRO",
                                              "CONFIGURAZIONE_MICRO",
                                              "CONFIGURAZIONE_HW",
                                              "NON CONFIGURAZIONE",
                                              "ANTICIPI",
                                              "APPRENDIMENTO",
                                              "CONF_FASE",
                                              "FLAGS_TAP_CAN",
                                              "ASIC",
                                              "EMU_PRESS",
                                              "EmuLivelloUSA",
                                              "EmuLivello",
                                              "DontSave"};
    std::set<std::string_view> sections;
    for (const auto module : {kSerial, kLevel}) {
        for (const Entry& e : module) {
            if (!e.FileSection.empty())
                sections.insert(e.FileSection);
        }
    }
    EXPECT_EQ(sections, expected);
}

TEST(DictionaryTest, OnlyTheFamilyOnePacketFieldsAreNeverSaved) {
    for (const auto module : {kSerial, kLevel}) {
        for (const Entry& e : module) {
            const bool dontSave = isPacket(e) && e.Tag == 1;
            EXPECT_EQ(e.FileSection == "DontSave", dontSave) << e.name;
            if (isPacket(e)) {
                EXPECT_TRUE(e.FileKeyName.empty()) << e.name;
                EXPECT_TRUE(e.ReadOnly) << e.name;
                EXPECT_EQ(e.TimeInterval, 100) << e.name;
            }
        }
    }
}

TEST(DictionaryTest, CountsTheLevelEmulatorValues) {
    EXPECT_EQ(kLevel.size(), 22u);
    EXPECT_EQ(countIf(kLevel, [](const Entry& e) { return e.Tag == 5; }), 15);
    EXPECT_EQ(countIf(kLevel, [](const Entry& e) { return !e.ReadOnly; }), 16);
    EXPECT_EQ(countIf(kLevel, [](const Entry& e) { return !isPacket(e); }), 17);
    EXPECT_EQ(countIf(kLevel,
                      [](const Entry& e) { return !isPacket(e) && e.FileSection != "EmuLivello"; }),
              0);
}

TEST(DictionaryTest, ReadsFamilyOneWithBitSevenAfterEveryFamilyOneValue) {
    std::ptrdiff_t lastFamilyOne = -1;
    std::ptrdiff_t firstHigh = std::ssize(kSerial);
    for (std::ptrdiff_t i = 0; i < std::ssize(kSerial); ++i) {
        if (kSerial[i].Tag == 1)
            lastFamilyOne = i;
        if (kSerial[i].Tag == 129)
            firstHigh = std::min(firstHigh, i);
    }
    EXPECT_LT(lastFamilyOne, firstHigh);
    // Moved as a block: nothing else follows them.
    EXPECT_EQ(firstHigh, std::ssize(kSerial) - 10);
    EXPECT_EQ(kSerial[firstHigh].name, "MsecTraModificaAnticipoFase2");
    EXPECT_EQ(kSerial.back().name, "AnticipoFase2RiferitoFonica");
}

TEST(DictionaryTest, WritesTheIrregularWheelBeforeTheRegularOne) {
    ASSERT_GE(indexOf("DEF_RUOTA_NON_REGOLARE"), 0);
    EXPECT_LT(indexOf("DEF_RUOTA_NON_REGOLARE"), indexOf("DEFINIZIONE_RUOTA_REGOLARE"));
}

TEST(DictionaryTest, NamesAreUniqueWithinEachModule) {
    std::set<std::string_view> serialNames;
    for (const Entry& e : kSerial)
        EXPECT_TRUE(serialNames.insert(e.name).second) << e.name;
    std::set<std::string_view> shared;
    std::set<std::string_view> levelNames;
    for (const Entry& e : kLevel) {
        EXPECT_TRUE(levelNames.insert(e.name).second) << e.name;
        if (serialNames.contains(e.name))
            shared.insert(e.name);
    }
    EXPECT_EQ(shared, (std::set<std::string_view>{"SottoVersioneSW", "RegistroFlag"}));
}

// Each module type's status packet, from the fields its family holds, with no byte read by two
// fields.
TEST(DictionaryTest, PacketFieldsOfEachModuleTypeDoNotOverlap) {
    const struct {
        int type;
        int length;
    } packets[] = {{60, 10}, {89, 5}, {95, 7}, {99, 7}};
    for (const auto& [type, length] : packets) {
        const int family = deviceType(type).ParameterFamily;
        std::vector<int> readers(60);
        int end = 0;
        for (const auto module : {kSerial, kLevel}) {
            for (const Entry& e : module) {
                if (!isPacket(e) || holdingFamily(e) != family)
                    continue;
                for (int b = e.Offset; b < e.Offset + e.DataLength; ++b)
                    EXPECT_EQ(++readers[b], 1) << "type " << type << " byte " << b << " " << e.name;
                end = std::max(end, e.Offset + e.DataLength);
            }
        }
        EXPECT_EQ(end, length) << "type " << type;
    }
}

TEST(DictionaryTest, EveryCellReachedOnAModuleHasAHolder) {
    for (const auto module : {kSerial, kLevel}) {
        for (const Entry& e : module) {
            if (!e.connected) {
                EXPECT_EQ(e.Tag, 255) << e.name;
                continue;
            }
            const bool tagNamesNone = e.Tag == 255 || (isPacket(e) && e.Tag == 0);
            EXPECT_EQ(e.heldBy != kHeldByTag, tagNamesNone) << e.name;
            EXPECT_GE(holdingFamily(e), 0) << e.name;
            EXPECT_LE(holdingFamily(e), 5) << e.name;
        }
    }
    std::vector<std::string_view> local;
    for (const Entry& e : kSerial) {
        if (!e.connected)
            local.push_back(e.name);
    }
    EXPECT_EQ(local, (std::vector<std::string_view>{"DummyGradiDente", "DummyGradiDenteAp",
                                                    "DummyGradiFronte", "DummyGradiFronteAp"}));
    EXPECT_TRUE(std::ranges::all_of(kLevel, &Entry::connected));
}

// A cell of one module type: its memory image and address, or its code and element.
using Cell = std::tuple<int, bool, int, int>;

Cell cellOf(const Entry& e) {
    if (e.ByAddress)
        return {holdingFamily(e), true, e.SerialCode == 0 ? 0 : 1, e.Address};
    return {holdingFamily(e), false, e.SerialCode, e.RowIndex};
}

// Values that share a cell are bit fields of it: same width, masks apart. Two full-width views
// of one byte are allowed (they are read-only).
TEST(DictionaryTest, ValuesSharingACellSplitItsBits) {
    std::map<Cell, std::vector<const Entry*>> cells;
    for (const auto module : {kSerial, kLevel}) {
        for (const Entry& e : module) {
            if (e.connected && !isPacket(e) && elementCount(e) == 1)
                cells[cellOf(e)].push_back(&e);
        }
    }
    for (const auto& [cell, sharers] : cells) {
        int taken = 0;
        for (const Entry* e : sharers) {
            EXPECT_EQ(e->DataLength, sharers.front()->DataLength) << e->name;
            if (e->DataMask == fullMask(*e)) {
                EXPECT_TRUE(sharers.size() == 1 || e->ReadOnly) << e->name;
                continue;
            }
            EXPECT_EQ(taken & e->DataMask, 0) << e->name;
            taken |= e->DataMask;
        }
    }
    const Cell pulls = cellOf(kSerial[indexOf("PULL_INGRESSO_22K")]);
    ASSERT_EQ(cells[pulls].size(), 2u);
    EXPECT_EQ(cells[pulls][1]->name, "PULL_INGRESSO_4K7");
}

TEST(DictionaryTest, CoefficientSourcesAreNumbersOfTheSameModule) {
    int sources = 0;
    for (const auto module : {kSerial, kLevel}) {
        for (const Entry& e : module) {
            for (const Coefficient& c : e.conversion.Coeffs) {
                if (c.ExtCoeff.empty()) {
                    EXPECT_TRUE(c.CoeffTransformation.empty()) << e.name;
                    continue;
                }
                ++sources;
                const auto source = std::ranges::find(module, c.ExtCoeff, &Entry::name);
                ASSERT_NE(source, module.end()) << e.name << " " << c.ExtCoeff;
                EXPECT_EQ(source->kind, ValueKind::TZulNumber) << c.ExtCoeff;
                EXPECT_TRUE(c.CoeffTransformation.empty() ||
                            c.CoeffTransformation == "GiriAttuali_LinB")
                    << e.name;
            }
        }
    }
    // The three rpm values, the two learned periods and the highest settable rpm.
    EXPECT_EQ(sources, 6);
}

// Section and key pairs that differ from their neighbours by one character.
TEST(DictionaryTest, KeepsKeysThatLookAlike) {
    const struct {
        std::span<const Entry> module;
        std::string_view name;
        std::string_view section;
        std::string_view key;
    } keys[] = {
        {kSerial, "RifGiri", "CONFIGURAZIONE ANTICIPO", "RifGiri"},
        {kSerial, "GiriAbilitaAnticipo", "CONFIGURAZIONE_ANTICIPO", "GiriAbilitaAnticipo"},
        {kSerial, "RisoluzioneGiri", "CONFIGURAZIONE MICRO", "RisoluzioneGiri"},
        {kSerial, "RifPickup", "CONFIGURAZIONE_MICRO", "RiferimentoPickUp"},
        {kSerial, "ClienteMicrochip", "Customer", "CLIENTE"},
        {kSerial, "Cliente313N", "Customer", "CLIENTE"},
        {kSerial, "ClienteEmuPress", "Customer", "CLIENTE"},
        {kSerial, "SottoVersioneSW", "EMU_PRESS", "SOTTO_VERSIONE_SW"},
        {kLevel, "SottoVersioneSW", "EmuLivello", "SottoVersioneSw"},
        {kLevel, "Rele1TempoAttivoKeyOn", "EmuLivello", "Rele1TempoAttivoKeyon"},
        {kLevel, "StatoRele1KeyOn", "EmuLivello", "StatoRele1KeyOn"},
        {kLevel, "ClienteEmuGalleggiante", "EmuLivello", "Cliente"},
    };
    for (const auto& [module, name, section, key] : keys) {
        const auto e = std::ranges::find(module, name, &Entry::name);
        ASSERT_NE(e, module.end()) << name;
        EXPECT_EQ(e->FileSection, section) << name;
        EXPECT_EQ(e->FileKeyName, key) << name;
    }
}

}  // namespace
