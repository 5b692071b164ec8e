/*
 * Covers the way from a library name ending in .dll to usable code or resources on this system.
 * The name functions turn such names into .so, .rcc or .lng files and place bare ones in the data
 * folder. CodeLibrary then loads shared objects and resolves their functions, and ResourceLibrary
 * loads Qt resource packs and returns numbered entries. Much of the work goes into damaged input:
 * cut, random or deliberately altered files must be refused at load with a message, before
 * anything in them is used.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <random>
#include <vector>

#include "platform/files/CodeLibrary.h"
#include "platform/files/ResourceLibrary.h"
#include "platform/files/RuntimeLibraryNames.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace platform;

TEST(RuntimeLibraryNames, ProgramNamesMapToFilesOfThisSystem) {
    // Names are matched without regard to case: "resources.DLL" becomes "Resources.rcc", in the
    // known spelling. Resources and Vivera are packs, Languages is a language file, the other .dll
    // names become .so, and a name with another extension stays as it is.
    const std::pair<const char*, const char*> table[] = {{"ProtoZul.dll", "ProtoZul.so"},
                                                         {"RododoDiri.dll", "RododoDiri.so"},
                                                         {"ZipEngine190.dll", "ZipEngine190.so"},
                                                         {"SerZulDL.DLL", "SerZulDL.so"},
                                                         {"Resources.dll", "Resources.rcc"},
                                                         {"resources.DLL", "Resources.rcc"},
                                                         {"Vivera.dll", "Vivera.rcc"},
                                                         {"Languages.dll", "Languages.lng"},
                                                         {"Standard.tap", "Standard.tap"}};
    for (const auto& [name, file] : table)
        EXPECT_EQ(runtimeFileName(QString::fromLatin1(name)), QString::fromLatin1(file)) << name;
}

TEST(RuntimeLibraryNames, BareNamesLiveInTheDataFolderAndPathsKeepTheirFolder) {
    testing_support::TempDataFolder data;
    EXPECT_EQ(runtimeFilePath(QStringLiteral("ProtoZul.dll")), data.filePath("ProtoZul.so"));
    EXPECT_EQ(runtimeFilePath(QStringLiteral("/opt/x/ProtoZul.dll")),
              QStringLiteral("/opt/x/ProtoZul.so"));
    EXPECT_EQ(runtimeFilePath(QStringLiteral("C:\\x\\Resources.dll")),
              QStringLiteral("C:/x/Resources.rcc"));
}

TEST(CodeLibrary, ResolvesAnExportedFunction) {
    CodeLibrary library;
    ASSERT_TRUE(library.load(QStringLiteral(VELMOR_TEST_PLUGIN)))
        << library.errorString().toStdString();
    // Nothing can check this type against the function in the plugin, so the two must be kept the
    // same by hand.
    auto answer = library.resolveAs<int (*)()>("velmor_test_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
}

TEST(CodeLibrary, MissingFileOrSymbolGivesAClearError) {
    // One object goes through two failed loads and then a good one, so a failure must not keep it
    // from loading again.
    CodeLibrary library;
    EXPECT_FALSE(library.load(QStringLiteral("/nonexistent/ProtoZul.so")));
    EXPECT_TRUE(library.errorString().contains(QStringLiteral("/nonexistent/ProtoZul.so")));
    EXPECT_TRUE(library.errorString().contains(QStringLiteral("does not exist")));

    testing_support::TempDataFolder data;
    // A file that exists but is no library must give a different message from a missing one.
    data.writeFile(QStringLiteral("Broken.so"), "not a library");
    EXPECT_FALSE(library.load(data.filePath(QStringLiteral("Broken.so"))));
    EXPECT_TRUE(library.errorString().contains(QStringLiteral("cannot be loaded")));

    ASSERT_TRUE(library.load(QStringLiteral(VELMOR_TEST_PLUGIN)));
    EXPECT_EQ(library.resolve("_GetPersFromGuid"), nullptr);
    EXPECT_TRUE(
        library.errorString().contains(QStringLiteral("no entry point \"_GetPersFromGuid\"")));
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The demo libraries as a failed copy or a damaged disk leaves them: cut short inside what the
// loader maps, or noise of the same length. Each is refused with a reason; none may bring the
// program down.
TEST(CodeLibrary, TruncatedAndRandomCopiesOfTheLibrariesAreRefused) {
    testing_support::TempDataFolder data;
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(20);
    for (const char* original :
         {VELMOR_TEST_PLUGIN, VELMOR_TEST_PROTOZUL_LIBRARY, VELMOR_TEST_PERSONALISATION_LIBRARY}) {
        const QByteArray whole = contentOf(QString::fromLatin1(original));
        // The longest cut below keeps 8192 bytes, so the library must be longer for that copy to
        // be damaged at all.
        ASSERT_GT(whole.size(), 8192);
        std::vector<QByteArray> copies;
        // 63 and 64 stand on either side of a complete header, and the larger sizes cut into what
        // follows it.
        for (qsizetype size : {0, 4, 63, 64, 600, 4096, 8192})
            copies.push_back(whole.left(size));
        QByteArray noise(whole.size(), Qt::Uninitialized);
        for (char& byte : noise)
            byte = char(random());
        copies.push_back(noise);
        // Noise behind a valid header: the segments it names may lie anywhere.
        copies.push_back(whole.left(64) + noise.mid(64));

        // Copies 0 to 6 are the cuts, 7 is pure noise and 8 is noise behind the header, which is
        // how to read the number in a failure message.
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const QString name = QStringLiteral("Damaged%1.so").arg(i);
            data.writeFile(name, copies[i]);
            CodeLibrary library;
            SCOPED_TRACE(testing::Message()
                         << original << ", copy " << i << " of " << copies[i].size() << " bytes");
            EXPECT_FALSE(library.load(data.filePath(name)));
            EXPECT_TRUE(library.errorString().contains(data.filePath(name)));
        }
        // The undamaged bytes take the same way through the folder and must load, which shows that
        // the refusals above come from the damage and not from the copying.
        const QString intact = QStringLiteral("Intact.so");
        data.writeFile(intact, whole);
        CodeLibrary library;
        EXPECT_TRUE(library.load(data.filePath(intact))) << library.errorString().toStdString();
    }
}

QByteArray fixture(const char* name) {
    // The macro and the slash are joined by the compiler, so VELMOR_TEST_FIXTURES has to be a
    // string literal.
    QFile file(QStringLiteral(VELMOR_TEST_FIXTURES "/") + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(ResourceLibrary, YieldsNumberedResourcesByteForByte) {
    ResourceLibrary library;
    ASSERT_TRUE(library.load(QStringLiteral(VELMOR_TEST_RCC)))
        << library.errorString().toStdString();
    EXPECT_EQ(library.resource(7), fixture("resource7.bin"));
    EXPECT_EQ(library.resource(19997, 256), fixture("resource19997.bin"));

    EXPECT_FALSE(library.resource(8).has_value());
    EXPECT_TRUE(library.errorString().contains(QStringLiteral("no resource 8")));
    // The second argument takes part in the lookup: 7 alone is found, 7 with 10 is not.
    EXPECT_FALSE(library.resource(7, 10).has_value());
}

TEST(ResourceLibrary, MissingOrInvalidFilesAreRefused) {
    ResourceLibrary library;
    EXPECT_FALSE(library.load(QStringLiteral("/nonexistent/Resources.rcc")));
    EXPECT_TRUE(library.errorString().contains(QStringLiteral("does not exist")));

    testing_support::TempDataFolder data;
    data.writeFile(QStringLiteral("Resources.rcc"), "garbage");
    EXPECT_FALSE(library.load(data.filePath(QStringLiteral("Resources.rcc"))));
    // After a refused load a lookup must give an empty result, not reach into the rejected file.
    EXPECT_FALSE(library.resource(7).has_value());
}

TEST(ResourceLibrary, UnloadingRemovesTheResources) {
    ResourceLibrary library;
    ASSERT_TRUE(library.load(QStringLiteral(VELMOR_TEST_RCC)));
    library.unload();
    EXPECT_FALSE(library.resource(7).has_value());
    // Loading the same pack again shows that unloading left nothing behind that blocks it.
    ASSERT_TRUE(library.load(QStringLiteral(VELMOR_TEST_RCC)));
    EXPECT_TRUE(library.resource(7).has_value());
}

// Writes the highest byte first, the order used in the pack: 0x10000000 becomes the bytes 10 00 00
// 00. The pack keeps its size.
void putNumber(QByteArray& pack, qsizetype offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        pack[offset + i] = char(value >> (24 - 8 * i));
}

quint32 numberAt(const QByteArray& pack, qsizetype offset) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(pack[offset + i]);
    return value;
}

// The test pack damaged where the lookup trusts it; the root is the first node of the tree.
TEST(ResourceLibrary, DamagedPacksAreRefusedBeforeAnyLookup) {
    const QByteArray intact = contentOf(QStringLiteral(VELMOR_TEST_RCC));
    const qsizetype tree = numberAt(intact, 8);
    const qsizetype data = numberAt(intact, 12);
    // Nodes take 22 bytes from format version 2 on and 14 before. The fields altered below lie
    // within the first 14, so their offsets hold for both.
    const qsizetype nodeSize = numberAt(intact, 4) >= 2 ? 22 : 14;
    const qsizetype names = numberAt(intact, 16);
    // The first node that is not a folder; the low byte of its flags, and its name.
    const auto firstEntry = [&](const QByteArray& p) {
        // Starts behind the root, which is a folder itself. The walk ends because the test pack
        // contains at least one file and its folder flags are still intact when this is called.
        qsizetype node = tree + nodeSize;
        while ((quint8(p[node + 5]) & 0x02) != 0)
            node += nodeSize;
        return node;
    };
    const auto entryFlags = [&](QByteArray& p) -> char& { return p[firstEntry(p) + 5]; };
    const auto nameEntry = [&](QByteArray& p, QByteArrayView name) {
        // A node begins with the offset of its name, counted from the start of the names. The
        // name's length takes two bytes, and its characters start at byte 6 with two bytes each:
        // ".." is stored as length 00 02 and characters 00 2e 00 2e. The four bytes between are
        // left alone.
        const qsizetype at = names + numberAt(p, firstEntry(p));
        p[at] = 0;
        p[at + 1] = char(name.size());
        for (qsizetype i = 0; i < name.size(); ++i) {
            p[at + 6 + 2 * i] = 0;
            p[at + 7 + 2 * i] = name[i];
        }
    };
    struct Damage {
        const char* what;
        std::function<void(QByteArray&)> apply;
    };
    // Each entry spoils one thing in a fresh copy. In the root, the number of children is at byte
    // 6 and the index of the first child at byte 10.
    const Damage damages[] = {
        {"huge root count", [&](QByteArray& p) { putNumber(p, tree + 6, 0x7fffffff); }},
        {"first child past the tree", [&](QByteArray& p) { putNumber(p, tree + 10, 0x10000000); }},
        {"root that is its own child",
         [&](QByteArray& p) {
             // One child with index 0 makes the root its own child, so a walk without a check for
             // this would never end.
             putNumber(p, tree + 6, 1);
             putNumber(p, tree + 10, 0);
         }},
        {"2 GB data length", [&](QByteArray& p) { putNumber(p, data, 0x7fffffff); }},
        {"names past the end", [&](QByteArray& p) { putNumber(p, 16, quint32(p.size() - 2)); }},
        {"cut short", [&](QByteArray& p) { p.chop(8); }},
        {"zlib-compressed entry", [&](QByteArray& p) { entryFlags(p) |= 0x01; }},
        {"zstd-compressed entry", [&](QByteArray& p) { entryFlags(p) |= 0x04; }},
        // A listing would go round in circles or climb out of the pack.
        {"entry named ..", [&](QByteArray& p) { nameEntry(p, ".."); }},
        {"entry with an empty name", [&](QByteArray& p) { nameEntry(p, ""); }},
        {"entry name with a slash", [&](QByteArray& p) { nameEntry(p, "a/"); }},
    };
    // The underscore keeps this apart from the offset named data, which the lambdas above have
    // captured.
    testing_support::TempDataFolder data_;
    for (const Damage& damage : damages) {
        QByteArray pack = intact;
        damage.apply(pack);
        data_.writeFile(QStringLiteral("Resources.rcc"), pack);
        ResourceLibrary library;
        EXPECT_FALSE(library.load(data_.filePath(QStringLiteral("Resources.rcc")))) << damage.what;
        // The wording is checked so that a refusal for another reason, such as a missing file,
        // does not pass.
        EXPECT_TRUE(library.errorString().contains(QStringLiteral("damaged"))) << damage.what;
        // 7 and 19997 are in the intact pack and 8 is not; after a refusal none of them may be
        // found.
        for (int number : {7, 8, 19997})
            EXPECT_FALSE(library.resource(number).has_value()) << damage.what;
    }
}

}  // namespace
