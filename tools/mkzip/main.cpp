// mkzip [--password P] [--date YYYY-MM-DDThh:mm:ss] [--store] <archive> <entry>=<file> ...:
// writes an archive of those entries in argument order, the same bytes for the same inputs.

#include <QCoreApplication>
#include <cstdio>

#include "tools/mkzip/ArchiveMaker.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    mkzip::Options options;
    const QString wrong = mkzip::parseArguments(QCoreApplication::arguments().mid(1), options);
    if (!wrong.isEmpty()) {
        std::fprintf(stderr,
                     "mkzip: %s\nusage: mkzip [--password P] [--date YYYY-MM-DDThh:mm:ss] "
                     "[--store] <archive> <entry>=<file> ...\n",
                     qPrintable(wrong));
        return 2;
    }
    QString error;
    if (!mkzip::makeArchive(options, error)) {
        std::fprintf(stderr, "mkzip: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
