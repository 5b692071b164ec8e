/*
 * Lays out the three files and reports a step that fails as a test failure without stopping, so
 * the list comes back complete either way.
 */
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace testing_support {

namespace {

void makeSparseFile(const QString& path, qint64 size) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_TRUE(file.resize(size)) << path.toStdString();
}

}  // namespace

std::vector<HostileFile> makeHostileFiles(const QString& folder, const QString& name, qint64 cap) {
    const auto pathOf = [&](const char* kind) {
        const QString sub = QDir(folder).filePath(QString::fromLatin1(kind));
        QDir().mkpath(sub);
        return QDir(sub).filePath(name);
    };
    std::vector<HostileFile> files{
        {"fifo", pathOf("fifo")}, {"huge", pathOf("huge")}, {"link", pathOf("link")}};
    // mkfifo refuses an existing path, so each folder and name pair works only once.
    EXPECT_EQ(mkfifo(QFile::encodeName(files[0].path).constData(), 0600), 0);
    // One byte past the cap: with a cap of 1000, a size of 1001 is the smallest that must be
    // refused.
    makeSparseFile(files[1].path, cap + 1);
    const QString target = pathOf("link-target");
    makeSparseFile(target, cap + 1);
    EXPECT_TRUE(QFile::link(target, files[2].path));
    return files;
}

}  // namespace testing_support
