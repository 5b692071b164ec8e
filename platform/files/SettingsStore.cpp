#include "platform/files/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/files/AtomicFile.h"
#include "platform/files/BoundedFile.h"

namespace platform {

namespace {

// Keys are files: an existing key is an existing file, and creating one makes the file appear
// at its first commit.
class SettingsFiles final : public SettingsKeys {
public:
    std::unique_ptr<SettingsKey> open(const QString& keyName, KeyOpening opening) override {
        if (opening == KeyOpening::ExistingOnly && !QFileInfo::exists(settingsFilePath(keyName)))
            return nullptr;
        return std::make_unique<SettingsStore>(keyName);
    }
};

// Far more than any settings the program keeps.
constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

// Values as INI text keeps them: a number comes back as its text, a text with commas as a list.
QString storedText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

bool holdsTheSameValues(const QSettings& expected, const QSettings& actual) {
    const QStringList keys = expected.allKeys();
    if (actual.allKeys() != keys)
        return false;
    for (const QString& key : keys) {
        if (storedText(actual.value(key)) != storedText(expected.value(key)))
            return false;
    }
    return true;
}

}  // namespace

QString settingsFilePath(const QString& registryKey) {
    QStringList parts = QString(registryKey).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().compare(u"software", Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        parts << QStringLiteral("Velmor");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir::cleanPath(config + u'/' + parts.join(u'/')) + QStringLiteral(".conf");
}

SettingsKeys& SettingsKeys::headless() {
    static SettingsFiles files;
    return files;
}

SettingsStore::SettingsStore(const QString& registryKey) : path_(settingsFilePath(registryKey)) {
    const QString copy = scratch_.filePath(QStringLiteral("settings.conf"));
    const QString notSettings = QStringLiteral("\"%1\": not a settings text").arg(path_);
    if (QFileInfo::exists(path_)) {
        const BoundedFileRead stored = readBoundedFile(path_, kMaxSettingsFileSize);
        if (!stored.bytes) {
            readError_ = stored.error;
        } else if (stored.bytes->contains('\0')) {
            // QSettings writes control characters as escapes: a zero byte is what a write cut
            // short or a damaged disk leaves, and QSettings would take it into the values.
            readError_ = notSettings;
        } else if (const FileWriteResult copied = writeFileAtomically(copy, *stored.bytes);
                   !copied) {
            readError_ = QStringLiteral("\"%1\": no copy to work on: %2").arg(path_, copied.error);
        }
    }
    settings_ = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    if (readError_.isEmpty() && settings_->status() == QSettings::FormatError)
        readError_ = notSettings;
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath() const {
    return path_;
}

std::optional<QString> SettingsStore::storedName(const QString& name) const {
    for (const QString& key : settings_->childKeys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return std::nullopt;
}

bool SettingsStore::valueExists(const QString& name) const {
    return storedName(name).has_value();
}

QString SettingsStore::readText(const QString& name) const {
    const auto stored = storedName(name);
    if (!stored)
        return {};
    // A hand-written value with unquoted commas reads as a list; its items joined by commas are
    // the closest text to what was written.
    return storedText(settings_->value(*stored));
}

void SettingsStore::write(const QString& name, const QVariant& value) {
    settings_->setValue(storedName(name).value_or(name), value);
}

void SettingsStore::writeText(const QString& name, const QString& text) {
    write(name, text);
}

void SettingsStore::writeInteger(const QString& name, qint32 value) {
    write(name, value);
}

bool SettingsStore::deleteValue(const QString& name) {
    const auto stored = storedName(name);
    if (!stored)
        return false;
    settings_->remove(*stored);
    return true;
}

QStringList SettingsStore::names() const {
    return settings_->childKeys();
}

bool SettingsStore::commit() {
    const auto failure = [this](const QString& why) {
        error_ = QStringLiteral("The settings file \"%1\" cannot be written: %2").arg(path_, why);
        return false;
    };
    if (!readError_.isEmpty())
        return failure(QStringLiteral("it could not be read, and is kept as it is"));
    error_.clear();
    if (!scratch_.isValid())
        return failure(scratch_.errorString());
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        return failure(QStringLiteral("its text cannot be made"));
    const BoundedFileRead text = readBoundedFile(settings_->fileName(), kMaxSettingsFileSize);
    if (!text.bytes)
        return failure(text.error);
    // QSettings shares what it parsed among all objects on one path, so the text is read back
    // from a path of its own.
    const QString check = scratch_.filePath(QStringLiteral("check-%1.conf").arg(++commits_));
    if (const FileWriteResult copied = writeFileAtomically(check, *text.bytes); !copied)
        return failure(copied.error);
    if (!holdsTheSameValues(*settings_, QSettings(check, QSettings::IniFormat)))
        return failure(QStringLiteral("its text was cut short"));
    QDir().mkpath(QFileInfo(path_).absolutePath());
    if (const FileWriteResult written = writeFileAtomically(path_, *text.bytes); !written)
        return failure(written.error);
    return true;
}

QString SettingsStore::errorString() const {
    return error_;
}

QString SettingsStore::readError() const {
    return readError_;
}

}  // namespace platform
