#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace testing_support {

std::vector<HostileFile> makeHostileFiles(const QString& folder, const QString& name, qint64 cap) {
    const auto pathOf = [&](const char* kind) {
        const QString sub = QDir(folder).filePath(QString::fromLatin1(kind));
        QDir().mkpath(sub);
        return QDir(sub).filePath(name);
    };
    std::vector<HostileFile> files{
        {"fifo", pathOf("fifo")}, {"zero", pathOf("zero")}, {"huge", pathOf("huge")}};
    EXPECT_EQ(mkfifo(QFile::encodeName(files[0].path).constData(), 0600), 0);
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), files[1].path));
    QFile huge(files[2].path);
    EXPECT_TRUE(huge.open(QIODevice::WriteOnly));
    EXPECT_TRUE(huge.resize(cap + 1));
    return files;
}

}  // namespace testing_support
