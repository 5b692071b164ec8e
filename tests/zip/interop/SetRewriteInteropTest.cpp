// A multi-part set changed through one of its names, by the component's own rewrites and by the
// engine's add: the set it leaves passes unzip's test with exactly the expected entries, no old
// part is left over, and an archive that only shares the set's name stays byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "tests/support/FileContent.h"
#include "tests/support/SyntheticStub.h"
#include "tests/zip/StoredArchive.h"
#include "tests/zip/interop/SpanSets.h"
#include "tests/zip/multipart/SetOpenings.h"
#include "zip/component/TZipArchiver.h"

namespace {

using namespace zip;
using testing_support::Beside;
using testing_support::fileContent;
using testing_support::kSetOpenings;
using testing_support::run;
using testing_support::SetOpening;
using testing_support::zipbytes::Member;
using testing_support::zipbytes::noise;
using testing_support::zipbytes::storedArchive;
using testing_support::zipbytes::thirteenSetMembers;
using testing_support::zipbytes::writeFile;

// Serves twice: as the part size when the set is made, and as the limit for the rewrite in one of
// the two ways each edit is run.
constexpr qint64 kSetPart = testing_support::zipbytes::kThirteenSetPart;

// The names are sorted so that comparisons ignore the order of the directory. Duplicates are kept,
// so an entry written twice shows up as a longer list.
QStringList listed(const TCustomZipArchiver& zip) {
    QStringList names;
    for (int index = 0; index < zip.Count(); ++index)
        names << zip.DirEntry(index)->FileName();
    names.sort();
    return names;
}

// A change of the entry `entry`, and the names the archive holds after it.
struct SetEdit {
    const char* name;
    // Performs the edit and returns the component's own result code; both tests require 0.
    std::function<int(TZipArchiver&, const QDir& sources, const QString& entry)> run;
    // Makes the same change to a plain list of names, so the expectation does not come from the
    // archive under test. The list must contain `entry`, because the rename looks up its index.
    // Callers sort the list afterwards.
    std::function<void(QStringList&, const QString& entry)> expect;
};

const SetEdit kEdits[] = {
    {"delete",
     [](TZipArchiver& zip, const QDir&, const QString& entry) {
         zip.SetFSpecArgs({entry});
         return zip.Delete();
     },
     [](QStringList& names, const QString& entry) { names.removeAll(entry); }},
    {"rename",
     [](TZipArchiver& zip, const QDir&, const QString& entry) {
         // The source entry is named in the rename record itself, so no file spec is set here,
         // unlike in the delete and the change of details.
         return zip.Rename({{entry, "renamed.bin", {}, 0}}, 0, TZARenameOpts::zroSpec);
     },
     [](QStringList& names, const QString& entry) {
         names.replace(names.indexOf(entry), "renamed.bin");
     }},
    {"change details",
     [](TZipArchiver& zip, const QDir&, const QString& entry) {
         zip.SetFSpecArgs({entry});
         // The callback sets a comment on the selected record. The names stay as they were, which
         // is why the matching `expect` does nothing.
         return zip.ChangeFileDetails(
             [](TZADirRec& record, void*) { return record.SetFileComment("noted"); }, nullptr);
     },
     [](QStringList&, const QString&) {}},
    {"engine add",
     [](TZipArchiver& zip, const QDir& sources, const QString&) {
         // The spec "added.txt" is relative to this root, so the entry is expected under its bare
         // name, without the path of the temporary folder.
         zip.SetRootDir(sources.path());
         zip.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
         zip.SetFSpecArgs({"added.txt"});
         return zip.Add();
     },
     [](QStringList& names, const QString&) { names << "added.txt"; }},
};

// Three folders are kept apart on purpose: `work_` holds the set and its neighbours, `sources_`
// the file to be added, and `scratch_` the component's temporary files and the joined copy. A
// listing of `work_` therefore shows exactly what a rewrite left behind.
class SetRewriteInterop : public testing_support::EngineSetTest {
protected:
    void SetUp() override {
        EngineSetTest::SetUp();
        // A skip or a fatal assertion in the base SetUp returns from that function alone, so it
        // has to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 24 bytes repeated 400 times give 9600 bytes of text.
        ASSERT_TRUE(writeFile(QDir(sources_.path()).filePath("added.txt"),
                              QByteArray("a line added to the set\n").repeated(400)));
    }
    QString path(const QString& name) const { return QDir(work_.path()).filePath(name); }
    // Hidden files are included so that a leftover whose name starts with a dot is noticed too.
    QStringList folder() const {
        QStringList names = QDir(work_.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    // folder() returns a finished list before the loop starts, so removing files does not disturb
    // the iteration.
    void clear() const {
        for (const QString& name : folder())
            QFile::remove(path(name));
    }
    // The set or file `name` joined, tested by unzip, and its names as the component lists them.
    QStringList testedNames(const QString& name) const {
        // Fresh archivers join and list the set, so the result depends on what is on disk and not
        // on what the edited archiver still holds in memory.
        TZipArchiver joiner;
        joiner.SetUnattended(true);
        QString joined = QDir(scratch_.path()).filePath("joined.zip");
        // EXPECT is used because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(joiner.ReadSpan(name, joined), 0);
        const auto [status, output] = run("unzip", {"-t", "-qq", joined});
        EXPECT_EQ(status, 0) << output.constData();
        TZipArchiver reader;
        reader.SetUnattended(true);
        reader.SetZipFileName(joined);
        const QStringList names = listed(reader);
        // The joined copy must go, because the first test requires `scratch_` to be empty right
        // after this call.
        QFile::remove(joined);
        return names;
    }

    QTemporaryDir work_;
    QTemporaryDir sources_;
    QTemporaryDir scratch_;
};

TEST_F(SetRewriteInterop, AChangedSetIsWholeAndTheArchiveBesideItStays) {
    // Both sizes and both ways of deleting, each size once with each.
    const std::pair<qint64, TZADeleteOpts> ways[] = {{0, TZADeleteOpts::htdAllowUndo},
                                                     {kSetPart, TZADeleteOpts::htdFinal}};
    // Five entries against the set's thirteen: the count checked after opening shows which of the
    // two archives was opened.
    const QByteArray unrelated =
        storedArchive({{"a", "1"}, {"b", "22"}, {"c", "333"}, {"d", "4444"}, {"e", "5"}});
    for (const SetOpening& row : kSetOpenings) {
        for (const SetEdit& edit : kEdits) {
            for (const auto& [largest, how] : ways) {
                SCOPED_TRACE(testing::Message()
                             << row.name << ", " << edit.name << ", parts " << largest);
                clear();
                ASSERT_TRUE(writeFile(path("data.zip"), storedArchive(thirteenSetMembers())));
                {
                    // The block ends the maker's life before the files it worked on are removed or
                    // replaced.
                    TZipArchiver maker;
                    maker.SetUnattended(true);
                    maker.SetMaxVolumeSize(kSetPart);
                    ASSERT_EQ(maker.WriteSpan(path("data.zip"), path("data.zip")), 0);
                }
                // A row that is neither of these two cases keeps data.zip as the split left it.
                if (row.beside == Beside::nothing)
                    QFile::remove(path("data.zip"));
                if (row.beside == Beside::unrelated) {
                    ASSERT_TRUE(writeFile(path("data.zip"), unrelated));
                }
                // Read after the neighbour has its final content. With nothing beside the set the
                // value is not used.
                const QByteArray besideBytes = fileContent(path("data.zip"));
                QStringList names;
                for (const Member& member : thirteenSetMembers())
                    names << QString::fromLatin1(member.name);
                // From 13 names, the delete leaves 12, the add makes 14, and the other two edits
                // keep 13.
                edit.expect(names, "file02.bin");
                names.sort();

                TZipArchiver zip;
                zip.SetUnattended(true);
                zip.SetTempDir(scratch_.path());
                zip.SetHowToDelete(how);
                zip.SetMaxVolumeSize(largest);
                zip.SetZipFileName(path(row.opened));
                ASSERT_EQ(zip.Count(), 13);
                ASSERT_EQ(edit.run(zip, QDir(sources_.path()), "file02.bin"), 0);

                // The edited archiver must show the new state itself, without being opened again.
                EXPECT_EQ(zip.Count(), names.size());
                EXPECT_EQ(listed(zip), names);
                if (row.beside != Beside::nothing) {
                    EXPECT_EQ(fileContent(path("data.zip")), besideBytes);
                }
                QStringList files;
                if (largest == 0) {
                    // With no size limit the result is one file. It takes the plain name when that
                    // is free; when data.zip belongs to something else, it is expected under the
                    // numbered name data003.zip.
                    files << (row.beside == Beside::nothing ? "data.zip" : "data003.zip");
                } else {
                    files << "data001.zip"
                          << "data002.zip";
                    // At this part size twelve entries fit into two parts; thirteen or fourteen
                    // need a third. So after a delete, a remaining data003.zip would be a leftover
                    // of the old set.
                    if (names.size() > 12)
                        files << "data003.zip";
                }
                if (row.beside != Beside::nothing)
                    files << "data.zip";
                files.sort();
                EXPECT_EQ(folder(), files);
                // The name is asked of the component, since the set may now be stored under
                // another name than the one it was opened by.
                EXPECT_EQ(testedNames(zip.ZipFileName()), names);
                // Neither the rewrite nor the joining above may leave a temporary file behind.
                EXPECT_EQ(QDir(scratch_.path()).entryList(QDir::Files | QDir::Hidden),
                          QStringList());
            }
        }
    }
}

TEST_F(SetRewriteInterop, AChangeThroughTheProgramLeavesTheArchiveSharingItsSetsName) {
    // big.bin alone exceeds a 64 KiB part, so even after other.bin is deleted the limited rewrite
    // still needs more than one part.
    const std::vector<Member> three = {{"big.bin", noise(70 * 1024, 3)},
                                       {"other.bin", noise(50 * 1024, 4)},
                                       {"small.txt", "small"}};
    const QByteArray unrelated = storedArchive({{"x", "not the set"}});
    for (const SetEdit& edit : kEdits) {
        for (const qint64 largest : {qint64{0}, qint64{64 * 1024}}) {
            SCOPED_TRACE(testing::Message() << edit.name << ", parts " << largest);
            clear();
            ASSERT_TRUE(writeFile(path("a.zip"), storedArchive(three)));
            // clear() removed the stub together with the rest, so each round writes it again.
            ASSERT_TRUE(writeFile(path("ZASFX.BIN"), testing_support::syntheticStub()));
            {
                TZipArchiver converter;
                converter.SetUnattended(true);
                converter.SetSFXPath(path("ZASFX.BIN"));
                converter.SetZipFileName(path("a.zip"));
                converter.SetMaxVolumeSize(64 * 1024);
                converter.SetMinFreeVolumeSize(1024);
                ASSERT_EQ(converter.ConvertToSpanSFX(path("prog.exe")), 0);
            }
            // Makes sure there are several old parts that the rewrite has to replace or remove.
            ASSERT_TRUE(QFile::exists(path("prog003.zip")));
            // Written after the conversion, so that the edit is the first operation to meet this
            // neighbour.
            ASSERT_TRUE(writeFile(path("prog.zip"), unrelated));
            QStringList expected = {"big.bin", "other.bin", "small.txt"};
            edit.expect(expected, "other.bin");
            expected.sort();

            TZipArchiver zip;
            zip.SetUnattended(true);
            zip.SetTempDir(scratch_.path());
            zip.SetSFXPath(path("ZASFX.BIN"));
            zip.SetMinFreeVolumeSize(1024);
            zip.SetMaxVolumeSize(largest);
            zip.SetZipFileName(path("prog.exe"));
            ASSERT_EQ(zip.Count(), 3);
            ASSERT_EQ(edit.run(zip, QDir(sources_.path()), "other.bin"), 0);

            EXPECT_EQ(listed(zip), expected);
            EXPECT_EQ(fileContent(path("prog.zip")), unrelated);
            // One program holds a set that fits a part; otherwise no part beyond the new set's
            // last is left.
            QStringList parts = folder().filter(QRegularExpression("^prog\\d{3}\\.zip$"));
            if (largest == 0) {
                EXPECT_EQ(parts, QStringList());
            } else {
                ASSERT_FALSE(parts.isEmpty());
                // The numbers have a fixed width and folder() is sorted, so the last name is the
                // highest part. It is opened directly: where the edit changes the names, a last
                // part left from the old set would list the former ones.
                TZipArchiver last;
                last.SetUnattended(true);
                last.SetZipFileName(path(parts.back()));
                EXPECT_EQ(listed(last), expected);
            }
            EXPECT_EQ(testedNames(path("prog.exe")), expected);
        }
    }
}

}  // namespace
