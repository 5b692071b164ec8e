#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "app/main/FormMain.h"
#include "controls/text/Translator.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/text/LanguageFile.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/recording/SerialModuleRecording.h"
#include "tests/support/BeepRecorder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/InMemorySettings.h"
#include "tests/support/InMemoryZipArchiver.h"
#include "tests/support/ManualTimer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatedProtocolLibrary.h"
#include "tests/support/TempDataFolder.h"

// The main window as start-up builds it, on a data folder, settings, dialogs, beeps and a clock
// of the test's own, with the personalisation library in the data folder and the simulated
// module as the protocol library. A dialog the test does not script fails it.
class FormMainUnderTest {
public:
    struct Options {
        QString programName = QStringLiteral("velmor");
        // An identifier in the settings makes the personalisation library answer `edition`.
        int edition = 0;
        bool wireless = false;
        // The language catalogue to put in the data folder: by default one without texts, so
        // that every caption is blank; none leaves the file missing, which the window reports.
        std::optional<platform::LanguageFile> languages = platform::LanguageFile{};
        // The data folder inside the test's folder; the test's folder itself when empty.
        QString dataFolderName;
        // The simulated module; the built-in profile's when none is given.
        std::optional<protozul::Profile> profile;
        // The four firmware catalogues in the data folder, each listing nothing: showing a
        // catalogue page then asks nothing of the test.
        bool emptyCatalogues = true;
        // Standard configurations as entries of the archive double, with an empty
        // "Resources.zip" on disk; none without.
        std::optional<QMap<QString, QByteArray>> archiveEntries;
        // Where Qt's own catalogues are.
        QString toolkitCatalogues = app::ToolkitTranslation::defaultFolder();
        // Runs on the data modules once they are made, before the window is.
        std::function<void(TSerialDataModule& serial, TDataModuleEmuLiv& level)> beforeWindow;
    };

    FormMainUnderTest();
    ~FormMainUnderTest();
    FormMainUnderTest(const FormMainUnderTest&) = delete;
    FormMainUnderTest& operator=(const FormMainUnderTest&) = delete;

    // Creates the data modules and the window; a previous window is closed and destroyed first.
    app::TFormMain& create(const Options& options);
    app::TFormMain& create() { return create(Options{}); }
    // Destroys the window, then the modules.
    void destroy();

    // The data folder of the last create(), with a trailing separator.
    QString dataFolder() const { return dataFolder_; }
    QString iniPath() const { return dataFolder_ + QStringLiteral("Velmor.ini"); }
    QByteArray iniContent() const;

    testing_support::TempDataFolder data;
    testing_support::InMemorySettings settings;
    testing_support::ScriptedDialogs dialogs;
    testing_support::BeepRecorder beeps;
    testing_support::FakeClock clock;
    std::unique_ptr<testing_support::SimulatedProtocolLibrary> protocol;
    std::unique_ptr<TTranslator> translator;
    std::unique_ptr<TSerialDataModule> serial;
    // Records the serial module's polls, as start-up sets it up.
    std::unique_ptr<scope::SerialModuleRecording> recordedModule;
    std::unique_ptr<scope::AcquisitionRecorder> recorder;
    std::unique_ptr<TDataModuleEmuLiv> level;
    std::unique_ptr<app::TFormMain> window;
    // The status polls' timers: they fire when the test says so.
    ManualTimer* serialTimer = nullptr;
    ManualTimer* levelTimer = nullptr;
    // The archive double, when the options asked for one.
    testing_support::InMemoryZipArchiver* archiver = nullptr;

private:
    QString dataFolder_;
};

// Writes `plainText` as an encrypted catalogue file; false when it cannot be written.
bool writeCatalogue(const QString& path, const QByteArray& plainText);

// One language whose text n reads "T<n>" for every number the window uses.
platform::LanguageFile numberedCatalogue();

// A three-language catalogue: two languages with glyphs in the personalisation library and one
// without; texts 33, 34 and 190 say which folder failed.
platform::LanguageFile threeLanguageCatalogue();

// Three languages whose text n of language L reads "L<L>:<n>", but for the languages' names and
// the two menu titles, texts 1 and 2, which stay words.
platform::LanguageFile switchingCatalogue();
