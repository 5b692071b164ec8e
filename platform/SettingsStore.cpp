#include "platform/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString settingsFilePath(const QString& registryKey) {
    QStringList parts = QString(registryKey).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().compare(u"software", Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        parts << QStringLiteral("Velmor");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir::cleanPath(config + u'/' + parts.join(u'/')) + QStringLiteral(".conf");
}

SettingsStore::SettingsStore(const QString& registryKey)
    : settings_(std::make_unique<QSettings>(settingsFilePath(registryKey), QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath() const {
    return settings_->fileName();
}

std::optional<QString> SettingsStore::storedName(const QString& name) const {
    for (const QString& key : settings_->childKeys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return std::nullopt;
}

std::optional<QVariant> SettingsStore::value(const QString& name) const {
    const auto stored = storedName(name);
    if (!stored)
        return std::nullopt;
    return settings_->value(*stored);
}

void SettingsStore::setValue(const QString& name, const QVariant& value) {
    if (const auto stored = storedName(name); stored && *stored != name)
        settings_->remove(*stored);
    settings_->setValue(name, value);
}

bool SettingsStore::remove(const QString& name) {
    const auto stored = storedName(name);
    if (!stored)
        return false;
    settings_->remove(*stored);
    return true;
}

QStringList SettingsStore::names() const {
    return settings_->childKeys();
}

bool SettingsStore::sync() {
    QDir().mkpath(QFileInfo(settings_->fileName()).absolutePath());
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString SettingsStore::errorString() const {
    switch (settings_->status()) {
        case QSettings::NoError:
            return {};
        case QSettings::AccessError:
            return QStringLiteral("The settings file \"%1\" cannot be written.")
                .arg(settings_->fileName());
        case QSettings::FormatError:
            return QStringLiteral("The settings file \"%1\" is damaged.")
                .arg(settings_->fileName());
    }
    return {};
}

}  // namespace platform
