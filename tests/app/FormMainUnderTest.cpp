/*
 * Builds the main window for tests together with the data modules, recorder and simulated protocol
 * library it works on. The catalogue functions produce language files that a test passes in
 * through the options; create() writes them to the data folder, makes the modules in order of
 * dependence and makes the window last. The data folder and the settings belong to the fixture and
 * outlive destroy(), so a second create() on the same fixture behaves like a restart of the
 * program.
 */
#include "tests/app/FormMainUnderTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <algorithm>

#include "device/files/configuration/ZipArchiverService.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/personalisation/PersonalisationLibrary.h"

namespace {

const QString kRegistryKey = QString::fromLatin1(TSerialDataModule::kRegistryKeyName);
// Room for every number the window asks for.
constexpr int kMaxStrings = *std::ranges::max_element(texts::kAll) + 1;

}  // namespace

platform::LanguageFile numberedCatalogue() {
    platform::LanguageFile file;
    file.maxLanguages = 1;
    file.maxStrings = kMaxStrings;
    file.texts[0] = QStringLiteral("&Italiano");
    // Slot 0 holds the language's name, and numbers 1 and 2 stay unset, so numbered texts begin at
    // 3.
    for (int number = 3; number < kMaxStrings; ++number)
        file.texts[quint16(number)] = QStringLiteral("T") + QString::number(number);
    return file;
}

platform::LanguageFile threeLanguageCatalogue() {
    platform::LanguageFile file;
    file.maxLanguages = 3;
    file.maxStrings = kMaxStrings;
    const std::array<QString, 3> names{QStringLiteral("&Italiano"), QStringLiteral("&English"),
                                       QStringLiteral("Klingon")};
    for (int language = 0; language < 3; ++language) {
        // Texts of all languages share one map, each language taking a block of kMaxStrings keys.
        // If a block had room for 200 texts, text 34 of language 2 would have key 34 + 2 * 200 =
        // 434.
        const auto id = [language](int number) { return quint16(number + language * kMaxStrings); };
        file.texts[id(0)] = names[language];
        file.texts[id(texts::mainWindow::kConfigurationFolderNotCreated)] =
            QStringLiteral("no Configuration folder");
        file.texts[id(texts::mainWindow::kFileFolderNotCreated)] = QStringLiteral("no File folder");
        file.texts[id(texts::mainWindow::kAcquisitionsFolderNotCreated)] =
            QStringLiteral("no Acquisitions folder");
    }
    return file;
}

platform::LanguageFile switchingCatalogue() {
    platform::LanguageFile file = threeLanguageCatalogue();
    for (int language = 0; language < 3; ++language) {
        const auto id = [language](int number) { return quint16(number + language * kMaxStrings); };
        file.texts[id(1)] = QStringLiteral("&File");
        file.texts[id(2)] = QStringLiteral("&Connection");
        // Runs after the base catalogue is filled, so the three folder messages are also replaced
        // by numbered texts; only texts 0, 1 and 2 remain words.
        for (int number = 3; number < kMaxStrings; ++number)
            file.texts[id(number)] = QStringLiteral("L%1:%2").arg(language).arg(number);
    }
    return file;
}

bool writeCatalogue(const QString& path, const QByteArray& plainText) {
    // QBuffer needs a pointer to a modifiable array, hence the copy of the constant argument.
    QByteArray plain = plainText;
    QBuffer source(&plain);
    source.open(QIODevice::ReadOnly);
    QFile target(path);
    return target.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           EncryptStream(&source, &target) == kCryptOk;
}

FormMainUnderTest::FormMainUnderTest() {
    // The library goes into the root of the test's folder even when create() later uses a
    // subfolder of it for the data.
    QFile::copy(QStringLiteral(VELMOR_TEST_PERSONALISATION_LIBRARY),
                data.filePath(QStringLiteral("RododoDiri.so")));
}

FormMainUnderTest::~FormMainUnderTest() {
    destroy();
}

// Takes things down in the reverse of their dependence: the window first, then the level module
// and the recorder that refer to the serial module, then the serial module itself. The protocol
// library goes last because it is attached to the serial module's connection. Resetting an empty
// pointer does nothing, so calling this before the first create() or twice in a row is harmless.
void FormMainUnderTest::destroy() {
    window.reset();
    level.reset();
    recorder.reset();
    recordedModule.reset();
    serial.reset();
    translator.reset();
    protocol.reset();
}

app::TFormMain& FormMainUnderTest::create(const Options& options) {
    destroy();
    dataFolder_ = options.dataFolderName.isEmpty()
                      ? data.path()
                      : data.filePath(options.dataFolderName) + QLatin1Char('/');
    QDir().mkpath(dataFolder_);
    if (options.languages)
        platform::writeLanguageFile(dataFolder_ + QStringLiteral("Languages.lng"),
                                    *options.languages);
    if (options.emptyCatalogues)
        for (const char* name : {"Header.clf", "HeaderTAP.clf", "HeaderEMU.clf", "HeaderGal.clf"})
            writeCatalogue(dataFolder_ + QString::fromLatin1(name), QByteArray());
    if (options.edition != 0)
        settings.setText(kRegistryKey, QStringLiteral("PersData"), QString(36, u'7'));
    QString error;
    auto library =
        PersonalisationLibrary::load(QString::fromLatin1(PersonalisationLibrary::kDllName), error);
    translator = std::make_unique<TTranslator>();
    TSerialDataModule::Setup setup;
    setup.dataFolder = dataFolder_;
    setup.acquisitionsFolder = dataFolder_ + QStringLiteral("Acquisitions");
    setup.programFilePath = QDir(data.configPath()).filePath(options.programName);
    setup.getPersFromGuid = [edition = options.edition](const char*, const char*) {
        return edition;
    };
    setup.translator = translator.get();
    // Cleared on each run, so that a window made without archive entries does not leave a pointer
    // to the previous run's archive.
    archiver = nullptr;
    if (options.archiveEntries) {
        const QString archivePath = dataFolder_ + QStringLiteral("Resources.zip");
        QFile(archivePath).open(QIODevice::WriteOnly);
        auto zip = std::make_unique<testing_support::InMemoryZipArchiver>();
        zip->addArchive(archivePath, *options.archiveEntries, QStringLiteral("_qorv@n"));
        // The raw pointer is taken before ownership moves into the setup; afterwards the
        // unique_ptr here is empty.
        archiver = zip.get();
        setup.zipArchiver = std::move(zip);
    }
    setup.makeTimer = [this] {
        auto timer = std::make_unique<ManualTimer>();
        // The module receives ownership, and the fixture keeps only a view of the timer made last.
        serialTimer = timer.get();
        return timer;
    };
    serial = std::make_unique<TSerialDataModule>(std::move(setup));
    recordedModule = std::make_unique<scope::SerialModuleRecording>(*serial);
    recorder = std::make_unique<scope::AcquisitionRecorder>(*recordedModule);
    serial->setAcquisitionHook(recorder.get());
    auto levelTimerOwned = std::make_unique<ManualTimer>();
    levelTimer = levelTimerOwned.get();
    level = std::make_unique<TDataModuleEmuLiv>(*serial, std::move(levelTimerOwned));
    protozul::Profile profile = options.profile.value_or(protozul::builtInProfile());
    // The option overrides the wireless flag of a profile given by the test as well as that of the
    // built-in one.
    profile.wireless = options.wireless;
    protocol = std::make_unique<testing_support::SimulatedProtocolLibrary>(profile);
    protocol->attachTo(serial->ZulConnection());
    // The modules, the recorder and the protocol library are all in place here, so the callback
    // can prepare a state that the window meets in its constructor.
    if (options.beforeWindow)
        options.beforeWindow(*serial, *level);
    window = std::make_unique<app::TFormMain>(
        app::TFormMain::Context{*serial, *level, *translator, std::move(library),
                                serial->ProgramFilePath(), options.toolkitCatalogues});
    window->setAcquisitionRecorder(*recorder);
    return *window;
}

// A missing file and an empty one both give an empty array.
QByteArray FormMainUnderTest::iniContent() const {
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
