/*
 * Holds two lists of name=value lines, one of texts and one of integers, and moves them to and
 * from a settings key. The lists decide which entries exist: LoadData reads only names already
 * listed, so they have to be filled before it. Getters and setters work on the lists alone, and
 * SaveData or the destructor writes them out. A read error met by LoadData blocks saving until a
 * later load succeeds in reading.
 */
#include "device/files/settings/TZulRegistryData.h"

#include "device/files/ini/IniIntegerText.h"
#include "device/files/settings/NameValueLines.h"
#include "platform/files/SettingsKey.h"
#include "platform/system/ExitReport.h"

namespace {

// Cleans from the last line to the first, as the lists were always cleaned.
QStringList cleaned(QStringList lines) {
    // Going backwards, a removal shifts only lines that were already handled. Trimming touches the
    // ends of the line alone, so " a = 1 " becomes "a = 1" and its name is "a " with the blank.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].contains(u'='))
            lines[i] = lines[i].trimmed();
        else
            lines.removeAt(i);
    }
    return lines;
}

QStringList namesOf(const QStringList& lines) {
    QStringList names;
    names.reserve(lines.size());
    for (const QString& line : lines)
        names << nameValueLines::nameOf(line);
    return names;
}

}  // namespace

TZulRegistryData::TZulRegistryData(QObject* owner) : QObject(owner) {}

TZulRegistryData::~TZulRegistryData() {
    // The program is ending: no window is left to report to.
    QString unstored;
    save(&unstored);
    if (!unstored.isEmpty())
        platform::reportAtExit(unstored);
}

void TZulRegistryData::SetStringDataList(const QStringList& lines) {
    FStringList = cleaned(lines);
}

void TZulRegistryData::SetIntegerDataList(const QStringList& lines) {
    FIntegerList = cleaned(lines);
    for (QString& line : FIntegerList) {
        // "Port=abc" becomes "Port=0", so the list starts out with a number in every line and save
        // can write them all.
        if (!iniTextToInteger(nameValueLines::valueOf(line)))
            line = nameValueLines::nameOf(line) + QStringLiteral("=0");
    }
}

std::unique_ptr<platform::SettingsKey> TZulRegistryData::openKey() const {
    // Without a key name there is no store: loading and saving then return false and leave the
    // lists as they are.
    if (FKeyName.isEmpty())
        return nullptr;
    return platform::currentSettingsKeys().open(FKeyName, platform::KeyOpening::CreateIfMissing);
}

bool TZulRegistryData::LoadData() {
    const auto key = openKey();
    if (!key)
        return false;
    // Remembered for save, which refuses to write while it is set, so that values put in place of
    // unread ones do not replace what is stored.
    readError_ = key->readError();

    bool result = true;
    // A text read empty removes its entry, so the walk goes by name over the names listed at
    // the start: every entry is read, whatever the entries before it did.
    for (const QString& name : namesOf(FStringList)) {
        if (key->valueExists(name)) {
            SetStringData(name, key->readText(name));
            continue;
        }
        // The value already in the list is the default. The handler may put another in `value`,
        // and the result is false either way, since the entry was not stored.
        QString value = GetStringData(name);
        if (OnMissingStringValue)
            OnMissingStringValue(this, name, value);
        SetStringData(name, value);
        result = false;
    }
    for (const QString& name : namesOf(FIntegerList)) {
        // A stored text that is not an integer is as good as none: a damaged settings file must
        // not keep the program from starting.
        if (key->valueExists(name)) {
            if (const auto stored = iniTextToInteger(key->readText(name))) {
                // Number text is never empty, so unlike the texts above an integer entry is not
                // removed by being set.
                SetIntData(name, *stored);
                continue;
            }
        }
        int value = GetIntData(name);
        if (OnMissingIntegerValue)
            OnMissingIntegerValue(this, name, value);
        SetIntData(name, value);
        result = false;
    }
    return result;
}

bool TZulRegistryData::SaveData() {
    return save(nullptr);
}

bool TZulRegistryData::save(QString* commitError) {
    // This refusal and the missing key below leave `commitError` untouched, so the destructor
    // reports only a commit that failed.
    if (!readError_.isEmpty())
        return false;
    const auto key = openKey();
    if (!key)
        return false;

    bool result = true;
    // Entries are written but none is deleted here: a name dropped from the list is removed from
    // the store through deleteValue.
    for (const QString& line : FStringList)
        key->writeText(nameValueLines::nameOf(line), nameValueLines::valueOf(line));
    for (const QString& line : FIntegerList) {
        // A line without a readable integer is skipped and turns the result false, while the
        // remaining entries are still written and committed.
        if (const auto value = iniTextToInteger(nameValueLines::valueOf(line)))
            key->writeInteger(nameValueLines::nameOf(line), *value);
        else
            result = false;
    }
    const bool committed = key->commit();
    if (!committed && commitError)
        *commitError = key->errorString();
    return committed && result;
}

void TZulRegistryData::SetStringData(const QString& name, const QString& value) {
    // An empty value removes a listed entry, and later loads and saves then pass over that name.
    nameValueLines::setValue(FStringList, name, value);
}

void TZulRegistryData::SetIntData(const QString& name, int value) {
    nameValueLines::setValue(FIntegerList, name, QString::number(value));
}

QString TZulRegistryData::GetStringData(const QString& name) const {
    return nameValueLines::value(FStringList, name);
}

int TZulRegistryData::GetIntData(const QString& name) const {
    // A missing entry gives empty text, which is no integer, so it reads as 0 just like a stored
    // zero.
    return iniTextToInteger(nameValueLines::value(FIntegerList, name)).value_or(0);
}

int TZulRegistryData::GetCount(int kind) const {
    if (kind == kStringKind)
        return int(FStringList.size());
    if (kind == kIntegerKind)
        return int(FIntegerList.size());
    return 0;
}

void TZulRegistryData::DeleteStringValue(const QString& name, bool fromRegistry) {
    deleteValue(FStringList, name, fromRegistry);
}

void TZulRegistryData::DeleteIntegerValue(const QString& name, bool fromRegistry) {
    deleteValue(FIntegerList, name, fromRegistry);
}

void TZulRegistryData::deleteValue(QStringList& list, const QString& name, bool fromRegistry) {
    // The list loses the entry whether or not the store is to be changed as well.
    nameValueLines::remove(list, name);
    if (!fromRegistry || FKeyName.isEmpty())
        return;
    // ExistingOnly keeps a deletion from creating the key. The change is committed at once and
    // does not wait for SaveData.
    if (const auto key =
            platform::currentSettingsKeys().open(FKeyName, platform::KeyOpening::ExistingOnly)) {
        key->deleteValue(name);
        key->commit();
    }
}
