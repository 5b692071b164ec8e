#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

#include "zip/ZipDialog.h"
#include "zip/core/TProgDetails.h"
#include "zip/core/ZipEnums.h"

class QIODevice;

namespace zip {

class TCustomZipArchiver;
class TZADirEntry;

// The engine asks for caller stream `number`: 0 its size, date and attributes, 1 a stream to
// open, 2 the close of `stream`. A handler that answers sets `handled`.
struct TZAStreamRequest {
    int operation = 0;
    int number = 0;
    qint64 size = 0;
    QDateTime date;
    quint32 attributes = 0;
    QIODevice* stream = nullptr;
    bool handled = false;
};

// The component's events the operation core raises; the component comes first.
struct ZipCoreEvents {
    std::function<void(TCustomZipArchiver*, bool& abort)> OnCheckTerminate;
    std::function<void(TCustomZipArchiver*)> OnTick;
    std::function<void(TCustomZipArchiver*, int errCode, const QString& errMsg)> OnMessage;
    std::function<void(TCustomZipArchiver*, const TZAProgressDetails&)> OnProgress;
    std::function<void(TCustomZipArchiver*, const QString& forFile, TZASkipTypes, int& extError)>
        OnSkipped;
    std::function<void(TCustomZipArchiver*, const QString& title, QString& msg, int& context,
                       TMsgDlgButtons buttons)>
        OnZipDialog;
    std::function<void(TCustomZipArchiver*)> OnDirUpdate;
    std::function<void(TCustomZipArchiver*, int seqNo)> OnNewName;

    // Raised by the engine's side of the operation object.
    std::function<void(TCustomZipArchiver*, const QString& forFile, quint32 foundCrc,
                       quint32 expectedCrc, bool& doExtract)>
        OnCRC32Error;
    std::function<void(TCustomZipArchiver*, const QString& forFile, bool isOlder, bool& doOverwrite,
                       int dirIndex)>
        OnExtractOverwrite;
    std::function<void(TCustomZipArchiver*, const QString& forFile, QString& fileComment,
                       bool& isChanged)>
        OnFileComment;
    std::function<void(TCustomZipArchiver*, const QString& forFile, QByteArray& data,
                       bool& isChanged)>
        OnFileExtra;
    std::function<void(TCustomZipArchiver*, bool isZipAction, QString& newPassword,
                       const QString& forFile, unsigned& repeatCount, TMsgDlgBtn& action)>
        OnPasswordError;
    std::function<void(TCustomZipArchiver*, QString& fileName, const QString& extName,
                       bool& isChanged)>
        OnSetAddName;
    std::function<void(TCustomZipArchiver*, QString& fileName, const QString& extName,
                       bool& isChanged)>
        OnSetExtName;
    std::function<void(TCustomZipArchiver*, const QString& forFile, int& level, bool& isChanged)>
        OnSetFileLevel;
    std::function<void(TCustomZipArchiver*, TZAStreamRequest&)> OnEngineStream;

    // Raised while entries are copied between archives.
    std::function<void(TCustomZipArchiver*, const TZADirEntry& src, const TZADirEntry& dst,
                       bool& doOverwrite)>
        OnCopyZipOverwrite;

    // Raised while a multi-part archive is read or written.
    std::function<void(TCustomZipArchiver*, int diskSeqNo, int diskTotal, const QString& drive,
                       bool& cancel)>
        OnGetNextDisk;
    std::function<void(TCustomZipArchiver*, int previousDisk, const QString& previousFile,
                       TZAZipDiskStatus status, TZAZipDiskAction& action)>
        OnStatusDisk;
};

// The settings an operation takes at its start.
struct ZipCoreSettings {
    quintptr windowHandle = 0;
    TZAAddOpts addOptions;
    TZAEncodingOpts encoding = TZAEncodingOpts::zeoAuto;
    int encodingCodePage = 0;
    TZAEncodingOpts encodeAs = TZAEncodingOpts::zeoAuto;
    TZADeleteOpts howToDelete = TZADeleteOpts::htdAllowUndo;
    bool unattended = false;
    bool confirmErase = true;
    quint32 keepFreeOnAllDisks = 0;
    quint32 keepFreeOnDisk1 = 0;
    qint64 maxVolumeSize = 0;
    int maxVolumeSizeKb = 0;
    int minFreeVolumeSize = 65536;
    TZASkipAborts noSkipping{TZASkipTypes::stDupName};
    TZASpanOpts spanOptions;
    TZAWriteOpts writeOptions;
    bool verbose = false;
    bool trace = false;
    QString tempDir;
    QStringList fSpecArgs;
    QStringList fSpecArgsExcl;
    bool useDirOnlyEntries = false;
    bool offMainThread = false;
};

// What the operation core needs of the component that owns it.
class ZipCoreOwner {
public:
    virtual ~ZipCoreOwner() = default;
    virtual TCustomZipArchiver* component() = 0;
    virtual const ZipCoreSettings& coreSettings() const = 0;
    virtual const ZipCoreEvents& coreEvents() const = 0;
};

}  // namespace zip
