/*
 * Checks that self-extractor settings survive the trip from a component into a stub's header and
 * back. The fixture lays down a synthetic stub, and prepare() has an archiver put its settings
 * behind the program and hands back the bytes. Tests then read fields at fixed offsets, or write
 * those bytes with a small archive behind them and open the result with a second archiver. The
 * last tests do without the writer: they build current and older headers by hand, damaged ones
 * among them, for ReadSettingsHeader.
 */
#include "zip/sfx/StubSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/SyntheticStub.h"
#include "tests/support/TempDataFolder.h"
#include "tests/zip/OperatorArchiver.h"
#include "tests/zip/WorkerArchiver.h"
#include "tests/zip/ZipBytes.h"
#include "tests/zip/sfx/StubRoundTrip.h"
#include "zip/archive/RecordBytes.h"

namespace {

using namespace testing_support;
using namespace testing_support::zipbytes;
using zip::TSFXOptsEnum;
using zip::TZAOvrOpts;
using zip::u16;
using zip::u32;

class StubSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is flushed and closed when this local goes, before a test body opens the stub.
        QFile file(stubPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(syntheticStub());
    }
    QString stubPath() const { return folder_.filePath(QStringLiteral("ZASFX.BIN")); }
    QString path(const QString& name) const { return folder_.filePath(name); }

    // Prepares the stub with `zip`'s settings; the prepared stub, empty on failure.
    template <class Archiver>
    QByteArray prepare(Archiver& zip, int expected = 0) {
        // The path has to be set before PrepareStub looks for the stub. The checks are EXPECTs
        // because gtest's fatal assertions cannot stand in a function that returns a value.
        zip.SetSFXPath(stubPath());
        EXPECT_EQ(zip.List(), 0);
        EXPECT_EQ(zip.worker().PrepareStub(), expected);
        return zip.worker().TakeStub();
    }

    QTemporaryDir folder_;
};

TEST_F(StubSettings, EveryFieldIsStoredAsTheExtractorKnowsItAndReadBackOnOpening) {
    // The stored numbers are written out, so a changed file format fails even if writer and reader
    // change together. For example, the prefix 1| is stored as style 65, 2| as 36 and none as 0.
    struct Row {
        StubSettingsRow settings;
        quint32 storedOptions;
        quint32 storedOverwrite;
        quint32 storedStyle;
    };
    const Row rows[] = {
        {{"OK and Cancel, empty folders",
          "Setup",
          "C:\\Tools",
          "><run.exe",
          "",
          "1|Proceed?",
          {TSFXOptsEnum::soAskCmdLine, TSFXOptsEnum::soCreateEmptyDirs},
          TZAOvrOpts::ovrAlways},
         0x801,
         0,
         65},
        {{"Yes and No, success always",
          "",
          "",
          "",
          "HKCU\\Fail",
          "2|Sure?",
          {TSFXOptsEnum::soSuccessAllways, TSFXOptsEnum::soCanBeCancelled},
          TZAOvrOpts::ovrNever},
         0x1200,
         1,
         36},
        {{"no style, confirm",
          QStringLiteral("Caff\u00e8 \u2615"),
          "",
          "",
          "",
          "plain",
          {},
          TZAOvrOpts::ovrConfirm},
         0,
         2,
         0},
        {{"every text empty",
          "",
          "",
          "",
          "",
          "",
          {TSFXOptsEnum::soAskFiles},
          TZAOvrOpts::ovrConfirm},
         0x2,
         2,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings.what);
        WorkerArchiver writer;
        applySettings(writer, row.settings);
        const QByteArray stub = prepare(writer);
        // The program takes 40960 - 4 = 40956 bytes and the header's fixed part 12. A failed
        // prepare gives an empty array, so the test must stop before it reads at those offsets.
        ASSERT_GT(stub.size(), kPreparedHeaderAt + 12);
        EXPECT_EQ(u32(stub, kPreparedHeaderAt), zip::kSettingsSignature);
        EXPECT_EQ(u16(stub, kPreparedHeaderAt + 4), stub.size() - kPreparedHeaderAt);
        // 40956 is itself a multiple of four, so this shows that the settings are padded to one.
        EXPECT_EQ(stub.size() % 4, 0);
        EXPECT_EQ(u16(stub, kPreparedHeaderAt + 6), row.storedOptions);
        EXPECT_EQ(u16(stub, kPreparedHeaderAt + 8), row.storedOverwrite);
        EXPECT_EQ(u16(stub, kPreparedHeaderAt + 10), row.storedStyle);

        const QString exe = path(QStringLiteral("a.exe"));
        ASSERT_TRUE(writeProgram(exe, stub));
        WorkerArchiver reader;
        reader.SetZipFileName(exe);
        EXPECT_EQ(reader.Count(), 2);
        expectSettings(reader, row.settings);
    }
}

TEST_F(StubSettings, TextsAreWrittenInTheirOrderAndAtMost4000Bytes) {
    WorkerArchiver zip;
    applySettings(zip, {"", "cap", "dir", "cmd", "reg", "2|msg", {}, TZAOvrOpts::ovrConfirm});
    // The records come by id as 1, 3, 2, 5, 4. Five of them at 1 + 3 + 1 bytes make 25; the
    // closing zero id and two bytes of padding give 28, and 12 + 28 = 40 is a multiple of four.
    // The message loses its 2| to the style field. The length is passed outright because a
    // zero-terminated read would stop after the caption.
    const QByteArray stub = prepare(zip);
    // Octal escapes: a hex escape would swallow the letters that follow.
    EXPECT_EQ(stub.mid(kPreparedHeaderAt + 12),
              QByteArray("\1cap\0\3cmd\0\2dir\0\5msg\0\4reg\0\0\0\0\0", 28));

    // One record makes the block three bytes longer than its text: 3997 letters give 4000 and
    // pass, 3998 give 4001 and are refused with one report.
    for (const int blockSize : {4000, 4001}) {
        SCOPED_TRACE(blockSize);
        WorkerArchiver longer;
        // One record: id, text, zero; then the terminator.
        longer.SetSFXCaption(QString(blockSize - 3, QLatin1Char('c')));
        const bool fits = blockSize <= 4000;
        const QByteArray prepared = prepare(longer, fits ? 0 : -zip::kZipIdStringsTooLong);
        EXPECT_EQ(prepared.isEmpty(), !fits);
        EXPECT_EQ(longer.reported(zip::kZipIdStringsTooLong), fits ? 0 : 1);
    }
}

TEST_F(StubSettings, AMissingStubNamesTheResourceAndLeavesNothingPrepared) {
    WorkerArchiver zip;
    // The folder `none` is not created, so the lookup fails. The message names the default
    // resource although a file path was set.
    zip.SetSFXPath(path(QStringLiteral("none/ZASFX.BIN")));
    ASSERT_EQ(zip.List(), 0);
    EXPECT_EQ(zip.worker().PrepareStub(), -zip::kZipIdStubNotFound);
    EXPECT_TRUE(zip.worker().TakeStub().isEmpty());
    EXPECT_TRUE(zip.worker().ErrText().contains(QStringLiteral("'ZEResSFX'")))
        << zip.worker().ErrText().toStdString();
}

// Without an engine the compression fails: the block must still be written, plain.
TEST_F(StubSettings, AFailedCompressionWritesTheBlockPlain) {
    TempDataFolder data;
    OperatorArchiver zip;
    zip.SetUnattended(true);
    const StubSettingsRow row{
        "long", QString(150, QLatin1Char('c')), QString(140, QLatin1Char('d')), "", "", "",
        {},     TZAOvrOpts::ovrConfirm};
    applySettings(zip, row);
    const QByteArray stub = prepare(zip);
    ASSERT_GT(stub.size(), kPreparedHeaderAt + 12);
    // Bit 0x8000 marks a compressed block. Left set, it would make a reader take the plain texts
    // for compressed data.
    EXPECT_EQ(u16(stub, kPreparedHeaderAt + 6) & 0x8000, 0);
    EXPECT_EQ(zip.worker().ErrCode(), 0);

    const QString exe = path(QStringLiteral("plain.exe"));
    ASSERT_TRUE(writeProgram(exe, stub));
    WorkerArchiver reader;
    reader.SetZipFileName(exe);
    expectSettings(reader, row);
}

struct CraftedRow {
    const char* what;
    QByteArray stub;
    // 1 for settings read, 0 for data not taken as a stub, a negative message id for a damaged
    // header or program.
    int result;
};

// Leaves the version bytes off, so that an appended header begins where a prepared stub has it.
QByteArray program(StubFault fault = StubFault::None) {
    SyntheticStubOptions options;
    options.withVersion = false;
    options.size -= 4;
    options.fault = fault;
    return syntheticStub(options);
}

// Needs exactly five texts: 4 signature, 2 length, 2 options, 1 overwrite, 5 text lengths, 1 style
// and 3 zeros make the 18 fixed bytes. The texts have no terminators, and a length must fit one
// byte. `lengthExtra` raises the stated lengths but not the total: one letter with 100 extra
// claims 101 bytes.
QByteArray olderHeader(quint32 options, quint32 overwrite, quint32 style,
                       const std::vector<QByteArray>& texts, int lengthExtra = 0) {
    qsizetype length = 18;
    for (const QByteArray& text : texts)
        length += text.size();
    QByteArray header =
        le32(zip::kOlderSettingsSignature) + le16(static_cast<quint32>(length)) + le16(options);
    header += static_cast<char>(overwrite);
    for (const QByteArray& text : texts)
        header += static_cast<char>(text.size() + lengthExtra);
    header += static_cast<char>(style);
    header += QByteArray(3, '\0');
    for (const QByteArray& text : texts)
        header += text;
    return header;
}

TEST_F(StubSettings, CraftedHeadersAreReadWithinTheStubOnly) {
    // `size` is stated apart from the block, so a row can claim more or less than it appends.
    const auto current = [](quint32 size, quint32 options, const QByteArray& block) {
        return program() + settingsHeader(zip::kSettingsSignature, size, options, 0, 0, block);
    };
    QByteArray noPe = program();
    noPe[0x80] = 'X';
    // A size of 12 + 8 ends right behind the letters of Caption and fails; 12 + 9 takes in the
    // text's closing zero and passes, though no zero id follows.
    const CraftedRow rows[] = {
        {"a block without its zero id",
         current(12 + 8, 0,
                 QByteArray("\x01"
                            "Caption",
                            8)),
         -zip::kZipIdSfxReadError},
        {"records ending at the stated size",
         current(12 + 9, 0,
                 QByteArray("\x01"
                            "Caption\0",
                            9)),
         1},
        {"a size past the stub's end", current(12 + 100, 0, QByteArray("\0\0\0\0", 4)),
         -zip::kZipIdSfxReadError},
        {"a size below the header's own", current(8, 0, QByteArray("\0\0\0\0", 4)),
         -zip::kZipIdSfxReadError},
        {"a compressed block shorter than its head", current(12 + 4, 0x8000, QByteArray(4, '\0')),
         -zip::kZipIdSfxReadError},
        {"compressed bytes past the block",
         current(12 + 12, 0x8000, le16(200) + le16(300) + le32(0) + QByteArray(4, 'z')),
         -zip::kZipIdSfxReadError},
        {"no header behind the program", program() + QByteArray(16, 'q'), -zip::kZipIdSfxReadError},
        {"a header cut short", program() + le32(zip::kSettingsSignature), -zip::kZipIdSfxReadError},
        {"older texts past the end",
         program() + olderHeader(0, 0, 0, {"a", "b", "c", "d", "e"}, 100),
         -zip::kZipIdSfxReadError},
        {"a section past the end",
         program(StubFault::RsrcPastEnd) +
             settingsHeader(zip::kSettingsSignature, 16, 0, 0, 0, QByteArray(4, '\0')),
         -zip::kZipIdSfxReadError},
        {"no PE signature",
         noPe + settingsHeader(zip::kSettingsSignature, 16, 0, 0, 0, QByteArray(4, '\0')),
         -zip::kZipIdSfxReadError},
        {"no program", QByteArray(40000, 'z'), 0},
        {"a stub of 30720 bytes", program().left(30720), 0},
    };
    for (const CraftedRow& row : rows) {
        SCOPED_TRACE(row.what);
        zip::SfxSettings settings;
        EXPECT_EQ(zip::ReadSettingsHeader(row.stub, settings, {}), row.result);
    }
}

TEST_F(StubSettings, TheOlderHeaderIsReadButNeverSaysSuccessAlways) {
    // Style 4 reads as the prefix 2|, as 36 does in the current header. 0x1801 gives the same two
    // options as 0x801 there, so bit 0x1000 is dropped. The byte 0xE9 comes back as U+00E9, so the
    // message is not taken as UTF-8.
    const QByteArray stub =
        program() +
        olderHeader(0x1801, 1, 4, {"Caption", "C:\\Dest", "-x", "HKLM\\Fail", "Caf\xe9 ready"});
    zip::SfxSettings settings;
    ASSERT_EQ(zip::ReadSettingsHeader(stub, settings, {}), 1);
    EXPECT_EQ(settings.caption, "Caption");
    EXPECT_EQ(settings.defaultDir, "C:\\Dest");
    EXPECT_EQ(settings.commandLine, "-x");
    EXPECT_EQ(settings.regFailPath, "HKLM\\Fail");
    EXPECT_EQ(zip::PrefixedMessage(settings.message, settings.messageStyle),
              QStringLiteral("2|Caf\u00e9 ready"));
    EXPECT_EQ(settings.options.bits(),
              (zip::TSFXOpts{TSFXOptsEnum::soAskCmdLine, TSFXOptsEnum::soCreateEmptyDirs}.bits()));
    EXPECT_EQ(settings.overwrite, TZAOvrOpts::ovrNever);

    // An archive behind the older header follows a second record of the stub's own.
    const QString exe = path(QStringLiteral("old.exe"));
    // The extra record is 4 + 2 + 2 = 8 bytes long, the length it states. Both entries must still
    // be found behind it.
    ASSERT_TRUE(writeProgram(exe, stub + le32(0x010A5A44) + le16(8) + le16(0)));
    WorkerArchiver reader;
    reader.SetZipFileName(exe);
    EXPECT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.SFXCaption(), "Caption");
    EXPECT_EQ(reader.SFXMessage(), QStringLiteral("2|Caf\u00e9 ready"));
}

}  // namespace
