/*
 * Splits the filter at each bar and reads the parts as description and pattern pairs; a last part
 * without a partner is ignored.
 */
#include "platform/files/FileFilter.h"

namespace platform {

QStringList qtFileFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        // An empty description leaves these bracketed patterns as the whole filter.
        const QString bracketed = u'(' + patterns + u')';
        if (description.endsWith(bracketed))
            result << description;
        else
            result << (description.isEmpty() ? bracketed : description + u' ' + bracketed);
    }
    return result;
}

}  // namespace platform
