/*
 * Looks up texts in ini data. TextIniValues answers from one set of bytes, while TextIniFile keeps
 * only a name and reads the file again for each lookup, so many lookups are cheaper on one
 * TextIniValues. A file that cannot be read counts as empty, and the caller's default comes back.
 */
#include "controls/text/TextIniFile.h"

#include <QtGlobal>
#include <utility>

#include "device/files/ini/IniBlanks.h"
#include "platform/files/BoundedFile.h"
#include "platform/files/Folders.h"
#include "platform/text/LanguageFile.h"

namespace {

QString valueOf(const QString& stored) {
    QStringView value = withoutIniBlanks(stored);
    // The size test keeps a lone quote from counting as both ends of a pair. One pair goes and
    // blanks inside it stay: '"x"' becomes "x".
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

QByteArray contentOf(const QString& fileName) {
    const QString path = platform::dataFilePath(fileName);
    platform::BoundedFileRead read =
        platform::readBoundedFile(path, platform::LanguageFile::kMaxFileSize);
    if (read.tooLarge)
        qWarning("Text file %ls is not read: %ls", qUtf16Printable(path),
                 qUtf16Printable(read.error));
    return read.bytes.value_or(QByteArray());
}

}  // namespace

// ini_ is built from block_, so block_ has to stay declared before it in the class.
TextIniValues::TextIniValues(QByteArrayView bytes)
    : block_(DataBlock::fromPlain(bytes)), ini_(block_) {}

QString TextIniValues::ReadString(const QString& section, const QString& key,
                                  const QString& defaultValue) const {
    if (!ini_.ValueExists(section, key))
        return defaultValue;
    return valueOf(ini_.ReadString(section, key, QString()));
}

QStringList TextIniValues::sections() const {
    QStringList names;
    ini_.ReadSections(names);
    return names;
}

QStringList TextIniValues::keys(const QString& section) const {
    QStringList lines;
    ini_.ReadSectionValues(section, lines);
    QStringList names;
    for (const QString& line : lines) {
        // Cut at the first equals sign, so a=b=c gives the key a; a line without one gives no key.
        if (const qsizetype equals = line.indexOf(u'='); equals >= 0)
            names.append(line.first(equals));
    }
    return names;
}

TextIniFile::TextIniFile(QString fileName) : fileName_(std::move(fileName)) {}

QString TextIniFile::ReadString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    return TextIniValues(contentOf(fileName_)).ReadString(section, key, defaultValue);
}
