/*
 * Copies the demo folder tree file by file, keeping each file's relative path and stopping at the
 * first failure.
 */
#include "bench/DemoDataCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace bench {

bool copyDemoData(const testing_support::TempDataFolder& data) {
    const QString from = QStringLiteral(VELMOR_DEMO_DATA_DIR);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool copied = false;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = data.filePath(QDir(from).relativeFilePath(source));
        // QFile::copy neither creates folders nor replaces an existing file, hence this step and
        // the removal below.
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
        copied = true;
    }
    // Still false when the source folder is missing or holds no file.
    return copied;
}

}  // namespace bench
