/*
 * Redirects the data and settings folders through two environment variables and puts the old
 * values back on destruction. The environment belongs to the whole process, so code that looks up
 * its folders must do so while the object lives, and nested objects must end in reverse order.
 */
#include "tests/support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace testing_support {

namespace {

// The flag tells a variable that was set but empty from one that was not set at all; the value
// alone could not.
void restore(const char* name, bool had, const QByteArray& value) {
    if (had)
        qputenv(name, value);
    else
        qunsetenv(name);
}

}  // namespace

TempDataFolder::TempDataFolder()
    : previousData_(qgetenv("VELMOR_DATA_DIR")),
      previousConfig_(qgetenv("XDG_CONFIG_HOME")),
      hadData_(qEnvironmentVariableIsSet("VELMOR_DATA_DIR")),
      hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    // The destructor does not run when the constructor throws, so this check comes before the
    // environment is changed.
    if (!root_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    QDir(root_.path()).mkpath(QStringLiteral("data"));
    QDir(root_.path()).mkpath(QStringLiteral("config"));
    qputenv("VELMOR_DATA_DIR", QFile::encodeName(root_.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configPath()));
}

TempDataFolder::~TempDataFolder() {
    restore("VELMOR_DATA_DIR", hadData_, previousData_);
    restore("XDG_CONFIG_HOME", hadConfig_, previousConfig_);
}

QString TempDataFolder::path() const {
    return root_.filePath(QStringLiteral("data")) + u'/';
}

QString TempDataFolder::filePath(const QString& name) const {
    return path() + name;
}

QString TempDataFolder::configPath() const {
    return root_.filePath(QStringLiteral("config"));
}

void TempDataFolder::writeFile(const QString& name, const QByteArray& content) const {
    const QString target = filePath(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write a test file");
}

bool TempDataFolder::addBuiltZipEngine() const {
    const QString engine = qEnvironmentVariable("VELMOR_ZIPENGINE_MODULE");
    // QFile::copy does not overwrite, so a second call for the same folder returns false.
    return !engine.isEmpty() && QFile::copy(engine, filePath(QStringLiteral("ZipEngine190.so")));
}

}  // namespace testing_support
