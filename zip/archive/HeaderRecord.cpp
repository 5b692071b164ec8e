/*
 * Converts an archive entry between its fields in memory and its central header, local header and
 * data descriptor, and applies changes to its name, comment, date and attributes. Read fills the
 * entry from the central record, and ReadZip64 resolves the values too large for it.
 * PrepareLocalExtra settles what WriteLocal, LocalSize and DataDescriptorSize rely on, while
 * WriteCentral rebuilds the Zip64 block for itself. The stored bytes of name, comment and extra
 * field are the truth; decoded name, hash and encoding are caches that must be dropped when those
 * bytes change. The readers and writers report failure as a negative number.
 */
#include "zip/archive/HeaderRecord.h"

#include <QtEndian>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "zip/archive/DosDates.h"
#include "zip/archive/ExtraField.h"
#include "zip/archive/RecordBytes.h"
#include "zip/archive/WorkFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/engine/Crc32.h"
#include "zip/engine/EntryText.h"
#include "zip/files/Paths.h"
#include "zip/text/EntryNames.h"
#include "zip/text/TextConversions.h"

namespace zip {

namespace {

constexpr int kCentralSize = 46;
constexpr int kLocalSize = 30;
// Field widths in file order; they add up to kCentralSize. Time and date are two 2-byte fields
// here, though Read takes them as one 32-bit value at offset 12.
constexpr int kCentralFields[] = {4, 2, 2, 2, 2, 2, 2, 4, 4, 4, 2, 2, 2, 2, 2, 4, 4};
// The local header after its 4-byte signature, which CheckLocalHeader reads first: 26 bytes, 30 in
// all.
constexpr int kLocalFields[] = {2, 2, 2, 4, 4, 4, 4, 2, 2};
// A 32-bit field holding this value means that the real one is in the Zip64 block. A true value of
// exactly 0xFFFFFFFF must therefore be escaped too, hence the >= and < tests against it.
constexpr quint64 kEscape32 = 0xFFFFFFFFu;
constexpr quint16 kFlagEncrypted = 1;
constexpr quint16 kFlagDescriptor = 8;
constexpr quint16 kFlagPatched = 0x20;
constexpr quint16 kFlagUtf8 = 0x800;
constexpr int kEncodingShift = 16;
// Bits 16 to 18 of status_ cache the encoding: encoding 3 is kept as 0x30000, and 0 means not
// worked out yet.
constexpr quint32 kEncodingMask = 7u << kEncodingShift;
constexpr qsizetype kLargestVariablePart = 65534;

quint32 crcOf(const QByteArray& bytes) {
    return engine::UpdateCRC32(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               bytes.size(), 0);
}

// The version is stored times ten, so 20 stands for 2.0. Methods not listed ask for 45.
quint16 neededForMethod(quint16 method) {
    switch (method) {
        case 0:
            return 10;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            return 20;
        case 9:
            return 21;
        case 10:
            return 25;
        case 12:
            return 46;
        default:
            return 45;
    }
}

// The bytes stored for a name in header form or a comment: UTF-8, ANSI for zeoNone, and OEM for
// every other encoding, the 8-bit form beside zeoUPath's Unicode blocks included.
QByteArray EncodeText(const QString& text, TZAEncodingOpts encoding) {
    switch (encoding) {
        case TZAEncodingOpts::zeoUTF8:
            return ToUTF8(text);
        case TZAEncodingOpts::zeoNone:
            return ToAnsiOem(text, false);
        default:
            return ToAnsiOem(text, true);
    }
}

// The checksum covers the 8-bit text stored in the header and ties the Unicode copy to it, so
// `stored` must be the final bytes. The data is 5 bytes longer than the UTF-8 text.
QByteArray unicodeBlock(quint16 tag, const QByteArray& stored, const QByteArray& utf8) {
    QByteArray data(1, '\x01');
    put32(data, crcOf(stored));
    return ExtraBlock(tag, data + utf8);
}

}  // namespace

// Gives the same empty array for a missing tag and for a block without data.
QByteArray TZADirEntry::ExtraData(quint16 tag) const {
    return ExtraBlockData(ExtraField(), tag).value_or(QByteArray());
}

int TZADirRec::SetDateTime(const QDateTime& when) {
    return SetDosDateTime(static_cast<quint32>(DateTimeToDos(when)));
}

// The views point into this entry's own arrays, so the result must be used before the name,
// comment or extra field changes.
engine::StoredEntryText TZAIRec::storedText() const {
    const auto view = [](const QByteArray& bytes) {
        return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    return {view(headerName_), view(comment_), view(extraField_), flag_, versionMadeBy_};
}

bool TZAIRec::NameHoldsNul() const {
    return engine::nameHoldsNul(storedText());
}

TZAEncodingOpts TZAIRec::Encoded() const {
    return static_cast<TZAEncodingOpts>(engine::declaredEncoding(storedText()));
}

TZAEncodingOpts TZAIRec::IsEncoded() const {
    const quint32 cached = (status_ & kEncodingMask) >> kEncodingShift;
    // Only 1 to 4 count as a cached answer; with 0 the encoding is worked out again on each call.
    if (cached >= 1 && cached <= 4)
        return static_cast<TZAEncodingOpts>(cached);
    const TZAEncodingOpts encoding = Encoded();
    status_ = (status_ & ~kEncodingMask) | (static_cast<quint32>(encoding) << kEncodingShift);
    return encoding;
}

QString TZAIRec::DecodeText(engine::TextPart part) const {
    // An encoding set on the owner overrides what the entry declares; only zeoAuto asks the entry
    // itself.
    TZAEncodingOpts encoding = owner_->Encoding();
    if (encoding == TZAEncodingOpts::zeoAuto)
        encoding = IsEncoded();
    const std::u16string text = engine::decodeEntryText(
        storedText(), part, static_cast<engine::TextEncoding>(encoding), owner_->Encoding_CP());
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QString TZAIRec::FileName() const {
    // An empty string marks the cache as unfilled, so whatever changes the stored name or the way
    // it is decoded must clear it.
    if (cachedName_.isEmpty())
        cachedName_ = DecodeText(engine::TextPart::Name);
    return cachedName_;
}

QString TZAIRec::ownHeaderForm() const {
    // A name reads with "\" between folders, but other tools store "\" as part of a name: each
    // separator goes back as the stored text has it, so that the entry is not renamed.
    QString text = FileName();
    TZAEncodingOpts encoding = owner_->Encoding();
    if (encoding == TZAEncodingOpts::zeoAuto)
        encoding = IsEncoded();
    const engine::StoredEntryText stored = storedText();
    std::string_view source = stored.name;
    // With zeoUPath the text came from the Unicode block when there is one, so the separators must
    // be taken from there and not from the 8-bit name.
    if (encoding == TZAEncodingOpts::zeoUPath) {
        const std::string_view unicode = engine::UnicodeText(stored, engine::TextPart::Name);
        if (!unicode.empty())
            source = unicode;
    }
    source = source.substr(0, source.find('\0'));
    std::string separators;
    for (const char ch : source) {
        if (ch == '/' || ch == '\\')
            separators.push_back(ch);
    }
    // A code page whose bytes do not decode one for one (a yen sign for 0x5C) keeps the rule
    // for new names.
    if (separators.size() != static_cast<std::size_t>(text.count(QLatin1Char('\\'))))
        return text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The counts match, so separators pair up in order: a stored "a/b\c" reads as "a\b\c", has the
    // separators "/" and "\", and comes back as "a/b\c".
    std::size_t next = 0;
    for (QChar& ch : text) {
        if (ch == QLatin1Char('\\'))
            ch = QLatin1Char(separators[next++]);
    }
    return text;
}

QString TZAIRec::FileComment() const {
    return DecodeText(engine::TextPart::Comment);
}

// True when the header bytes alone give the text. With zeoUPath the name may come from the extra
// field, so those bytes prove nothing.
bool TZAIRec::decodesAsStored(const QByteArray& bytes) const {
    const TZAEncodingOpts encoding = owner_->Encoding();
    const TZAEncodingOpts effective = encoding == TZAEncodingOpts::zeoAuto ? IsEncoded() : encoding;
    return effective != TZAEncodingOpts::zeoUPath && !HasExtendedBytes(bytes);
}

quint32 TZAIRec::Hash() const {
    if (!(status_ & zsbHashed)) {
        // Opening an archive hashes every name: a plain stored name is hashed from its bytes,
        // its text decoded only when someone asks for it.
        hash_ = cachedName_.isEmpty() && decodesAsStored(headerName_) ? StoredNameHash(headerName_)
                                                                      : NameHash(FileName());
        status_ |= zsbHashed;
    }
    return hash_;
}

// On failure the old field stays whole. The entry is not marked as changed; that is left to the
// caller.
bool TZAIRec::SetExtraData(quint16 tag, const QByteArray& data) {
    const std::optional<QByteArray> extra = WithExtraBlock(extraField_, tag, data);
    if (!extra)
        return false;
    extraField_ = *extra;
    return true;
}

// For when the owner's encoding changes: text and hash depend on it. The cached encoding stays,
// because it is derived from the stored bytes alone.
void TZAIRec::ForgetDecodedName() {
    cachedName_.clear();
    status_ &= ~zsbHashed;
}

// Reads one central record at the file's current position and leaves the file behind it, ready for
// the next. Returns the result of ReadZip64, or a negative id.
int TZAIRec::Read() {
    TZAWorkFile& file = owner_->WorkFile();
    // Assigning, not adding, the bit also drops the selection, the hash mark and the cached
    // encoding of whatever the entry held before.
    status_ = zsbReading;
    char head[kCentralSize];
    if (file.ReadFields(head, kCentralFields) != kCentralSize)
        return -kZipIdCentralReadError;
    const auto at16 = [&](int at) { return qFromLittleEndian<quint16>(head + at); };
    const auto at32 = [&](int at) { return qFromLittleEndian<quint32>(head + at); };
    if (at32(0) != kCentralSignature)
        return -kZipIdCentralSignature;
    versionMadeBy_ = at16(4);
    versionNeeded_ = at16(6);
    flag_ = at16(8);
    method_ = at16(10);
    dateTime_ = at32(12);
    crc32_ = at32(16);
    compressedSize_ = at32(20);
    uncompressedSize_ = at32(24);
    const int nameLength = at16(28);
    const int extraLength = at16(30);
    const int commentLength = at16(32);
    startPart_ = at16(34);
    intAttributes_ = at16(36);
    extAttributes_ = at32(38);
    localOffset_ = at32(42);

    QByteArray block(nameLength + extraLength + commentLength, '\0');
    const int parts[] = {nameLength, extraLength, commentLength};
    const qint64 got = file.ReadFields(block.data(), parts);
    // The count read tells which part was cut. With lengths 10, 20 and 5, a count of 8 falls in
    // the name, 25 in the extra field and 30 in the comment.
    if (got != block.size()) {
        if (got < nameLength)
            return -kZipIdCentralName;
        return got < nameLength + extraLength ? -kZipIdExtraCut : -kZipIdCommentRead;
    }
    comment_ = block.mid(nameLength + extraLength);
    extraField_ = block.mid(nameLength, extraLength);
    // loadedHeaderName_ remembers the name as it is in the file, so that CheckLocalHeader still
    // matches after a rename in memory.
    headerName_ = loadedHeaderName_ = block.left(nameLength);
    cachedName_.clear();
    status_ &= ~zsbReading;
    if (headerName_.endsWith('/'))
        status_ |= zsbDirOnly;
    return ReadZip64();
}

// Returns 1 when the block was used, 0 when there is none to use, or a negative id. A needed
// version under 4.5 means the block is ignored, which is why the writers must raise the version
// whenever they add one.
int TZAIRec::ReadZip64() {
    if ((versionNeeded_ & 0xFF) < 45)
        return 0;
    const std::optional<QByteArray> data = ExtraBlockData(extraField_, kTagZip64);
    if (!data)
        return 0;
    qsizetype at = 0;
    // Each escaped value in turn, checked for room and for fitting its signed field.
    const auto take64 = [&](qint64& value) {
        // A value that is not escaped takes nothing from the block and does not move `at`. When
        // only the offset is escaped, its 8 bytes are the first in the data.
        if (static_cast<quint64>(value) != kEscape32)
            return true;
        if (data->size() - at < 8)
            return false;
        const quint64 wide = u64(*data, at);
        at += 8;
        value = static_cast<qint64>(wide);
        return wide <= static_cast<quint64>(std::numeric_limits<qint64>::max());
    };
    // The order is fixed by the block's layout, uncompressed size first, although the central
    // record has the compressed size first. Swapping the calls would exchange the sizes.
    if (!take64(uncompressedSize_) || !take64(compressedSize_) || !take64(localOffset_))
        return -kZipIdZip64Field;
    if (startPart_ == 0xFFFF) {
        if (data->size() - at < 4)
            return -kZipIdZip64Field;
        const quint32 part = u32(*data, at);
        if (part > static_cast<quint32>(std::numeric_limits<int>::max()))
            return -kZipIdZip64Field;
        startPart_ = static_cast<int>(part);
    }
    return 1;
}

// Checks that the file really has this entry's local header where the central record puts it:
// signature, name length and name must agree. Returns 0 or a negative id; exceptions are turned
// into ids as well, so none leaves this method.
int TZAIRec::CheckLocalHeader() {
    TZAWorkFile& file = owner_->WorkFile();
    try {
        if (file.IsMultiPart())
            file.SetDisk(startPart_);
        if (!file.IsOpen())
            return -kZipIdCannotOpen;
        bool good = false;
        char head[kLocalSize];
        const qint64 at = localOffset_ + owner_->PrefixShift();
        if (file.Seek(at, 0) == at && file.Read(head, 4) == 4 &&
            qFromLittleEndian<quint32>(head) == kLocalSignature &&
            file.ReadFields(head + 4, kLocalFields) == kLocalSize - 4) {
            const int nameLength = qFromLittleEndian<quint16>(head + 26);
            const int extraLength = qFromLittleEndian<quint16>(head + 28);
            if (nameLength == loadedHeaderName_.size()) {
                QByteArray rest(nameLength + extraLength, '\0');
                const int parts[] = {nameLength, extraLength};
                // The extra field is read only to prove that it is there in full; its content may
                // differ from the central one and is not compared.
                good = file.ReadFields(rest.data(), parts) == rest.size() &&
                       rest.left(nameLength) == loadedHeaderName_;
            }
        }
        if (good)
            return 0;
        traceLine(QStringLiteral("could not read local header: ") + FileName());
        return -kZipIdLocalHeaderError;
    } catch (const EZipArchiver& e) {
        return -e.id();
    } catch (...) {
        return -kZipIdUnknown;
    }
}

// Only the low bytes are versions; the high bytes are kept as they are. Must run before the
// versions are written, and after the method, flags and sizes are settled.
void TZAIRec::UpdateVersions(bool zip64) {
    if ((versionMadeBy_ & 0xFF) > 45 || (versionNeeded_ & 0xFF) > 45) {
        // Whatever else a newer tool recorded, a Zip64 block is read back only at 4.5 or later.
        if (zip64 && (versionNeeded_ & 0xFF) < 45)
            versionNeeded_ = static_cast<quint16>((versionNeeded_ & 0xFF00) | 45);
        return;
    }
    // An entry that no longer needs Zip64 falls back from 45 to 30, while other values from 45
    // down are left alone.
    if (zip64)
        versionMadeBy_ = static_cast<quint16>((versionMadeBy_ & 0xFF00) | 45);
    else if ((versionMadeBy_ & 0xFF) == 45)
        versionMadeBy_ = static_cast<quint16>((versionMadeBy_ & 0xFF00) | 30);
    quint16 needed = neededForMethod(method_);
    if (flag_ & kFlagPatched)
        needed = std::max<quint16>(needed, 27);
    // The highest demand wins: method 8 alone needs 20, patched data makes it 27, and Zip64 makes
    // it 45.
    if (zip64)
        needed = std::max<quint16>(needed, 45);
    versionNeeded_ = static_cast<quint16>((versionNeeded_ & 0xFF00) | needed);
}

// Sets the versions, zsbLocal64 and localExtra_ from the current sizes, so the sizes must be known
// before it runs. The offset plays no part, as a local header does not hold it.
void TZAIRec::PrepareLocalExtra() {
    localExtra_.clear();
    status_ &= ~zsbLocal64;
    const bool zip64 = static_cast<quint64>(uncompressedSize_) >= kEscape32 ||
                       static_cast<quint64>(compressedSize_) >= kEscape32;
    UpdateVersions(zip64);
    if (zip64) {
        status_ |= zsbLocal64;
        QByteArray sizes;
        // Both sizes go in even if only one is too large, because WriteLocal then escapes both
        // fields. The block takes 20 bytes: a 4-byte head and two 8-byte values.
        put64(sizes, static_cast<quint64>(uncompressedSize_));
        put64(sizes, static_cast<quint64>(compressedSize_));
        localExtra_ = ExtraBlock(kTagZip64, sizes);
    }
    // The old Zip64 block would contradict the one just built; NTFS times and the Unicode comment
    // are left to the central record.
    if (!extraField_.isEmpty())
        localExtra_ += DropExtraTags(extraField_, {kTagZip64, kTagNtfs, kTagUnicodeComment});
    status_ |= zsbLocalDone;
}

// Rebuilds the local extra field on each call, so it changes the entry. A 9-byte name without
// extra data gives 30 + 9 = 39.
qint64 TZAIRec::LocalSize() {
    PrepareLocalExtra();
    return kLocalSize + headerName_.size() + localExtra_.size();
}

// Signature and checksum take 8 bytes, the two sizes 4 or 8 each: 16 or 24. zsbLocal64 decides, so
// PrepareLocalExtra must have run for the current sizes.
int TZAIRec::DataDescriptorSize() const {
    if (!(flag_ & kFlagDescriptor))
        return 0;
    return (status_ & zsbLocal64) ? 24 : 16;
}

int TZAIRec::WriteCentral() {
    TZAWorkFile& file = owner_->WorkFile();
    if (!file.IsOpen())
        return -1;
    QByteArray zip64;
    // Appends each value that needs escaping to the Zip64 data, so the three calls below must stay
    // in the order in which ReadZip64 takes them back.
    const auto field32 = [&](qint64 value) {
        if (static_cast<quint64>(value) < kEscape32)
            return static_cast<quint32>(value);
        put64(zip64, static_cast<quint64>(value));
        return static_cast<quint32>(kEscape32);
    };
    const quint32 uncompressed = field32(uncompressedSize_);
    const quint32 compressed = field32(compressedSize_);
    const quint32 offset = field32(localOffset_);
    quint32 part = static_cast<quint32>(startPart_);
    if (startPart_ >= 0xFFFF) {
        put32(zip64, part);
        part = 0xFFFF;
    }
    // Escapes without the block that resolves them would be an archive nobody can read.
    if (!SetExtraData(kTagZip64, zip64))
        return -kZipIdCentralWriteError;
    loadedHeaderName_ = headerName_;
    if (!zip64.isEmpty() && (versionNeeded_ & 0xFF) < 45)
        UpdateVersions(true);
    // Versions settled with the local header stay, so that both headers agree. The central record
    // can still need Zip64 alone: a 1 KB entry at offset 5 GB has small sizes but an escaped
    // offset.
    if (!(status_ & zsbLocalDone) || !zip64.isEmpty())
        UpdateVersions(!zip64.isEmpty());

    QByteArray record;
    record.reserve(kCentralSize + headerName_.size() + extraField_.size() + comment_.size());
    put32(record, kCentralSignature);
    put16(record, versionMadeBy_);
    put16(record, versionNeeded_);
    put16(record, flag_);
    put16(record, method_);
    put32(record, dateTime_);
    put32(record, crc32_);
    put32(record, compressed);
    put32(record, uncompressed);
    put16(record, static_cast<quint32>(headerName_.size()));
    put16(record, static_cast<quint32>(extraField_.size()));
    put16(record, static_cast<quint32>(comment_.size()));
    put16(record, part);
    put16(record, intAttributes_);
    put32(record, extAttributes_);
    put32(record, offset);
    record += headerName_ + extraField_ + comment_;
    const WriteResult put = file.Write(record.constData(), record.size(), {false, true, false});
    if (put.count == record.size()) {
        status_ &= ~zsbDirty;
        return static_cast<int>(put.count);
    }
    // A negative count is already an id and is passed on; a short write gets its own. The entry
    // stays marked as dirty in both cases.
    return put.count < 0 ? static_cast<int>(put.count) : -kZipIdCentralWriteError;
}

// Date and checksum come from the caller and may differ from the entry's fields. Returns the
// header's length or a negative id; `where` is filled only after a full write.
int TZAIRec::WriteLocal(quint32 dosDateTime, quint32 crc, WriteResult* where) {
    if (!(status_ & zsbLocalDone))
        PrepareLocalExtra();
    // The length field has 16 bits: a longer field would wrap and hide the entry's data.
    if (localExtra_.size() > kLargestExtraField)
        return -kZipIdLocalWriteError;
    // Only encrypted entries keep a descriptor. Clearing the bit here, before the flags are
    // written, also makes DataDescriptorSize return 0, so header and trailing data agree.
    if ((flag_ & kFlagDescriptor) && !(flag_ & kFlagEncrypted))
        flag_ &= ~kFlagDescriptor;
    quint32 compressed = static_cast<quint32>(compressedSize_);
    quint32 uncompressed = static_cast<quint32>(uncompressedSize_);
    if (!localExtra_.isEmpty() && (status_ & zsbLocal64)) {
        compressed = uncompressed = static_cast<quint32>(kEscape32);
    } else if (flag_ & kFlagDescriptor) {
        // The sizes follow in the descriptor, so the header has zeros. The version must be raised
        // now, because it is put into the header just below.
        compressed = uncompressed = 0;
        if ((versionNeeded_ & 0xFF) < 45)
            UpdateVersions(true);
    }
    QByteArray header;
    put32(header, kLocalSignature);
    put16(header, versionNeeded_);
    put16(header, flag_);
    put16(header, method_);
    put32(header, dosDateTime);
    put32(header, crc);
    put32(header, compressed);
    put32(header, uncompressed);
    put16(header, static_cast<quint32>(headerName_.size()));
    put16(header, static_cast<quint32>(localExtra_.size()));
    header += headerName_ + localExtra_;
    const WriteResult put =
        owner_->WorkFile().Write(header.constData(), header.size(), {false, true, false});
    if (put.count != header.size())
        return -kZipIdLocalWriteError;
    if (where)
        *where = put;
    status_ &= ~zsbDirty;
    return static_cast<int>(put.count);
}

int TZAIRec::WriteDataDescriptor(TZAWorkFile& file) {
    const int size = DataDescriptorSize();
    if (size == 0)
        return 0;
    QByteArray descriptor;
    put32(descriptor, kDescriptorSignature);
    put32(descriptor, crc32_);
    if (size == 24) {
        // The compressed size comes first here, the reverse of the Zip64 block.
        put64(descriptor, static_cast<quint64>(compressedSize_));
        put64(descriptor, static_cast<quint64>(uncompressedSize_));
    } else {
        put32(descriptor, static_cast<quint32>(compressedSize_));
        put32(descriptor, static_cast<quint32>(uncompressedSize_));
    }
    const WriteResult put = file.Write(descriptor.constData(), size, {false, true, false});
    return put.count == size ? size : -kZipIdDescriptorError;
}

// Stores name and comment together, since one UTF-8 flag and one encoding cover both. New values
// are built in locals and checked first, so a duplicate name or an overlong header leaves the
// stored fields as they were.
int TZAIRec::SetNameAndComment(const QString& name, const QString& comment) {
    TZAEncodingOpts wanted = owner_->EncodeAs();
    quint16 madeBy = 30;
    status_ |= zsbIgnore;
    const bool duplicate = owner_->FindOther(name, this);
    status_ &= ~zsbIgnore;
    if (duplicate)
        return -kZipIdDuplicateName;

    // The entry's own name is stored again as it reads, characters a new name could not hold
    // included: a new comment or encoding must not rename the entry.
    const QString headerForm = name == FileName() ? ownHeaderForm() : ToHeaderForm(name);
    // The 8-bit OEM forms are the default and remain in use beside Unicode blocks. If neither text
    // needs Unicode, the encoding asked for has no effect.
    QByteArray storedName = EncodeText(headerForm, TZAEncodingOpts::zeoOEM);
    QByteArray storedComment = EncodeText(comment, TZAEncodingOpts::zeoOEM);
    QByteArray unicodeName;
    QByteArray unicodeComment;
    const bool nameNeeds = NeedsUnicode(headerForm);
    const bool commentNeeds = NeedsUnicode(comment);
    bool utf8 = false;
    if (nameNeeds || commentNeeds) {
        // Two texts in need share the UTF-8 flag; a single one gets a Unicode block, and the other
        // stays plain.
        if (wanted == TZAEncodingOpts::zeoAuto)
            wanted =
                nameNeeds && commentNeeds ? TZAEncodingOpts::zeoUTF8 : TZAEncodingOpts::zeoUPath;
        switch (wanted) {
            case TZAEncodingOpts::zeoUTF8:
                storedName = EncodeText(headerForm, TZAEncodingOpts::zeoUTF8);
                storedComment = EncodeText(comment, TZAEncodingOpts::zeoUTF8);
                utf8 = true;
                break;
            case TZAEncodingOpts::zeoUPath:
                if (nameNeeds)
                    unicodeName = EncodeText(headerForm, TZAEncodingOpts::zeoUTF8);
                if (commentNeeds)
                    unicodeComment = EncodeText(comment, TZAEncodingOpts::zeoUTF8);
                break;
            case TZAEncodingOpts::zeoNone:
                storedName = EncodeText(headerForm, TZAEncodingOpts::zeoNone);
                storedComment = EncodeText(comment, TZAEncodingOpts::zeoNone);
                // 0x0B1E keeps version 30 in its low byte and puts host 11 in the high one. The
                // encoding is later derived with versionMadeBy_ among its inputs, so ANSI text
                // with extended bytes must not carry the default value.
                if (HasExtendedBytes(storedName) || HasExtendedBytes(storedComment))
                    madeBy = 0x0B1E;
                break;
            case TZAEncodingOpts::zeoOEM:
            case TZAEncodingOpts::zeoAuto:
                break;
        }
    }
    // The old Unicode blocks hold checksums of the old stored bytes, so they cannot outlive them.
    QByteArray extra = DropExtraTags(extraField_, {kTagUnicodePath, kTagUnicodeComment});
    if (!unicodeName.isEmpty())
        extra += unicodeBlock(kTagUnicodePath, storedName, unicodeName);
    if (!unicodeComment.isEmpty())
        extra += unicodeBlock(kTagUnicodeComment, storedComment, unicodeComment);
    if (storedName.size() + storedComment.size() + extra.size() > kLargestVariablePart)
        return -kZipIdHeaderTooLong;

    // loadedHeaderName_ is left alone on purpose of the check against the file, which still has
    // the old name.
    headerName_ = storedName;
    comment_ = storedComment;
    extraField_ = extra;
    flag_ = utf8 ? (flag_ | kFlagUtf8) : (flag_ & ~kFlagUtf8);
    cachedName_.clear();
    status_ &= ~(zsbHashed | kEncodingMask);
    versionMadeBy_ = madeBy;
    // madeBy has just reset the version to 30; this raises it again if the sizes need Zip64.
    UpdateVersions(static_cast<quint64>(uncompressedSize_) >= kEscape32 ||
                   static_cast<quint64>(compressedSize_) >= kEscape32);
    MarkChanged();
    return 0;
}

int TZAIRec::SetExtFileAttrib(quint32 value) {
    if (value != extAttributes_) {
        extAttributes_ = value;
        MarkChanged();
    }
    return 0;
}

// The name passed is the entry's own, so SetNameAndComment restores its separators instead of
// treating it as a new name.
int TZAIRec::SetFileComment(const QString& text) {
    return text == FileComment() ? 0 : SetNameAndComment(FileName(), text);
}

int TZAIRec::SetExtraField(const QByteArray& bytes) {
    if (bytes == extraField_)
        return 0;
    // These three blocks are derived from the entry's sizes and texts. The caller's copies are
    // dropped and the entry's kept, so an empty argument removes all blocks but these.
    const std::initializer_list<quint16> own = {kTagZip64, kTagUnicodePath, kTagUnicodeComment};
    const QByteArray kept = KeepExtraTags(extraField_, own);
    const QByteArray added = DropExtraTags(bytes, own);
    if (FileName().size() + FileComment().size() + kept.size() + added.size() >
        kLargestVariablePart)
        return -kZipIdHeaderTooLong;
    extraField_ = kept + added;
    MarkChanged();
    return 0;
}

// An encrypted entry is refused even when the value would not change, and an invalid date is
// refused before anything is stored.
int TZAIRec::SetDosDateTime(quint32 dosDateTime) {
    if (Encrypted())
        return -kZipIdEncryptedDetails;
    if (!DosDateToDateTime(dosDateTime).isValid()) {
        traceLine(QStringLiteral("Invalid date ") + FileName());
        return -kZipIdDateTimeArgument;
    }
    if (dosDateTime != dateTime_) {
        dateTime_ = dosDateTime;
        MarkChanged();
    }
    return 0;
}

// Reads both texts under the owner's Encoding and stores them under its EncodeAs, so set both
// before calling.
int TZAIRec::ReEncode() {
    return SetNameAndComment(FileName(), FileComment());
}

int TZAIRec::SetFileName(const QString& name) {
    QString cleaned = name;
    const int result =
        CleanName(cleaned, owner_->AddOptions().contains(TZAAddOptsEnum::AddDirNames),
                  [this](const QString& text) { traceLine(text); });
    if (result != 0)
        return result;
    // An entry cannot turn from file to folder or back: "docs/" may become "papers/" but not
    // "papers".
    if (EndsWithDelimiter(headerName_) != EndsWithDelimiter(cleaned))
        return -kZipIdCannotChangePath;
    return cleaned == FileName() ? 0 : SetNameAndComment(cleaned, FileComment());
}

// 0 clears, 1 sets and any other value toggles; the new state is returned.
bool TZAIRec::Select(int how) {
    const bool state = how == 0 ? false : (how == 1 ? true : !(status_ & zsbSelected));
    SetSelected(state);
    return state;
}

void TZAIRec::SetSelected(bool selected) {
    // Without a change nothing is touched, so SelectionText survives selecting an entry twice and
    // is lost only when it is deselected.
    if (selected == ((status_ & zsbSelected) != 0))
        return;
    if (selected) {
        status_ |= zsbSelected;
    } else {
        status_ &= ~zsbSelected;
        SelectionText.clear();
    }
}

void TZAIRec::Assign(const TZAIRec& other) {
    if (&other == this)
        return;
    versionMadeBy_ = other.versionMadeBy_;
    versionNeeded_ = other.versionNeeded_;
    flag_ = other.flag_;
    method_ = other.method_;
    dateTime_ = other.dateTime_;
    crc32_ = other.crc32_;
    compressedSize_ = other.compressedSize_;
    uncompressedSize_ = other.uncompressedSize_;
    startPart_ = other.startPart_;
    intAttributes_ = other.intAttributes_;
    extAttributes_ = other.extAttributes_;
    localOffset_ = other.localOffset_;
    loadedHeaderName_ = other.loadedHeaderName_;
    headerName_ = other.headerName_;
    // The decoded name is not copied, because it depends on the encoding of the owner, which this
    // entry keeps as its own.
    cachedName_.clear();
    comment_ = other.comment_;
    extraField_ = other.extraField_;
    status_ = other.status_;
    hash_ = other.hash_;
}

// Copies an entry without its comment and with the caller's extra field in place of the other's.
void TZAIRec::AssignListing(const TZAIRec& other, const QByteArray& extra) {
    Assign(other);
    comment_.clear();
    extraField_ = extra;
    cachedName_.clear();
}

}  // namespace zip
