/*
 * Covers the component's settings: their defaults, the limits the setters apply, and how values
 * travel to the operation object and back. Some setters act at once through a short setting frame,
 * while an operation picks up others when it starts, so those are inspected from inside onExtract.
 * Several settings are also stored in the archive, and changing one of them makes NoReadAux read
 * as true.
 */
#include <gtest/gtest.h>

#include "tests/zip/component/ScriptedZipArchiver.h"

namespace {

using namespace zip;
using testing_support::ScriptedZipArchiver;

TEST(TCustomZipArchiverProperties, AFreshComponentHasItsDefaults) {
    ScriptedZipArchiver zip;
    EXPECT_TRUE(zip.Active());
    EXPECT_EQ(zip.PasswordReqCount(), 1);
    EXPECT_EQ(zip.AddCompLevel(), 9);
    EXPECT_EQ(zip.HowToDelete(), TZADeleteOpts::htdAllowUndo);
    EXPECT_EQ(zip.NoSkipping(), TZASkipAborts{TZASkipTypes::stDupName});
    EXPECT_EQ(zip.MinFreeVolumeSize(), 65536);
    EXPECT_TRUE(zip.ConfirmErase());
    EXPECT_EQ(zip.SFXOverWriteMode(), TZAOvrOpts::ovrConfirm);
    EXPECT_EQ(zip.Build(), 1900084);
    EXPECT_FALSE(zip.Unattended());
    EXPECT_FALSE(zip.NoReadAux());
    EXPECT_TRUE(zip.ZipFileName().isEmpty());
    // The default set holds each suffix in the range but assEXT, so a newly added suffix is
    // expected to be in it as well.
    for (int i = 0; i < kAddStoreSuffixCount; ++i) {
        const auto suffix = static_cast<TZAAddStoreSuffix>(i);
        EXPECT_EQ(zip.AddStoreSuffixes().contains(suffix), suffix != TZAAddStoreSuffix::assEXT)
            << i;
    }
    EXPECT_FALSE(zip.AddStoreSuffixes().contains(static_cast<TZAAddStoreSuffix>(27)));
    // The setter leaves the version as it is: the text stays "1.9.0084", in step with build number
    // 1900084.
    zip.SetVersion(QStringLiteral("2.0"));
    EXPECT_EQ(zip.Version(), QStringLiteral("1.9.0084"));
    EXPECT_TRUE(zip.AddOptions().empty());
    EXPECT_TRUE(zip.ExtrOptions().empty());
    EXPECT_TRUE(zip.SFXOptions().empty());
    EXPECT_TRUE(zip.AddFrom().isNull());
    EXPECT_EQ(zip.EncodeAs(), TZAEncodingOpts::zeoAuto);
    EXPECT_EQ(zip.WindowHandle(), 0u);
    EXPECT_EQ(zip.KeepFreeOnAllDisks(), 0u);
    EXPECT_EQ(zip.KeepFreeOnDisk1(), 0u);
    EXPECT_EQ(zip.MaxVolumeSize(), 0);
    EXPECT_EQ(zip.MaxVolumeSizeKb(), 0);
    EXPECT_TRUE(zip.SFXIcon().isEmpty());
    for (const QString& text : {zip.ExtAddStoreSuffixes(), zip.ExtrBaseDir(), zip.RootDir(),
                                zip.SFXCaption(), zip.SFXCommandLine(), zip.SFXDefaultDir(),
                                zip.SFXMessage(), zip.SFXPath(), zip.SFXRegFailPath()})
        EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(zip.FSpecArgsExcl().isEmpty());
}

TEST(TCustomZipArchiverProperties, SettersLimitTheirValues) {
    ScriptedZipArchiver zip;
    // Values above the limit are cut to it and not refused: 20 becomes 15.
    zip.SetPasswordReqCount(20);
    EXPECT_EQ(zip.PasswordReqCount(), 15);
    // An unaccepted code page is dropped without an error and the old value 0 stays. The single
    // "codepage" call below shows that only 1252 was passed on.
    zip.SetEncoding_CP(850);
    EXPECT_EQ(zip.Encoding_CP(), 0);
    zip.SetEncoding_CP(1252);
    EXPECT_EQ(zip.Encoding_CP(), 1252);
    EXPECT_EQ(zip.operation().calls, QStringList{QStringLiteral("codepage")})
        << "the setting frame hands the change on";
    // A slash is added unless the path already ends in either kind: "a" becomes "a/", while "a\"
    // is kept. The empty path becomes "/", which names the root and not the current folder.
    const std::pair<QString, QString> rows[] = {
        {"", "/"}, {"a", "a/"}, {"a/", "a/"}, {"a\\", "a\\"}, {"/x/y", "/x/y/"}};
    for (const auto& [path, slashed] : rows)
        EXPECT_EQ(TCustomZipArchiver::AppendSlash(path), slashed);
}

TEST(TCustomZipArchiverProperties, ChangedStoredSettingsReadAsNoReadAux) {
    ScriptedZipArchiver zip;
    // spWipeFiles is not among the stored settings, so changing it leaves no mark. spCompatName is
    // one of them and does.
    zip.SetSpanOptions({TZASpanOptsEnum::spWipeFiles});
    EXPECT_FALSE(zip.NoReadAux());
    zip.SetSpanOptions({TZASpanOptsEnum::spCompatName});
    EXPECT_TRUE(zip.NoReadAux());
    // Writing false clears the mark along with the flag, so the next stored change can be seen on
    // its own.
    zip.SetNoReadAux(false);
    EXPECT_FALSE(zip.NoReadAux());
    zip.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
    EXPECT_TRUE(zip.NoReadAux());
    // No operation has been started here; the write options reach the operation object straight
    // from the setter.
    EXPECT_TRUE(zip.operation().WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan));
}

TEST(TCustomZipArchiverProperties, SelfExtractorSettingsMarkTheStoredOnesAsChanged) {
    // Each row sets one of two values that differ only in case or in one member.
    struct Row {
        const char* name;
        std::function<void(TCustomZipArchiver&, bool)> set;
        // Whether a change makes NoReadAux read as true. Only the path is expected not to.
        bool marks;
    };
    const auto text = [](bool second) {
        // Differing in case alone, the two texts show that the setters compare exactly; a
        // comparison that ignores case would miss the change.
        return second ? QStringLiteral("value") : QStringLiteral("Value");
    };
    const Row rows[] = {
        {"caption", [&](TCustomZipArchiver& z, bool b) { z.SetSFXCaption(text(b)); }, true},
        {"command line", [&](TCustomZipArchiver& z, bool b) { z.SetSFXCommandLine(text(b)); },
         true},
        {"default dir", [&](TCustomZipArchiver& z, bool b) { z.SetSFXDefaultDir(text(b)); }, true},
        {"message", [&](TCustomZipArchiver& z, bool b) { z.SetSFXMessage(text(b)); }, true},
        {"reg fail path", [&](TCustomZipArchiver& z, bool b) { z.SetSFXRegFailPath(text(b)); },
         true},
        {"icon", [&](TCustomZipArchiver& z, bool b) { z.SetSFXIcon(text(b).toLatin1()); }, true},
        {"options",
         [](TCustomZipArchiver& z, bool b) {
             z.SetSFXOptions({b ? TSFXOptsEnum::soAskFiles : TSFXOptsEnum::soAutoRun});
         },
         true},
        {"overwrite",
         [](TCustomZipArchiver& z, bool b) {
             z.SetSFXOverWriteMode(b ? TZAOvrOpts::ovrNever : TZAOvrOpts::ovrAlways);
         },
         true},
        {"path", [&](TCustomZipArchiver& z, bool b) { z.SetSFXPath(text(b)); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedZipArchiver zip;
        // Neither test value is a default, so this first call is already a real change.
        row.set(zip, false);
        EXPECT_EQ(zip.NoReadAux(), row.marks);
        // Clears the mark while the value stays, so the repeated call is judged by its comparison
        // alone.
        zip.SetNoReadAux(false);
        row.set(zip, false);
        EXPECT_FALSE(zip.NoReadAux()) << "the same value again changes nothing";
        row.set(zip, true);
        EXPECT_EQ(zip.NoReadAux(), row.marks);
        // Turning the flag on and off must end with no mark. The last call then changes the value
        // back and has to mark it again, except for the path.
        zip.SetNoReadAux(true);
        zip.SetNoReadAux(false);
        row.set(zip, false);
        EXPECT_EQ(zip.NoReadAux(), row.marks) << "a stored no-read leaves no mark behind";
    }
}

TEST(TCustomZipArchiverProperties, AnOperationTakesTheSettingsAtItsStart) {
    struct Row {
        int kilobytes;
        qint64 bytes;
        qint64 volume;
    };
    // A kilobyte count other than zero wins over the byte count: 3 gives 3 * 1024 = 3072 although
    // 1000 bytes were set. 4194304 * 1024 is 4294967296, one more than 32 bits can hold, so the
    // product must be computed in 64 bits.
    const Row rows[] = {{0, 1000, 1000}, {3, 1000, 3072}, {4194304, 7, 4294967296LL}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kilobytes);
        ScriptedZipArchiver zip;
        zip.SetMaxVolumeSize(row.bytes);
        zip.SetMaxVolumeSizeKb(row.kilobytes);
        zip.SetWindowHandle(0x1234);
        // Close to the top of the unsigned 32-bit range; passed through a signed int, it would
        // turn negative.
        zip.SetKeepFreeOnAllDisks(0xFFFFFFF0u);
        zip.SetKeepFreeOnDisk1(7);
        zip.SetAddOptions({TZAAddOptsEnum::AddMove, TZAAddOptsEnum::AddNTFS});
        zip.SetFSpecArgsExcl({QStringLiteral("*.tmp")});
        auto& operation = zip.operation();
        TZASpecList seenExcludes;
        // The values are checked from inside the run, when the operation has already taken over
        // the component's settings.
        operation.onExtract = [&](const QString&) {
            EXPECT_EQ(operation.MaxVolumeSize(), row.volume);
            EXPECT_EQ(operation.WindowHandle(), 0x1234u);
            EXPECT_EQ(operation.KeepFreeOnAllDisks(), 0xFFFFFFF0u);
            EXPECT_EQ(operation.KeepFreeOnDisk1(), 7u);
            EXPECT_EQ(operation.AddOptions(),
                      (TZAAddOpts{TZAAddOptsEnum::AddMove, TZAAddOptsEnum::AddNTFS}));
            seenExcludes = operation.ExcludeSpecs();
            // The operation may rewrite its exclude list. This stands for such a change and must
            // appear in the component after the call.
            operation.ExcludeSpecs() = QStringList{QStringLiteral("*.bak")};
        };
        zip.ExtractFileToStream(QStringLiteral("a"));
        EXPECT_EQ(seenExcludes, QStringList{QStringLiteral("*.tmp")});
        EXPECT_EQ(zip.FSpecArgsExcl(), QStringList{QStringLiteral("*.bak")})
            << "a good operation hands its rewritten list back";
    }
}

TEST(TCustomZipArchiverProperties, AChangedEncodeAsRunsASettingFrame) {
    ScriptedZipArchiver zip;
    int frames = 0;
    zip.OnStateChange = [&](TCustomZipArchiver*, TZAStates state, bool&) {
        // Only the busy notice is counted, so each frame adds one and its idle notice adds
        // nothing.
        frames += state == TZAStates::zsBusy ? 1 : 0;
    };
    zip.SetEncodeAs(TZAEncodingOpts::zeoUTF8);
    EXPECT_EQ(zip.operation().EncodeAs(), TZAEncodingOpts::zeoUTF8);
    // Setting the same value again must not open another frame, so the count stays at 1.
    zip.SetEncodeAs(TZAEncodingOpts::zeoUTF8);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(zip.EncodeAs(), TZAEncodingOpts::zeoUTF8);
}

TEST(TCustomZipArchiverProperties, CancelSetsAndClearsTheCancelCode) {
    ScriptedZipArchiver zip;
    // The switch works without a running operation: true stores the user-cancel code 11007 in the
    // operation object, false puts it back to 0.
    zip.SetCancel(true);
    EXPECT_EQ(zip.operation().Cancel(), 11007);
    zip.SetCancel(false);
    EXPECT_EQ(zip.operation().Cancel(), 0);
}

}  // namespace
