#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Optional translations of the zip component's texts: the resource "ZEResSTR" of type "RCDATA"
// holds language blocks (16-bit language id, block size and name length, the name, then a
// compressed image of string tables). The program carries none; tests bring their own.
namespace zip {

// The text of `id` in `data` (an expanded image of string tables); empty when it holds none.
QString LanguageZipStr(const QByteArray& data, int id);
// The string tables of the language selected last; empty when none is.
const QByteArray& currentZipLanguageData();

// Selects a language by name (" us"), by id ("1040", or "16" for any Italian) or "*" for the
// user's; returns the selected language's name, empty when none was found.
QString SetZipMsgLanguage(const QString& wanted);
// Index 0: the selected language (else "US: default", 1033); index n: the n-th block of the
// resource, "><" when there is none. `info` -1 gives the name, 0 the id as "0x0409", 0x1001 the
// language's English name and 0x4 its native name.
QString GetZipMsgLanguageInfo(int index, int info);
QString GetZipMsgLanguage();

// The user's language as a language id: 1033 unless the default locale is one of the few the
// component knows by number.
int userZipLanguageId();

struct ZipLanguageBlock {
    int id = 0;
    QByteArray name;
    QByteArray strings;  // expanded
};

// The language that a wanted id, or else a normalised name, selects from the resource bytes.
std::optional<ZipLanguageBlock> findZipLanguage(const QByteArray& resource, int wantedId,
                                                const QString& normalisedName);

}  // namespace zip
