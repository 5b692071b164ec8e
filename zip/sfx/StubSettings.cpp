/*
 * Writes and reads the settings that stand directly behind an extractor's program image. For
 * writing, the texts become a block of records, which is compressed if that saves space, padded
 * and put behind 12 bytes of fields. For reading, the end of the image is located and the
 * signature found there selects the current or the older layout. Both directions share the record
 * ids, option bits and overwrite codes, so a change to one side needs its counterpart on the
 * other. Read failures come back as a negated message id, while texts that are too long raise an
 * exception.
 */
#include "zip/sfx/StubSettings.h"

#include <cstdint>

#include "platform/text/Windows1252Text.h"
#include "zip/archive/RecordBytes.h"
#include "zip/component/EZipArchiver.h"
#include "zip/engine/Crc32.h"
#include "zip/files/FileProbes.h"
#include "zip/sfx/BytesReadHandle.h"
#include "zip/sfx/SfxStub.h"

namespace zip {

namespace {

// The signature takes 4 bytes; size, options, overwrite code and message style take 2 each: 4 + 4
// * 2 = 12.
constexpr qsizetype kHeaderSize = 12;
// Read from it are the options at 6, the overwrite code at 8, five text lengths at 9 to 13 and the
// style at 14; the texts follow at 18.
constexpr qsizetype kOlderHeaderSize = 18;
// Precedes compressed bytes: packed size and plain size with 2 bytes each, then the CRC-32 of the
// plain bytes.
constexpr qsizetype kPackedHead = 8;
// A block of 100 bytes or fewer is stored plain without a try at compressing it.
constexpr qsizetype kSmallestPackedBlock = 101;
// These ten bits are stored just as TSFXOpts holds them; the two options below are mapped one by
// one to bits of their own.
constexpr quint32 kPlainOptions = 0x3FF;
constexpr quint32 kEmptyDirsBit = 0x800;
constexpr quint32 kSuccessAlwaysBit = 0x1000;
// Tells how the block is stored and is no option; optionsOf does not pass it on.
constexpr quint32 kCompressedBit = 0x8000;

// The ids are part of the stored format, so renumbering them would put the texts of existing stubs
// into other fields. 0 is taken: it ends the records.
enum RecordId : char {
    kCaption = 1,
    kDefaultDir = 2,
    kCommandLine = 3,
    kRegFailPath = 4,
    kMessage = 5
};

quint32 storedOptions(TSFXOpts options) {
    quint32 stored = options.bits() & kPlainOptions;
    if (options.contains(TSFXOptsEnum::soCreateEmptyDirs))
        stored |= kEmptyDirsBit;
    if (options.contains(TSFXOptsEnum::soSuccessAllways))
        stored |= kSuccessAlwaysBit;
    return stored;
}

// The older header has no bit for a success message in every case.
TSFXOpts optionsOf(quint32 stored, bool older) {
    TSFXOpts options = TSFXOpts::fromBits(stored & kPlainOptions);
    if (stored & kEmptyDirsBit)
        options.include(TSFXOptsEnum::soCreateEmptyDirs);
    if (!older && (stored & kSuccessAlwaysBit))
        options.include(TSFXOptsEnum::soSuccessAllways);
    return options;
}

// The codes are not the enumeration's order: an extractor knows them as they are.
quint32 storedOverwrite(TZAOvrOpts mode) {
    switch (mode) {
        case TZAOvrOpts::ovrAlways:
            return 0;
        case TZAOvrOpts::ovrNever:
            return 1;
        case TZAOvrOpts::ovrConfirm:
            break;
    }
    return 2;
}

// Any code other than 0 and 1 reads as confirm, so an unknown one leads to asking.
TZAOvrOpts overwriteOf(quint32 stored) {
    if (stored == 0)
        return TZAOvrOpts::ovrAlways;
    return stored == 1 ? TZAOvrOpts::ovrNever : TZAOvrOpts::ovrConfirm;
}

// One record is the id, the text in UTF-8 and a zero: the caption "Hi" becomes 01 48 69 00. An
// empty text gets no record, and the reader then leaves that field as it was.
void putRecord(QByteArray& block, RecordId id, const QString& text) {
    if (text.isEmpty())
        return;
    block += static_cast<char>(id);
    block += text.toUtf8();
    block += '\0';
}

quint32 crcOf(const QByteArray& bytes) {
    return engine::UpdateCRC32(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size()), 0);
}

QString* fieldOf(SfxSettings& settings, char id) {
    switch (id) {
        case kCaption:
            return &settings.caption;
        case kDefaultDir:
            return &settings.defaultDir;
        case kCommandLine:
            return &settings.commandLine;
        case kRegFailPath:
            return &settings.regFailPath;
        case kMessage:
            return &settings.message;
        default:
            return nullptr;
    }
}

// The records up to the zero id or the block's stated end; a text cut by that end is damage.
bool readRecords(const QByteArray& block, SfxSettings& settings) {
    qsizetype at = 0;
    while (at < block.size()) {
        const char id = block[at++];
        if (id == 0)
            return true;
        const qsizetype zero = block.indexOf('\0', at);
        if (zero < 0)
            return false;
        // A record with an unknown id is passed over up to its closing zero; of two records with
        // the same id the later one wins.
        if (QString* field = fieldOf(settings, id))
            *field = QString::fromUtf8(block.mid(at, zero - at));
        at = zero + 1;
    }
    return true;
}

// The caller has made sure that the 12 bytes at `at` lie inside the stub. On failure `settings`
// may already hold some texts, so it must not be used then.
int readCurrent(const QByteArray& stub, qsizetype at, SfxSettings& settings,
                const BlockInflater& inflate) {
    const quint16 size = u16(stub, at + 4);
    // The stated size counts the 12 bytes of fields too; a smaller one would give the block a
    // negative length.
    if (size < kHeaderSize || at + size > stub.size())
        return -kZipIdSfxReadError;
    const quint32 options = u16(stub, at + 6);
    QByteArray block = stub.mid(at + kHeaderSize, size - kHeaderSize);
    if (options & kCompressedBit) {
        if (block.size() < kPackedHead)
            return -kZipIdSfxReadError;
        const quint16 packedSize = u16(block, 0);
        const quint16 plainSize = u16(block, 2);
        const quint32 crc = u32(block, 4);
        // The block may end in padding that packedSize does not count, so it may be longer than
        // needed but not shorter.
        if (kPackedHead + packedSize > block.size() || !inflate)
            return -kZipIdSfxReadError;
        const std::optional<QByteArray> plain =
            inflate(block.mid(kPackedHead, packedSize), plainSize);
        // Size and CRC-32 are checked before the bytes are read as records, so a wrongly expanded
        // block yields no settings.
        if (!plain || plain->size() != plainSize || crcOf(*plain) != crc)
            return -kZipIdSfxReadError;
        block = *plain;
    }
    if (!readRecords(block, settings))
        return -kZipIdSfxReadError;
    settings.options = optionsOf(options, false);
    settings.overwrite = overwriteOf(u16(stub, at + 8));
    settings.messageStyle = u16(stub, at + 10);
    return 1;
}

// In this layout the texts are Windows-1252 without closing zeros, packed one behind the other,
// and only their length bytes separate them. With lengths 3 and 5 the caption starts at 18, the
// default folder at 21 and the command line at 26, counted from the signature.
int readOlder(const QByteArray& stub, qsizetype at, SfxSettings& settings) {
    if (at + kOlderHeaderSize > stub.size())
        return -kZipIdSfxReadError;
    QString* texts[] = {&settings.caption, &settings.defaultDir, &settings.commandLine,
                        &settings.regFailPath, &settings.message};
    qsizetype from = at + kOlderHeaderSize;
    for (int i = 0; i < 5; ++i) {
        const auto length = static_cast<quint8>(stub[at + 9 + i]);
        // Checked before slicing, which must stay inside the stub. An empty text at the very end
        // still passes.
        if (from + length > stub.size())
            return -kZipIdSfxReadError;
        *texts[i] = platform::decodeWindows1252(QByteArrayView(stub).sliced(from, length));
        from += length;
    }
    settings.options = optionsOf(u16(stub, at + 6), true);
    settings.overwrite = overwriteOf(static_cast<quint8>(stub[at + 8]));
    settings.messageStyle = static_cast<quint8>(stub[at + 14]);
    return 1;
}

}  // namespace

// The order differs from that of the ids, which does not matter to readRecords as it goes by id.
// The closing zero counts towards the limit, so 4000 bytes pass and 4001 raise; settings without
// texts give a single zero.
QByteArray SettingsStringBlock(const SfxSettings& settings) {
    QByteArray block;
    putRecord(block, kCaption, settings.caption);
    putRecord(block, kCommandLine, settings.commandLine);
    putRecord(block, kDefaultDir, settings.defaultDir);
    putRecord(block, kMessage, settings.message);
    putRecord(block, kRegFailPath, settings.regFailPath);
    block += '\0';
    if (block.size() > kLongestStringBlock)
        throw EZipArchiver::fromId(kZipIdStringsTooLong, true);
    return block;
}

QByteArray SettingsHeader(const SfxSettings& settings, const BlockDeflater& deflate) {
    QByteArray block = SettingsStringBlock(settings);
    quint32 options = storedOptions(settings.options);
    if (block.size() >= kSmallestPackedBlock && deflate) {
        quint32 crc = 0;
        const std::optional<QByteArray> packed = deflate(block, crc);
        // The 8 bytes ahead of the packed data must be earned back: for a block of 200 bytes, 191
        // packed bytes are used (199 in all) and 192 are not.
        if (packed && packed->size() + kPackedHead < block.size()) {
            QByteArray head;
            put16(head, static_cast<quint32>(packed->size()));
            put16(head, static_cast<quint32>(block.size()));
            put32(head, crc);
            block = head + *packed;
            options |= kCompressedBit;
        }
    }
    // Pads to a multiple of four: 13 bytes get 3 zeros, 16 get none. The size field counts the
    // padding, and with the block's limit of 4000 it stays at or below 4012, well within 16 bits.
    block.append((4 - block.size() % 4) % 4, '\0');
    QByteArray header;
    put32(header, kSettingsSignature);
    put16(header, static_cast<quint32>(kHeaderSize + block.size()));
    put16(header, options);
    put16(header, storedOverwrite(settings.overwrite));
    put16(header, static_cast<quint32>(settings.messageStyle));
    return header + block;
}

int ReadSettingsHeader(const QByteArray& stub, SfxSettings& settings,
                       const BlockInflater& inflate) {
    if (stub.size() <= kSmallestStubSize || !stub.startsWith("MZ"))
        return 0;
    BytesReadHandle image(stub);
    const qint64 end = ImageEnd(image);
    // The fields are read without further checks of their own, so 12 bytes must remain behind the
    // image; readOlder checks for its longer header itself.
    if (end <= 0 || end + kHeaderSize > stub.size())
        return -kZipIdSfxReadError;
    const quint32 signature = u32(stub, end);
    if (signature == kSettingsSignature)
        return readCurrent(stub, end, settings, inflate);
    if (signature == kOlderSettingsSignature)
        return readOlder(stub, end, settings);
    return -kZipIdSfxReadError;
}

// Only the current signature qualifies. The size field leads past the settings: with the image
// ending at 40000 and a size of 28, the central header must start at 40028.
bool IsDetachedProgram(const QByteArray& program) {
    if (program.size() <= kSmallestStubSize || !program.startsWith("MZ"))
        return false;
    BytesReadHandle image(program);
    const qint64 end = ImageEnd(image);
    if (end <= 0 || end + kHeaderSize > program.size() || u32(program, end) != kSettingsSignature)
        return false;
    return hasSignature(program, end + u16(program, end + 4), kCentralSignature);
}

// Tests single bits: 65 is 64 + 1 and gives "1|", 36 is 32 + 4 and gives "2|", 0 leaves the
// message bare. Bit 1 goes first if both are set.
QString PrefixedMessage(const QString& message, int style) {
    if (style & 1)
        return QStringLiteral("1|") + message;
    if (style & 4)
        return QStringLiteral("2|") + message;
    return message;
}

}  // namespace zip
