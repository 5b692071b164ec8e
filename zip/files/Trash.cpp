#include "zip/files/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>
#include <ctime>
#include <optional>
#include <string>

#include "zip/engine/TrashEntry.h"

namespace zip {

namespace {

// Enough tries for every "name.N.ext" a user keeps in the trash; past it the file is refused.
constexpr int kMostTrashedNames = 10000;

struct TrashPlace {
    QByteArray folder;  // holds files/ and info/
    QByteArray top;     // the top folder `Path=` is relative to; empty for absolute paths
};

// Makes `folder` and the folders above it that are missing, each for its owner alone.
bool makeOwnFolders(const QByteArray& path) {
    for (qsizetype slash = path.indexOf('/', 1); slash != -1; slash = path.indexOf('/', slash + 1))
        if (::mkdir(path.left(slash).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeTrashFolders(const QByteArray& trash) {
    return makeOwnFolders(trash + "/files") && makeOwnFolders(trash + "/info");
}

bool onDevice(const QByteArray& folder, dev_t device) {
    struct stat info {};
    return ::stat(folder.constData(), &info) == 0 && info.st_dev == device;
}

// The device of `path`, or of the nearest folder above it that exists.
std::optional<dev_t> deviceOf(QByteArray path) {
    for (;;) {
        struct stat info {};
        if (::stat(path.constData(), &info) == 0)
            return info.st_dev;
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0 || path == "/")
            return std::nullopt;
        path = slash == 0 ? QByteArray("/") : path.left(slash);
    }
}

// The home trash, its folders made for the user alone when missing: without them nothing is
// moved, and nothing lands in the current folder.
std::optional<TrashPlace> homeTrash(const QByteArray& trash, dev_t device) {
    if (!makeTrashFolders(trash) || !onDevice(trash + "/files", device))
        return std::nullopt;
    return TrashPlace{trash, {}};
}

// The trash at the top of the file's device: an administrator's ".Trash/<uid>" when its
// ".Trash" is a real sticky folder, else the user's own ".Trash-<uid>".
std::optional<TrashPlace> deviceTrash(const QString& path, dev_t device) {
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (!storage.isValid())
        return std::nullopt;
    QByteArray top = QFile::encodeName(QDir::cleanPath(storage.rootPath()));
    if (top.endsWith('/'))
        top.chop(1);
    const QByteArray uid = QByteArray::number(::getuid());
    struct stat shared {};
    const QByteArray sharedTrash = top + "/.Trash";
    if (::lstat(sharedTrash.constData(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0) {
        const QByteArray own = sharedTrash + '/' + uid;
        if (makeTrashFolders(own) && onDevice(own + "/files", device))
            return TrashPlace{own, top};
    }
    const QByteArray own = top + "/.Trash-" + uid;
    struct stat info {};
    if (makeTrashFolders(own) && ::lstat(own.constData(), &info) == 0 &&
        info.st_uid == ::getuid() && onDevice(own + "/files", device))
        return TrashPlace{own, top};
    return std::nullopt;
}

// `path` as `Path=` holds it in that trash: relative to the top folder of a device's trash.
std::string infoPath(const TrashPlace& place, const QByteArray& path) {
    if (place.top.isEmpty())
        return path.toStdString();
    const QByteArray prefix = place.top + '/';
    return (path.startsWith(prefix) ? path.mid(prefix.size()) : path).toStdString();
}

bool writeWhole(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

bool MoveToUserTrash(const QString& path, const QString& originalPath) {
    const QByteArray source = QFile::encodeName(path);
    struct stat file {};
    if (::lstat(source.constData(), &file) != 0)
        return false;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!QDir::isAbsolutePath(data))
        return false;
    // A file on the home trash's device goes there or nowhere; one on another device goes to the
    // trash at the top of its own.
    const QByteArray home = QFile::encodeName(QDir::cleanPath(data) + QStringLiteral("/Trash"));
    const std::optional<dev_t> homeDevice = deviceOf(home);
    const std::optional<TrashPlace> place =
        homeDevice == file.st_dev ? homeTrash(home, file.st_dev) : deviceTrash(path, file.st_dev);
    if (!place)
        return false;
    const QByteArray original =
        QFile::encodeName(QDir::cleanPath(QFileInfo(originalPath).absoluteFilePath()));
    const std::string leaf = QFile::encodeName(QFileInfo(originalPath).fileName()).toStdString();
    const std::string info = engine::TrashInfoText(infoPath(*place, original), std::time(nullptr));
    for (int attempt = 1; attempt <= kMostTrashedNames; ++attempt) {
        const QByteArray name = QByteArray::fromStdString(engine::TrashedName(leaf, attempt));
        const QByteArray target = place->folder + "/files/" + name;
        struct stat taken {};
        if (::lstat(target.constData(), &taken) == 0)
            continue;
        // The info file made exclusively reserves the name for this file.
        const QByteArray infoFile = place->folder + "/info/" + name + ".trashinfo";
        const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        const bool written = writeWhole(fd, info);
        const bool closed = ::close(fd) == 0;
        if (written && closed && ::rename(source.constData(), target.constData()) == 0)
            return true;
        ::unlink(infoFile.constData());
        return false;
    }
    return false;
}

}  // namespace zip
