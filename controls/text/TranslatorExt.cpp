/*
 * Serves texts, language names and language menus from whichever source translatorType_ selects
 * when a call is made. A load first clears the old state, then fills one of library_, iniFile_ or
 * textArray_. The library and JSON loads also set maxLanguages_, which bounds lookups by number
 * and the menu loop, so those need a load first. An ini load leaves it at 0, and its texts are
 * reached by section and key alone.
 */
#include "controls/text/TranslatorExt.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <stdexcept>

#include "controls/text/LanguageLibraryText.h"
#include "device/modules/TextNumbers.h"
#include "platform/files/Folders.h"

namespace {

// The most units the system's string loader gives, its buffers' terminators aside.
constexpr qsizetype kTextUnits = 1999;
// The shorter limit for a language name read from the library by GetFirstString.
constexpr qsizetype kNameUnits = 254;

// Passed as the ini default, so that a missing key is told from an empty value.
const QString kMissingMarker = QStringLiteral("__|_*__!?---");

// The program's RT_RCDATA resources, whose names were matched without regard to case.
constexpr QLatin1StringView kResourceFolder(":/rcdata/");

}  // namespace

TTranslatorExt::TTranslatorExt(QObject* owner) : QObject(owner) {
    _reset_lang();
}

TTranslatorExt::~TTranslatorExt() {
    _reset_lang();
}

// Drops all three sources, because translatorType_ may have changed since the last load. With
// maxLanguages_ at 0, lookups by number turn every language away until a load sets a count. The
// names, the type and languageCodes_ stay.
void TTranslatorExt::_reset_lang() {
    library_.reset();
    iniFile_.reset();
    textArray_.reset();
    maxLanguages_ = 0;
    maxStrings_ = 0;
    currentLanguage_ = 0;
}

bool TTranslatorExt::LoadLanguageLibrary() {
    // The reset comes before the type is looked at, so a load that fails or throws has already
    // given up the former texts.
    _reset_lang();
    return loadWithoutTable();
}

bool TTranslatorExt::LoadLanguageLibrary(std::span<const t_LanguageCode> languageCodes) {
    _reset_lang();
    switch (translatorType_) {
        case TranslatorTypeJsonResource:
            // The count is kept in 8 bits.
            if (languageCodes.size() > std::size_t(platform::LanguageFile::kMaxLanguagesLimit))
                return false;
            languageCodes_.assign(languageCodes.begin(), languageCodes.end());
            // The check above keeps this cast in range: 127 entries fit, while 128 would wrap to
            // -128.
            maxLanguages_ = qint8(languageCodes.size());
            return _process_json_text();
        case TranslatorTypeJsonFile:
            throw std::runtime_error("not supported");
        default:
            return loadWithoutTable();
    }
}

bool TTranslatorExt::loadWithoutTable() {
    switch (translatorType_) {
        case TranslatorTypeDll:
            library_ = controls::loadLanguageLibrary(dllName_);
            if (library_) {
                // A count the file lacks is an export the library lacks.
                maxLanguages_ = qint8(library_->maxLanguages.value_or(0));
                maxStrings_ = library_->maxStrings.value_or(0);
            }
            // A library that opened without one of its counts fails the load. library_ stays set,
            // but the count left at 0 makes GetString return its default and GetFirstString an
            // empty name.
            return maxLanguages_ > 0 && maxStrings_ > 0;
        case TranslatorTypeIniFile:
            iniFile_ = std::make_unique<TextIniFile>(fileName_);
            return true;
        case TranslatorTypeJsonResource:
        case TranslatorTypeJsonFile:
            throw std::runtime_error(
                "you must specify the LanguageCodes and the AvailableLanguages");
        case TranslatorTypeIniResource:
            break;
    }
    return false;
}

bool TTranslatorExt::_process_json_text() {
    if (resName_.isEmpty() || resName_.contains(u'/'))
        return false;
    // Qt resource paths are case-sensitive, so the stored names must be in capitals: "texts" opens
    // ":/rcdata/TEXTS".
    QFile resource(kResourceFolder + resName_.toUpper());
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    textArray_ = JsonTextTable::parse(resource.readAll());
    return textArray_ != nullptr;
}

QString TTranslatorExt::_json_get_string(qint64 number, const QString& code) const {
    return textArray_ ? textArray_->text(number, code) : QString();
}

QString TTranslatorExt::_getStringFromIni(const QString& section, const QString& key) const {
    if (!iniFile_)
        return {};
    // A key present with an empty value returns that empty text here; the marker coming back is
    // what sends the search on to the fall-back file.
    const QString text = iniFile_->ReadString(section, key, kMissingMarker);
    if (text != kMissingMarker)
        return text;
    if (fallbackFileName_.isEmpty() || fallbackFileName_ == fileName_ ||
        !QFileInfo(platform::dataFilePath(fallbackFileName_)).isFile())
        return {};
    // This reader lives for one call, so a changed FallbackFileName counts at the next missing key
    // without a new load.
    return TextIniFile(fallbackFileName_).ReadString(section, key, QString());
}

QString TTranslatorExt::GetString(qint32 number, const QString& defaultString, qint32 maxLen) {
    if (currentLanguage_ < 0 || currentLanguage_ >= maxLanguages_)
        return defaultString;
    QString result = defaultString;
    if (translatorType_ == TranslatorTypeDll) {
        if (maxStrings_ == 0)
            return defaultString;
        // Widened before the multiplication, so that a large product cannot overflow 32 bits. With
        // 500 strings per language, text 7 of language 2 has id 2 * 500 + 7 = 1007. The number
        // must stay below maxStrings_, or the id falls among the next language's texts.
        const qint64 id = qint64(currentLanguage_) * maxStrings_ + number;
        const QString text =
            library_ ? controls::libraryText(*library_, id, kTextUnits) : QString();
        // An empty library text counts as a miss and leaves the default standing.
        if (!text.isEmpty())
            result = text;
    } else if (isJsonSource()) {
        result = _json_get_string(number, codeOf(currentLanguage_));
    }
    return controls::cutToMaxLen(result, maxLen);
}

QString TTranslatorExt::GetString(qint32 number, qint32 maxLen) {
    return GetString(number, QString(), maxLen);
}

// Neither currentLanguage_ nor maxLanguages_ plays a part here, as an ini load leaves both at 0. A
// key found in neither file gives an empty text.
QString TTranslatorExt::GetString(const QString& section, const QString& key) {
    if (translatorType_ != TranslatorTypeIniFile)
        return {};
    return _getStringFromIni(section, key);
}

QString TTranslatorExt::GetFirstString(qint32 language) {
    if (language < 0 || language >= maxLanguages_)
        return {};
    if (translatorType_ == TranslatorTypeDll) {
        if (maxStrings_ == 0 || !library_)
            return {};
        // Text 0 opens each language's block of maxStrings_ ids, so with 500 strings the name of
        // language 2 is id 1000.
        return controls::libraryText(*library_, qint64(language) * maxStrings_, kNameUnits);
    }
    if (isJsonSource())
        return _json_get_string(texts::language::kName, codeOf(language));
    return {};
}

std::unique_ptr<QMenu> TTranslatorExt::CreatePopupMenu(const TLanguageMenuHandler& handler) {
    auto menu = std::make_unique<QMenu>();
    addLanguageItems(*menu, QStringLiteral("LangPopupMenuItem"), handler);
    return menu;
}

void TTranslatorExt::AddSubMenuItems(const TLanguageMenuHandler& handler, QMenu& parent) {
    addLanguageItems(parent, QStringLiteral("LangSubMenuItem"), handler);
}

void TTranslatorExt::addLanguageItems(QMenu& menu, const QString& namePrefix,
                                      const TLanguageMenuHandler& handler) {
    // The menu is parent of the group and the items, so they go when it does. Each call makes a
    // group of its own: filling the same menu twice adds a second set that is exclusive only
    // within itself.
    auto* group = new QActionGroup(&menu);
    group->setExclusive(true);
    for (qint32 language = 0; language < maxLanguages_; ++language) {
        auto* item = new QAction(GetFirstString(language), &menu);
        item->setObjectName(namePrefix + QString::number(language));
        item->setCheckable(true);
        item->setData(language);
        group->addAction(item);
        const t_LanguageCode* entry = languageEntry(language);
        // The table of an earlier JSON load still decides this after a later library load;
        // languages beyond it stay enabled.
        item->setEnabled(!entry || entry->enabled);
        // The lambda holds its own copy of the handler, so the caller's may go. Having the item as
        // context ends the connection with the item.
        if (handler)
            connect(item, &QAction::triggered, item, [handler, item] { handler(*item); });
        menu.addAction(item);
    }
}

bool TTranslatorExt::isJsonSource() const {
    return translatorType_ == TranslatorTypeJsonResource ||
           translatorType_ == TranslatorTypeJsonFile;
}

// A language beyond the table, or without one, has no entry: its item is enabled and it has no
// code.
const t_LanguageCode* TTranslatorExt::languageEntry(qint32 language) const {
    if (language < 0 || std::size_t(language) >= languageCodes_.size())
        return nullptr;
    // Points into languageCodes_, so it must not be kept across a JSON load, which refills the
    // vector.
    return &languageCodes_[std::size_t(language)];
}

QString TTranslatorExt::codeOf(qint32 language) const {
    const t_LanguageCode* entry = languageEntry(language);
    return entry ? entry->code : QString();
}
