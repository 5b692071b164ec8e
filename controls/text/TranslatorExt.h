#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "controls/text/JsonTextTable.h"
#include "controls/text/TextIniFile.h"
#include "platform/text/LanguageFile.h"

class QAction;
class QMenu;
class TTranslatorExt;

// Where a TTranslatorExt takes its texts from.
enum TTranslatorExtType {
    TranslatorTypeDll,           // the language library named by DllName
    TranslatorTypeIniResource,   // never supported: loads fail, lookups give their defaults
    TranslatorTypeIniFile,       // the ini file named by FileName, by section and key
    TranslatorTypeJsonResource,  // the program's JSON text resource named by ResName
    TranslatorTypeJsonFile,      // never supported: loads raise "not supported"
};

// One language of the table given with a JSON load, in language order.
struct t_LanguageCode {
    QString code;         // the key of the language's texts, such as "eng" or "ita"
    bool enabled = true;  // whether the language's menu item can be chosen
};

// Kept for the component's users; no lookup calls it.
using TExtMissingStringEvent =
    std::function<void(TTranslatorExt& sender, qint32 stringId, QString& defaultString)>;

using TLanguageMenuHandler = std::function<void(QAction& item)>;

// The library's second translator: texts by number in the current language, from the language
// library, a JSON text resource with fall-back languages, or an ini file of texts by section and
// key, as TranslatorType chooses. It also builds language menus from its language table.
//
// Every load first drops what was loaded and sets MaxLanguages, MaxStrings and CurrentLanguage
// to 0; lookups follow TranslatorType as it is when they are made.
class TTranslatorExt : public QObject {
    Q_OBJECT

public:
    explicit TTranslatorExt(QObject* owner = nullptr);
    ~TTranslatorExt() override;

    qint32 Tag() const { return tag_; }
    void SetTag(qint32 tag) { tag_ = tag; }

    // The names take effect at the next load.
    TTranslatorExtType TranslatorType() const { return translatorType_; }
    void SetTranslatorType(TTranslatorExtType type) { translatorType_ = type; }
    QString DllName() const { return dllName_; }
    void SetDllName(const QString& name) { dllName_ = name; }
    QString ResName() const { return resName_; }
    void SetResName(const QString& name) { resName_ = name; }
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    // Read when FileName lacks a key; a name without a folder lies in the data folder.
    QString FallbackFileName() const { return fallbackFileName_; }
    void SetFallbackFileName(const QString& name) { fallbackFileName_ = name; }

    TExtMissingStringEvent OnMissingString;

    // Stored unchecked: outside 0 to MaxLanguages - 1 every lookup gives its default.
    qint32 CurrentLanguage() const { return currentLanguage_; }
    void SetCurrentLanguage(qint32 language) { currentLanguage_ = language; }
    qint8 MaxLanguages() const { return maxLanguages_; }
    qint32 MaxStrings() const { return maxStrings_; }

    // Loads the library or the ini file. A JSON source needs its language table and raises
    // std::runtime_error here.
    bool LoadLanguageLibrary();
    // A JSON resource keeps a copy of `languageCodes` as its languages; the library and the ini
    // file load as without a table and leave the table of an earlier JSON load in place. More
    // than 127 languages are refused. The JSON file source raises std::runtime_error.
    bool LoadLanguageLibrary(std::span<const t_LanguageCode> languageCodes);

    // A JSON text replaces the default even when empty; the library keeps it on a miss, the ini
    // sources always. maxLen > 0 cuts the result, never splitting a surrogate pair.
    QString GetString(qint32 number, const QString& defaultString, qint32 maxLen);
    QString GetString(qint32 number, qint32 maxLen);
    // The ini file source only; a key missing there is read from the fall-back file.
    QString GetString(const QString& section, const QString& key);
    // A language's name, as its menu item shows it.
    QString GetFirstString(qint32 language);

    // One checkable item per language in one exclusive group, none checked; each item's data is
    // its language.
    std::unique_ptr<QMenu> CreatePopupMenu(const TLanguageMenuHandler& handler);
    void AddSubMenuItems(const TLanguageMenuHandler& handler, QMenu& parent);

private:
    void _reset_lang();
    bool _process_json_text();
    QString _json_get_string(qint64 number, const QString& code) const;
    QString _getStringFromIni(const QString& section, const QString& key) const;

    bool loadWithoutTable();
    bool isJsonSource() const;
    const t_LanguageCode* languageEntry(qint32 language) const;
    QString codeOf(qint32 language) const;
    void addLanguageItems(QMenu& menu, const QString& namePrefix,
                          const TLanguageMenuHandler& handler);

    qint32 tag_ = 0;
    TTranslatorExtType translatorType_ = TranslatorTypeDll;
    QString dllName_;
    QString resName_;
    QString fileName_;
    QString fallbackFileName_;
    qint32 currentLanguage_ = 0;
    qint8 maxLanguages_ = 0;
    qint32 maxStrings_ = 0;
    // A copy, so that the caller's table may go; it outlives every reset.
    std::vector<t_LanguageCode> languageCodes_;
    std::optional<platform::LanguageFile> library_;
    std::unique_ptr<TextIniFile> iniFile_;
    std::unique_ptr<JsonTextTable> textArray_;
};
