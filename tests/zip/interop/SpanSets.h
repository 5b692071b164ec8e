#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempDataFolder.h"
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

// `zip` of the sources into `name`, `options` before the archive's name.
inline bool zipSpanSources(const QDir& dir, const QString& name, const QStringList& options = {}) {
    const QStringList sources = writeSpanSources(dir);
    QStringList arguments = {"-q"};
    arguments << options << dir.filePath(name) << sources;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start("zip", arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// `zip -s 64k` of the sources into `name` (".z01" ... and `name` itself); extra arguments
// before the archive's name.
inline bool makeZipSet(const QDir& dir, const QString& name, const QStringList& extra = {}) {
    return zipSpanSources(dir, name, QStringList{"-s", "64k"} << extra);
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

// The parts of the set named `name` ("x.zip" with "x.z01" ..., or "x001.zip" ...), in order.
inline QStringList partsOf(const QString& name) {
    const QFileInfo info(name);
    const QDir dir = info.dir();
    const QString base = info.completeBaseName();
    QStringList parts;
    for (int part = 1; QFile::exists(dir.filePath(base + QString::asprintf(".z%02d", part)));
         ++part)
        parts << dir.filePath(base + QString::asprintf(".z%02d", part));
    if (!parts.isEmpty() || QFile::exists(name))
        return parts << name;
    for (const QString& part : dir.entryList({base + "???.zip"}, QDir::Files, QDir::Name))
        parts << dir.filePath(part);
    return parts;
}

// Joins a set into one archive on its own: the parts one after the other, every offset made
// absolute, the Zip64 end records written again for one part. `zip -s 0` cannot serve, as it
// breaks entries that go on into the next part.
inline bool joinSet(const QString& set, const QString& joined) {
    static const char* const kJoin = R"(
import sys, struct
parts, out = sys.argv[1:-1], sys.argv[-1]
data = [open(p, "rb").read() for p in parts]
starts, at = [], 0
for d in data:
    starts.append(at); at += len(d)
whole = b"".join(data)
last = data[-1]
e = last.rfind(b"PK\x05\x06")
_, disk, cddisk, _, total, cdsize, cdoff, clen = struct.unpack("<IHHHHIIH", last[e:e + 22])
zip64 = total == 0xFFFF or cdsize == 0xFFFFFFFF or cdoff == 0xFFFFFFFF
if zip64:
    at = starts[-1] + e - 20
    _, z64disk, z64off, _ = struct.unpack("<IIQI", whole[at:at + 20])
    at = starts[z64disk] + z64off
    cddisk, _, total, cdsize, cdoff = struct.unpack("<IQQQQ", whole[at + 20:at + 56])
pos = starts[cddisk] + cdoff
shift = 4 if whole[:4] == b"PK\x07\x08" else 0
cd = []
for _ in range(total):
    head = bytearray(whole[pos:pos + 46])
    n, m, k = struct.unpack("<HHH", head[28:34])
    start, = struct.unpack("<H", head[34:36])
    rel, = struct.unpack("<I", head[42:46])
    struct.pack_into("<H", head, 34, 0)
    struct.pack_into("<I", head, 42, starts[start] + rel - shift)
    cd.append(bytes(head) + whole[pos + 46:pos + 46 + n + m + k])
    pos += 46 + n + m + k
cd = b"".join(cd)
body = whole[shift:starts[cddisk] + cdoff]
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, min(total, 0xFFFF), min(total, 0xFFFF),
                  len(cd), len(body), clen)
if zip64:
    end = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, total, total, len(cd),
                      len(body)) + struct.pack("<IIQI", 0x07064B50, 0, len(body) + len(cd), 1) + end
open(out, "wb").write(body + cd + end + last[e + 22:e + 22 + clen])
)";
    return run("python3", QStringList{"-c", kJoin} << partsOf(set) << joined).first == 0;
}

// A test that checks its sets with zip and unzip, skipped without them, and with a trash of its
// own for the parts a rewrite replaces.
class ZipToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveZipTool())
            GTEST_SKIP() << "zip is not installed";
        dataHome_.emplace("XDG_DATA_HOME", trash_.path().toStdString());
    }

    QTemporaryDir trash_;
    std::optional<ScopedEnvironmentVariable> dataHome_;
};

// A set changed through the real engine, which the component finds in a data folder of the
// test's own.
class EngineSetTest : public ZipToolsTest {
protected:
    void SetUp() override {
        ZipToolsTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(data_.addBuiltZipEngine());
    }

    TempDataFolder data_;
};

}  // namespace testing_support
