#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/files/SettingsKey.h"

using TMissingIntegerValueEvent =
    std::function<void(QObject* Sender, const QString& ValueName, int& Default)>;
using TMissingStringValueEvent =
    std::function<void(QObject* Sender, const QString& ValueName, QString& Default)>;

// A fixed set of named settings, texts and integers, kept as two lists of name=value lines and
// stored as the values of one settings key. The owner lists the names with their defaults,
// LoadData replaces the defaults by what the key holds, and SaveData (run again by the
// destructor) writes every entry back.
class TZulRegistryData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString KeyName READ KeyName WRITE SetKeyName)
    Q_PROPERTY(QStringList StringDataList READ StringDataList WRITE SetStringDataList)
    Q_PROPERTY(QStringList IntegerDataList READ IntegerDataList WRITE SetIntegerDataList)

public:
    // GetCount's kinds.
    static constexpr int kStringKind = 1;
    static constexpr int kIntegerKind = 2;

    explicit TZulRegistryData(QObject* owner = nullptr);
    // Saves; a failure is not reported.
    ~TZulRegistryData() override;

    // For example "software\Zul\Velmor".
    QString KeyName() const { return FKeyName; }
    void SetKeyName(const QString& value) { FKeyName = value; }
    QStringList StringDataList() const { return FStringList; }
    // Lines with "=" are trimmed of surrounding blanks, lines without are dropped.
    void SetStringDataList(const QStringList& lines);
    QStringList IntegerDataList() const { return FIntegerList; }
    // As the string list; then every value that is not an integer becomes "0".
    void SetIntegerDataList(const QStringList& lines);

    // Reads every listed value; true when all were present. A missing value, or an integer
    // entry whose stored text is not an integer, is supplied by its event from the entry's
    // current value; it reaches the key only with the next SaveData. A text read empty removes
    // its entry. False without a key name or when the key cannot be opened.
    bool LoadData();
    // Writes every entry; false without a key name, when the key cannot be opened, when an
    // integer entry is not an integer (it is skipped), or when the changes cannot be stored.
    // Nothing is written while ReadError is set.
    bool SaveData();
    // Why the last LoadData could not read what the key holds (its file over its size, damaged
    // or not a file), naming where it is kept; empty when it could. The entries then keep their
    // defaults, and SaveData leaves the stored values as they are rather than replace them.
    QString ReadError() const { return readError_; }

    void SetStringData(const QString& name, const QString& value);
    void SetIntData(const QString& name, int value);
    QString GetStringData(const QString& name) const;
    // 0 for a missing entry or one that is not an integer.
    int GetIntData(const QString& name) const;
    int GetCount(int kind) const;
    // Removes the entry; with `fromRegistry`, also the stored value, when the key exists.
    void DeleteStringValue(const QString& name, bool fromRegistry);
    void DeleteIntegerValue(const QString& name, bool fromRegistry);

    TMissingIntegerValueEvent OnMissingIntegerValue;
    TMissingStringValueEvent OnMissingStringValue;

private:
    // SaveData; a failed commit's reason goes to `commitError` when given.
    bool save(QString* commitError);
    void deleteValue(QStringList& list, const QString& name, bool fromRegistry);
    // The key, created when missing; nothing without a key name or when it cannot be opened.
    std::unique_ptr<platform::SettingsKey> openKey() const;

    QString FKeyName;
    QStringList FStringList;
    QStringList FIntegerList;
    QString readError_;
};
