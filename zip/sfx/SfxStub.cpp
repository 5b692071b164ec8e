/*
 * Picks the self-extractor program to use, from a file or from a resource built into the
 * application. Both loaders return the version held in the stub's first four bytes, or a negative
 * code that ranks below every version, so ChooseStub can compare the two results directly. The
 * chosen program is handed on without those four bytes, and the trace lines tell which stubs were
 * found.
 */
#include "zip/sfx/SfxStub.h"

#include "platform/files/Folders.h"
#include "zip/archive/RecordBytes.h"
#include "zip/files/FileOps.h"
#include "zip/files/FileSystem.h"
#include "zip/files/Paths.h"

namespace zip {

namespace {

constexpr qint64 kMissing = -1;
constexpr qint64 kNoResource = -2;
constexpr qint64 kUnreadable = -5;

bool hasFolder(const QString& path) {
    return path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\'));
}

// An empty path, one ending in a delimiter and an existing folder get the default file name;
// anything else is taken as a file name, whether or not it exists.
QString withFileName(const QString& sfxPath) {
    if (sfxPath.isEmpty() || EndsWithDelimiter(sfxPath))
        return sfxPath + QLatin1String(kStubFileName);
    const FileStatus status = fileSystem().status(sfxPath);
    if (status.exists && status.folder)
        return PathConcat(sfxPath, QLatin1String(kStubFileName));
    return sfxPath;
}

bool isFile(const QString& path) {
    const FileStatus status = fileSystem().status(path);
    return status.exists && !status.folder;
}

// Widened to 64 bits, the unsigned version stays clear of the negative codes.
qint64 versionOf(const QByteArray& bytes) {
    return u32(bytes, 0);
}

}  // namespace

bool IsExplicitStubFile(const QString& sfxPath) {
    const QString name = withFileName(sfxPath);
    return name.startsWith(QLatin1Char('.')) || hasFolder(name);
}

// A name starting with a dot is resolved against the program's folder, and one with a folder is
// used as given. A bare name is looked for beside the program first and otherwise returned
// unchanged.
QString StubFilePath(const QString& sfxPath) {
    const QString name = withFileName(sfxPath);
    if (name.startsWith(QLatin1Char('.')))
        return PathConcat(platform::programFolder(), name);
    if (hasFolder(name) && name.size() >= 2)
        return name;
    const QString beside = PathConcat(platform::programFolder(), name);
    return isFile(beside) ? beside : name;
}

qint64 LoadFileStub(const QString& sfxPath, QByteArray& bytes, QString& path) {
    bytes.clear();
    path = StubFilePath(sfxPath);
    if (!isFile(path))
        return kMissing;
    const std::unique_ptr<ReadHandle> file = fileSystem().openRead(path);
    if (!file)
        return kUnreadable;
    const qint64 size = file->size();
    if (!StubSizeInRange(size))
        return kMissing;
    bytes = file->read(size);
    // A short read must not pass as a stub, so the partial bytes are dropped.
    if (bytes.size() != size) {
        bytes.clear();
        return kUnreadable;
    }
    return versionOf(bytes);
}

qint64 LoadResourceStub(const QString& name, QByteArray& bytes) {
    bytes.clear();
    const std::unique_ptr<QIODevice> resource = OpenResource(name, QStringLiteral("10"));
    if (!resource || !StubSizeInRange(resource->size()))
        return kNoResource;
    bytes = resource->readAll();
    if (!StubSizeInRange(bytes.size())) {
        bytes.clear();
        return kNoResource;
    }
    return versionOf(bytes);
}

ChosenStub ChooseStub(const QString& sfxPath) {
    ChosenStub chosen;
    chosen.resourceName = QLatin1String(kStubResourceName);
    const auto take = [&chosen](const QByteArray& bytes) { chosen.program = bytes.mid(4); };
    const auto traceResource = [&chosen](qint64 version) {
        chosen.trace << QStringLiteral("resource stub: ") +
                            VersionText(static_cast<int>(version), false);
    };
    QByteArray resource;
    // A name written as >NAME< restricts the choice to that resource, and no file is tried. With
    // nothing between the marks the default resource name stays.
    if (sfxPath.size() >= 2 && sfxPath.startsWith(QLatin1Char('>')) &&
        sfxPath.endsWith(QLatin1Char('<'))) {
        const QString named = sfxPath.mid(1, sfxPath.size() - 2);
        if (!named.isEmpty())
            chosen.resourceName = named;
        const qint64 version = LoadResourceStub(chosen.resourceName, resource);
        if (version >= 0)
            traceResource(version);
        if (version >= kLowestStubVersion)
            take(resource);
        return chosen;
    }
    qint64 resourceVersion = LoadResourceStub(chosen.resourceName, resource);
    if (resourceVersion >= 0)
        traceResource(resourceVersion);
    // An explicitly named file rules the resource out, though its trace line has already been
    // added.
    if (IsExplicitStubFile(sfxPath))
        resourceVersion = kNoResource;
    QByteArray file;
    QString path;
    const qint64 fileVersion = LoadFileStub(sfxPath, file, path);
    if (fileVersion >= 0) {
        chosen.trace << QStringLiteral("found stub: ") + sfxPath + QLatin1Char(' ') +
                            VersionText(static_cast<int>(fileVersion), false);
    }
    // On equal versions the file wins. If neither stub reaches the lowest version, the program
    // stays empty.
    if (fileVersion >= kLowestStubVersion && fileVersion >= resourceVersion)
        take(file);
    else if (resourceVersion >= kLowestStubVersion)
        take(resource);
    return chosen;
}

}  // namespace zip
