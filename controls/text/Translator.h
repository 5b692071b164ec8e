#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "device/modules/TextSource.h"
#include "platform/text/LanguageFile.h"

class TTranslator;

// Supplies the text of a number that the language library lacks; whatever the handler leaves in
// `defaultString` (empty on entry) becomes the text.
using TMissingStringEvent =
    std::function<void(TTranslator& sender, qint32 stringId, QString& defaultString)>;

// Every caption and message of the program, fetched by number in the current language from the
// language library. Text n of language L is the library's text n + L * MaxStrings.
class TTranslator : public QObject, public TextSource {
    Q_OBJECT

public:
    explicit TTranslator(QObject* owner = nullptr);
    ~TTranslator() override;

    qint32 Tag() const { return tag_; }
    void SetTag(qint32 tag) { tag_ = tag; }

    QString DllName() const override { return dllName_; }
    // A new name (compared exactly) reloads at once while a library is loaded; otherwise it waits
    // for the next LoadLanguageLibrary.
    void SetDllName(const QString& name);

    bool IsUnicode() const { return isUnicode_; }
    // False reads every text through the 8-bit code page 1252.
    void SetUnicodeMode(bool unicode);

    TMissingStringEvent OnMissingString;

    qint32 CurrentLanguage() const { return currentLanguage_; }
    qint8 MaxLanguages() const { return maxLanguages_; }
    qint32 MaxStrings() const { return maxStrings_; }
    qint32 CodePage() const { return codePage_; }
    qint32 Charset() const { return charset_; }

    // Frees the library, then loads the one DllName names; a file that is no language library
    // loads nothing and is reported in the log. The current language is kept within the
    // library's languages.
    bool LoadLanguageLibrary();
    void FreeLanguageLibrary();
    // Takes `texts` as the loaded library, in place of a library file that cannot be read. The
    // name stays, so a later LoadLanguageLibrary tries the file again.
    void UseStandInTexts(const platform::LanguageFile& texts);

    // Ignored outside 0 to MaxLanguages - 1. Takes the new language's charset and code page from
    // its texts 1 and 2 when they are numbers the system accepts.
    void SetLinguaCorrente(qint32 language);

    // maxLen > 0 cuts the text, or its default, to its first maxLen characters.
    QString GetString(qint32 number, qint32 maxLen) override;
    // A miss gives `defaultString` and fires no event.
    QString GetString(qint32 number, const QString& defaultString, qint32 maxLen);
    // The language's name: its text 0.
    QString GetFirstString(qint32 language);
    // The text with its first "%s" replaced by `insert`; the cut to maxLen comes before the
    // insertion, so the result may be longer.
    QString GetComposedString(qint32 number, const QString& insert, qint32 maxLen);
    QString GetComposedString(qint32 number, const QString& defaultString, const QString& insert,
                              qint32 maxLen);

    // The text converted to CodePage, at most 255 bytes; `font`, when given, receives Charset.
    QByteArray GetStringCP(qint32 number, int* font);
    QByteArray GetStringCP(qint32 number, const QByteArray& defaultString, int* font);
    // A language's name in the current language's code page.
    QByteArray GetFirstStringCP(qint32 language, int* font);

    // Rewrites text `number` of `language` (below 0: the current one, otherwise selected for
    // good) in the library file. Only that text changes; a failed write leaves the file as it was
    // and the library as loaded as before.
    bool SetString(qint32 number, const QString& text, qint32 language);

    // Accepted only when the value is one of the system's font charsets.
    void SetCharset(qint32 charset);
    // Accepted only for a code page the system can convert to.
    void SetCodePage(qint32 codePage);

    // What OnMissingString supplies for `number`, or an empty text without a handler.
    QString DoMissingString(qint32 number);

private:
    bool isLoaded() const { return library_.has_value(); }
    void takeLibrary(platform::LanguageFile library);
    void keepLanguageInRange();
    qint64 resourceId(qint32 number, qint32 language) const;
    // The stored text of `id`, cut to `limit` - 1 units as the system's loaders do; empty on a
    // miss. `wide` false takes the 8-bit path.
    QString readResource(qint64 id, qsizetype limit, bool wide) const;
    QByteArray toCodePage(const QString& text) const;
    bool rewriteResource(qint64 id, const QString& text) const;

    qint32 tag_ = 0;
    QString dllName_;
    bool isUnicode_ = true;
    qint32 currentLanguage_ = 0;
    qint8 maxLanguages_ = 1;
    qint32 maxStrings_ = 1;
    qint32 codePage_ = 1252;
    qint32 charset_ = 1;
    std::optional<platform::LanguageFile> library_;
};
