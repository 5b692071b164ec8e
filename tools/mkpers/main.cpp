// Makes the build's personalisation files:
//   mkpers bitmaps <Languages.lng> <output.cpp>   draws the glyph of every language of the
//                                                  language library and the logo of every demo
//                                                  brand, as a source that embeds them
//   mkpers autorun <edition> <AUTORUN.INF>        writes the program folder's "AUTORUN.INF",
//                                                  whose last line is the edition's identifier
#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

#include "controls/painted/buttons/LanguageGlyphName.h"
#include "controls/text/Translator.h"
#include "platform/files/AtomicFile.h"
#include "runtime/personalisation/DemoBrands.h"
#include "runtime/personalisation/Editions.h"
#include "tools/mkpers/BitmapSource.h"
#include "tools/mkpers/PersonalisationArt.h"

namespace {

constexpr int kFailed = 1;
// Also returned for an edition that is no number or out of range, since that is a mistake in the
// command line.
constexpr int kUsage = 2;

int report(const QString& message, int code) {
    std::fprintf(stderr, "mkpers: %s\n", qPrintable(message));
    return code;
}

// Encodes in memory and reports nothing itself: an array left empty tells writeBitmaps that there
// is no picture. The buffer is declared after the array it writes into and so is destroyed before
// it.
QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return png;
}

// Turns the outcome into an exit code, which both modes hand straight back to main.
int writeFile(const QString& path, const QByteArray& content) {
    const platform::FileWriteResult written = platform::writeFileAtomically(path, content);
    return written ? 0 : report(written.error, kFailed);
}

// Collects all pictures first, languages and then brands, and writes the source once at the end.
int writeBitmaps(const QString& languagesFile, const QString& outputPath) {
    TTranslator translator;
    // The translator is given a library name, not the path from the command line, so only the
    // folder of languagesFile counts here: "out/Languages.lng" leads to "Languages.dll" in the
    // absolute path of "out".
    translator.SetDllName(QFileInfo(languagesFile).absolutePath() +
                          QStringLiteral("/Languages.dll"));
    if (!translator.LoadLanguageLibrary())
        return report(QStringLiteral("%1 is no language library").arg(languagesFile), kFailed);

    std::vector<mkpers::NamedPng> bitmaps;
    for (qint32 language = 0; language < translator.MaxLanguages(); ++language) {
        // One name serves for both the drawing and the table entry, so the colour and letters
        // belong to the very name the picture is found under.
        const QString name = controls::languageGlyphName(translator.GetFirstString(language));
        bitmaps.emplace_back(name, pngOf(mkpers::languageGlyph(name)));
    }
    for (const std::string_view brand : personalisation::kDemoBrands) {
        // A string_view need not end in a NUL, so its size is passed along.
        const QString name = QString::fromUtf8(brand.data(), qsizetype(brand.size()));
        // The table holds the brand in capitals, but the logo is drawn from the original spelling,
        // because toneOf gives other results for other letter case.
        bitmaps.emplace_back(name.toUpper(), pngOf(mkpers::brandLogo(name)));
    }
    // Checked before anything is written, so a failed picture leaves the output file as it was.
    for (const mkpers::NamedPng& bitmap : bitmaps) {
        if (bitmap.second.isEmpty())
            return report(QStringLiteral("the picture %1 cannot be encoded").arg(bitmap.first),
                          kFailed);
    }
    return writeFile(outputPath, mkpers::bitmapSource(bitmaps));
}

int writeAutorun(const QString& editionText, const QString& outputPath) {
    bool isNumber = false;
    const int edition = editionText.toInt(&isNumber);
    const auto& identifiers = personalisation::kEditionIdentifiers;
    // toInt yields 0 for text that is no number, which would pass as edition 0 without the
    // isNumber test. The range test has to come before the identifier is fetched, as the index is
    // not checked there.
    if (!isNumber || edition < 0 || edition >= int(identifiers.size()))
        return report(
            QStringLiteral("no edition %1: 0 to %2").arg(editionText).arg(identifiers.size() - 1),
            kUsage);
    const std::string_view identifier = identifiers[std::size_t(edition)];
    // Both lines end in CR LF, the line ending of Windows text files, and the identifier's bytes
    // go out unchanged.
    return writeFile(
        outputPath,
        "[autorun]\r\n" + QByteArray(identifier.data(), qsizetype(identifier.size())) + "\r\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable must be set before it. A
    // value already in the environment is respected.
    QGuiApplication application(argc, argv);
    // Asked for after the constructor, which takes out the options Qt handles itself. The list
    // starts with the program name, so a mode and its two operands make four.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1StringView("bitmaps"))
        return writeBitmaps(arguments[2], arguments[3]);
    if (arguments.size() == 4 && arguments[1] == QLatin1StringView("autorun"))
        return writeAutorun(arguments[2], arguments[3]);
    return report(QStringLiteral("usage: mkpers bitmaps <Languages.lng> <output.cpp>\n"
                                 "       mkpers autorun <edition> <AUTORUN.INF>"),
                  kUsage);
}
