/*
 * Writes the failure with its newlines turned into spaces, then flushes the stream.
 */
#include "platform/system/ExitReport.h"

#include <cstdio>

namespace platform {

void reportAtExit(const QString& failure) {
    QString line = failure;
    line.replace(u'\n', u' ');
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    std::fflush(stderr);
}

}  // namespace platform
