// Under htdAllowUndo a file the component replaces goes to the trash as itself: under its own
// name and with the path it had, so that a file manager shows it and restores it where it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "tests/zip/operations/OperationFixture.h"

namespace {

using namespace zip;
using testing_support::OperationTest;
using testing_support::readAll;
using testing_support::SeamArchiver;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::noise;
using testing_support::zipbytes::storedArchive;
using testing_support::zipbytes::writeFile;

// Looks into the trash as the freedesktop layout arranges it below XDG_DATA_HOME: the file itself
// in Trash/files and its origin in Trash/info, under the same name plus ".trashinfo".
class UndoTrash : public OperationTest {
protected:
    QString trashed(const QString& name) const {
        return trash.filePath(QStringLiteral("Trash/files/") + name);
    }
    // Sorted by name because the tests compare with literal lists; "plain.2.zip" comes before
    // "plain.zip" since '2' sorts below 'z'. A trash folder that doesn't exist gives an empty
    // list.
    QStringList trashedNames() const {
        return QDir(trash.filePath(QStringLiteral("Trash/files")))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The original path the info file of `name` names.
    QString restoredTo(const QString& name) const {
        const QByteArray info =
            readAll(trash.filePath(QStringLiteral("Trash/info/") + name + ".trashinfo"));
        // The path is stored percent-encoded, so it is decoded after the five characters of
        // "Path=" are cut off. Without an info file or such a line the result is empty, which
        // matches no expected path.
        for (const QByteArray& line : info.split('\n'))
            if (line.startsWith("Path="))
                return QUrl::fromPercentEncoding(line.mid(5));
        return {};
    }
};

TEST_F(UndoTrash, EachRewriteSendsTheOldArchiveUnderItsOwnName) {
    const std::vector<Member> three = {{"a.txt", "aa"}, {"b.txt", "bbb"}, {"c.bin", "c"}};
    SeamArchiver zip;
    zip.SetHowToDelete(TZADeleteOpts::htdAllowUndo);
    openArchive(zip, QStringLiteral("plain.zip"), storedArchive(three));
    // Each state has to be read before the Delete that replaces it, as these bytes are later
    // compared with the trashed copies.
    const QByteArray first = readAll(path("plain.zip"));
    zip.SetFSpecArgs({"b.txt"});
    ASSERT_EQ(zip.Delete(), 0);
    const QByteArray second = readAll(path("plain.zip"));
    zip.SetFSpecArgs({"c.bin"});
    ASSERT_EQ(zip.Delete(), 0);

    // The first Delete trashes the three-member archive as plain.zip. The second finds that name
    // taken in the trash, so the two-member archive becomes plain.2.zip.
    EXPECT_EQ(trashedNames(), QStringList({"plain.2.zip", "plain.zip"}));
    EXPECT_EQ(readAll(trashed(QStringLiteral("plain.zip"))), first);
    EXPECT_EQ(readAll(trashed(QStringLiteral("plain.2.zip"))), second);
    // The number belongs to the trash name only; both entries must restore to the one path the
    // archive had.
    for (const QString& name : trashedNames())
        EXPECT_EQ(restoredTo(name), path(QStringLiteral("plain.zip"))) << name.toStdString();
    // The folder list includes hidden files, so a temporary file left behind by a rewrite would
    // show here.
    EXPECT_EQ(folder(), QStringList({"plain.zip"}));
}

// The members hold 3000 + 2500 + 1 = 5501 bytes, more than two volumes of 2048 can take, so the
// set has three parts.
TEST_F(UndoTrash, ASetWrittenOverASetSendsEachOldPartUnderItsName) {
    const std::vector<Member> members = {
        {"first.bin", noise(3000, 1)}, {"dir/second.txt", noise(2500, 2)}, {"third", "3"}};
    ASSERT_TRUE(writeFile(path(QStringLiteral("source.zip")), storedArchive(members)));
    SeamArchiver zip;
    zip.SetHowToDelete(TZADeleteOpts::htdAllowUndo);
    zip.SetMinFreeVolumeSize(512);
    zip.SetMaxVolumeSize(2048);
    const QStringList parts = {"set001.zip", "set002.zip", "set003.zip"};
    ASSERT_EQ(zip.WriteSpan(path(QStringLiteral("source.zip")), path(QStringLiteral("set.zip"))),
              0);
    // The old parts are read before the second WriteSpan, which writes to the same names.
    QList<QByteArray> old;
    for (const QString& part : parts)
        old << readAll(path(part));
    ASSERT_EQ(zip.WriteSpan(path(QStringLiteral("source.zip")), path(QStringLiteral("set.zip"))),
              0);

    // Each part name is trashed once, so none gets a number, and the source archive must not
    // appear among them.
    EXPECT_EQ(trashedNames(), parts);
    for (int at = 0; at < parts.size(); ++at) {
        SCOPED_TRACE(parts[at].toStdString());
        EXPECT_EQ(readAll(trashed(parts[at])), old[at]);
        EXPECT_EQ(restoredTo(parts[at]), path(parts[at]));
    }
}

// The counterpart with htdFinal: the same kind of rewrite must leave the trash empty and only the
// new archive in the folder.
TEST_F(UndoTrash, WithoutUndoTheOldArchiveIsGoneForGood) {
    SeamArchiver zip;
    zip.SetHowToDelete(TZADeleteOpts::htdFinal);
    openArchive(zip, QStringLiteral("plain.zip"), storedArchive({{"a.txt", "aa"}, {"b", "b"}}));
    zip.SetFSpecArgs({"b"});
    ASSERT_EQ(zip.Delete(), 0);

    EXPECT_EQ(trashedNames(), QStringList());
    EXPECT_EQ(folder(), QStringList({"plain.zip"}));
}

}  // namespace
