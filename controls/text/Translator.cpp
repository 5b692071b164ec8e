#include "controls/text/Translator.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <limits>

#include "controls/text/LanguageLibraryText.h"
#include "device/modules/TextNumbers.h"
#include "platform/files/RuntimeLibraryNames.h"
#include "platform/text/CodePages.h"
#include "platform/text/Windows1252Text.h"

namespace {

// The system's loaders fill buffers of these sizes, terminator included.
constexpr qsizetype kTextBufferSize = 2000;
constexpr qsizetype kNameBufferSize = 255;

constexpr std::array<qint32, 19> kFontCharsets{0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                                               162, 163, 177, 178, 186, 204, 222, 238, 255};

QString insertAtFirstPlaceholder(QString text, const QString& insert) {
    // Only the first placeholder is filled, and a %s inside the inserted text stays as it is.
    const qsizetype at = text.indexOf(QLatin1StringView("%s"));
    if (at >= 0)
        text.replace(at, 2, insert);
    return text;
}

}  // namespace

TTranslator::TTranslator(QObject* owner) : QObject(owner) {}

TTranslator::~TTranslator() = default;

void TTranslator::SetDllName(const QString& name) {
    if (name == dllName_)
        return;
    dllName_ = name;
    // With nothing loaded the name is only stored for the next load. Otherwise the old library
    // goes even if the new one cannot be read.
    if (isLoaded())
        LoadLanguageLibrary();
}

void TTranslator::SetUnicodeMode(bool unicode) {
    isUnicode_ = unicode;
}

bool TTranslator::LoadLanguageLibrary() {
    // Freed first, so that a failed load leaves no library and counts of 1 instead of the texts of
    // the previous file.
    FreeLanguageLibrary();
    std::optional<platform::LanguageFile> library = controls::loadLanguageLibrary(dllName_);
    if (library) {
        takeLibrary(std::move(*library));
        return true;
    }
    keepLanguageInRange();
    return false;
}

void TTranslator::UseStandInTexts(const platform::LanguageFile& texts) {
    takeLibrary(texts);
}

void TTranslator::takeLibrary(platform::LanguageFile library) {
    library_ = std::move(library);
    // A library that states no counts is taken to have one language and one string.
    maxLanguages_ = qint8(library_->maxLanguages.value_or(1));
    maxStrings_ = library_->maxStrings.value_or(1);
    keepLanguageInRange();
}

// With 3 languages, a current language of 5 becomes 2. The charset and code page are not read
// again here.
void TTranslator::keepLanguageInRange() {
    if (currentLanguage_ >= maxLanguages_)
        currentLanguage_ = maxLanguages_ - 1;
}

void TTranslator::FreeLanguageLibrary() {
    library_.reset();
    maxLanguages_ = 1;
    maxStrings_ = 1;
}

void TTranslator::SetLinguaCorrente(qint32 language) {
    if (language < 0 || language >= maxLanguages_)
        return;
    // Stored before the lookups below, which are to find the charset and code page of the new
    // language.
    currentLanguage_ = language;
    bool isNumber = false;
    const qint32 charset = GetString(texts::language::kCharset, 0).toInt(&isNumber);
    // A text that is not a number keeps the present charset, and SetCharset ignores a number that
    // is not in its table.
    SetCharset(isNumber ? charset : charset_);
    const qint32 codePage = GetString(texts::language::kCodePage, 0).toInt(&isNumber);
    SetCodePage(isNumber ? codePage : codePage_);
}

QString TTranslator::GetString(qint32 number, qint32 maxLen) {
    QString text = readResource(resourceId(number, currentLanguage_), kTextBufferSize, isUnicode_);
    if (text.isEmpty())
        text = DoMissingString(number);
    // Cut last, so that a text supplied by OnMissingString keeps to maxLen too.
    return controls::cutToMaxLen(text, maxLen);
}

QString TTranslator::GetString(qint32 number, const QString& defaultString, qint32 maxLen) {
    const QString text =
        readResource(resourceId(number, currentLanguage_), kTextBufferSize, isUnicode_);
    return controls::cutToMaxLen(text.isEmpty() ? defaultString : text, maxLen);
}

QString TTranslator::GetFirstString(qint32 language) {
    // Tested before the id is formed, because a language beyond the count could still give an id
    // that holds some text.
    if (language < 0 || language >= maxLanguages_)
        return DoMissingString(texts::language::kName);
    const QString name =
        readResource(resourceId(texts::language::kName, language), kNameBufferSize, isUnicode_);
    return name.isEmpty() ? DoMissingString(texts::language::kName) : name;
}

QString TTranslator::GetComposedString(qint32 number, const QString& insert, qint32 maxLen) {
    // The pattern is cut to maxLen before the insertion, so the result can be longer than maxLen.
    return insertAtFirstPlaceholder(GetString(number, maxLen), insert);
}

QString TTranslator::GetComposedString(qint32 number, const QString& defaultString,
                                       const QString& insert, qint32 maxLen) {
    return insertAtFirstPlaceholder(GetString(number, defaultString, maxLen), insert);
}

QByteArray TTranslator::GetStringCP(qint32 number, int* font) {
    if (font)
        *font = charset_;
    // Read wide whatever isUnicode_ says, so that characters outside Windows-1252 last until
    // toCodePage converts them.
    const QString text = readResource(resourceId(number, currentLanguage_), kNameBufferSize, true);
    if (text.isEmpty())
        return platform::encodeWindows1252(DoMissingString(number));
    return toCodePage(text);
}

QByteArray TTranslator::GetStringCP(qint32 number, const QByteArray& defaultString, int* font) {
    if (font)
        *font = charset_;
    const QString text = readResource(resourceId(number, currentLanguage_), kNameBufferSize, true);
    return text.isEmpty() ? defaultString : toCodePage(text);
}

QByteArray TTranslator::GetFirstStringCP(qint32 language, int* font) {
    if (font)
        *font = charset_;
    const QString name =
        language < 0 || language >= maxLanguages_
            ? QString()
            : readResource(resourceId(texts::language::kName, language), kNameBufferSize, true);
    if (name.isEmpty())
        return platform::encodeWindows1252(DoMissingString(texts::language::kName));
    return toCodePage(name);
}

bool TTranslator::SetString(qint32 number, const QString& text, qint32 language) {
    const bool wasLoaded = isLoaded();
    // A library loaded just for this call supplies the counts for the range test and is freed
    // again on every path.
    if (!wasLoaded && !LoadLanguageLibrary())
        return false;
    // A negative language passes, as it stands for the current one.
    if (number < 0 || number >= maxStrings_ || language >= maxLanguages_) {
        if (!wasLoaded)
            FreeLanguageLibrary();
        return false;
    }
    // The choice outlasts the call, along with the charset and code page it brings.
    if (language >= 0)
        SetLinguaCorrente(language);
    // Worked out before the library is freed, which sets maxStrings_ to 1. With 500 strings per
    // language, number 7 of language 2 has id 1007; afterwards it would come out as 9.
    const qint64 id = resourceId(number, currentLanguage_);
    // Unloaded while the file is rewritten, so that the reload takes the counts afresh.
    FreeLanguageLibrary();
    const bool written = rewriteResource(id, text);
    if (!wasLoaded)
        return written;
    const bool reloaded = LoadLanguageLibrary();
    return written && reloaded;
}

void TTranslator::SetCharset(qint32 charset) {
    if (std::find(kFontCharsets.begin(), kFontCharsets.end(), charset) != kFontCharsets.end())
        charset_ = charset;
}

void TTranslator::SetCodePage(qint32 codePage) {
    if (platform::isSupportedCodePage(codePage))
        codePage_ = codePage;
}

QString TTranslator::DoMissingString(qint32 number) {
    // Stays empty when no handler is set.
    QString text;
    if (OnMissingString)
        OnMissingString(*this, number, text);
    return text;
}

qint64 TTranslator::resourceId(qint32 number, qint32 language) const {
    // Widened before multiplying, so a large product does not wrap round to the id of another
    // text; the range tests on the id then reject it.
    return qint64(number) + qint64(language) * maxStrings_;
}

QString TTranslator::readResource(qint64 id, qsizetype limit, bool wide) const {
    if (!library_)
        return {};
    // One unit of the limit is left for the terminator: a limit of 2000 gives at most 1999 units.
    if (wide)
        return controls::libraryText(*library_, id, limit - 1);
    // Fetched whole because the narrow limit counts encoded bytes, not UTF-16 units. The round
    // trip also limits the text to what Windows-1252 can hold.
    const QString whole =
        controls::libraryText(*library_, id, std::numeric_limits<qsizetype>::max());
    return platform::decodeWindows1252(platform::encodeWindows1252(whole).left(limit - 1));
}

QByteArray TTranslator::toCodePage(const QString& text) const {
    return platform::encodeForCodePage(text, codePage_, kNameBufferSize);
}

// Works on the file as it is now, not on the copy loaded earlier, so that no other text changes.
bool TTranslator::rewriteResource(qint64 id, const QString& text) const {
    // Tested before the id is narrowed to 16 bits, or 65536 would overwrite text 0.
    if (id < 0 || id > controls::kLastResourceId)
        return false;
    const QString path = platform::runtimeFilePath(dllName_);
    platform::LanguageFileReadResult read = platform::readLanguageFile(path);
    if (!read.file)
        return false;
    // Replaces the text or adds it if the id had none.
    read.file->texts[quint16(id)] = text;
    const platform::FileWriteResult written = platform::writeLanguageFile(path, *read.file);
    if (!written)
        qWarning("%ls", qUtf16Printable(written.error));
    return written.ok;
}
