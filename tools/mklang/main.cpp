/*
 * Reads the whole catalogue into memory, has compileCatalogue convert it and writes the library
 * only if that succeeded, so a faulty catalogue never reaches the output path. Failures go to
 * stderr through report, whose return value becomes the exit code: 2 for a wrong command line, 1
 * for anything later.
 */
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "platform/text/LanguageFile.h"
#include "tools/mklang/CatalogueCompiler.h"

// Compiles the text catalogue into the language library:
//   mklang --languages ita,eng texts.json Languages.lng
namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int report(const QString& message, int code) {
    std::fprintf(stderr, "mklang: %s\n", qPrintable(message));
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || QString::fromLocal8Bit(argv[1]) != QLatin1StringView("--languages"))
        return report(QStringLiteral("usage: mklang --languages <code,code,...> <catalogue.json> "
                                     "<output.lng>"),
                      kUsage);
    // The split keeps empty parts: "ita,,eng" gives three codes, the middle one empty, and
    // compileCatalogue then refuses the list.
    const QStringList languages = QString::fromLocal8Bit(argv[2]).split(u',');
    const QString cataloguePath = QString::fromLocal8Bit(argv[3]);
    const QString outputPath = QString::fromLocal8Bit(argv[4]);

    QFile catalogue(cataloguePath);
    if (!catalogue.open(QIODevice::ReadOnly))
        return report(QStringLiteral("%1: %2").arg(cataloguePath, catalogue.errorString()),
                      kFailed);
    const CatalogueCompileResult compiled = compileCatalogue(catalogue.readAll(), languages);
    // An empty optional is the sign of failure; error has a meaning only then.
    if (!compiled.file)
        return report(QStringLiteral("%1: %2").arg(cataloguePath, compiled.error), kFailed);

    const platform::FileWriteResult written =
        platform::writeLanguageFile(outputPath, *compiled.file);
    if (!written)
        return report(written.error, kFailed);
    return 0;
}
