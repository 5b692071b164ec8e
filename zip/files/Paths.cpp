/*
 * Joins, splits and classifies paths and names, mostly as pure string work. Only the folder checks
 * and folder creation reach the disk, through the replaceable fileSystem(). Both slashes are
 * recognised as delimiters, but a delimiter that has to be added is "/".
 */
#include "zip/files/Paths.h"

#include "zip/files/FileSystem.h"

namespace zip {

namespace {

bool isDelimiter(QChar ch) {
    return ch == QLatin1Char('/') || ch == QLatin1Char('\\');
}

// Both bounds are included; a tab (0x09), 0x7F and everything above fall outside.
bool isPrintableAscii(int code) {
    return code >= 0x1F && code <= 0x7E;
}

}  // namespace

QString DelimitPath(const QString& path, bool add) {
    const bool delimited = EndsWithDelimiter(path);
    if (add)
        return delimited ? path : path + QLatin1Char('/');
    // Removes a single delimiter: "a//" becomes "a/", and "/" becomes empty.
    return delimited ? path.chopped(1) : path;
}

bool DirExists(const QString& path) {
    const QString folder = DelimitPath(path, false);
    // "/" has become empty here, so the root counts as existing without a look at the disk.
    return folder.isEmpty() || fileSystem().status(folder).folder;
}

// Recurses upwards until a folder exists, then creates downwards. For "/a/b/c" with only "/a"
// present it makes "/a/b", then "/a/b/c". The empty parent of a top-level or relative name counts
// as existing and ends the recursion.
bool ForceDirectory(const QString& path) {
    const QString folder = DelimitPath(path, false);
    if (DirExists(folder))
        return true;
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    const QString parent = cut < 0 ? QString() : folder.left(cut);
    // The second look accepts a folder that somebody else created after the check above.
    return ForceDirectory(parent) &&
           (fileSystem().makeFolder(folder) || fileSystem().status(folder).folder);
}

QString PathConcat(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty() || folder.endsWith(QLatin1Char(':')))
        return folder + name;
    const bool folderDelimited = EndsWithDelimiter(folder);
    const bool nameDelimited = isDelimiter(name.front());
    // Both sides bring a delimiter, so the name's is dropped: "a/" and "/b" give "a/b".
    if (folderDelimited && nameDelimited)
        return folder + name.mid(1);
    if (!folderDelimited && !nameDelimited)
        return folder + QLatin1Char('/') + name;
    // Exactly one side has a delimiter, and it is kept even when it is "\".
    return folder + name;
}

QString ExtractNameOfFile(const QString& path) {
    qsizetype start = path.size();
    // A colon ends the folder part too, so "C:a.zip" gives "a".
    while (start > 0 && !isDelimiter(path[start - 1]) && path[start - 1] != QLatin1Char(':'))
        --start;
    const QString name = path.mid(start);
    // Only the last extension goes: "a.tar.gz" gives "a.tar", while ".profile" gives an empty
    // name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString SetSlash(const QString& text, SlashMode mode) {
    QString result = text;
    if (mode == SlashMode::ToBackslash)
        result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    else
        result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

int LastPos(const QString& text, QChar ch, int limit) {
    // Positions are 1-based and `limit` itself is left out. For '/' in "a/b/c" with limit 4 the
    // search starts at 3 and returns 2. A limit past the end is cut to the text's size.
    for (qsizetype i = qMin<qsizetype>(limit - 1, text.size()); i >= 1; --i) {
        if (text[i - 1] == ch)
            return static_cast<int>(i);
    }
    return 0;
}

bool EndsWithDelimiter(const QString& text) {
    return !text.isEmpty() && isDelimiter(text.back());
}

bool EndsWithDelimiter(const QByteArray& bytes) {
    return !bytes.isEmpty() && (bytes.back() == '/' || bytes.back() == '\\');
}

bool HasWild(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

bool IsPlainName(const QString& text) {
    return !HasWild(text) && !text.contains(QLatin1Char('|'));
}

bool NeedsUnicode(const QString& text) {
    for (const QChar ch : text) {
        if (!isPrintableAscii(ch.unicode()))
            return true;
    }
    return false;
}

bool HasExtendedBytes(const QByteArray& bytes) {
    for (const char byte : bytes) {
        // Every byte from 0x80 up counts, so any non-ASCII UTF-8 character is found.
        if (!isPrintableAscii(static_cast<unsigned char>(byte)))
            return true;
    }
    return false;
}

QString VersionText(int version, bool comma) {
    // Minor and release take one decimal digit each and build the last four: 2123456 splits into
    // 2, 1, 2 and 3456.
    const int major = version / 1000000;
    const int minor = (version % 1000000) / 100000;
    const int release = (version % 100000) / 10000;
    const int build = version % 10000;
    if (comma)
        return QStringLiteral("%1,%2,%3,%4").arg(major).arg(minor).arg(release).arg(build);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(major)
        .arg(minor)
        .arg(release)
        .arg(build, 4, 10, QLatin1Char('0'));
}

}  // namespace zip
