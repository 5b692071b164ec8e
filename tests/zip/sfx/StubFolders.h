#pragma once

#include <QDir>
#include <QResource>
#include <QTemporaryDir>

#include "platform/Seam.h"
#include "platform/files/Folders.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/SyntheticStub.h"

namespace testing_support {

// The program's folder is where the test binary lies and must stay untouched: this file system
// serves it from a scratch folder instead.
class ProgramFolderRedirect final : public ForwardingFileSystem {
public:
    explicit ProgramFolderRedirect(const QString& folder) : folder_(folder) {}

    std::unique_ptr<zip::ReadHandle> openRead(const QString& path) override {
        return real().openRead(mapped(path));
    }
    zip::FileStatus status(const QString& path) override { return real().status(mapped(path)); }

private:
    QString mapped(const QString& path) const {
        const QString program = platform::programFolder();
        return path.startsWith(program) ? folder_ + QLatin1Char('/') + path.mid(program.size())
                                        : path;
    }

    QString folder_;
};

// A scratch "program" folder, "current" folder (made the working folder) and "other" folder.
class StubFolders {
public:
    StubFolders() : redirect_(root_.filePath(QStringLiteral("program"))), seam_(redirect_) {
        for (const char* name : {"program", "current", "other"})
            QDir(root_.path()).mkpath(QLatin1String(name));
        previous_ = QDir::currentPath();
        QDir::setCurrent(root_.filePath(QStringLiteral("current")));
    }
    ~StubFolders() { QDir::setCurrent(previous_); }
    StubFolders(const StubFolders&) = delete;
    StubFolders& operator=(const StubFolders&) = delete;

    QString root() const { return root_.path(); }
    QString path(const QString& relative) const { return root_.filePath(relative); }
    // Writes a stub under the root; the program bytes it holds.
    QByteArray put(const QString& relative, SyntheticStubOptions options) {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        options.withVersion = true;
        if (!out.open(QIODevice::WriteOnly))
            return {};
        out.write(syntheticStub(options));
        options.withVersion = false;
        options.size -= 4;
        return syntheticStub(options);
    }

private:
    QTemporaryDir root_;
    ProgramFolderRedirect redirect_;
    platform::ScopedSeam<zip::FileSystem> seam_;
    QString previous_;
};

// The stub resources, "ZEResSFX" among them, exist while this lives.
class StubResources {
public:
    StubResources() { QResource::registerResource(QStringLiteral(VELMOR_ZIP_STUB_RESOURCES)); }
    ~StubResources() { QResource::unregisterResource(QStringLiteral(VELMOR_ZIP_STUB_RESOURCES)); }
    StubResources(const StubResources&) = delete;
    StubResources& operator=(const StubResources&) = delete;

    // The program bytes of a resource made with `fill`.
    static QByteArray program(char fill) {
        SyntheticStubOptions options;
        options.withVersion = false;
        options.size -= 4;
        options.iconFill = fill;
        return syntheticStub(options);
    }
};

}  // namespace testing_support
