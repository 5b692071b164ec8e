/*
 * Copies the demo data tree file by file into the temporary folder, after switching Qt to its test
 * paths and a fixed US English locale.
 */
#include "tests/app/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

DemoDataFolder::DemoDataFolder() {
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString from = QStringLiteral(VELMOR_TEST_DEMO_DATA_DIR);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = filePath(QDir(from).relativeFilePath(source));
        // QFile::copy does not create folders, so the target's folder must exist first.
        QDir().mkpath(QFileInfo(target).path());
        EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
    }
}
