#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/SyntheticStub.h"
#include "tests/zip/StoredArchive.h"
#include "zip/component/TCustomZipArchiver.h"

namespace testing_support {

// The settings a component writes into a stub and must read back from it.
struct StubSettingsRow {
    const char* what;
    QString caption;
    QString defaultDir;
    QString commandLine;
    QString regFailPath;
    QString message;  // with its style prefix
    zip::TSFXOpts options;
    zip::TZAOvrOpts overwrite;
};

inline void applySettings(zip::TCustomZipArchiver& zip, const StubSettingsRow& row) {
    zip.SetSFXCaption(row.caption);
    zip.SetSFXDefaultDir(row.defaultDir);
    zip.SetSFXCommandLine(row.commandLine);
    zip.SetSFXRegFailPath(row.regFailPath);
    zip.SetSFXMessage(row.message);
    zip.SetSFXOptions(row.options);
    zip.SetSFXOverWriteMode(row.overwrite);
}

inline void expectSettings(const zip::TCustomZipArchiver& zip, const StubSettingsRow& row) {
    EXPECT_EQ(zip.SFXCaption(), row.caption);
    EXPECT_EQ(zip.SFXDefaultDir(), row.defaultDir);
    EXPECT_EQ(zip.SFXCommandLine(), row.commandLine);
    EXPECT_EQ(zip.SFXRegFailPath(), row.regFailPath);
    EXPECT_EQ(zip.SFXMessage(), row.message);
    EXPECT_EQ(zip.SFXOptions().bits(), row.options.bits());
    EXPECT_EQ(zip.SFXOverWriteMode(), row.overwrite);
}

// Where the settings header of a prepared default synthetic stub begins.
inline constexpr qsizetype kPreparedHeaderAt = 40 * 1024 - 4;

// The entries every stub test puts behind its stub.
inline const std::vector<zipbytes::Member>& stubTestEntries() {
    static const std::vector<zipbytes::Member> entries = {{"readme.txt", "read me first"},
                                                          {"bin/tool", "a tool"}};
    return entries;
}

// Writes `stub` in front of the test entries as the program `path`.
inline bool writeProgram(const QString& path, const QByteArray& stub) {
    QFile file(path);
    const QByteArray bytes = zipbytes::storedArchive(stubTestEntries(), stub);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace testing_support
