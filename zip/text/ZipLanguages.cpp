/*
 * Selects one translation from the language resource and looks up message texts in it.
 * SetZipMsgLanguage() turns a name, a number or "*" into a search key, findZipLanguage() walks the
 * blocks to the first match and expands it, and the result is kept in the single CurrentLanguage
 * object. Callers pass those bytes from currentZipLanguageData() to LanguageZipStr(), which finds
 * nothing in them until a selection has succeeded. GetZipMsgLanguageInfo() reports on the
 * selection, or reads the block headers afresh without expanding anything.
 */
#include "zip/text/ZipLanguages.h"

#include <QLocale>
#include <QtEndian>

#include "platform/text/Windows1252Text.h"
#include "zip/files/FileOps.h"
#include "zip/files/ResourceDecoder.h"

namespace zip {

namespace {

constexpr qsizetype kBlockHeader = 6;
constexpr qsizetype kLargestImage = 50000;
constexpr int kDefaultLanguageId = 1033;

// One instance serves the whole process. The name stays in its Windows-1252 bytes and is decoded
// on the way out; id 0 means that nothing is selected.
struct CurrentLanguage {
    QByteArray data;
    QByteArray name;
    int id = 0;
    bool busy = false;
};

CurrentLanguage& current() {
    static CurrentLanguage language;
    return language;
}

// Keeps a language selection from starting inside another one.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

// Does no bounds check: the caller must know that two bytes are there. The conversion copes with
// unaligned offsets, which occur because block names may have odd lengths.
quint16 word(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 dword(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

bool isNameCharacter(QChar ch) {
    const char16_t c = ch.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

QChar upperAscii(QChar ch) {
    return ch >= QLatin1Char('a') && ch <= QLatin1Char('z') ? QChar(ch.unicode() - 32) : ch;
}

// Leading blanks skipped, then name characters in upper case up to the first other one; a name
// cannot start with a digit.
QString normaliseName(const QString& wanted) {
    qsizetype at = 0;
    while (at < wanted.size() && wanted[at] == QLatin1Char(' '))
        ++at;
    QString name;
    if (at < wanted.size() && wanted[at].isDigit())
        return name;
    while (at < wanted.size() && isNameCharacter(wanted[at]))
        name += upperAscii(wanted[at++]);
    return name;
}

// Only the leading run of name characters in the block's name counts: "US: default" is compared as
// "US". The wanted name may be longer than that run, but a shorter one fails.
bool nameMatches(const QByteArray& blockName, const QString& normalised) {
    qsizetype length = 0;
    while (length < blockName.size() && isNameCharacter(QLatin1Char(blockName[length])))
        ++length;
    if (normalised.size() < length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (upperAscii(QLatin1Char(blockName[i])) != normalised[i])
            return false;
    }
    return true;
}

QByteArray readLanguageResource() {
    const std::unique_ptr<QIODevice> resource =
        OpenResource(QStringLiteral("ZEResSTR"), QStringLiteral("RCDATA"));
    return resource ? resource->readAll() : QByteArray();
}

std::optional<QByteArray> expandBlock(const QByteArray& block) {
    Unpacked unpacked = UnpackLZ77(block, static_cast<qint32>(block.size()));
    if (unpacked.result != 0 || unpacked.bytes.size() >= kLargestImage)
        return std::nullopt;
    QByteArray& image = unpacked.bytes;
    // Room for a final empty string and an end mark past the last table.
    image.append('\0').append('\xFF').append('\xFF');
    return image;
}

QString localeInfo(int id, int info) {
    struct Known {
        int id;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    static const Known kKnown[] = {
        {1033, QLocale::English, QLocale::UnitedStates}, {1040, QLocale::Italian, QLocale::Italy},
        {1031, QLocale::German, QLocale::Germany},       {1036, QLocale::French, QLocale::France},
        {3082, QLocale::Spanish, QLocale::Spain},
    };
    const int wanted = id < 1 || id == 1024 ? userZipLanguageId() : id;
    for (const Known& known : kKnown) {
        if (known.id != wanted)
            continue;
        if (info == 0x1001)
            return QLocale::languageToString(known.language);
        if (info == 0x4)
            return QLocale(known.language, known.territory).nativeLanguageName();
    }
    return {};
}

}  // namespace

QString LanguageZipStr(const QByteArray& data, int id) {
    const int key = id & 0xFFFF;
    // Sixteen consecutive ids share one table, and tables are numbered from 1. Id 10110 gives
    // table 10110 / 16 + 1 = 632 and slot 14, so fourteen strings are stepped over before the
    // wanted one is read.
    const quint16 table = static_cast<quint16>(key / 16 + 1);
    qsizetype at = 0;
    while (data.size() - at >= 20) {
        const quint32 dataSize = dword(data, at);
        const quint32 headerSize = dword(data, at + 4);
        // Without this check an entry with both sizes zero would leave `at` unchanged and the loop
        // would never end.
        if (quint64{dataSize} + headerSize < 8)
            return {};
        const qint64 dataAt = at + qint64{headerSize};
        const qint64 dataEnd = dataAt + dataSize;
        if (dataEnd > data.size())
            return {};
        // 0xFFFF marks a type or name given as a number in the word after it; entries that use
        // text for either are skipped.
        const bool numbered = word(data, at + 8) == 0xFFFF && word(data, at + 12) == 0xFFFF;
        if (numbered && word(data, at + 10) == 6 && word(data, at + 14) == table) {
            qint64 string = dataAt;
            // Strings have no terminator: each is a count word followed by that many UTF-16 units,
            // so reaching a slot means walking over those before it. A slot with count 0 yields an
            // empty text.
            for (int skip = key % 16; skip >= 0; --skip) {
                if (string + 2 > dataEnd)
                    return {};
                const quint16 count = word(data, string);
                if (string + 2 + 2 * qint64{count} > dataEnd)
                    return {};
                if (skip == 0) {
                    QString text(count, Qt::Uninitialized);
                    for (quint16 i = 0; i < count; ++i)
                        text[i] = QChar(word(data, string + 2 + 2 * i));
                    return text;
                }
                string += 2 + 2 * qint64{count};
            }
        }
        // Entries start on 4-byte boundaries: an end at 45 moves on to 48, while an end at 48
        // stays.
        at = (dataEnd + 3) & ~qint64{3};
    }
    return {};
}

const QByteArray& currentZipLanguageData() {
    return current().data;
}

std::optional<ZipLanguageBlock> findZipLanguage(const QByteArray& resource, int wantedId,
                                                const QString& normalisedName) {
    qsizetype at = 0;
    while (at < resource.size() - 8) {
        const int blockId = word(resource, at);
        const qsizetype blockSize = word(resource, at + 2);
        const qsizetype nameLength = word(resource, at + 4);
        const QByteArray name = resource.mid(at + kBlockHeader, nameLength);
        // An id below 1024 is also compared with the low ten bits of the block's id: 16 matches
        // 1040, because 1040 & 0x3FF is 16. The first match in resource order wins.
        const bool matches = wantedId != 0 ? wantedId == blockId ||
                                                 (wantedId < 1024 && wantedId == (blockId & 0x3FF))
                                           : nameMatches(name, normalisedName);
        // The block size counts neither header nor name. With `at` 0, a 2-byte name and a block
        // size of 100, the data starts at 8 and the next block at 108.
        const qsizetype blockAt = at + kBlockHeader + nameLength;
        if (!matches) {
            at = blockAt + blockSize;
            continue;
        }
        if (blockAt + blockSize > resource.size())
            return std::nullopt;
        const std::optional<QByteArray> strings = expandBlock(resource.mid(blockAt, blockSize));
        if (!strings)
            return std::nullopt;
        return ZipLanguageBlock{blockId, name, *strings};
    }
    return std::nullopt;
}

int userZipLanguageId() {
    const QLocale locale;
    struct Known {
        QLocale::Language language;
        QLocale::Territory territory;
        int id;
    };
    static const Known kKnown[] = {
        {QLocale::English, QLocale::UnitedStates, 1033}, {QLocale::Italian, QLocale::Italy, 1040},
        {QLocale::German, QLocale::Germany, 1031},       {QLocale::French, QLocale::France, 1036},
        {QLocale::Spanish, QLocale::Spain, 3082},
    };
    for (const Known& known : kKnown) {
        // Language and territory must both match, so German in Austria gets 1033.
        if (locale.language() == known.language && locale.territory() == known.territory)
            return known.id;
    }
    return kDefaultLanguageId;
}

QString SetZipMsgLanguage(const QString& wanted) {
    CurrentLanguage& language = current();
    if (wanted.isEmpty() || language.busy)
        return {};
    const BusyFlag busy(language.busy);
    // The old selection goes before the search, so a failed request leaves none. An empty request
    // or a nested call has already returned and leaves it alone.
    language.data.clear();
    language.name.clear();
    language.id = 0;
    const QString name = normaliseName(wanted);
    int wantedId = 0;
    // Numbers and "*" normalise to an empty name, so they are handled here as ids. "1040" becomes
    // 1040, while "us" becomes "US" and keeps wantedId 0, which means a search by name. A single
    // letter is refused.
    if (name.size() < 2) {
        bool isNumber = false;
        const int number = wanted.toInt(&isNumber);
        if (wanted == QLatin1String("*"))
            wantedId = userZipLanguageId();
        else if (isNumber && number >= 1 && number <= 65535)
            wantedId = number;
        else
            return {};
    }
    const std::optional<ZipLanguageBlock> block =
        findZipLanguage(readLanguageResource(), wantedId, name);
    if (!block)
        return {};
    language.data = block->strings;
    language.name = block->name;
    language.id = block->id;
    return platform::decodeWindows1252(block->name);
}

QString GetZipMsgLanguageInfo(int index, int info) {
    QString result = QStringLiteral("US: default");
    int id = kDefaultLanguageId;
    const CurrentLanguage& language = current();
    if (index == 0 && language.id != 0) {
        result = platform::decodeWindows1252(language.name);
        id = language.id;
    } else if (index > 0) {
        result = QStringLiteral("><");
        id = index & 0xFF;
        const QByteArray resource = readLanguageResource();
        qsizetype at = 0;
        for (int block = 1; at + kBlockHeader <= resource.size() - 26; ++block) {
            const qsizetype nameLength = word(resource, at + 4);
            if (block == index) {
                result = platform::decodeWindows1252(resource.mid(at + kBlockHeader, nameLength));
                id = word(resource, at);
                break;
            }
            at += kBlockHeader + nameLength + word(resource, at + 2);
        }
    }
    // Checked before `info`, so an absent block gives "><" whichever detail was asked for.
    if (result == QLatin1String("><"))
        return result;
    // The prefix is joined on after the upper-casing, so its "x" stays small: 1033 is 409 in hex,
    // padded to "0409".
    if (info == 0)
        return QStringLiteral("0x") +
               QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
    if (info == -1)
        return result;
    return localeInfo(id, info);
}

QString GetZipMsgLanguage() {
    return GetZipMsgLanguageInfo(0, -1);
}

}  // namespace zip
