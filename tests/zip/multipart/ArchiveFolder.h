#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "tests/support/FileContent.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/SyntheticStub.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/ZipBytes.h"
#include "zip/component/TCustomZipArchiver.h"

namespace testing_support {

// A scratch folder for the archives, and a trash of the test's own for what a rewrite replaces.
class ArchiveFolderTest : public ::testing::Test {
public:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Sorted with case counting, not in QDir's own order, as the tests spell the lists out.
    QStringList folder() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    void write(const QString& name, const QByteArray& bytes) const {
        ASSERT_TRUE(zipbytes::writeFile(path(name), bytes));
    }
    void clear() const {
        for (const QString& name : folder())
            QFile::remove(path(name));
    }
    // `members` stored in a.zip, opened by `zip` to become prog.exe, with the stub beside it as
    // ZASFX.BIN and parts of at most `largest` bytes.
    void prepareProgramSet(zip::TCustomZipArchiver& zip,
                           const std::vector<zipbytes::Member>& members, qint64 largest) const {
        write("a.zip", zipbytes::storedArchive(members));
        write("ZASFX.BIN", syntheticStub());
        zip.SetSFXPath(path("ZASFX.BIN"));
        zip.SetZipFileName(path("a.zip"));
        zip.SetMaxVolumeSize(largest);
        zip.SetMinFreeVolumeSize(1024);
    }
    std::map<QString, QByteArray> filesNow() const {
        std::map<QString, QByteArray> files;
        for (const QString& name : folder())
            files[name] = fileContent(path(name));
        return files;
    }
    // The folder as filesNow() saw it, whatever a run left in it.
    void putBack(const std::map<QString, QByteArray>& files) const {
        clear();
        for (const auto& [name, bytes] : files)
            write(name, bytes);
    }

    QTemporaryDir trash;
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", trash.path().toStdString()};
    QTemporaryDir dir;
};

}  // namespace testing_support
