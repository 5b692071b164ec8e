// A rewrite on an account whose data folder is not there yet: the old archive goes to a trash
// made for it, or for good when none can be made, and nothing lands in the working folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/zip/operations/OperationFixture.h"
#include "zip/component/Worker.h"

namespace {

using namespace zip;
using testing_support::OperationTest;
using testing_support::SeamArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::storedArchive;

// Points the home and data folders at `home` and works in `work` while it lives.
class FreshAccount {
public:
    FreshAccount(const QString& home, const QString& dataHome, const QString& work)
        : home_(qgetenv("HOME")), data_(qgetenv("XDG_DATA_HOME")), work_(QDir::currentPath()) {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        QDir::setCurrent(work);
    }
    ~FreshAccount() {
        QDir::setCurrent(work_);
        qputenv("HOME", home_);
        qputenv("XDG_DATA_HOME", data_);
    }
    FreshAccount(const FreshAccount&) = delete;
    FreshAccount& operator=(const FreshAccount&) = delete;

private:
    QByteArray home_;
    QByteArray data_;
    QString work_;
};

QStringList everythingIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

struct FreshAccountRow {
    const char* name;
    const char* dataHome;  // below the home folder
    bool trashed;          // the old archive reaches the trash; else it is gone for good
};

using FreshAccountTrash = OperationTest;

TEST_F(FreshAccountTrash, ARewriteWritesNothingIntoTheWorkingFolder) {
    const FreshAccountRow rows[] = {
        {"data folder not made yet", ".local/share", true},
        {"data folder empty", "", true},
        {"data folder under a file", "file/share", false},
    };
    for (const FreshAccountRow& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        QTemporaryDir work;
        ASSERT_TRUE(
            testing_support::zipbytes::writeFile(home.filePath(QStringLiteral("file")), "x"));
        const QString dataHome = QDir::cleanPath(home.filePath(QString::fromLatin1(row.dataHome)));
        const std::vector<Member> three = {{"a.txt", "aa"}, {"b.txt", "bbb"}, {"c.bin", "c"}};
        {
            FreshAccount account(home.path(), dataHome, work.path());
            SeamArchiver zip;
            openArchive(zip, QStringLiteral("d.zip"), storedArchive(three));
            zip.SetHowToDelete(TZADeleteOpts::htdAllowUndo);
            zip.SetFSpecArgs({"b.txt"});
            // No other trash stands in for the home trash on its own device.
            QStringList lines;
            zip.SetTrace(true);
            zip.events.OnMessage = [&](TCustomZipArchiver*, int, const QString& text) {
                lines << text;
            };
            ASSERT_EQ(zip.Delete(), 0);
            EXPECT_EQ(namesOn(QStringLiteral("d.zip")), QStringList({"a.txt", "c.bin"}));
            EXPECT_EQ(lines.filter(QStringLiteral("Trace: Erase failed ")).size(),
                      row.trashed ? 0 : 1);
        }
        EXPECT_EQ(everythingIn(work.path()), QStringList());
        EXPECT_EQ(folder(), QStringList({"d.zip"}));
        EXPECT_EQ(everythingIn(dataHome + QStringLiteral("/Trash/files")).size(),
                  row.trashed ? 1 : 0);
        for (const QString& file : folder())
            QFile::remove(path(file));
    }
}

}  // namespace
