/*
 * Turns paths into names for archive entries, checks them and hashes them. CleanName is the full
 * path: StripDrive removes what belongs to the machine, then IsInvalidName judges the rest, and
 * the caller's name changes only if it passes. ToHeaderForm stands apart and escapes instead of
 * refusing. The two hash functions share one step, so that a name and its stored bytes can be
 * compared by hash.
 */
#include "zip/text/EntryNames.h"

namespace zip {

namespace {

bool escapedInHeader(char16_t ch) {
    return ch < 0x20 || ch == u'\'' || ch == u'*' || ch == u':' || ch == u'<' || ch == u'>' ||
           ch == u'?' || ch == u'|';
}

// The hash stays below 2^28 between steps, so the shift by 4 loses no bits. Bits that grow beyond
// that are folded into bits 4 to 7 and masked off. "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
quint32 nextHash(quint32 hash, char16_t unit) {
    hash = (hash << 4) + unit;
    if (hash >= 0x10000000u)
        hash = (hash ^ ((hash >> 28) << 4)) & 0x0FFFFFFFu;
    return hash;
}

}  // namespace

// For example "a\b:c" becomes "a/b#$3Ac". Two digits are enough, as the escaped characters all lie
// below 0x80.
QString ToHeaderForm(const QString& name) {
    QString form;
    form.reserve(name.size());
    for (const QChar ch : name) {
        const char16_t unit = ch.unicode();
        if (unit == u'\\')
            form += QLatin1Char('/');
        else if (escapedInHeader(unit))
            form += QStringLiteral("#$") +
                    QString::number(unit, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            form += ch;
    }
    return form;
}

QString StripDrive(const QString& path, bool nameOnly, const TraceSink& trace) {
    QString name = path;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    qsizetype from = 0;
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter()) {
        from = 2;
        if (name.size() > 2 && name[2] == QLatin1Char('\\'))
            from = 3;
    } else if (name.startsWith(QLatin1String("\\\\"))) {
        const qsizetype server = name.indexOf(QLatin1Char('\\'), 2);
        const qsizetype share = server < 0 ? -1 : name.indexOf(QLatin1Char('\\'), server + 1);
        // A "\" must follow the share as well, so "\\srv\share" alone is refused too.
        if (share < 0) {
            if (trace)
                trace(QStringLiteral("Invalid filespec: ") + path);
            return {};
        }
        from = share + 1;
    }
    if (name.mid(from, 2) == QLatin1String(".\\"))
        from += 2;
    if (nameOnly) {
        const qsizetype last = name.lastIndexOf(QLatin1Char('\\'));
        // Keeps the start from moving back into the dropped prefix: in "C:\a.txt" the last "\" is
        // at 2, but the name already starts at 3.
        if (last >= from)
            from = last + 1;
    }
    return name.mid(from, kLongestEntryName);
}

// On failure `name` keeps its old text. A refused server path arrives here as empty text and so
// fails as an invalid name.
int CleanName(QString& name, bool addDirNames, const TraceSink& trace) {
    QString cleaned = StripDrive(name, !addDirNames, trace);
    if (cleaned.size() > kLongestEntryName) {
        const QString cut = cleaned.left(kLongestEntryName);
        if (trace)
            trace(QStringLiteral("Truncated ") + cleaned + QStringLiteral(" to ") + cut);
        cleaned = cut;
    }
    if (IsInvalidName(cleaned))
        return -kZipIdInvalidFilename;
    name = cleaned;
    return 0;
}

bool IsInvalidName(const QString& name) {
    if (name.isEmpty() || name.size() >= kLongestEntryName)
        return true;
    const char16_t first = name[0].unicode();
    if (first == u'\\' || first == u'.' || first == u' ')
        return true;
    if (name.endsWith(QLatin1Char(' ')))
        return true;
    int run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t ch = name[i].unicode();
        const char16_t next = i + 1 < name.size() ? name[i + 1].unicode() : u'\0';
        if (ch <= 25 || ch == u':' || ch == u'<' || ch == u'>' || ch == u'?' || ch == u'|' ||
            ch == u'*')
            return true;
        if (ch == u'/' && ((i > 0 && name[i - 1] == QLatin1Char(' ')) ||
                           (i + 1 < name.size() && (next == u'/' || next == u'.' || next == u' '))))
            return true;
        // `next` is 0 behind the last character, so this also refuses a name that ends in a dot.
        if (ch == u'.' && (next == u'\\' || next < 0x20))
            return true;
        // The "/" that closes a folder is counted with it, so a folder may have 254 characters and
        // the last part 255.
        if (++run > 255)
            return true;
        if (ch == u'/')
            run = 0;
    }
    return false;
}

quint32 NameHash(const QString& name) {
    quint32 hash = 0;
    for (const QChar ch : name)
        hash = nextHash(hash, ch.unicode());
    return hash;
}

quint32 StoredNameHash(const QByteArray& ascii) {
    quint32 hash = 0;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended. The bytes
    // "a/b" hash like the text "a\b".
    for (const char byte : ascii)
        hash = nextHash(
            hash, byte == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(byte)));
    return hash;
}

}  // namespace zip
