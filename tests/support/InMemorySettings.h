#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "platform/files/SettingsKey.h"

namespace testing_support {

// Settings keys held in memory, installed while the object lives. Keys and value names match
// without regard to case; a key's changes reach the store only on a successful commit, so a
// test sees exactly what a program run would leave behind. Opening and committing fail on demand.
class InMemorySettings final : public platform::SettingsKeys {
public:
    struct Value {
        QString text;
        bool isInteger = false;
        bool operator==(const Value&) const = default;
    };

    InMemorySettings();
    ~InMemorySettings() override;
    InMemorySettings(const InMemorySettings&) = delete;
    InMemorySettings& operator=(const InMemorySettings&) = delete;

    std::unique_ptr<platform::SettingsKey> open(const QString& keyName,
                                                platform::KeyOpening opening) override;

    // The stored state, as committed.
    bool keyExists(const QString& keyName) const;
    std::optional<Value> value(const QString& keyName, const QString& name) const;
    // Every stored name of the key, in its stored spelling.
    QStringList names(const QString& keyName) const;
    void setText(const QString& keyName, const QString& name, const QString& text);
    void setInteger(const QString& keyName, const QString& name, qint32 value);

    void failOpening(bool fail) { failOpening_ = fail; }
    void failCommits(bool fail) { failCommits_ = fail; }
    int commits() const { return commits_; }

private:
    class Key;
    // Value names in lower case, each with its stored spelling.
    struct StoredKey {
        QMap<QString, std::pair<QString, Value>> values;
        // Keeps the spelling of a name already stored.
        void put(const QString& name, Value value);
    };

    StoredKey* find(const QString& keyName);
    const StoredKey* find(const QString& keyName) const;

    QMap<QString, StoredKey> keys_;
    bool failOpening_ = false;
    bool failCommits_ = false;
    int commits_ = 0;
    platform::SettingsKeys* previous_;
};

}  // namespace testing_support
