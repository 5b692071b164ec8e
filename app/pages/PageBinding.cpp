/*
 * Aborts through qFatal, so entryFor never goes on to dereference a null entry.
 */
#include "app/pages/PageBinding.h"

#include <QtGlobal>

namespace app::pages {

void failBinding(const QWidget& control, QStringView entry) {
    qFatal("%s is bound to %s, which its module has not of that kind",
           qPrintable(control.objectName()), qPrintable(entry.toString()));
}

}  // namespace app::pages
