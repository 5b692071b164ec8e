#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>

#include "tests/support/FileContent.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/zip/ZipBytes.h"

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
    std::map<QString, QByteArray> filesNow() const {
        std::map<QString, QByteArray> files;
        for (const QString& name : folder())
            files[name] = fileContent(path(name));
        return files;
    }

    QTemporaryDir trash;
    ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", trash.path().toStdString()};
    QTemporaryDir dir;
};

}  // namespace testing_support
