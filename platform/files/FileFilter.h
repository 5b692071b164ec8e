#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Turns the program's "Description|*.a;*.b|..." filter into the filters of a Qt file dialog
// ("Description (*.a *.b)"), one per pair, in order. A description that already ends with its
// patterns in brackets is kept as it is.
QStringList qtFileFilters(const QString& filter);

}  // namespace platform
