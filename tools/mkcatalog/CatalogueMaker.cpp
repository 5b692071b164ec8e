/*
 * Turns readable UTF-8 ini text into an encrypted Windows-1252 catalogue. makeCatalogue checks all
 * the lines first, for their form and then for their characters, and only then encodes and saves
 * them, so a bad line leaves the target as it was.
 */
#include "tools/mkcatalog/CatalogueMaker.h"

#include <QStringList>
#include <optional>

#include "device/files/encrypted/EncryptedFileWriter.h"
#include "platform/text/Windows1252.h"
#include "platform/text/Windows1252Text.h"

namespace mkcatalog {

namespace {

// Trims only for the test; the line is later written with its spaces. An equals sign anywhere is
// enough for an entry.
bool fitsALine(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u';') ||
           (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) || trimmed.contains(u'=');
}

// The first character the code page lacks, or none.
std::optional<char32_t> outsideCodePage(const QString& line) {
    // encode answers '?' for a character the code page lacks, so a real question mark has to be
    // let through first. toUcs4 joins surrogate pairs, which lets the error name the whole code
    // point.
    for (const char32_t ch : line.toUcs4())
        if (ch != U'?' && platform::cp1252::encode(ch) == '?')
            return ch;
    return std::nullopt;
}

}  // namespace

bool makeCatalogue(const QByteArray& source, const QString& target, QString& error) {
    QStringList lines = QString::fromUtf8(source).split(u'\n');
    // A final line break leaves an empty last entry, which would otherwise be written as an extra
    // blank line: "a=1\n" splits into "a=1" and "".
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        // CR LF is added to every line on writing, so a CR kept here would be doubled.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (!fitsALine(line)) {
            error = where + QStringLiteral("neither a header, a key=value entry nor a comment");
            return false;
        }
        if (const auto ch = outsideCodePage(line)) {
            error = where + QStringLiteral("U+") +
                    QStringLiteral("%1").arg(quint32(*ch), 4, 16, QLatin1Char('0')).toUpper() +
                    QStringLiteral(" is not in Windows-1252");
            return false;
        }
    }
    QByteArray text;
    for (const QString& line : lines)
        text += platform::encodeWindows1252(line) + "\r\n";
    const platform::FileWriteResult written = saveEncryptedFile(text, target);
    if (!written) {
        error = written.error;
        return false;
    }
    return true;
}

}  // namespace mkcatalog
