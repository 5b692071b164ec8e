#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

#include "zip/ZipDialog.h"
#include "zip/core/TProgDetails.h"
#include "zip/core/ZipEnums.h"

namespace zip {

class TCustomZipArchiver;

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
