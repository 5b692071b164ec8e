#pragma once

#include <QString>
#include <QtGlobal>

// Where the data modules take their captions and messages from: the program's translator, which
// lives above this library. Numbers are those of device/modules/TextNumbers.h.
class TextSource {
public:
    virtual ~TextSource() = default;

    // Text `number` of the current language; maxLen > 0 cuts it to its first maxLen characters.
    virtual QString GetString(qint32 number, qint32 maxLen) = 0;
    // The language library's name; empty while none is set.
    virtual QString DllName() const = 0;

protected:
    TextSource() = default;
    TextSource(const TextSource&) = default;
    TextSource& operator=(const TextSource&) = default;
};
