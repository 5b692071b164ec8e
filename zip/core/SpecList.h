#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <initializer_list>
#include <vector>

namespace zip {

// File specs or entry names, each line carrying a number: 0 for a line a caller gave, the skip
// type for a spec that selected nothing, a function's answer for an entry it refused.
class TZASpecList {
public:
    struct Line {
        QString text;
        int value = 0;
        bool operator==(const Line&) const = default;
    };

    TZASpecList() = default;
    // Lines a caller gives carry 0.
    TZASpecList(const QStringList& texts) {
        for (const QString& text : texts)
            lines_.push_back({text, 0});
    }
    TZASpecList(std::initializer_list<QString> texts) : TZASpecList(QStringList(texts)) {}
    TZASpecList(std::initializer_list<Line> lines) : lines_(lines) {}

    void append(const QString& text, int value = 0) { lines_.push_back({text, value}); }
    void insert(qsizetype at, const QString& text, int value = 0) {
        lines_.insert(lines_.begin() + at, {text, value});
    }
    void clear() { lines_.clear(); }
    bool isEmpty() const { return lines_.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(lines_.size()); }
    const QString& at(qsizetype index) const {
        return lines_[static_cast<std::size_t>(index)].text;
    }
    const QString& first() const { return lines_.front().text; }
    int Value(qsizetype index) const { return lines_[static_cast<std::size_t>(index)].value; }
    QStringList Texts() const {
        QStringList texts;
        texts.reserve(size());
        for (const Line& line : lines_)
            texts << line.text;
        return texts;
    }
    std::vector<Line>::const_iterator begin() const { return lines_.begin(); }
    std::vector<Line>::const_iterator end() const { return lines_.end(); }

    bool operator==(const TZASpecList&) const = default;

private:
    std::vector<Line> lines_;
};

}  // namespace zip
