#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <utility>

namespace testing_support {

// A file the fixture script made.
inline QString fixture(const QString& name) {
    return QDir(qEnvironmentVariable("VELMOR_ZIP_FIXTURES")).filePath(name);
}

inline bool fixturesMade() {
    return QFile::exists(fixture("py_many.json"));
}

// The script notes when zip was missing and its archives could not be made.
inline bool haveZip() {
    return !QFile::exists(fixture("missing-tools.txt"));
}

// Runs a tool: its exit code and output, standard error joined unless `outputOnly`, under
// `locale` when one is given.
inline std::pair<int, QByteArray> run(const QString& program, const QStringList& arguments,
                                      bool outputOnly = false, const QString& locale = {}) {
    QProcess process;
    if (!outputOnly)
        process.setProcessChannelMode(QProcess::MergedChannels);
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", locale);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, {}};
    return {process.exitCode(), process.readAll()};
}

}  // namespace testing_support
