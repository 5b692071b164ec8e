/*
 * Joins both data modules to a simulated protocol library, and reads back what a save writes and
 * what the simulated module holds. Construction attaches and loads the library, then copies the
 * profile's type and subtype into the serial module's identity. Opening the link is a separate
 * step, so a test can still adjust the module before it.
 */
#pragma once

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "device/files/ini/MemIniData.h"
#include "device/link/ZulConnection.h"
#include "device/modules/dictionary/DeviceTypes.h"
#include "platform/system/WindowMessages.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "runtime/protozul/parameters/HeldEntries.h"
#include "tests/support/DataModulesUnderTest.h"
#include "tests/support/ModuleOnSimulator.h"
#include "tests/support/SimulatedProtocolLibrary.h"

// Both data modules with the simulated module of one type as their protocol library, loaded and
// with the link closed until openLink().
class ModulesOnSimulator {
public:
    explicit ModulesOnSimulator(std::uint8_t type = 60, std::uint8_t subType = 1)
        : ModulesOnSimulator(testing_support::profileOfType(type, subType)) {}

    // The module a scenario describes.
    explicit ModulesOnSimulator(protozul::Profile scenario)
        : profile(std::move(scenario)), library(profile) {
        // The order counts: create() comes before the first use of modules.serial, and the library
        // is attached before LoadDll() loads it.
        modules.create();
        library.attachTo(modules.serial->ZulConnection());
        EXPECT_TRUE(modules.serial->ZulConnection().LoadDll());
        // Reads customerCode at each call, so a test may change it later. The lambda holds `this`,
        // so the object must keep its address.
        modules.serial->CustomerCodeSource = [this] { return customerCode; };
        const std::uint8_t type = profile.identity.type;
        const std::uint8_t subType = profile.identity.subType;
        DeviceIdentity& identity = modules.serial->Identity;
        identity.DeviceType = type;
        identity.DeviceSubType = subType & dictionary::kSubTypeMask;
        identity.ParameterFamily = dictionary::deviceType(type).ParameterFamily;
        // Compares the whole subType, whereas DeviceSubType above keeps just the bits in
        // kSubTypeMask.
        identity.FamilyHighVariant = type == 60 && (subType == 6 || subType == 7);
    }

    // Identifies the module and opens its link, as a connection does.
    bool openLink() {
        ProtocolInstance* protocol = modules.serial->ZulConnection().instance();
        // Uses the first rate of the profile, whose bauds must not be empty.
        protocol->SetBaudRate(*profile.bauds.begin());
        DeviceIdentification identification{};
        return protocol->Identify(identification) && protocol->OpenLink();
    }

    // Delivers what the operation posted.
    static void deliverPosted() { QCoreApplication::processEvents(); }

    protozul::SimulatedModule& module() { return *library.module(); }
    TSerialDataModule& serial() { return *modules.serial; }
    TDataModuleEmuLiv& level() { return *modules.level; }

    int customerCode = 17;
    // Declared before `library`, which is constructed from it.
    protozul::Profile profile;
    testing_support::SimulatedProtocolLibrary library;
    // Destroyed before the library its connection loaded.
    DataModulesUnderTest modules;
};

// The text a save of these modules writes, with `edit` applied.
inline DataBlock savedText(ModulesOnSimulator& on,
                           const std::function<void(TMemIniData&)>& edit = {}) {
    DataBlock block;
    TMemIniData ini(block);
    QString failures;
    EXPECT_TRUE(on.serial().WriteConfiguration(ini, failures, nullptr)) << failures.toStdString();
    if (edit)
        edit(ini);
    // Comes after the edit, so that the edit is part of the text.
    ini.UpdateFile();
    return block;
}

// The type and subtype choose the entries while `on` supplies the values, so they must describe
// the same module: entryValues() is dereferenced unchecked. Packet entries are skipped. The keys
// are views of the entries' names, not copies.
inline std::map<std::string_view, std::vector<std::int32_t>> memoryOf(ModulesOnSimulator& on,
                                                                      std::uint8_t type,
                                                                      std::uint8_t subType) {
    std::map<std::string_view, std::vector<std::int32_t>> memory;
    for (const dictionary::Entry* e : protozul::heldEntries(type, subType)) {
        if (e->kind != dictionary::ValueKind::TZulPacketData)
            memory[e->name] = *on.module().entryValues(e->name);
    }
    return memory;
}
