#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/personalisation/Personalisation.h"
#include "device/modules/personalisation/PersonalisationEntryPoints.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTextSource.h"
#include "tests/support/InMemorySettings.h"
#include "tests/support/InMemoryZipArchiver.h"
#include "tests/support/ManualTimer.h"
#include "tests/support/ScriptedDialogs.h"

// Both data modules as start-up creates them, on settings, dialogs and a clock of the test's
// own. No dialog is expected: one shown fails the test. The data folder holds no protocol
// library, so reaching for it would show the connection's message.
class DataModulesUnderTest {
public:
    DataModulesUnderTest();
    ~DataModulesUnderTest();
    DataModulesUnderTest(const DataModulesUnderTest&) = delete;
    DataModulesUnderTest& operator=(const DataModulesUnderTest&) = delete;

    // Creates the serial module, then the level-emulator module, with the program file
    // `programName` in a folder of its own (see programFolder()).
    void create(const QString& programName = QStringLiteral("velmor"));

    QString programFolder() const { return programFolder_.path(); }
    QString dataFolder() const { return dataFolder_.path() + QLatin1Char('/'); }

    // Every masked identifier the personalisation library was given; it answers `edition`.
    std::vector<personalisation::MaskedIdentifier> personalisationCalls;
    int edition = 7;

    testing_support::InMemorySettings settings;
    testing_support::ScriptedDialogs dialogs;
    testing_support::FakeClock clock;
    testing_support::FakeTextSource translator;
    testing_support::InMemoryZipArchiver* zipArchiver = nullptr;
    ManualTimer* serialTimer = nullptr;
    ManualTimer* levelTimer = nullptr;
    std::unique_ptr<TSerialDataModule> serial;
    std::unique_ptr<TDataModuleEmuLiv> level;

private:
    QTemporaryDir programFolder_;
    QTemporaryDir dataFolder_;
};
