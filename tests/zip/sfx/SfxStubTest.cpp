/*
 * Checks which self-extractor stub zip::ChooseStub picks from a path setting, the folders and the
 * registered resources. A row's `files` callback puts synthetic stubs into scratch folders and
 * returns the program bytes expected back, without the four version bytes. StubFolders redirects
 * the program's folder and changes the working folder of the process, so folders, resources and
 * files must be in place before the call.
 */
#include "zip/sfx/SfxStub.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "tests/zip/sfx/StubFolders.h"

namespace {

using testing_support::StubFolders;
using testing_support::StubResources;
using testing_support::SyntheticStubOptions;

// The fill marks a stub, so files alike in all else still give different bytes and a wrong choice
// shows. The other rows rely on version 1900000 and 40960 bytes being accepted.
SyntheticStubOptions filled(char fill, quint32 version = 1900000, qint64 size = 40 * 1024) {
    SyntheticStubOptions options;
    options.version = version;
    options.size = size;
    options.iconFill = fill;
    return options;
}

struct Row {
    const char* what;
    QString sfxPath;  // "@" stands for the scratch root
    // Puts the files; the program bytes the choice must give, empty for none.
    std::function<QByteArray(StubFolders&)> files;
    bool resources;
    QString resourceName = QStringLiteral("ZEResSFX");
};

TEST(SfxStub, ThePathAndTheResourcesChooseTheStub) {
    const auto none = [](StubFolders&) { return QByteArray(); };
    // `size` counts the version too: a taken file of 30721 bytes gives 30717 program bytes. The
    // rows pin both limits as exclusive, with 30720 and 102400 refused, 30721 and 102399 taken.
    const auto sized = [](qint64 size, bool taken) {
        return [size, taken](StubFolders& f) {
            const QByteArray program = f.put("other/s.bin", filled('X', 1900000, size));
            return taken ? program : QByteArray();
        };
    };
    const Row rows[] = {
        {"a bare name: the program's folder first", "",
         [](StubFolders& f) {
             // A decoy: if the current folder were searched first, the result would carry 'C' and
             // not 'P'.
             f.put("current/ZASFX.BIN", filled('C'));
             return f.put("program/ZASFX.BIN", filled('P'));
         },
         false},
        {"a bare name: then the current folder", "",
         [](StubFolders& f) { return f.put("current/ZASFX.BIN", filled('C')); }, false},
        {"a bare file name", "mine.bin",
         [](StubFolders& f) { return f.put("program/mine.bin", filled('P')); }, false},
        {"a leading dot joins the program's folder", "./sub/mine.bin",
         [](StubFolders& f) {
             f.put("current/sub/mine.bin", filled('C'));
             return f.put("program/sub/mine.bin", filled('P'));
         },
         false},
        {"a folder takes the default name", "@/other/",
         [](StubFolders& f) { return f.put("other/ZASFX.BIN", filled('X')); }, false},
        {"a folder without its delimiter", "@/other",
         [](StubFolders& f) { return f.put("other/ZASFX.BIN", filled('X')); }, false},
        {"a path with a folder as it is", "@/other/mine.bin",
         [](StubFolders& f) {
             f.put("program/mine.bin", filled('P'));
             return f.put("other/mine.bin", filled('X'));
         },
         false},
        {"nothing anywhere", "", none, false},
        {"30720 bytes", "@/other/s.bin", sized(30720, false), false},
        {"30721 bytes", "@/other/s.bin", sized(30721, true), false},
        {"102399 bytes", "@/other/s.bin", sized(102399, true), false},
        {"102400 bytes", "@/other/s.bin", sized(102400, false), false},
        {"a version too low", "@/other/s.bin",
         [](StubFolders& f) {
             // One below the 1900000 that other rows get accepted.
             f.put("other/s.bin", filled('X', 1899999));
             return QByteArray();
         },
         false},
        {"the newer resource beats the default file", "",
         [](StubFolders& f) {
             // Version 1900000 loses to the default resource, while 1900010 in the next row
             // already wins.
             f.put("program/ZASFX.BIN", filled('P'));
             return StubResources::program('R');
         },
         true},
        {"a file as new as the resource wins", "",
         [](StubFolders& f) { return f.put("program/ZASFX.BIN", filled('P', 1900010)); }, true},
        {"an explicit file leaves the resource out", "@/other/mine.bin",
         [](StubFolders& f) { return f.put("other/mine.bin", filled('X')); }, true},
        {"a named resource alone", ">TestSFX<",
         [](StubFolders& f) {
             // Even a version above the 1900010 that beats the default resource does not bring the
             // file in.
             f.put("program/ZASFX.BIN", filled('P', 1900090));
             return StubResources::program('T');
         },
         true, QStringLiteral("TestSFX")},
        {"no name: the default resource", "><",
         [](StubFolders&) { return StubResources::program('R'); }, true},
        {"a named resource too old", ">OldSFX<", none, true, QStringLiteral("OldSFX")},
        {"a named resource missing", ">Missing<",
         [](StubFolders& f) {
             // A usable default file lies ready, yet a missing named resource gives no stub
             // instead of falling back to it.
             f.put("program/ZASFX.BIN", filled('P'));
             return QByteArray();
         },
         true, QStringLiteral("Missing")},
        {"no default resource", "><", none, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Declared before the resources, the folders go last, and their destructor restores the
        // working folder before the next row.
        StubFolders folders;
        std::optional<StubResources> resources;
        if (row.resources)
            resources.emplace();
        const QByteArray expected = row.files(folders);
        QString sfxPath = row.sfxPath;
        sfxPath.replace(QLatin1Char('@'), folders.root());
        const zip::ChosenStub chosen = zip::ChooseStub(sfxPath);
        EXPECT_EQ(chosen.program.size(), expected.size());
        EXPECT_TRUE(chosen.program == expected);
        // The name is expected even where no stub is found, so that a message can say which
        // resource was wanted.
        EXPECT_EQ(chosen.resourceName, row.resourceName);
    }
}

}  // namespace
