#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "zip/core/ZipEnums.h"
#include "zip/engine/EntryText.h"

namespace zip {

class TZAIRec;
class TZAWorkFile;
struct WriteResult;

// Status bits of an entry record.
inline constexpr quint32 zsbDirty = 1;
inline constexpr quint32 zsbSelected = 2;
inline constexpr quint32 zsbIgnore = 8;
inline constexpr quint32 zsbDirOnly = 16;
inline constexpr quint32 zsbReading = 32;
inline constexpr quint32 zsbHashed = 256;
inline constexpr quint32 zsbLocalDone = 512;
inline constexpr quint32 zsbLocal64 = 1024;

// What a record needs of the archive that holds it.
class RecordOwner {
public:
    virtual ~RecordOwner() = default;
    virtual TZAWorkFile& WorkFile() = 0;
    virtual TZAEncodingOpts EncodeAs() const = 0;
    virtual TZAEncodingOpts Encoding() const = 0;
    virtual int Encoding_CP() const = 0;
    virtual TZAAddOpts AddOptions() const = 0;
    // A trace line, "Trace: " and the text, when the operation is verbose.
    virtual void Trace(const QString& text) = 0;
    // Another entry than `record` has this name.
    virtual bool FindOther(const QString& name, const TZAIRec* record) = 0;
    // Bytes in front of the archive that local-header offsets do not count.
    virtual qint64 PrefixShift() const = 0;
};

// The read-only view of an archive entry.
class TZADirEntry {
public:
    virtual ~TZADirEntry() = default;
    virtual qint64 CompressedSize() const = 0;
    virtual quint16 CompressionMethod() const = 0;
    virtual quint32 CRC32() const = 0;
    virtual quint32 DateTime() const = 0;
    virtual TZAEncodingOpts Encoded() const = 0;
    virtual bool Encrypted() const = 0;
    virtual quint32 ExtFileAttrib() const = 0;
    // The data of the extra-field block with the tag; empty when there is none.
    QByteArray ExtraData(quint16 tag) const;
    virtual QByteArray ExtraField() const = 0;
    virtual quint16 ExtraFieldLength() const = 0;
    virtual QString FileComment() const = 0;
    virtual quint16 FileCommentLen() const = 0;
    virtual QString FileName() const = 0;
    virtual quint16 FileNameLength() const = 0;
    virtual quint16 Flag() const = 0;
    virtual QByteArray HeaderName() const = 0;
    virtual quint16 IntFileAttrib() const = 0;
    virtual qint64 RelOffLocalHdr() const = 0;
    virtual int StartOnDisk() const = 0;
    virtual quint32 StatusBits() const = 0;
    virtual qint64 UncompressedSize() const = 0;
    virtual quint16 VersionMadeBy() const = 0;
    virtual quint16 VersionNeeded() const = 0;
};

// The view through which callers change an entry; results are 0 or a negative message id.
class TZADirRec : public TZADirEntry {
public:
    virtual int SetExtFileAttrib(quint32 value) = 0;
    virtual int SetFileComment(const QString& text) = 0;
    virtual int SetExtraField(const QByteArray& bytes) = 0;
    virtual int SetDosDateTime(quint32 dosDateTime) = 0;
    virtual int ReEncode() = 0;
    virtual int SetFileName(const QString& name) = 0;
    int SetDateTime(const QDateTime& when);
};

inline constexpr int kZipIdDateTimeArgument = 10144;
inline constexpr int kZipIdUnknown = 11049;
inline constexpr int kZipIdLocalHeaderError = 11012;
inline constexpr int kZipIdCentralReadError = 11013;
inline constexpr int kZipIdCentralSignature = 11015;
inline constexpr int kZipIdCentralName = 11017;
inline constexpr int kZipIdExtraCut = 10201;
inline constexpr int kZipIdDescriptorError = 11020;
inline constexpr int kZipIdCommentRead = 11022;
inline constexpr int kZipIdLocalWriteError = 11028;
inline constexpr int kZipIdCentralWriteError = 11029;
inline constexpr int kZipIdZip64Field = 11052;
inline constexpr int kZipIdHeaderTooLong = 11307;
inline constexpr int kZipIdDuplicateName = 11309;
inline constexpr int kZipIdEncryptedDetails = 11310;
inline constexpr int kZipIdCannotChangePath = 11312;

// The record of one archive entry: its central header, stored name, comment and extra field,
// and how they are read, decoded, changed and written.
class TZAIRec : public TZADirRec {
public:
    explicit TZAIRec(RecordOwner& owner) : owner_(&owner) {}

    qint64 CompressedSize() const override { return compressedSize_; }
    quint16 CompressionMethod() const override { return method_; }
    quint32 CRC32() const override { return crc32_; }
    quint32 DateTime() const override { return dateTime_; }
    TZAEncodingOpts Encoded() const override;
    bool Encrypted() const override { return (flag_ & 1) != 0; }
    quint32 ExtFileAttrib() const override { return extAttributes_; }
    QByteArray ExtraField() const override { return extraField_; }
    quint16 ExtraFieldLength() const override { return static_cast<quint16>(extraField_.size()); }
    QString FileComment() const override;
    quint16 FileCommentLen() const override { return static_cast<quint16>(comment_.size()); }
    QString FileName() const override;
    quint16 FileNameLength() const override { return static_cast<quint16>(headerName_.size()); }
    quint16 Flag() const override { return flag_; }
    QByteArray HeaderName() const override { return headerName_; }
    quint16 IntFileAttrib() const override { return intAttributes_; }
    qint64 RelOffLocalHdr() const override { return localOffset_; }
    int StartOnDisk() const override { return startPart_; }
    quint32 StatusBits() const override { return status_; }
    qint64 UncompressedSize() const override { return uncompressedSize_; }
    quint16 VersionMadeBy() const override { return versionMadeBy_; }
    quint16 VersionNeeded() const override { return versionNeeded_; }

    int SetExtFileAttrib(quint32 value) override;
    int SetFileComment(const QString& text) override;
    int SetExtraField(const QByteArray& bytes) override;
    int SetDosDateTime(quint32 dosDateTime) override;
    int ReEncode() override;
    int SetFileName(const QString& name) override;

    // Reads the central header at the work file's position: 0, 1 when a Zip64 block gave
    // values, or a negative message id.
    int Read();
    int CheckLocalHeader();
    // The copy work of a record written into a new archive: bytes written or a negative id.
    virtual qint64 Process() { return 0; }
    // What Process will write, for progress only.
    virtual qint64 ProcessSize() { return 0; }
    int WriteCentral();
    // `where`: the part and offset the header began at.
    int WriteLocal(quint32 dosDateTime, quint32 crc, WriteResult* where = nullptr);
    // 0 without flag bit 3, else the descriptor's length or a negative message id.
    int WriteDataDescriptor(TZAWorkFile& file);
    qint64 LocalSize();
    // 24 when the local header carries the Zip64 block, 16 otherwise, 0 without flag bit 3.
    int DataDescriptorSize() const;
    quint32 Hash() const;
    // A stored name holding NUL reads as the name before it: the archive refuses such an entry.
    bool NameHoldsNul() const;
    // The name and its hash are decoded again on next use, as another encoding reads them.
    void ForgetDecodedName();
    TZAEncodingOpts IsEncoded() const;
    int SetNameAndComment(const QString& name, const QString& comment);
    void UpdateVersions(bool zip64);
    // The block (tag, data) first in the extra field in place of its old one; empty data only
    // removes it. False, with nothing changed, when the field would reach 65536 bytes.
    bool SetExtraData(quint16 tag, const QByteArray& data);
    void PrepareLocalExtra();
    bool Select(int how);
    void SetSelected(bool selected);
    void Assign(const TZAIRec& other);
    // `other` as another directory lists it: without its comment, `extra` as its extra field.
    void AssignListing(const TZAIRec& other, const QByteArray& extra);

    void SetStatusBit(quint32 mask) { status_ |= mask; }
    void ClearStatusBit(quint32 mask) { status_ &= ~mask; }
    bool TestStatusBit(quint32 mask) const { return (status_ & mask) != 0; }
    const QByteArray& LocalExtra() const { return localExtra_; }
    const QByteArray& StoredComment() const { return comment_; }
    QString SelectionText;

    // Fields the archive sets on a record it builds or copies.
    void SetCompressedSize(qint64 size) { compressedSize_ = size; }
    void SetUncompressedSize(qint64 size) { uncompressedSize_ = size; }
    void SetCompressionMethod(quint16 method) { method_ = method; }
    void SetCRC32(quint32 crc) { crc32_ = crc; }
    void SetFlag(quint16 flag) { flag_ = flag; }
    void SetRelOffLocalHdr(qint64 offset) { localOffset_ = offset; }
    void SetStartOnDisk(int part) { startPart_ = part; }
    void SetVersions(quint16 madeBy, quint16 needed) {
        versionMadeBy_ = madeBy;
        versionNeeded_ = needed;
    }

private:
    engine::StoredEntryText storedText() const;
    QString DecodeText(engine::TextPart part) const;
    // The entry's own name in header form: as it reads, each separator as in the text it was
    // decoded from.
    QString ownHeaderForm() const;
    // The bytes decode to themselves, in whichever encoding the record is read.
    bool decodesAsStored(const QByteArray& bytes) const;
    int ReadZip64();
    void MarkChanged() { status_ |= zsbDirty; }
    void traceLine(const QString& text) const { owner_->Trace(text); }

    RecordOwner* owner_;
    quint16 method_ = 0;
    qint64 compressedSize_ = 0;
    quint32 crc32_ = 0;
    int startPart_ = 0;
    quint32 extAttributes_ = 0;
    QByteArray extraField_;
    mutable QString cachedName_;
    quint16 flag_ = 0;
    mutable quint32 hash_ = 0;
    QByteArray comment_;
    QByteArray headerName_;
    quint16 intAttributes_ = 0;
    QByteArray localExtra_;
    quint32 dateTime_ = 0;
    QByteArray loadedHeaderName_;
    qint64 localOffset_ = 0;
    mutable quint32 status_ = 0;
    qint64 uncompressedSize_ = 0;
    quint16 versionMadeBy_ = 0;
    quint16 versionNeeded_ = 0;
};

}  // namespace zip
