/*
 * Checks where the program looks for its data: the folder named by VELMOR_DATA_DIR, else a Velmor
 * folder below the documents folder, else one below the home folder. File names are then resolved
 * against that folder.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "platform/files/Folders.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace platform;

TEST(Folders, DataFolderFollowsTheEnvironmentVariable) {
    testing_support::TempDataFolder data;
    EXPECT_EQ(dataFolder(), data.path());
    // The closing slash is part of the result, so a file name can be appended directly.
    EXPECT_TRUE(dataFolder().endsWith(u'/'));
    EXPECT_EQ(acquisitionsFolder(), data.path() + QStringLiteral("Acquisitions"));
}

TEST(Folders, WithoutTheVariableTheDataFolderIsInTheDocumentsFolder) {
    testing_support::TempDataFolder data;  // restores the variable afterwards
    qunsetenv("VELMOR_DATA_DIR");
    const QString documents =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(dataFolder(), documents + QStringLiteral("/Velmor/"));
    EXPECT_EQ(acquisitionsFolder(), documents + QStringLiteral("/Velmor/Acquisitions"));
}

TEST(Folders, WithoutADocumentsFolderTheDataFolderIsInTheHomeFolder) {
    // Taking the documents folder as an argument lets the empty case be tried on a system that has
    // one. The second call shows that a closing slash is not doubled.
    EXPECT_EQ(dataFolderBelow(QString()), QDir::homePath() + QStringLiteral("/Velmor/"));
    EXPECT_EQ(dataFolderBelow(QStringLiteral("/srv/docs/")), QStringLiteral("/srv/docs/Velmor/"));
}

TEST(Folders, BareFileNamesLiveInTheDataFolderAndPathsKeepTheirFolder) {
    testing_support::TempDataFolder data;
    // A name without a separator goes to the data folder. Anything with one keeps its folder, even
    // a relative one such as "sub/", and backslashes become slashes.
    const std::pair<const char*, QString> cases[] = {
        {"Texts.ini", data.filePath(QStringLiteral("Texts.ini"))},
        {"Languages.dll", data.filePath(QStringLiteral("Languages.dll"))},
        {"/opt/x/Texts.ini", QStringLiteral("/opt/x/Texts.ini")},
        {"C:\\x\\Texts.ini", QStringLiteral("C:/x/Texts.ini")},
        {"sub/Texts.ini", QStringLiteral("sub/Texts.ini")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(dataFilePath(QString::fromLatin1(name)), expected) << name;
}

TEST(Folders, ProgramFolderIsTheExecutablesFolder) {
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath() + u'/');
}

}  // namespace
