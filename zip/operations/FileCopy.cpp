// A plain file copy. The copy is written as a temporary file beside the destination and renamed
// over it only when complete, so a failure at any byte leaves the file that was there.
#include <QByteArray>
#include <algorithm>

#include "zip/archive/WorkFile.h"
#include "zip/component/WAux.h"
#include "zip/files/FileSystem.h"

namespace zip {

namespace {

constexpr int kDestinationFailed = -1;
constexpr int kCopyFailed = -2;
constexpr int kSourceFailed = -3;
constexpr int kDateFailed = -4;
constexpr int kSizeDiffers = -9;
constexpr qint64 kCopyPiece = 10240;

}  // namespace

int TZAWAux::DoCopyFile(const QString& source, const QString& destination) {
    FileSystem& files = fileSystem();
    const FileStatus from = files.status(source);
    TZAWorkFile input(*this);
    input.SetFileName(source);
    if (!from.exists || from.folder || !input.Open(0))
        return kSourceFailed;
    // A file nobody may write is one the user protected, whoever runs the copy.
    const FileStatus old = files.status(destination);
    if (old.exists && (old.folder || (old.mode & 0222) == 0))
        return kDestinationFailed;
    TZAWorkFile output(*this);
    if (!output.CreateTemp(QStringLiteral("ZI$"), destination))
        return kDestinationFailed;
    if (CopyFileData(input, output, -1) != 0)
        return kCopyFailed;
    input.Close();
    if (files.status(source).size != from.size || files.status(output.FileName()).size != from.size)
        return kSizeDiffers;
    const int result = files.setModified(output.FileName(), from.modifiedNs) ? 0 : kDateFailed;
    if (!output.Rename(destination, DeleteToTrash()))
        return kDestinationFailed;
    return result;
}

int TZAWAux::CopyFileData(TZAWorkFile& source, TZAWorkFile& destination, qint64 count) {
    QByteArray piece(kCopyPiece, '\0');
    qint64 left = count;
    for (;;) {
        const qint64 want = count < 0 ? kCopyPiece : std::min(kCopyPiece, left);
        if (want == 0)
            return 0;
        const qint64 got = source.ReadRaw(piece.data(), want);
        if (got < 0 || (got > 0 && destination.WriteRaw(piece.constData(), got) != got))
            return kCopyFailed;
        if (copyProgressMode_ == 1 || copyProgressMode_ == 2)
            Progress(copyProgressMode_ == 1 ? 2 : 7, kZipIdCopying, got, source.FileName());
        else
            KeepAlive();
        left -= got;
        if (got < want)
            return 0;
    }
}

}  // namespace zip
