/*
 * Checks the published properties of the component: their defaults, the limits the setters apply,
 * and how some settings affect others. Changes are made through the component's setters and, where
 * they must reach the operation object, read back from there.
 */
#include <gtest/gtest.h>

#include "tests/zip/core/ScriptedZipArchiver.h"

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
    // Every suffix in the enum's range is in the default set except assEXT.
    for (int i = 0; i < kAddStoreSuffixCount; ++i) {
        const auto suffix = static_cast<TZAAddStoreSuffix>(i);
        EXPECT_EQ(zip.AddStoreSuffixes().contains(suffix), suffix != TZAAddStoreSuffix::assEXT)
            << i;
    }
    EXPECT_FALSE(zip.AddStoreSuffixes().contains(static_cast<TZAAddStoreSuffix>(27)));
    // Setting the version has no effect; the getter keeps returning the built-in text.
    zip.SetVersion(QStringLiteral("2.0"));
    EXPECT_EQ(zip.Version(), QStringLiteral("1.9.0084"));
}

TEST(TCustomZipArchiverProperties, SettersLimitTheirValues) {
    ScriptedZipArchiver zip;
    // Values above the limit are cut to it, so 20 becomes 15.
    zip.SetPasswordReqCount(20);
    EXPECT_EQ(zip.PasswordReqCount(), 15);
    // A code page that is not accepted reads back as 0. It also hands nothing on: after two calls
    // the operation has logged a single codepage line, the one for 1252.
    zip.SetEncoding_CP(850);
    EXPECT_EQ(zip.Encoding_CP(), 0);
    zip.SetEncoding_CP(1252);
    EXPECT_EQ(zip.Encoding_CP(), 1252);
    EXPECT_EQ(zip.operation().calls, QStringList{QStringLiteral("codepage")})
        << "the setting frame hands the change on";
    // An empty path becomes the root, and a path already ending in either kind of slash is left
    // alone.
    const std::pair<QString, QString> rows[] = {
        {"", "/"}, {"a", "a/"}, {"a/", "a/"}, {"a\\", "a\\"}, {"/x/y", "/x/y/"}};
    for (const auto& [path, slashed] : rows)
        EXPECT_EQ(TCustomZipArchiver::AppendSlash(path), slashed);
}

TEST(TCustomZipArchiverProperties, ChangedStoredSettingsReadAsNoReadAux) {
    ScriptedZipArchiver zip;
    // Not every span option counts: spWipeFiles leaves NoReadAux off, while spCompatName turns it
    // on.
    zip.SetSpanOptions({TZASpanOptsEnum::spWipeFiles});
    EXPECT_FALSE(zip.NoReadAux());
    zip.SetSpanOptions({TZASpanOptsEnum::spCompatName});
    EXPECT_TRUE(zip.NoReadAux());
    // Switched off by hand so that the next check shows SetWriteOptions turning it on by itself.
    zip.SetNoReadAux(false);
    EXPECT_FALSE(zip.NoReadAux());
    zip.SetWriteOptions({TZAWriteOptsEnum::zwoDiskSpan});
    EXPECT_TRUE(zip.NoReadAux());
    EXPECT_TRUE(zip.operation().WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan));
}

TEST(TCustomZipArchiverProperties, CancelSetsAndClearsTheCancelCode) {
    ScriptedZipArchiver zip;
    // Cancelling stores the code 11007 in the operation, and clearing it brings back 0, which
    // means no cancel.
    zip.SetCancel(true);
    EXPECT_EQ(zip.operation().Cancel(), 11007);
    zip.SetCancel(false);
    EXPECT_EQ(zip.operation().Cancel(), 0);
}

}  // namespace
