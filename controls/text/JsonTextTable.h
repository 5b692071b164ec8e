#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

// The texts of a JSON text resource: a top-level object whose member "LBL" is an array, in which
// element k holds text number k. The element's first member, whatever its key, is the default
// text; each further member maps a language code to the text in that language.
//
// Members are taken in document order with duplicates kept, as the resources were always read:
// the first "LBL" counts, and within an element a later member replaces an earlier one of the
// same key.
class JsonTextTable {
public:
    // The table of the UTF-8 JSON text in `bytes`, of which everything from the first zero byte on
    // is ignored. Nothing when the text is not valid JSON in valid UTF-8 (or nests deeper than a
    // text resource ever would), its top level is not an object, or its first "LBL" is missing or
    // not an array.
    static std::unique_ptr<JsonTextTable> parse(QByteArrayView bytes);

    // The number of elements of the array.
    qsizetype size() const { return qsizetype(elements_.size()); }

    // Text `number` in the language `code`: that language's text when not empty, else the
    // English one, else the Italian one, else the default; backslash and n stand for a line
    // break. A value that is not a text counts as empty, and so does a number outside the array,
    // so that a missing caption never stops the program.
    QString text(qint64 number, const QString& code) const;

private:
    struct Member {
        QString key;
        QString text;  // empty for a value that is not a text
    };
    // An element that is not an object has no members.
    using Element = std::vector<Member>;
    class Collector;

    explicit JsonTextTable(std::vector<Element> elements) : elements_(std::move(elements)) {}

    std::vector<Element> elements_;
};
