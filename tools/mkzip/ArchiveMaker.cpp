/*
 * Makes a zip archive from a list of files. parseArguments fills an Options, and makeArchive opens
 * a temporary archive, has addMember prepare one PackedEntry per file, commits them and renames
 * the result to its final name. Each input is read, compressed and encrypted in memory before the
 * next one, and all packed data stays there until the commit writes it. The first failure stops
 * the work and puts its message in error.
 */
#include "tools/mkzip/ArchiveMaker.h"

#include <zlib.h>

#include <QDateTime>
#include <random>

#include "zip/archive/DosDates.h"
#include "zip/archive/ZipFile.h"
#include "zip/component/NoEngineArchiver.h"
#include "zip/engine/Crc32.h"
#include "zip/engine/TraditionalCipher.h"
#include "zip/files/FileSystem.h"

namespace mkzip {

namespace {

constexpr quint16 kMethodStored = 0;
constexpr quint16 kMethodDeflated = 8;
constexpr quint16 kFlagEncrypted = 1;
constexpr int kCipherHeader = 12;
// The upper half holds the date, with the year counted from 1980: month 1 shifted left by five
// bits plus day 1 gives 0x21. The lower half is the time, midnight. Plain zero would mean month 0
// and day 0.
constexpr quint32 kEarliestDosDate = 0x00210000;

// The component whose archive layers the maker writes through directly.
class MakerArchiver final : public zip::NoEngineArchiver {
public:
    using NoEngineArchiver::worker;
};

// Raw deflate at the highest level; empty when zlib fails.
std::optional<QByteArray> deflated(const QByteArray& data) {
    z_stream stream{};
    // The negative window size leaves out zlib's own header and trailer, which have no place in a
    // zip entry.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound must follow the initialisation, as it depends on the settings made there. With
    // that much room a single call with Z_FINISH can complete the stream, so no loop is needed.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    // Tested only after deflateEnd, so that the stream's memory is released on failure too.
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

quint32 crcOf(const QByteArray& bytes) {
    return zip::engine::UpdateCRC32(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    bytes.size(), 0);
}

// The encryption header's first bytes: random to a reader, the same for the same entry.
QByteArray headerBytes(const QString& name, quint32 crc) {
    // The C++ standard fixes this generator's sequence, so one seed gives the same bytes on every
    // platform. Mixing in the name gives equal files under different names different headers.
    std::mt19937 generator(crcOf(name.toUtf8()) ^ crc);
    QByteArray header(kCipherHeader, '\0');
    for (int i = 0; i < kCipherHeader - 1; ++i)
        header[i] = static_cast<char>(generator() & 0xFF);
    // Readers compare the last header byte with the top byte of the checksum to recognise a wrong
    // password: for 0x12345678 it is 0x12.
    header[kCipherHeader - 1] = static_cast<char>(crc >> 24);
    return header;
}

// One entry: its data packed when the record is made, written when the archive commits.
class PackedEntry final : public zip::TZAIRec {
public:
    PackedEntry(zip::TZAZipFile& archive, const QByteArray& packed)
        : TZAIRec(archive), archive_(&archive), packed_(packed) {}

    // Returns the bytes written, header and data together, or a negative error code.
    qint64 Process() override {
        zip::WriteResult where;
        const int header = WriteLocal(DateTime(), CRC32(), &where);
        if (header < 0)
            return header;
        // The place of the local header is known only once it has been written; the archive's
        // directory needs it to find the entry.
        SetRelOffLocalHdr(where.offset);
        SetStartOnDisk(where.part);
        const zip::WriteResult put = archive_->Write(packed_.constData(), packed_.size());
        // A negative count is already an error code and is passed on. A short write, say 100 of
        // 300 bytes, has no code of its own and becomes the general write failure.
        if (put.count != packed_.size())
            return put.count < 0 ? put.count : -zip::kZipIdWriteFailed;
        return header + put.count;
    }
    // Must agree with what Process writes: the local header plus the packed data.
    qint64 ProcessSize() override { return LocalSize() + packed_.size(); }

private:
    // Not owned; the archive takes over the entry in AddEntry and has to be there when Process
    // runs.
    zip::TZAZipFile* archive_;
    QByteArray packed_;
};

// Reads in chunks until a read returns 0. An empty file gives an empty array, while nullopt is
// kept for a failed open or read.
std::optional<QByteArray> readInput(const QString& path) {
    auto file = zip::fileSystem().openRead(path);
    if (!file)
        return std::nullopt;
    QByteArray bytes;
    QByteArray chunk(64 * 1024, '\0');
    for (;;) {
        const qint64 got = file->read(chunk.data(), chunk.size());
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(chunk.constData(), got);
    }
}

// Results carry errors as negative numbers and messages are looked up by the positive one, hence
// the sign change.
QString messageOf(int result) {
    return zip::TZACore::LoadMessage(-result);
}

bool addMember(zip::TZAZipFile& archive, const Options& options, const Member& member, quint32 date,
               QString& error) {
    const std::optional<QByteArray> data = readInput(member.file);
    if (!data) {
        error = member.file + QStringLiteral(": cannot be read");
        return false;
    }
    // Taken from the original bytes, before compression and encryption, because a reader checks
    // what it has unpacked.
    const quint32 crc = crcOf(*data);
    QByteArray packed = *data;
    quint16 method = kMethodStored;
    if (!options.store) {
        const std::optional<QByteArray> smaller = deflated(*data);
        if (!smaller) {
            error = member.file + QStringLiteral(": cannot be compressed");
            return false;
        }
        // Deflate is used only where it saves something. An empty file would grow to two bytes, so
        // it is stored.
        if (smaller->size() < data->size()) {
            packed = *smaller;
            method = kMethodDeflated;
        }
    }
    quint16 flag = 0;
    if (options.password) {
        flag |= kFlagEncrypted;
        // The header goes in front before encrypting because the cipher's state runs on from it
        // into the data; both must pass through one cipher in one go. It also counts as compressed
        // size: 100 packed bytes become 112.
        packed.prepend(headerBytes(member.entryName, crc));
        zip::engine::TraditionalCipher cipher(options.password->toUtf8().toStdString());
        cipher.encrypt(reinterpret_cast<std::uint8_t*>(packed.data()),
                       static_cast<std::size_t>(packed.size()));
    }
    auto entry = std::make_unique<PackedEntry>(archive, packed);
    entry->SetVersions(20, 20);
    entry->SetCompressionMethod(method);
    // The record keeps an encrypted entry's date as it is: the date goes in before the flag.
    entry->SetDosDateTime(date);
    entry->SetFlag(flag);
    entry->SetCRC32(crc);
    entry->SetCompressedSize(packed.size());
    entry->SetUncompressedSize(data->size());
    const int named = entry->SetFileName(member.entryName);
    if (named < 0) {
        error = member.entryName + QStringLiteral(": ") + messageOf(named);
        return false;
    }
    // Ownership passes to the archive here. On the error returns above, the entry is still held
    // locally and is freed.
    archive.AddEntry(std::move(entry));
    return true;
}

}  // namespace

// Options are accepted only before the archive name; after it, each argument must be a pair. On a
// complaint, options may already be partly filled. A list without pairs is accepted.
QString parseArguments(const QStringList& arguments, Options& options) {
    int at = 0;
    for (; at < arguments.size() && arguments[at].startsWith(QStringLiteral("--")); ++at) {
        const QString& option = arguments[at];
        if (option == QStringLiteral("--store")) {
            options.store = true;
        } else if ((option == QStringLiteral("--password") || option == QStringLiteral("--date")) &&
                   at + 1 < arguments.size()) {
            // The value is the next argument, whatever it looks like. The test for a following
            // argument above keeps the increment within the list.
            if (option == QStringLiteral("--password"))
                options.password = arguments[++at];
            else
                options.date = arguments[++at];
        } else {
            return QStringLiteral("unknown or incomplete option ") + option;
        }
    }
    if (at >= arguments.size())
        return QStringLiteral("no archive named");
    options.archive = arguments[at++];
    for (; at < arguments.size(); ++at) {
        // The first equals sign divides the pair, so a file path may contain more of them but an
        // entry name none: "a=b=c" is entry "a" from file "b=c". The test refuses a missing sign,
        // an empty name and an empty file.
        const qsizetype equals = arguments[at].indexOf(QLatin1Char('='));
        if (equals <= 0 || equals == arguments[at].size() - 1)
            return QStringLiteral("not <entry>=<file>: ") + arguments[at];
        options.members.push_back({arguments[at].left(equals), arguments[at].mid(equals + 1)});
    }
    return {};
}

bool makeArchive(const Options& options, QString& error) {
    quint32 date = kEarliestDosDate;
    if (!options.date.isEmpty()) {
        const QDateTime when = QDateTime::fromString(options.date, Qt::ISODate);
        const qint32 dos = when.isValid() ? zip::DateTimeToDos(when) : -1;
        // Compared with -1 exactly, not with "below zero": from 2044 on the year sets the top bit,
        // so valid dates are negative as signed numbers.
        if (dos == -1) {
            error = QStringLiteral("not a date between 1980 and 2107: ") + options.date;
            return false;
        }
        date = static_cast<quint32>(dos);
    }
    MakerArchiver component;
    component.SetUnattended(true);
    component.SetEncodeAs(zip::TZAEncodingOpts::zeoUTF8);
    component.SetAddOptions({zip::TZAAddOptsEnum::AddDirNames});
    zip::NoEngineWorker& worker = component.worker();
    worker.StartUp();
    zip::TZAZipCopy archive(worker);
    bool good = false;
    // The archive grows under a temporary name, so the target is not touched while entries are
    // still being prepared.
    if (!archive.CreateTemp(QStringLiteral(".mkzip"), options.archive)) {
        error = QStringLiteral("cannot create a file beside ") + options.archive;
    } else {
        good = true;
        for (const Member& member : options.members) {
            if (!addMember(archive, options, member, date, error)) {
                good = false;
                break;
            }
        }
        if (good) {
            // Rename closes the file itself and reports a failed close.
            const int committed = archive.Commit(false);
            if (committed < 0) {
                error = messageOf(committed);
                good = false;
            } else if (!archive.Rename(options.archive, false)) {
                error = QStringLiteral("cannot replace ") + options.archive;
                good = false;
            }
        }
    }
    // Reached on every path after StartUp, successful or not; an early return in between would
    // skip it.
    worker.Finish(good);
    return good;
}

}  // namespace mkzip
