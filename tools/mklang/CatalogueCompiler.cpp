/*
 * Checks a JSON text catalogue and turns it into a LanguageFile whose texts lie in one table,
 * keyed by text number and language. compileCatalogue makes a fresh Compiler for the call; compile
 * checks the language codes, the JSON and the sizes, then passes the array's elements to
 * addElement in order, which fills file_. The first fault ends the work: fail returns its message
 * without a file, and whatever file_ holds by then is dropped with the Compiler.
 */
#include "tools/mklang/CatalogueCompiler.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// Every number the program fetches lies below this, whatever the catalogue's length.
constexpr int kMinimumMaxStrings = 412;
// The fetch buffers hold this many units besides the terminator.
constexpr qsizetype kMaxTextUnits = 1999;
constexpr qsizetype kMaxLanguageNameUnits = 254;

// The explicit length keeps a text whole even if it holds an escaped NUL. The value must be a JSON
// string, which member names are by definition and member values only after a check.
QString toQString(const rapidjson::Value& value) {
    return QString::fromUtf8(value.GetString(), qsizetype(value.GetStringLength()));
}

// The two characters backslash and n stand for a line break, as in the catalogue's other reader.
QString withLineBreaks(QString text) {
    // A JSON escape for a line break has already become one in the parser and passes through
    // unchanged; only the pair that survives parsing, written with a doubled backslash in the
    // file, is replaced here.
    return text.replace(QLatin1StringView("\\n"), QLatin1StringView("\n"));
}

class Compiler {
public:
    explicit Compiler(const QStringList& languages) : languages_(languages) {}

    // Good for one call per Compiler, because success moves file_ out.
    CatalogueCompileResult compile(QByteArrayView json) {
        if (languages_.isEmpty() || languages_.size() > platform::LanguageFile::kMaxLanguagesLimit)
            return fail(QStringLiteral("between 1 and 127 language codes are needed"));
        // A set drops repetitions, so a smaller set than list means that a code occurs twice.
        if (QSet<QString>(languages_.begin(), languages_.end()).size() != languages_.size() ||
            languages_.contains(QString()))
            return fail(QStringLiteral("the language codes must be distinct and not empty"));

        rapidjson::Document document;
        // The flag makes malformed UTF-8 a parse error; otherwise fromUtf8 would quietly put
        // replacement characters into the texts.
        document.Parse<rapidjson::kParseValidateEncodingFlag>(json.data(), size_t(json.size()));
        if (document.HasParseError())
            return fail(QStringLiteral("not valid JSON at byte %1: %2")
                            .arg(document.GetErrorOffset())
                            .arg(QLatin1StringView(GetParseError_En(document.GetParseError()))));
        if (!document.IsObject())
            return fail(QStringLiteral("no \"LBL\" array"));
        const rapidjson::Value* elements = nullptr;
        // RapidJSON keeps members of equal name side by side and a lookup finds just the first, so
        // a repeated "LBL" shows up only by walking through them all.
        for (const auto& member : document.GetObject()) {
            if (toQString(member.name) != QLatin1StringView("LBL"))
                continue;
            if (elements)
                return fail(QStringLiteral("duplicate member \"LBL\""));
            elements = &member.value;
        }
        if (!elements || !elements->IsArray())
            return fail(QStringLiteral("no \"LBL\" array"));

        const int count = int(elements->Size());
        const int maxStrings = std::max(kMinimumMaxStrings, count);
        // The product is formed in 64 bits so that it cannot overflow before the comparison. With
        // 600 elements, 100 languages make 60000 texts and pass, 110 make 66000 and are refused.
        if (qint64(maxStrings) * languages_.size() > platform::LanguageFile::kMaxStringsLimit)
            return fail(QStringLiteral("%1 elements in %2 languages exceed 65536 texts")
                            .arg(count)
                            .arg(languages_.size()));
        file_.maxLanguages = int(languages_.size());
        file_.maxStrings = maxStrings;
        for (int k = 0; k < count; ++k) {
            // An empty string means that the element was accepted, including one that has no
            // texts.
            if (const QString error =
                    addElement(k, (*elements)[rapidjson::SizeType(k)], maxStrings);
                !error.isEmpty())
                return fail(QStringLiteral("element %1: %2").arg(k).arg(error));
        }
        return {std::move(file_), {}};
    }

private:
    QString addElement(int k, const rapidjson::Value& element, int maxStrings) {
        if (!element.IsObject())
            return QStringLiteral("not an object");
        const auto members = element.GetObject();
        // The count is tested first because an empty object has no first member to look at. The
        // key is compared as text: element 7 must begin with "7", and "07" is refused.
        if (members.MemberCount() == 0 || toQString(members.begin()->name) != QString::number(k))
            return QStringLiteral("the first key must be \"%1\", the element's number").arg(k);

        QSet<QString> keys;
        // An optional per language tells a missing text from an empty one; the two get different
        // messages below.
        std::vector<std::optional<QString>> texts(size_t(languages_.size()));
        bool isNote = true;
        for (const auto& member : members) {
            const QString key = toQString(member.name);
            if (keys.contains(key))
                return QStringLiteral("duplicate member \"%1\"").arg(key);
            keys.insert(key);
            // This holds for the note and for keys that are no requested language as well; the
            // latter are then left out without complaint.
            if (!member.value.IsString())
                return QStringLiteral("the value of \"%1\" is not a text").arg(key);
            // The note comes first and is never a language, whatever its key.
            const qsizetype language = isNote ? -1 : languages_.indexOf(key);
            isNote = false;
            // Line breaks are put in before the length is measured, so each counts as one unit
            // instead of two.
            if (language >= 0)
                texts[size_t(language)] = withLineBreaks(toQString(member.value));
        }

        const auto present = std::count_if(texts.begin(), texts.end(),
                                           [](const auto& text) { return text.has_value(); });
        // An element with nothing but its note, or with other languages only, leaves its number
        // unused in the table. As soon as one requested language has a text, the loop below
        // demands the rest.
        if (present == 0)
            return {};
        // Element 0 holds the languages' names, which have the shorter limit.
        const qsizetype limit = k == 0 ? kMaxLanguageNameUnits : kMaxTextUnits;
        for (qsizetype i = 0; i < languages_.size(); ++i) {
            const std::optional<QString>& text = texts[size_t(i)];
            if (!text)
                return QStringLiteral("no \"%1\" text").arg(languages_[i]);
            if (text->isEmpty())
                return QStringLiteral("the \"%1\" text is empty").arg(languages_[i]);
            if (text->size() > limit)
                return QStringLiteral("the \"%1\" text is longer than %2 UTF-16 units")
                    .arg(languages_[i])
                    .arg(limit);
        }
        // Each language takes a block of maxStrings keys: with 412 per language, text 5 of
        // language 1 gets key 5 + 1 * 412 = 417. The limit tested in compile keeps the highest key
        // within 16 bits; without it, keys would wrap and overwrite other texts.
        for (qsizetype i = 0; i < languages_.size(); ++i)
            file_.texts[quint16(k + i * maxStrings)] = *texts[size_t(i)];
        return {};
    }

    CatalogueCompileResult fail(const QString& error) const { return {std::nullopt, error}; }

    QStringList languages_;
    platform::LanguageFile file_;
};

}  // namespace

CatalogueCompileResult compileCatalogue(QByteArrayView json, const QStringList& languages) {
    return Compiler(languages).compile(json);
}
