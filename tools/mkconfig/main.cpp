// mkconfig <changes.ini> <target.tap>: writes a configuration file of every parameter, with the
// defaults except the keys that the plain ini changes, for any installation to load.

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "tools/mkconfig/ConfigurationMaker.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: mkconfig <changes.ini> <target.tap>\n");
        return 2;
    }
    QFile changes(arguments[1]);
    if (!changes.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkconfig: %s: %s\n", qPrintable(arguments[1]),
                     qPrintable(changes.errorString()));
        return 1;
    }
    QString error;
    if (!mkconfig::makeConfiguration(changes.readAll(), arguments[2], error)) {
        std::fprintf(stderr, "mkconfig: %s: %s\n", qPrintable(arguments[2]), qPrintable(error));
        return 1;
    }
    return 0;
}
