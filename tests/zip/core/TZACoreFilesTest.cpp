/*
 * Checks how the operation core names, places and removes temporary files, and the index limits of
 * the pipe list. The cleanup tests register paths after StartUp() and then look at the real disk
 * to see what is left. The tests of the temp folder use a faked mount, so that the file system
 * type can vary while the folder itself stays real. The pipe test needs no core at all.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/zip/FakeMount.h"
#include "tests/zip/core/CoreFixture.h"
#include "zip/component/EZipArchiver.h"
#include "zip/core/TZAPipes.h"

namespace {

using namespace zip;
using testing_support::CoreOwner;
using testing_support::FakeMount;
using testing_support::ScriptedOperation;

// Creates an empty file, or truncates an existing one. A failed ASSERT leaves this helper only;
// the calling test carries on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(TZACoreFiles, DeleteTempFilesWalksBackwardsAndKeepsUnmarkedAfterSuccess) {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString inFolder = folder + QStringLiteral("/inside.tmp");
    const QString marked = root.filePath(QStringLiteral("marked.tmp"));
    const QString unmarked = root.filePath(QStringLiteral("unmarked.tmp"));
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        // The first round's cleanup removes the folder, so it has to be made again. Unlike mkdir,
        // mkpath also succeeds when the folder already exists, as it does in the first round.
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : {inFolder, marked, unmarked})
            touch(name);
        CoreOwner owner;
        ScriptedOperation core(owner);
        core.StartUp();
        // The folder comes first: it empties only when its file, listed later, went before it.
        core.AddTempFile(folder + QStringLiteral("/"), true);
        // The list is worked from its end: this file goes first, which leaves the folder empty and
        // lets the entry above remove it.
        core.AddTempFile(inFolder, true);
        core.AddTempFile(marked, true);
        core.AddTempFile(unmarked, false);
        // A bare slash must do no harm; the test's root folder is checked below.
        core.AddTempFile(QStringLiteral("/"), true);
        // The argument tells whether the operation succeeded. Finish(true) spares the unmarked
        // file, while Finish(false) removes it along with the marked ones.
        core.Finish(!all);
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_FALSE(QFileInfo::exists(marked));
        EXPECT_EQ(QFileInfo::exists(unmarked), !all);
        EXPECT_TRUE(QFileInfo::exists(root.path()));
        // The first round leaves this file behind, so it is removed before the next one starts.
        QFile::remove(unmarked);
    }
}

TEST(TZACoreFiles, AFolderLineNeverRemovesContents) {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkdir(folder));
    touch(folder + QStringLiteral("/stays"));
    CoreOwner owner;
    ScriptedOperation core(owner);
    core.StartUp();
    // The trailing slash makes the entry a folder. Since it still holds a file, cleanup must leave
    // both in place, even though the entry is marked.
    core.AddTempFile(folder + QStringLiteral("/"), true);
    core.DeleteTempFiles(true);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/stays")));
}

TEST(TZACoreFiles, TempNamesLieInAPrivateFolderAndDoNotExist) {
    CoreOwner owner;
    ScriptedOperation core(owner);
    // Empty arguments select the default prefix and extension, both checked below. StartUp() has
    // not been called, so a name must be available without it.
    const QString name = core.TempFileName({}, {});
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(name.endsWith(QStringLiteral(".zip")));
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("zip")));
    EXPECT_FALSE(QFileInfo::exists(name));
    struct stat info {};
    // The stat is made on the parent folder, because the file itself must not exist yet. Mode 0700
    // and the owner check keep other users out of the folder.
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(name).path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_NE(QFileInfo(name).path(), QDir::tempPath());
}

TEST(TZACoreFiles, TempDirMustBeOnAFixedOrRamDisk) {
    struct Row {
        const char* type;
        bool accepted;
    };
    const Row rows[] = {{"tmpfs", true}, {"ext4", true}, {"nfs4", false}, {"cifs", false}};
    QTemporaryDir folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        FakeMount fake;
        // Just the type differs from row to row; the rest of the mount data stays the same.
        fake.mount = MountInfo{QStringLiteral("/"),
                               QString::fromLatin1(row.type),
                               QStringLiteral("dev"),
                               false,
                               {},
                               1,
                               1,
                               512};
        // Must be in place before StartUp(), which is where the type is judged. It lasts for one
        // row.
        platform::ScopedSeam<FileSystem> seam(fake);
        CoreOwner owner;
        owner.settings.tempDir = folder.path();
        ScriptedOperation core(owner);
        if (row.accepted) {
            core.StartUp();
            EXPECT_EQ(core.TempDir(), folder.path());
            EXPECT_TRUE(core.TempFileName(QStringLiteral("ab"), QStringLiteral(".tmp"))
                            .startsWith(folder.path() + QStringLiteral("/ab")));
        } else {
            // A refused type makes StartUp() throw 11059, so there is no silent fallback to
            // another folder.
            try {
                core.StartUp();
                ADD_FAILURE() << "accepted";
            } catch (const EZipArchiver& e) {
                EXPECT_EQ(e.id(), 11059);
            }
        }
    }
}

TEST(TZAPipes, IndicesOutsideZeroToNineFail) {
    TZAPipeListImp pipes;
    // Add returns the index of the new entry, so ten pipes take up 0 to 9.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pipes.Add(nullptr, QString::number(i), false), i);
    try {
        // The next index would be 10, which is outside the range, and the message names both.
        pipes.Add(nullptr, QStringLiteral("eleventh"), false);
        ADD_FAILURE() << "an eleventh pipe";
    } catch (const EZipArchiver& e) {
        EXPECT_EQ(e.id(), 10110);
        EXPECT_EQ(e.message(), QStringLiteral("Index (10) outside range 0..9"));
    }
    TZAPipeListImp fresh;
    EXPECT_THROW(fresh.At(-1), EZipArchiver);
    // Reading past the end fills the list up to that index: At(3) on an empty list leaves four
    // entries, 0 to 3, with empty names.
    EXPECT_EQ(fresh.At(3).FileName(), QString());
    EXPECT_EQ(fresh.Count(), 4);
}

}  // namespace
