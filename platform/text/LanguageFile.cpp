/*
 * Reads and writes a language file in one strict form. The parser walks the bytes once, line by
 * line: the marker, the optional counts in fixed order, then the texts, and it stops at the first
 * error. Each text is unescaped as bytes and then decoded from UTF-8; the writer encodes first and
 * escapes after, and walks the sorted map so that the ids come out in the order the parser
 * demands. Both directions share one check of the counts, and writing to disk starts only once all
 * the bytes are ready.
 */
#include "platform/text/LanguageFile.h"

#include <QStringDecoder>

#include "platform/files/BoundedFile.h"

namespace platform {

namespace {

constexpr QByteArrayView kMarker = "VELMOR-LANGUAGES 1";
constexpr QByteArrayView kMarkerPrefix = "VELMOR-LANGUAGES ";
constexpr QByteArrayView kMaxLanguagesKey = "MaxLanguages ";
constexpr QByteArrayView kMaxStringsKey = "MaxStrings ";
constexpr int kLastId = 65535;

// Only the one spelling of a number is accepted: digits, no sign, no leading zero.
std::optional<int> parseDecimal(QByteArrayView digits, int min, int max) {
    // Six digits give at most 999999, so value cannot overflow an int. "0" passes, while "07" is
    // refused for its leading zero.
    if (digits.isEmpty() || digits.size() > 6 || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// Undoes the escapes of one text; a raw TAB or CR, or an unknown escape, is an error.
std::optional<QByteArray> unescape(QByteArrayView raw, QString& error) {
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\t' || c == '\r') {
            error = QStringLiteral("a TAB or CR in a text must be written as \\t or \\r");
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash that ends the text reads as NUL here and so falls into the unknown escape
        // case.
        const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
        switch (next) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                error = QStringLiteral("unknown escape after a backslash");
                return std::nullopt;
        }
        // Together with the loop's own step this passes both characters of the escape.
        ++i;
    }
    return out;
}

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    // A byte order mark inside a text is part of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // The decoding happens as the result becomes a QString, so hasError may only be asked after
    // this line. Stateless makes a sequence cut off at the end an error instead of holding it for
    // a next call.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The inverse of unescape. It can work byte by byte because UTF-8 writes characters beyond ASCII
// with bytes of 0x80 and up, which never equal the four escaped here.
void appendEscaped(QByteArray& out, const QByteArray& utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// Returns an empty string when the counts fit. The product matters only when both are set: 127
// languages allow 516 strings (65,532) but not 517 (65,659).
QString countsProblem(const LanguageFile& file) {
    if (file.maxLanguages &&
        (*file.maxLanguages < 1 || *file.maxLanguages > LanguageFile::kMaxLanguagesLimit))
        return QStringLiteral("MaxLanguages must be 1 to 127");
    if (file.maxStrings &&
        (*file.maxStrings < 1 || *file.maxStrings > LanguageFile::kMaxStringsLimit))
        return QStringLiteral("MaxStrings must be 1 to 65536");
    if (file.maxLanguages && file.maxStrings &&
        qint64(*file.maxLanguages) * *file.maxStrings > LanguageFile::kMaxStringsLimit)
        return QStringLiteral("MaxLanguages times MaxStrings exceeds 65536");
    return {};
}

// Good for one call of parse, which moves position_ forward and never resets it. It holds only a
// view, so the bytes must outlive it.
class Parser {
public:
    explicit Parser(QByteArrayView bytes) : bytes_(bytes) {}

    LanguageFileReadResult parse() {
        if (bytes_.size() > LanguageFile::kMaxFileSize)
            return fail(0, QStringLiteral("the file is larger than 8 MiB"));
        if (bytes_.isEmpty() || !bytes_.endsWith('\n'))
            return fail(bytes_.count('\n') + 1, QStringLiteral("the line does not end in LF"));

        LanguageFile file;
        QByteArrayView line = nextLine();
        if (line != kMarker)
            return fail(QLatin1StringView(line.startsWith(kMarkerPrefix)
                                              ? "this version of the format is not supported"
                                              : "not a language file"));
        // The marker alone is a complete file, without counts or texts. Each further nextLine
        // needs this test before it, as it relies on an LF still ahead.
        if (atEnd())
            return {std::move(file), 0, {}};
        line = nextLine();
        if (line.startsWith(kMaxLanguagesKey)) {
            file.maxLanguages = parseDecimal(line.sliced(kMaxLanguagesKey.size()), 1,
                                             LanguageFile::kMaxLanguagesLimit);
            if (!file.maxLanguages)
                return fail(QStringLiteral("MaxLanguages must be a number 1 to 127"));
            if (atEnd())
                return {std::move(file), 0, {}};
            line = nextLine();
        }
        // The order is fixed: a line "MaxLanguages 5" after this one would be taken for a text and
        // fail for want of a TAB.
        if (line.startsWith(kMaxStringsKey)) {
            file.maxStrings =
                parseDecimal(line.sliced(kMaxStringsKey.size()), 1, LanguageFile::kMaxStringsLimit);
            if (!file.maxStrings)
                return fail(QStringLiteral("MaxStrings must be a number 1 to 65536"));
            // Both ranges are already checked, so only the product can fail here.
            if (const QString problem = countsProblem(file); !problem.isEmpty())
                return fail(problem);
            if (atEnd())
                return {std::move(file), 0, {}};
            line = nextLine();
        }
        int previousId = -1;
        for (;;) {
            // The first TAB ends the id; a second one lands in the text, where unescape refuses
            // it.
            const qsizetype tab = line.indexOf('\t');
            if (tab < 0)
                return fail(QStringLiteral("no TAB after the id"));
            const std::optional<int> id = parseDecimal(line.first(tab), 0, kLastId);
            if (!id)
                return fail(
                    QStringLiteral("the id must be a number 0 to 65535 without leading "
                                   "zeros"));
            // Starting from -1 lets id 0 come first. An equal id is refused as well, so no text
            // meets another under its id.
            if (*id <= previousId)
                return fail(QStringLiteral("the id does not follow the one before in order"));
            previousId = *id;
            QString error;
            const std::optional<QByteArray> utf8 = unescape(line.sliced(tab + 1), error);
            if (!utf8)
                return fail(error);
            std::optional<QString> text = decodeUtf8(*utf8);
            if (!text)
                return fail(QStringLiteral("the text is not valid UTF-8"));
            // Ids ascend, so each belongs at the end and the hint spares the search.
            file.texts.emplace_hint(file.texts.end(), quint16(*id), std::move(*text));
            if (atEnd())
                return {std::move(file), 0, {}};
            line = nextLine();
        }
    }

private:
    bool atEnd() const { return position_ >= bytes_.size(); }

    // Returns the line without its LF. lineNumber_ then names the line just returned, which is the
    // one fail reports.
    QByteArrayView nextLine() {
        const qsizetype end = bytes_.indexOf('\n', position_);
        const QByteArrayView line = bytes_.sliced(position_, end - position_);
        position_ = end + 1;
        ++lineNumber_;
        return line;
    }

    LanguageFileReadResult fail(const QString& error) const { return fail(lineNumber_, error); }
    static LanguageFileReadResult fail(qsizetype line, const QString& error) {
        return {std::nullopt, line, error};
    }

    QByteArrayView bytes_;
    qsizetype position_ = 0;
    qsizetype lineNumber_ = 0;
};

}  // namespace

// The result owns its strings, so the bytes may go after the call.
LanguageFileReadResult parseLanguageFile(QByteArrayView bytes) {
    return Parser(bytes).parse();
}

LanguageFileReadResult readLanguageFile(const QString& path) {
    const BoundedFileRead read = readBoundedFile(path, LanguageFile::kMaxFileSize);
    if (!read.bytes)
        return {std::nullopt, 0, read.error};
    return parseLanguageFile(*read.bytes);
}

std::optional<QByteArray> serializeLanguageFile(const LanguageFile& file, QString* error) {
    const auto failure = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (const QString problem = countsProblem(file); !problem.isEmpty())
        return failure(problem);

    QByteArray out = kMarker.toByteArray() + '\n';
    if (file.maxLanguages)
        out += kMaxLanguagesKey.toByteArray() + QByteArray::number(*file.maxLanguages) + '\n';
    if (file.maxStrings)
        out += kMaxStringsKey.toByteArray() + QByteArray::number(*file.maxStrings) + '\n';
    for (const auto& [id, text] : file.texts) {
        // A lone surrogate has no UTF-8 form; writing a substitute would change the text.
        if (!QStringView(text).isValidUtf16())
            return failure(QStringLiteral("the text of id %1 is not valid Unicode").arg(id));
        out += QByteArray::number(id);
        out += '\t';
        appendEscaped(out, text.toUtf8());
        out += '\n';
        // A size of exactly the limit passes, as it does in the parser.
        if (out.size() > LanguageFile::kMaxFileSize)
            return failure(QStringLiteral("the file would be larger than 8 MiB"));
    }
    return out;
}

FileWriteResult writeLanguageFile(const QString& path, const LanguageFile& file) {
    QString error;
    const std::optional<QByteArray> bytes = serializeLanguageFile(file, &error);
    if (!bytes)
        return {false, QStringLiteral("Cannot write \"%1\": %2").arg(path, error)};
    return writeFileAtomically(path, *bytes);
}

}  // namespace platform
