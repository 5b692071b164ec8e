#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "tests/zip/interop/InteropTools.h"

namespace testing_support {

inline bool haveZipTool() {
    return !QStandardPaths::findExecutable("zip").isEmpty() &&
           !QStandardPaths::findExecutable("unzip").isEmpty();
}

// Files that compress (text) and that do not (noise), large enough for several 64 KiB parts.
inline QStringList writeSpanSources(const QDir& dir) {
    QRandomGenerator random(45);
    QByteArray noise(150000, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random.bounded(256));
    QByteArray text;
    for (int line = 0; line < 12000; ++line)
        text += QByteArray::number(line * 7919) + " parts of a set\n";
    dir.mkpath("docs");
    const QList<std::pair<QString, QByteArray>> files = {
        {"noise.bin", noise}, {"docs/lines.txt", text}, {"small.txt", "eleven"}};
    QStringList names;
    for (const auto& [name, bytes] : files) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        names << name;
    }
    return names;
}

// `zip -s 64k` of the sources into `name` (".z01" ... and `name` itself); extra arguments
// before the archive's name.
inline bool makeZipSet(const QDir& dir, const QString& name, const QStringList& extra = {}) {
    const QStringList sources = writeSpanSources(dir);
    QStringList arguments = {"-q", "-s", "64k"};
    arguments << extra << dir.filePath(name);
    for (const QString& source : sources)
        arguments << source;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start("zip", arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// The parts of a `zip -s` set "<base>.z01" ... "<base>.zip" copied to numbered names
// "<base>001.zip" ..., all with the first part's time; the number of parts.
inline int copyToNumberedNames(const QDir& dir, const QString& base) {
    int parts = 0;
    while (QFile::exists(dir.filePath(base + QString::asprintf(".z%02d", parts + 1))))
        ++parts;
    ++parts;
    const QDateTime when = QFileInfo(dir.filePath(base + ".z01")).lastModified();
    for (int part = 1; part <= parts; ++part) {
        const QString from =
            part == parts ? base + ".zip" : base + QString::asprintf(".z%02d", part);
        const QString to = dir.filePath(base + QString::asprintf("%03d.zip", part));
        QFile::copy(dir.filePath(from), to);
        QFile file(to);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(when, QFileDevice::FileModificationTime);
    }
    return parts;
}

// `zip -s 0` joins a set with numbered extensions into one archive.
inline bool joinWithZip(const QString& set, const QString& joined) {
    return run("zip", {"-q", "-s", "0", set, "--out", joined}).first == 0;
}

}  // namespace testing_support
