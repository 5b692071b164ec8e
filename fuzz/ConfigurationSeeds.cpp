// Writes the seeds of the two configuration-load targets into <corpus folder>/configuration_load
// and <corpus folder>/configuration_load_connected: for each module type, the decrypted text of
// a configuration that the program's own save wrote from the connected simulated module, and the
// decrypted text of each configuration file named after the corpus folder.
//
//   configuration_seeds <corpus folder> [<file.tap> ...]

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdio>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "fuzz/support/QuietModules.h"

namespace {

constexpr char kOffline[] = "configuration_load";
constexpr char kConnected[] = "configuration_load_connected";
// The connected target's type byte for a type-60 module.
constexpr std::size_t kType60 = 2;

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "configuration_seeds: %s not written\n", qPrintable(path));
        return false;
    }
    return true;
}

// The text as the offline target takes it, and behind the type byte as the connected one does.
bool writeSeeds(const QDir& corpus, const QString& name, std::size_t typeIndex,
                const DataBlock& block) {
    const QByteArray text = block.plain().toByteArray();
    const QByteArray typed = QByteArray(1, char('0' + typeIndex)) + text;
    return write(corpus.filePath(QLatin1String(kOffline) + QLatin1Char('/') + name), text) &&
           write(corpus.filePath(QLatin1String(kConnected) + QLatin1Char('/') + name), typed);
}

bool savedSeed(const QDir& corpus, std::size_t typeIndex) {
    const fuzzing::ModuleType type = fuzzing::kModuleTypes[typeIndex];
    fuzzing::QuietModules modules(type);
    if (!modules.openLink())
        return false;
    modules.serial().ReadAllFromDevice(nullptr);
    const QString saved = QDir(modules.folder()).filePath(QStringLiteral("Saved.tap"));
    DataBlock block;
    if (!modules.serial().SaveConfigurationFile(saved, nullptr) ||
        !DecryptFileToMemory(saved, block)) {
        std::fprintf(stderr, "configuration_seeds: no configuration saved for type %d\n",
                     type.type);
        return false;
    }
    return writeSeeds(corpus, QStringLiteral("saved-type%1.ini").arg(type.type), typeIndex, block);
}

bool decryptedSeed(const QDir& corpus, const QString& file) {
    DataBlock block;
    if (!DecryptFileToMemory(file, block)) {
        std::fprintf(stderr, "configuration_seeds: %s not decrypted\n", qPrintable(file));
        return false;
    }
    return writeSeeds(corpus, QFileInfo(file).completeBaseName() + QStringLiteral(".ini"), kType60,
                      block);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: configuration_seeds <corpus folder> [<file.tap> ...]\n");
        return 2;
    }
    const fuzzing::QuietProcess process;
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    if (!corpus.mkpath(QLatin1String(kOffline)) || !corpus.mkpath(QLatin1String(kConnected))) {
        std::fprintf(stderr, "configuration_seeds: %s cannot hold the seeds\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (std::size_t i = 0; i < fuzzing::kModuleTypes.size(); ++i)
        ok = savedSeed(corpus, i) && ok;
    for (int i = 2; i < argc; ++i)
        ok = decryptedSeed(corpus, QString::fromLocal8Bit(argv[i])) && ok;
    return ok ? 0 : 1;
}
