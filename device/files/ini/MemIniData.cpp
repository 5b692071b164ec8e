/*
 * Parses ini text into sections of lines, answers lookups through hash indexes and turns the
 * sections back into text. A load runs through forEachLine and parseLine, which only store lines,
 * and ends in indexAllLines, without which no key would be found. A lookup resolves the section
 * first, then the line within it. The indexes hold positions, so removals, clearing and a change
 * of case matching rebuild them, while additions extend them. Changes stay in memory until
 * UpdateFile or SaveToFile is called.
 */
#include "device/files/ini/MemIniData.h"

#include <array>

#include "device/files/ini/IniBlanks.h"
#include "platform/text/Windows1252Text.h"

namespace {

// Lines break at CR LF, CR or LF; the text ends at a zero character. The lines are handed on as
// views of the text: a load reads every line once and keeps only what it stores.
template <class LineVisitor>
void forEachLine(QStringView text, LineVisitor visit) {
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text = text.first(zero);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        visit(text.sliced(start, i - start));
        // CR LF is one break; without this step the LF would end a second, empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        visit(text.sliced(start));
}

QString keyLine(QStringView name, QStringView value) {
    QString line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append(QChar(u'=')).append(value);
    return line;
}

}  // namespace

TMemIniData::TMemIniData(DataBlock& block) : TCustomIniFile(QString()), block_(block) {
    LoadValues();
}

TMemIniData::TMemIniData(QIODevice& stream) : TCustomIniFile(QString()), block_(ownBlock_) {
    stream.seek(0);
    ownBlock_ = DataBlock::fromPlain(stream.readAll());
    LoadValues();
}

std::optional<QStringView> TMemIniData::PeekValue(const QString& section,
                                                  const QString& ident) const {
    const qsizetype s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const qsizetype line = findLine(sections_[std::size_t(s)], ident);
    if (line < 0)
        return std::nullopt;
    // Only lines with "=" are indexed, so one is present here. "Key=" gives an empty view, which
    // is different from the nullopt of a missing key.
    const QStringView text = sections_[std::size_t(s)].lines[line];
    return text.sliced(text.indexOf(u'=') + 1);
}

void TMemIniData::WriteString(const QString& section, const QString& ident, const QString& value) {
    qsizetype s = findSection(section);
    if (s < 0)
        s = AddSection(section);
    // Taken only after AddSection, since growing the vector can move the sections and would leave
    // an earlier reference dangling.
    Section& target = sections_[std::size_t(s)];
    const QString line = keyLine(ident, value);
    const qsizetype existing = findLine(target, ident);
    // The new line takes the caller's spelling of the name, but its position and its matching key
    // stay the same, so the index needs no update.
    if (existing >= 0)
        target.lines[existing] = line;
    else
        appendLine(target, line);
    modified_ = true;
}

void TMemIniData::ReadSection(const QString& section, QStringList& strings) const {
    strings.clear();
    const qsizetype s = findSection(section);
    if (s < 0)
        return;
    for (const QString& line : sections_[std::size_t(s)].lines) {
        const qsizetype equals = line.indexOf(u'=');
        strings.append(equals < 0 ? QString() : line.first(equals));
    }
}

void TMemIniData::ReadSections(QStringList& strings) const {
    strings.clear();
    for (const Section& section : sections_)
        strings.append(section.name);
}

void TMemIniData::ReadSectionValues(const QString& section, QStringList& strings) const {
    strings.clear();
    const qsizetype s = findSection(section);
    if (s >= 0)
        strings = sections_[std::size_t(s)].lines;
}

void TMemIniData::EraseSection(const QString& section) {
    const qsizetype s = findSection(section);
    if (s < 0)
        return;
    sections_.erase(sections_.begin() + s);
    // Every later section has moved down by one, and a second section of the erased name may now
    // be the first, so the stored positions no longer hold.
    indexSections();
    modified_ = true;
}

void TMemIniData::DeleteKey(const QString& section, const QString& ident) {
    const qsizetype s = findSection(section);
    if (s < 0)
        return;
    Section& target = sections_[std::size_t(s)];
    const qsizetype line = findLine(target, ident);
    if (line < 0)
        return;
    target.lines.removeAt(line);
    indexLines(target);
    modified_ = true;
}

void TMemIniData::UpdateFile() {
    block_ = DataBlock::fromPlain(text());
}

void TMemIniData::LoadValues() {
    if (block_.isNull()) {
        Clear();
        return;
    }
    Clear();
    qsizetype current = -1;
    // The views passed to parseLine are good only while this statement runs, so parseLine copies
    // whatever it keeps.
    forEachLine(platform::decodeWindows1252(block_.plain()),
                [&](QStringView line) { parseLine(line, current); });
    indexAllLines();
}

void TMemIniData::SetStrings(const QStringList& lines) {
    Clear();
    qsizetype current = -1;
    for (const QString& line : lines)
        parseLine(line, current);
    indexAllLines();
}

void TMemIniData::parseLine(QStringView raw, qsizetype& current) {
    // Trimming comes before the tests, so an indented ";" or "[" is still recognised as a comment
    // or a header.
    const QStringView line = withoutIniBlanks(raw);
    if (line.isEmpty() || line.startsWith(u';'))
        return;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
        // `current` is an index and not a pointer, so it stays valid when the vector grows. "[
        // Main ]" opens a section named "Main".
        current = AddSection(withoutIniBlanks(line.sliced(1, line.size() - 2)).toString());
        return;
    }
    if (current < 0)
        return;
    // Blanks go from both sides of the name but stay after the "=": "a = b=c" is stored as "a=
    // b=c", with the name "a" and the value " b=c". Blanks at the end of the line are already
    // gone.
    const qsizetype equals = line.indexOf(u'=');
    sections_[std::size_t(current)].lines.append(
        equals < 0 ? line.toString()
                   : keyLine(withoutIniBlanks(line.first(equals)), line.sliced(equals + 1)));
}

void TMemIniData::Clear() {
    sections_.clear();
    // With no sections left this empties the index and also forgets the last lookup, which would
    // otherwise point into the removed data.
    indexSections();
    modified_ = true;
}

void TMemIniData::GetStrings(QStringList& strings) const {
    // Comments and lines before the first header were never stored, so text built from here does
    // not contain them.
    for (const Section& section : sections_) {
        strings.append(QChar(u'[') + section.name + QChar(u']'));
        strings.append(section.lines);
        strings.append(QString());
    }
}

platform::FileWriteResult TMemIniData::SaveToFile(const QString& fileName) const {
    return platform::writeFileAtomically(fileName, text());
}

void TMemIniData::SetCaseSensitive(bool value) {
    if (value == caseSensitive_)
        return;
    caseSensitive_ = value;
    // Index keys are stored in the form matchKey gave them, folded or not, so every index has to
    // be rebuilt under the new rule. indexSections also drops the remembered lookup, which was
    // made under the old one.
    indexSections();
    indexAllLines();
}

QString TMemIniData::matchKey(QStringView text) const {
    return caseSensitive_ ? text.toString() : text.toString().toCaseFolded();
}

qsizetype TMemIniData::find(const QHash<QString, qsizetype>& index, const QString& name) const {
    // The keys are then the exact names, so the name can be looked up as it is.
    if (caseSensitive_)
        return index.value(name, -1);
    // A load looks up every element of every value by section and key, all plain ASCII names:
    // those are folded on the stack and looked up without a copy of their own. Folding ASCII is
    // lowering A to Z, as the full folding does.
    constexpr qsizetype kFoldedOnStack = 128;
    std::array<char16_t, kFoldedOnStack> folded;
    if (name.size() > kFoldedOnStack)
        return index.value(matchKey(name), -1);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80)
            return index.value(matchKey(name), -1);
        folded[std::size_t(i)] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
    // The string borrows the stack buffer instead of copying it, which is enough because it serves
    // as a key for this one lookup and is not stored.
    return index.value(
        QString::fromRawData(reinterpret_cast<const QChar*>(folded.data()), name.size()), -1);
}

qsizetype TMemIniData::findSection(const QString& name) const {
    // A load asks for every element of a value in the same section, by the same name.
    if (lastSectionName_ && *lastSectionName_ == name)
        return lastSection_;
    // Misses are remembered too, as -1. The comparison above is exact, so another spelling of the
    // same section comes through here and finds the same position. Because const lookups write
    // these two members, concurrent reads of one object need outside locking.
    lastSection_ = find(firstSectionOfName_, name);
    // This constructor copies the characters, so the remembered name does not depend on a buffer
    // that the caller may reuse.
    lastSectionName_ = QString(name.constData(), name.size());
    return lastSection_;
}

qsizetype TMemIniData::findLine(const Section& section, const QString& ident) const {
    return find(section.firstLineOfName, ident);
}

qsizetype TMemIniData::AddSection(const QString& name) {
    sections_.push_back(Section{name, {}, {}});
    // WriteString has just looked this name up and had its -1 remembered; without the reset the
    // new section would stay invisible to the next lookup.
    lastSectionName_.reset();
    indexSection(qsizetype(sections_.size()) - 1);
    modified_ = true;
    return qsizetype(sections_.size()) - 1;
}

void TMemIniData::appendLine(Section& section, const QString& line) {
    section.lines.append(line);
    indexLine(section, section.lines.size() - 1);
}

void TMemIniData::indexSection(qsizetype index) {
    const QString key = matchKey(sections_[std::size_t(index)].name);
    if (!firstSectionOfName_.contains(key))
        firstSectionOfName_.insert(key, index);
}

void TMemIniData::indexLine(Section& section, qsizetype index) const {
    const QString& line = section.lines[index];
    const qsizetype equals = line.indexOf(u'=');
    // The line keeps its place in the section and in the saved text, but no lookup by key can
    // reach it.
    if (equals < 0)
        return;
    const QString key = matchKey(QStringView(line).first(equals));
    if (!section.firstLineOfName.contains(key))
        section.firstLineOfName.insert(key, index);
}

void TMemIniData::indexSections() {
    lastSectionName_.reset();
    firstSectionOfName_.clear();
    for (qsizetype i = 0; i < qsizetype(sections_.size()); ++i)
        indexSection(i);
}

void TMemIniData::indexLines(Section& section) const {
    section.firstLineOfName.clear();
    section.firstLineOfName.reserve(section.lines.size());
    for (qsizetype i = 0; i < section.lines.size(); ++i)
        indexLine(section, i);
}

void TMemIniData::indexAllLines() {
    for (Section& section : sections_)
        indexLines(section);
}

QByteArray TMemIniData::text() const {
    QStringList lines;
    GetStrings(lines);
    QString joined;
    for (const QString& line : lines)
        joined += line + QStringLiteral("\r\n");
    return platform::encodeWindows1252(joined);
}
