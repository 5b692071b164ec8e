#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <utility>

#include "zip/archive/CenDir.h"
#include "zip/core/TZACore.h"
#include "zip/core/ZipEnums.h"
#include "zip/sfx/StubSettings.h"

namespace zip {

class TZAWorkFile;
class TZAZipCopy;
class TZAZipFile;

inline constexpr int kZipIdNoZipFile = 10102;
inline constexpr int kZipIdZipChanged = 10132;
inline constexpr int kZipIdStubNotFound = 10802;

// The layer of the operation object that owns the archive the component works on: its name, the
// directory list with the archive object, the comment and the stub settings of one operation.
class TZAWAux : public TZACore {
public:
    explicit TZAWAux(ZipCoreOwner& owner);
    ~TZAWAux() override;

    // Mode 0 only records the name, 1 loads and announces, 2 loads quietly.
    void ChangeZipName(const QString& name, int mode);
    void ChangeZipName(const QString& name) override { ChangeZipName(name, 1); }
    // `findParts`: the name is one the component built for a set, whose parts are looked for
    // whatever spExactName says.
    void LoadZip(const QString& name, bool quiet, bool findParts = false);
    // After a change that was not written, the entries show again what the file holds; the
    // failure already noted stays the operation's error, and one the reading meets is not
    // reported over it.
    void ReloadZip();
    // The archive object an operation works on; raises 10102 without a name and 11036 when it
    // must be loaded and is not.
    TZAZipFile& CurrentZip(bool mustBeLoaded, bool checkCancelled);

    void StartUp() override;
    void Finish(bool good) override;
    bool ReadAux() override;
    void Clear() override;
    void TakeAuxFlags(bool noReadAux, bool auxChanged) override;
    void EncodingChanged(TZAEncodingOpts encoding) override;
    void CodePageChanged(int codePage) override;
    QString ArchiveName() const override { return archiveName_; }
    QByteArray ArchiveComment() const override { return comment_; }
    int SuccessCnt() const override { return successCnt_; }
    void SetSuccessCnt(int count) { successCnt_ = count; }
    QByteArray TakeStub() { return std::exchange(preparedStub_, {}); }

    TZACenDir& CentralDir() { return centralDir_; }
    const TZACenDir& CentralDir() const { return centralDir_; }

    // The stub settings as this operation took them.
    const QString& SFXCaption() const { return sfxCaption_; }
    const QString& SFXMessage() const { return sfxMessage_; }
    int SFXMessageStyle() const { return sfxMessageStyle_; }
    const QByteArray& SFXIcon() const { return sfxIcon_; }

    // Loads the stub SFXPath chooses as the prepared stub, its icon replaced by SFXIcon; raises
    // 10802 when there is none.
    bool LoadStub();
    // The prepared stub: the program with the settings header behind it. 0, or a negative
    // message id already reported; a failure leaves no prepared stub.
    int PrepareStub();
    // The settings this operation writes into a stub's header.
    SfxSettings StubSettings() const;

    // The multi-part and self-extractor layer. The stub an ".EXE" archive is rewritten with:
    // 0 with `stub` filled, else a negative message id already reported without a box.
    virtual int TakePreparedStub(QByteArray& stub);
    // The archive's program sits in a file of its own beside the parts.
    virtual bool IsDetachedStub(TZAZipFile& archive);
    // Writes a rebuilt copy over a multi-part set: 0 or a negative message id.
    virtual int WriteBackMultiPart(TZAZipCopy& copy);
    // Of the files `parts` a set was read from, the one the caller opened it through, else the
    // part holding its end record.
    QString PartOpened(const QStringList& parts) const;
    // After the set read from `parts` was written again as `written` (the file holding its end
    // record): a caller who opened it through a part that is no longer that file now finds it
    // under `written`.
    void FollowRewrittenSet(const QStringList& parts, const QString& written);

    // While it lives, a set or program this operation writes replaces the set read from
    // `parts`: exactly those files go, whatever the set's own name holds.
    class ReplacingSet {
    public:
        ReplacingSet(TZAWAux& worker, const QStringList& parts)
            : worker_(worker), before_(std::exchange(worker.replacedSet_, parts)) {}
        ~ReplacingSet() { worker_.replacedSet_ = std::move(before_); }
        ReplacingSet(const ReplacingSet&) = delete;
        ReplacingSet& operator=(const ReplacingSet&) = delete;

    private:
        TZAWAux& worker_;
        QStringList before_;
    };

    // Joins the parts of `input` into one archive; with `engine` the output is a scratch file
    // for an extraction.
    int DoReadSpan(const QString& input, QString& output, bool engine);
    int ReadSpan(const QString& input, QString& output) override {
        return DoReadSpan(input, output, false);
    }
    int DoWriteSpan(const QString& input, const QString& output, bool detached) override;
    int DoCopyFile(const QString& source, const QString& destination);
    // Copies `count` bytes (-1 all) from where `source` stands: 0, or -2 when a read fails or a
    // write falls short. Each piece is reported by the copy-progress mode: 1 as kind 2, 2 as
    // kind 7, any other only keeps the operation alive.
    int CopyFileData(TZAWorkFile& source, TZAWorkFile& destination, qint64 count);
    int CopyFile(const QString& source, const QString& destination) override {
        return DoCopyFile(source, destination);
    }
    // Writes every entry of `source` into `copy` as a multi-part set.
    int WriteSpanCore(TZAZipFile& source, TZAZipCopy& copy, bool detached);

    // The archive written again as a plain one under its ".zip" name, which becomes the
    // component's archive: 0 or a negative message id.
    int DoConvertToZIP() override;
    // The archive behind the prepared stub, written to `destination` (else its ".exe" name),
    // which becomes the component's archive: 0 or a negative message id.
    int DoConvertToSFX(const QString& destination) override;
    // The archive as a set of parts named after `destination` with the program in
    // `destination`, all put in place together; one that fits a part is a plain program.
    int DoConvertToSpanSFX(const QString& destination) override;
    // The prepared stub and the directory a detached program holds for `archive`; negative
    // when no stub can be prepared.
    qint64 DetachedHeaderSize(TZAZipFile& archive);
    // Writes the program of the set `set` just wrote to a temporary file, which the set puts
    // in place as `name` after its parts: 0 or a negative message id.
    int WriteDetachedStub(TZAZipCopy& set, const QString& name);
    // The rebuilt copy of a set whose program sits beside it written over both, the program
    // last, or as one program when it fits a part; the program is then the loaded archive.
    int WriteBackDetached(TZAZipCopy& copy);
    // The kind of self-extracting program `name` is (see CheckSFXStub), 0 for any other file.
    int IsSFXArchive(const QString& name) override;

protected:
    // Every entry of `archive`, behind `stub` when one is given, written to `destination` and
    // taken as the component's archive: 0 or a negative message id.
    int WriteConverted(TZAZipFile& archive, const QString& destination, const QByteArray& stub);
    // Every entry of `source` as a set of parts named after `program` with the program in
    // `program` behind them, `stub` leading it, all put in place together; the first part keeps
    // the program's room, `header` bytes. 0 or a negative message id.
    int WriteSetAndProgram(TZAZipFile& source, const QString& program, const QByteArray& stub,
                           qint64 header, int numberingStyle);

    // Takes the settings stored in a self-extractor's stub: 0 when it holds none, negative
    // when they cannot be read.
    virtual int ReadStubSettings(const QByteArray& stub);
    // The settings block compressed and expanded by the engine layer; nothing without one.
    virtual std::optional<QByteArray> DeflateBlock(const QByteArray& plain, quint32& crc);
    virtual std::optional<QByteArray> UndeflateBlock(const QByteArray& packed, qsizetype plainSize);
    void SetComment(const QByteArray& comment) { comment_ = comment; }

private:
    void takeMessage(const QString& message);
    // The directory of `name` read into a fresh archive object, the comment taken: the result
    // of its opening.
    int readDirectory(const QString& name, bool findParts = false);

    TZACenDir centralDir_;
    bool spanSfxMode_ = false;
    int copyProgressMode_ = 0;
    bool auxChanged_ = false;
    bool noReadAux_ = false;
    QString sfxRegFailPath_;
    QString sfxCaption_ = QStringLiteral("Self-extracting Archive");
    QString sfxCommandLine_;
    QString sfxDefaultDir_;
    QByteArray sfxIcon_;
    QString sfxMessage_;
    int sfxMessageStyle_ = 0;
    TSFXOpts sfxOptions_;
    TZAOvrOpts sfxOverWriteMode_ = TZAOvrOpts::ovrConfirm;
    QString sfxPath_;
    int successCnt_ = 0;
    QByteArray comment_;
    QString archiveName_;
    QByteArray preparedStub_;
    QStringList replacedSet_;
};

}  // namespace zip
