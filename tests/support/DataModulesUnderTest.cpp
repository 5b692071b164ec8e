/*
 * Builds the serial data module, and the level module on top of it, with test doubles for the
 * archiver and the timers.
 */
#include "tests/support/DataModulesUnderTest.h"

#include <QDir>
#include <algorithm>

DataModulesUnderTest::DataModulesUnderTest() = default;

DataModulesUnderTest::~DataModulesUnderTest() = default;

void DataModulesUnderTest::create(const QString& programName) {
    auto archiver = std::make_unique<testing_support::InMemoryZipArchiver>();
    // Taken before the move below, which hands over ownership; the pointer is valid just as long
    // as the archiver lives.
    zipArchiver = archiver.get();
    TSerialDataModule::Setup setup;
    setup.dataFolder = dataFolder();
    setup.acquisitionsFolder = dataFolder() + QStringLiteral("Acquisitions");
    setup.programFilePath = QDir(programFolder()).filePath(programName);
    setup.getPersFromGuid = [this](const char* masked, const char*) {
        personalisation::MaskedIdentifier bytes{};
        // Copies exactly bytes.size() characters without stopping at a null, so `masked` must hold
        // at least that many.
        std::copy_n(masked, bytes.size(), bytes.begin());
        personalisationCalls.push_back(bytes);
        return edition;
    };
    setup.translator = &translator;
    setup.zipArchiver = std::move(archiver);
    setup.makeTimer = [this] {
        auto timer = std::make_unique<ManualTimer>();
        serialTimer = timer.get();
        return timer;
    };
    // Has to come before level, which is built from *serial.
    serial = std::make_unique<TSerialDataModule>(std::move(setup));
    auto timer = std::make_unique<ManualTimer>();
    levelTimer = timer.get();
    level = std::make_unique<TDataModuleEmuLiv>(*serial, std::move(timer));
}
