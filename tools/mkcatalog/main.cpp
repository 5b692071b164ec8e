// mkcatalog <source.ini> <target.clf>: writes a firmware catalogue from its readable source.

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "tools/mkcatalog/CatalogueMaker.h"

// Exits with 2 for a wrong number of arguments, 1 when reading or making the catalogue fails, and
// 0 on success. The expected count of 3 includes the program's own name.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: mkcatalog <source.ini> <target.clf>\n");
        return 2;
    }
    QFile source(arguments[1]);
    // Opened without text mode, so CR LF arrives unchanged; makeCatalogue removes the CR itself.
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkcatalog: %s: %s\n", qPrintable(arguments[1]),
                     qPrintable(source.errorString()));
        return 1;
    }
    QString error;
    if (!mkcatalog::makeCatalogue(source.readAll(), arguments[2], error)) {
        std::fprintf(stderr, "mkcatalog: %s: %s\n", qPrintable(arguments[1]), qPrintable(error));
        return 1;
    }
    return 0;
}
