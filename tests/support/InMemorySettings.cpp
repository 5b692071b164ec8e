/*
 * Keeps settings keys in a map and serves them through the settings seam. open() gives out a Key
 * holding its own copy of the stored values; reads and writes touch that copy until commit() puts
 * it back whole. The test reads and prepares the stored state directly, past any open key. Both
 * maps are keyed by the lower-case name, so each lookup has to go through folded() first.
 */
#include "tests/support/InMemorySettings.h"

namespace testing_support {

namespace {

QString folded(const QString& name) {
    return name.toLower();
}

}  // namespace

// An open key works on a copy of the stored one and hands it back on commit.
class InMemorySettings::Key final : public platform::SettingsKey {
public:
    // Refers to the store it came from, which must outlive it.
    Key(InMemorySettings& owner, QString keyName, StoredKey working)
        : owner_(owner), keyName_(std::move(keyName)), working_(std::move(working)) {}

    bool valueExists(const QString& name) const override {
        return working_.values.contains(folded(name));
    }
    QString readText(const QString& name) const override {
        const auto found = working_.values.constFind(folded(name));
        // A missing value and a stored empty text both read as empty; valueExists() tells them
        // apart.
        return found == working_.values.cend() ? QString() : found->second.text;
    }
    void writeText(const QString& name, const QString& text) override {
        working_.put(name, {text, false});
    }
    void writeInteger(const QString& name, qint32 value) override {
        // Kept as decimal text with a mark, so readText() returns "42" for the integer 42.
        working_.put(name, {QString::number(value), true});
    }
    bool deleteValue(const QString& name) override { return working_.values.remove(folded(name)); }
    bool commit() override {
        if (owner_.failCommits_) {
            error_ = QStringLiteral("The settings key \"%1\" cannot be written.").arg(keyName_);
            return false;
        }
        error_.clear();
        // Replaces the whole stored key, deletions included. Of two keys open under one name, the
        // later commit wins and drops what the other had changed.
        owner_.keys_[folded(keyName_)] = working_;
        ++owner_.commits_;
        return true;
    }

    QString errorString() const override { return error_; }

private:
    InMemorySettings& owner_;
    QString keyName_;
    QString error_;
    StoredKey working_;
};

InMemorySettings::InMemorySettings()
    : previous_(platform::Seam<platform::SettingsKeys>::install(this)) {}

InMemorySettings::~InMemorySettings() {
    // Restores what was installed before, so nested stores must end in reverse order.
    platform::Seam<platform::SettingsKeys>::install(previous_);
}

std::unique_ptr<platform::SettingsKey> InMemorySettings::open(const QString& keyName,
                                                              platform::KeyOpening opening) {
    if (failOpening_)
        return nullptr;
    const StoredKey* stored = find(keyName);
    if (!stored) {
        if (opening == platform::KeyOpening::ExistingOnly)
            return nullptr;
        // Opening with creation creates the key at once, as the registry does.
        stored = &(keys_[folded(keyName)] = StoredKey{});
    }
    return std::make_unique<Key>(*this, keyName, *stored);
}

InMemorySettings::StoredKey* InMemorySettings::find(const QString& keyName) {
    const auto found = keys_.find(folded(keyName));
    // Points into the map, so it must not be kept across a change to the keys.
    return found == keys_.end() ? nullptr : &*found;
}

const InMemorySettings::StoredKey* InMemorySettings::find(const QString& keyName) const {
    const auto found = keys_.constFind(folded(keyName));
    return found == keys_.cend() ? nullptr : &*found;
}

bool InMemorySettings::keyExists(const QString& keyName) const {
    return find(keyName) != nullptr;
}

// Empty both for a missing key and for a missing value; keyExists() tells which.
std::optional<InMemorySettings::Value> InMemorySettings::value(const QString& keyName,
                                                               const QString& name) const {
    const StoredKey* key = find(keyName);
    if (!key)
        return std::nullopt;
    const auto found = key->values.constFind(folded(name));
    if (found == key->values.cend())
        return std::nullopt;
    return found->second;
}

QStringList InMemorySettings::names(const QString& keyName) const {
    QStringList result;
    if (const StoredKey* key = find(keyName)) {
        // Comes out sorted by the lower-case name, not in the order of writing.
        for (const auto& entry : key->values)
            result << entry.first;
    }
    return result;
}

void InMemorySettings::StoredKey::put(const QString& name, Value value) {
    auto& entry = values[folded(name)];
    // Writing "Port" and then "PORT" leaves one value, spelled "Port", with the later content.
    // Once the value is deleted, the next write sets the spelling anew.
    if (entry.first.isEmpty())
        entry.first = name;
    entry.second = std::move(value);
}

void InMemorySettings::setText(const QString& keyName, const QString& name, const QString& text) {
    // Creates the key if needed and works even while commits are set to fail. A key already open
    // does not see the value, and its commit overwrites it.
    keys_[folded(keyName)].put(name, {text, false});
}

void InMemorySettings::setInteger(const QString& keyName, const QString& name, qint32 value) {
    keys_[folded(keyName)].put(name, {QString::number(value), true});
}

}  // namespace testing_support
