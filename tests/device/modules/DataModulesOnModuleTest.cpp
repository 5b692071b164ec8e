#include <gtest/gtest.h>
#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "device/link/ZulConnection.h"
#include "device/modules/dictionary/Dictionary.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/system/WindowMessages.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "runtime/protozul/parameters/HeldEntries.h"
#include "tests/support/DataModulesUnderTest.h"
#include "tests/support/SimulatedProtocolLibrary.h"

namespace {

using dictionary::Entry;
using dictionary::ValueKind;
using Cells = std::vector<std::int32_t>;

struct ModuleType {
    std::uint8_t type;
    std::uint8_t subType;
    std::uint8_t customer = 0;
};

std::string describe(const ModuleType& t) {
    return "type " + std::to_string(t.type) + " sub-type byte " + std::to_string(t.subType);
}

protozul::Identity identityOf(const ModuleType& t) {
    protozul::Identity identity;
    identity.customer = t.customer;
    identity.type = t.type;
    identity.subType = t.subType;
    identity.firmware = 9;
    return identity;
}

QString nameOf(const Entry& entry) {
    return QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
}

// Every element of the entry, each masked; null when the value is not a memory value.
Cells cachedRaw(TZulSerialData& value, const Entry& entry) {
    Cells raw;
    if (auto* number = qobject_cast<TZulNumber*>(&value))
        raw = {number->Raw()};
    else if (auto* vector = qobject_cast<TZulVector*>(&value))
        raw.assign(vector->RawValues().begin(), vector->RawValues().end());
    else if (auto* matrix = qobject_cast<TZulMatrix*>(&value))
        raw.assign(matrix->RawValues().begin(), matrix->RawValues().end());
    for (std::int32_t& v : raw)
        v &= entry.DataMask;
    return raw;
}

bool writeRaw(TZulSerialData& value, const Cells& raw) {
    if (auto* number = qobject_cast<TZulNumber*>(&value))
        return number->SetEcuData(raw[0]);
    if (auto* vector = qobject_cast<TZulVector*>(&value))
        return vector->SetEcuData(raw);
    return qobject_cast<TZulMatrix*>(&value)->SetEcuData(raw);
}

// Values of each element within the entry's bits, different from each other and from `seed`'s
// other patterns.
Cells pattern(const Entry& e, std::int32_t seed) {
    Cells raw;
    for (int i = 0; i < dictionary::elementCount(e); ++i) {
        const std::int32_t v = (seed + 0x1F3B * i) & e.DataMask;
        raw.push_back(v != 0 ? v : e.DataMask);
    }
    return raw;
}

// Both data modules on the simulated module of one type, identified and with the link open.
class DataModulesOnModule {
public:
    explicit DataModulesOnModule(const ModuleType& t)
        : profile(protozul::dictionaryProfile(identityOf(t))), library(profile) {}

    // False when the module could not be reached.
    bool connect() {
        modules.create();
        TZulConnection& connection = modules.serial->ZulConnection();
        library.attachTo(connection);
        if (!connection.LoadDll())
            return false;
        ProtocolInstance* protocol = connection.instance();
        protocol->SetBaudRate(*profile.bauds.begin());
        DeviceIdentification identification{};
        return protocol->Identify(identification) && protocol->OpenLink();
    }

    // The value of a held entry, in the module whose table declares it.
    TZulSerialData& valueOf(const Entry& entry) const {
        const auto& level = dictionary::kLevelEmulatorEntries;
        const bool ofLevel = &entry >= std::begin(level) && &entry < std::end(level);
        TZulSerialData* value =
            ofLevel ? modules.level->Value(nameOf(entry)) : modules.serial->Value(nameOf(entry));
        EXPECT_NE(value, nullptr) << entry.name;
        return *value;
    }

    protozul::SimulatedModule& module() { return *library.module(); }

    protozul::Profile profile;
    testing_support::SimulatedProtocolLibrary library;
    // Destroyed before the library its connection loaded.
    DataModulesUnderTest modules;
};

// Every type of the device-type table; type 60 as a plain sub-type, one that adds the family's
// high variant and one with bit 6.
std::vector<ModuleType> everyType() {
    std::vector<ModuleType> types;
    for (const dictionary::DeviceType& row : dictionary::kDeviceTypes) {
        if (row.type == 60)
            types.insert(types.end(), {{60, 1}, {60, 6}, {60, 0x45}});
        else
            types.push_back({std::uint8_t(row.type), 0});
    }
    return types;
}

// What the program writes reaches the module's memory, and what the module holds comes back
// by a forced reload, for every memory entry of every type; read-only entries only come back.
TEST(DataModulesOnModule, EveryEntryHeldRoundTripsThroughTheRealValues) {
    for (const ModuleType& t : everyType()) {
        DataModulesOnModule on(t);
        ASSERT_TRUE(on.connect()) << describe(t);
        int entries = 0;
        for (const Entry* e : protozul::heldEntries(t.type, t.subType)) {
            if (e->kind == ValueKind::TZulPacketData)
                continue;
            SCOPED_TRACE(describe(t) + ", " + std::string(e->name));
            ++entries;
            TZulSerialData& value = on.valueOf(*e);
            if (!e->ReadOnly) {
                const Cells written = pattern(*e, 0x5AC3);
                EXPECT_TRUE(writeRaw(value, written));
                EXPECT_EQ(on.module().entryValues(e->name), written);
            }
            const Cells held = pattern(*e, 0x2D71);
            ASSERT_EQ(on.module().setEntryValues(e->name, held), std::nullopt);
            EXPECT_TRUE(value.ForceReload());
            EXPECT_EQ(cachedRaw(value, *e), held);
        }
        EXPECT_GT(entries, 0) << describe(t);
        EXPECT_TRUE(on.modules.dialogs.shown().empty());
    }
}

// The status packet that each live type sends decodes into the fields its family holds.
TEST(DataModulesOnModule, StatusPacketsDecodeThroughThePacketFields) {
    const ModuleType types[] = {{60, 1}, {89, 0}, {95, 0}, {99, 0}};
    for (const ModuleType& t : types) {
        SCOPED_TRACE(describe(t));
        DataModulesOnModule on(t);
        ASSERT_TRUE(on.connect());
        std::vector<const Entry*> fields;
        std::int32_t seed = 0x3A5;
        for (const Entry* e : protozul::heldEntries(t.type, t.subType)) {
            if (e->kind != ValueKind::TZulPacketData)
                continue;
            fields.push_back(e);
            ASSERT_EQ(on.module().setEntryValues(e->name, pattern(*e, seed += 0x1D)), std::nullopt);
        }
        ASSERT_FALSE(fields.empty());

        TZulConnection& connection = on.modules.serial->ZulConnection();
        const bool levelEmulator = t.type == 99;
        StatusPacket& packet = levelEmulator ? on.modules.level->Packet : on.modules.serial->Packet;
        const auto& list =
            levelEmulator ? on.modules.level->PacketList() : on.modules.serial->PacketList();
        {
            TZulConnection::LockGuard hold(connection);
            ASSERT_TRUE(packet.read(*connection.instance()));
            packet.decode(list);
        }

        for (const Entry* e : fields) {
            SCOPED_TRACE(std::string(e->name));
            auto* field = qobject_cast<TZulPacketData*>(&on.valueOf(*e));
            ASSERT_NE(field, nullptr);
            EXPECT_NE(std::ranges::find(list, field), list.end());
            EXPECT_EQ(field->Raw() & e->DataMask, (*on.module().entryValues(e->name))[0]);
            EXPECT_NE(field->Raw(), 0);
        }
    }
}

TEST(DataModulesOnModule, EntriesOnOneByteKeepEachOthersBits) {
    DataModulesOnModule on({34, 0});
    ASSERT_TRUE(on.connect());
    auto* pull22k = on.modules.serial->ValueAs<TZulNumber>(u"PULL_INGRESSO_22K");
    auto* pull4k7 = on.modules.serial->ValueAs<TZulNumber>(u"PULL_INGRESSO_4K7");

    EXPECT_TRUE(pull22k->SetData(2));
    EXPECT_TRUE(pull4k7->SetData(2));
    EXPECT_EQ(on.module().imageByte(64, 5), 6 | 24);
    EXPECT_TRUE(pull22k->SetData(1));
    EXPECT_EQ(on.module().imageByte(64, 5), 2 | 24);
    EXPECT_TRUE(pull4k7->ForceReload());
    EXPECT_EQ(pull4k7->GetInt(), 2);
}

TEST(DataModulesOnModule, AnAddressedVectorPutsItsElementsLittleEndianInTheEeprom) {
    DataModulesOnModule on({40, 0});
    ASSERT_TRUE(on.connect());
    auto* references = on.modules.serial->ValueAs<TZulVector>(u"RIFERIMENTI_GIRI");

    EXPECT_TRUE(references->SetData(4660, 3));
    EXPECT_EQ(on.module().imageByte(192, 38), 0x34);
    EXPECT_EQ(on.module().imageByte(192, 39), 0x12);
}

TEST(DataModulesOnModule, TheCustomerEntryOfEachFamilyReadsTheIdentitysCustomer) {
    const struct {
        ModuleType type;
        const char* entry;
    } cases[] = {{{40, 0, 17}, "ClienteMicrochip"},
                 {{60, 1, 17}, "Cliente313N"},
                 {{89, 0, 17}, "ClienteEmuPress"},
                 {{99, 0, 254}, "ClienteEmuGalleggiante"}};
    for (const auto& [type, entry] : cases) {
        SCOPED_TRACE(entry);
        DataModulesOnModule on(type);
        ASSERT_TRUE(on.connect());
        const Entry* e = protozul::heldEntry(type.type, type.subType, entry);
        ASSERT_NE(e, nullptr);
        auto* customer = qobject_cast<TZulNumber*>(&on.valueOf(*e));
        EXPECT_TRUE(customer->ForceReload());
        EXPECT_EQ(customer->Raw(), type.customer);
        EXPECT_EQ(customer->GetInt(), type.customer == 17 ? 3 : 4);
    }
}

// The form that hears of pending configuration changes.
class Form : public QObject {
public:
    Form() { platform::registerReceiverWindow(this); }
    ~Form() override { platform::unregisterReceiverWindow(this); }
    bool event(QEvent* e) override {
        if (e->type() != platform::WindowMessage::eventType(platform::WM_DEVICE_EVENT))
            return QObject::event(e);
        const auto* message = static_cast<platform::WindowMessage*>(e);
        events.push_back({message->code(), message->value()});
        return true;
    }
    std::vector<std::pair<qint64, qint64>> delivered() {
        QCoreApplication::sendPostedEvents(this);
        return events;
    }

    std::vector<std::pair<qint64, qint64>> events;
};

TEST(DataModulesOnModule, AnAcceptedWriteMarksTheConfigurationModified) {
    const struct {
        const char* name;
        bool loading;
        bool linkOpen;
        int pendingByte;
        std::vector<std::pair<qint64, qint64>> events;
    } cases[] = {
        {"written", false, true, 3, {{13, 3}}},
        {"during a configuration load", true, true, 0, {}},
        {"with the link closed", false, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataModulesOnModule on({60, 1});
        ASSERT_TRUE(on.connect());
        Form form;
        on.modules.serial->LoadingConfiguration = c.loading;
        if (!c.linkOpen)
            on.modules.serial->ZulConnection().instance()->CloseLink();

        on.modules.serial->ValueAs<TZulNumber>(u"NumeroDenti")->SetData(36);

        EXPECT_EQ((*on.module().entryValues("VettorePC"))[0], c.pendingByte);
        EXPECT_EQ(form.delivered(), c.events);
    }
}

TEST(DataModulesOnModule, ReadsAndWritesOfSomeValuesTellEveryForm) {
    const struct {
        const char* name;
        ModuleType type;
        int family;
        // The module holds this raw value for the entry.
        const char* entry;
        std::int32_t raw;
        std::function<void(TSerialDataModule&)> act;
        std::vector<std::pair<qint64, qint64>> events;
    } cases[] = {
        {"cylinder count written",
         {34, 0},
         0,
         "NUMERO_CILINDRI",
         4,
         [](TSerialDataModule& m) { m.ValueAs<TZulNumber>(u"NUMERO_CILINDRI")->SetData(6); },
         // The write first reads the value it replaces.
         {{14, 4}, {14, 6}}},
        {"cylinder count read",
         {34, 0},
         0,
         "NUMERO_CILINDRI",
         4,
         [](TSerialDataModule& m) { m.ValueAs<TZulNumber>(u"NUMERO_CILINDRI")->ForceReload(); },
         {{14, 4}}},
        {"cylinder count of another family",
         {34, 0},
         1,
         "NUMERO_CILINDRI",
         4,
         [](TSerialDataModule& m) { m.ValueAs<TZulNumber>(u"NUMERO_CILINDRI")->ForceReload(); },
         {{14, 1000}}},
        {"advance changed by time",
         {60, 1},
         1,
         "ModificaAnticipoConTempo",
         4,
         [](TSerialDataModule& m) {
             m.ValueAs<TZulNumber>(u"ModificaAnticipoConTempo")->ForceReload();
         },
         {{15, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataModulesOnModule on(c.type);
        ASSERT_TRUE(on.connect());
        ASSERT_EQ(on.module().setEntryValues(c.entry, std::vector<std::int32_t>{c.raw}),
                  std::nullopt);
        on.modules.serial->Identity.ParameterFamily = c.family;
        Form form;

        c.act(*on.modules.serial);

        EXPECT_EQ(form.delivered(), c.events);
    }
}

TEST(DataModulesOnModule, TheModuleTakesANewVariatorTypeAfterAPause) {
    DataModulesOnModule on({34, 0});
    ASSERT_TRUE(on.connect());
    EXPECT_TRUE(on.modules.serial->ValueAs<TZulNumber>(u"TIPO_VARIATORE")->SetData(6));
    EXPECT_EQ(on.module().entryValues("TIPO_VARIATORE"), std::vector<std::int32_t>{0});
    EXPECT_EQ(on.modules.clock.sleeps(),
              std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(10)});
}

}  // namespace
