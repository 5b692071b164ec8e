#pragma once

#include <QStringView>

// `text` without the blanks around it, as ini text counts them: tabs and the other control
// characters go with the spaces, so that stray bytes around a line never become part of a name or
// a value.
inline QStringView withoutIniBlanks(QStringView text) {
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    return text;
}
