#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

#include "zip/core/SpecList.h"
#include "zip/core/TProgDetails.h"
#include "zip/core/ZipEnums.h"
#include "zip/text/ZipDialog.h"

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

// The component's text for entry names and comments.
using TZAString = QString;

// The component's events the operation core raises; the component comes first, and the other
// parameters keep the names the component publishes them under.
struct ZipCoreEvents {
    std::function<void(TCustomZipArchiver*, bool& abort)> OnCheckTerminate;
    std::function<void(TCustomZipArchiver*)> OnTick;
    std::function<void(TCustomZipArchiver*, int ErrCode, const TZAString& ErrMsg)> OnMessage;
    std::function<void(TCustomZipArchiver*, const TZAProgressDetails& Details)> OnProgress;
    std::function<void(TCustomZipArchiver*, const TZAString& ForFile, TZASkipTypes SkipType,
                       int& ExtError)>
        OnSkipped;
    std::function<void(TCustomZipArchiver*, const QString& Title, QString& msg, int& Context,
                       TMsgDlgButtons Btns)>
        OnZipDialog;
    std::function<void(TCustomZipArchiver*)> OnDirUpdate;
    std::function<void(TCustomZipArchiver*, int SeqNo)> OnNewName;

    // Raised by the engine's side of the operation object.
    std::function<void(TCustomZipArchiver*, const TZAString& ForFile, quint32 FoundCRC,
                       quint32 ExpectedCRC, bool& DoExtract)>
        OnCRC32Error;
    std::function<void(TCustomZipArchiver*, const TZAString& ForFile, bool IsOlder,
                       bool& DoOverwrite, int DirIndex)>
        OnExtractOverwrite;
    std::function<void(TCustomZipArchiver*, const TZAString& ForFile, TZAString& FileComment,
                       bool& IsChanged)>
        OnFileComment;
    std::function<void(TCustomZipArchiver*, const TZAString& ForFile, QByteArray& Data,
                       bool& IsChanged)>
        OnFileExtra;
    std::function<void(TCustomZipArchiver*, bool IsZipAction, QString& NewPassword,
                       const TZAString& ForFile, unsigned& RepeatCount, TMsgDlgBtn& Action)>
        OnPasswordError;
    std::function<void(TCustomZipArchiver*, TZAString& FileName, const TZAString& ExtName,
                       bool& IsChanged)>
        OnSetAddName;
    std::function<void(TCustomZipArchiver*, TZAString& FileName, const TZAString& ExtName,
                       bool& IsChanged)>
        OnSetExtName;
    std::function<void(TCustomZipArchiver*, const TZAString& ForFile, int& Level, bool& IsChanged)>
        OnSetFileLevel;
    std::function<void(TCustomZipArchiver*, TZAStreamRequest&)> OnEngineStream;

    // Raised while entries are copied between archives.
    std::function<void(TCustomZipArchiver*, const TZADirEntry& src, const TZADirEntry& dst,
                       bool& DoOverwrite)>
        OnCopyZipOverwrite;

    // Raised while a multi-part archive is read or written.
    std::function<void(TCustomZipArchiver*, int DiskSeqNo, int DiskTotal, const QString& Drive,
                       bool& Cancel)>
        OnGetNextDisk;
    std::function<void(TCustomZipArchiver*, int PreviousDisk, const QString& PreviousFile,
                       TZAZipDiskStatus Status, TZAZipDiskAction& Action)>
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
    TZASpecList fSpecArgsExcl;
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
