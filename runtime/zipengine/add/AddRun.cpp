/*
 * Builds a new archive in a separate output from an old one and the selected inputs, and puts it
 * in place once all of it is written. Control runs from askArguments through readOld and collect
 * to writeArchive: readOld fills the name index and byte ranges that accept and copyOld rely on,
 * collect turns the include specs into inputs_, and writeArchive copies or replaces old entries,
 * appends the rest and writes the directory from written_. A problem with one input goes through
 * skip, which lets the run go on unless the callback asks to stop; failRun ends the run.
 */
#include "runtime/zipengine/add/AddRun.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <numeric>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/zipengine/EngineFiles.h"
#include "runtime/zipengine/add/AddSources.h"
#include "runtime/zipengine/add/Trash.h"
#include "runtime/zipengine/archive/EntryData.h"
#include "runtime/zipengine/archive/EntryNameText.h"
#include "runtime/zipengine/extract/DiskNames.h"
#include "runtime/zipengine/extract/DiskTarget.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/engine/ProcessUmask.h"
#include "zip/engine/Utf8.h"

namespace zipengine {

namespace {

constexpr std::size_t kCipherHeader = 12;
constexpr std::size_t kMaxComment = 255;
constexpr std::size_t kMaxExtra = 2047;
constexpr std::size_t kMaxNameBytes = 0xFFFF;
constexpr std::int32_t kPrecalculatingCrc = 13;
constexpr std::uint32_t kAttributeReadOnly = 0x01;
constexpr std::uint32_t kAttributeFolder = 0x10;
constexpr std::uint16_t kFlagEncrypted = 0x1;
constexpr std::uint16_t kFlagUtf8 = 0x800;
constexpr std::uint64_t kFileTimeEpoch = 116444736000000000ULL;

// Callbacks see names with backslashes, entries hold slashes; shown and stored convert between the
// two.
std::u16string shown(std::u16string name) {
    std::replace(name.begin(), name.end(), u'/', u'\\');
    return name;
}

std::u16string stored(std::u16string name) {
    std::replace(name.begin(), name.end(), u'\\', u'/');
    return name;
}

// The key form of both oldByName_ and inputByName_; a raw name used on either map would miss its
// match.
std::u16string folded(const std::u16string& name) {
    return zip::engine::detail::foldForMatch(name);
}

// Disk names need not be valid UTF-8; those that are not become one unit per byte instead of being
// refused.
std::u16string fromUtf8(const std::string& bytes) {
    return zip::engine::decodeUtf8(bytes).value_or(std::u16string(bytes.begin(), bytes.end()));
}

// Turns Unix seconds and nanoseconds into 100-nanosecond steps and moves the zero point: 1 s and
// 500 ns give 10000000 + 5 + kFileTimeEpoch.
std::uint64_t fileTime(const struct timespec& when) {
    return static_cast<std::uint64_t>(when.tv_sec) * 10000000ULL +
           static_cast<std::uint64_t>(when.tv_nsec) / 100 + kFileTimeEpoch;
}

// Block 0x000A: modification, access and change times as Windows file times.
std::string ntfsTimes(const struct timespec& modified, const struct timespec& accessed,
                      const struct timespec& changed) {
    std::string block;
    put16(block, 0x000A);
    // The block's length without its own 4-byte head: 4 reserved bytes, 4 for the inner tag and
    // size, and 24 for three 8-byte times.
    put16(block, 32);
    block.append(4, '\0');
    put16(block, 0x0001);
    put16(block, 24);
    put64(block, fileTime(modified));
    put64(block, fileTime(accessed));
    put64(block, fileTime(changed));
    return block;
}

}  // namespace

// What a new entry's bytes are read from: a disk file or a caller stream, closed on leaving.
struct AddRun::Source {
    Conversation& conversation;
    const Input& input;
    int fd = -1;
    void* handle = nullptr;
    // Where the caller stream stood when opened; rewind returns here, not to 0.
    std::uint64_t start = 0;
    // Bytes delivered since opening or the last rewind; for a disk file also the offset of the
    // next read.
    std::uint64_t done = 0;

    Source(Conversation& c, const Input& i) : conversation(c), input(i) {}
    ~Source() {
        if (fd >= 0)
            ::close(fd);
        if (handle != nullptr) {
            abi::StreamRecord close{};
            close.handle = handle;
            close.number = input.stream;
            close.operation = abi::kStreamClose;
            // Destructors are noexcept by default, so a RunEnd leaving this one would terminate
            // the process.
            try {
                conversation.stream(close);
            } catch (const RunEnd&) {
                // The run ends for its own reason already, or the next callback ends it.
            }
        }
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool open() {
        if (input.stream < 0) {
            // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link.
            fd = engineFiles().open(input.path, O_RDONLY | O_NOFOLLOW, 0);
            return fd >= 0;
        }
        abi::StreamRecord record{};
        record.number = input.stream;
        record.operation = abi::kStreamOpen;
        if (conversation.stream(record) != 1 || record.handle == nullptr)
            return false;
        // Kept before the next callback, so that the destructor closes the stream even if that
        // callback throws.
        handle = record.handle;
        abi::StreamRecord where{};
        where.handle = handle;
        where.number = input.stream;
        where.operation = abi::kStreamSeek;
        where.count = 1;
        // A stream that cannot tell its position is still accepted with start at 0; seeking back
        // matters only when a second pass is needed.
        if (conversation.stream(where) == 1 && where.value >= 0)
            start = static_cast<std::uint64_t>(where.value);
        return true;
    }

    // Disk reads carry their own offset, so clearing done is enough for them; a caller stream has
    // to be moved back by a callback.
    bool rewind() {
        done = 0;
        if (handle == nullptr)
            return true;
        abi::StreamRecord seek{};
        seek.handle = handle;
        seek.number = input.stream;
        seek.operation = abi::kStreamSeek;
        seek.value = static_cast<std::int64_t>(start);
        return conversation.stream(seek) == 1;
    }

    // Never more than the size the source had when it was selected.
    std::int64_t read(std::uint8_t* buffer, std::size_t count) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, input.size - done));
        if (wanted == 0)
            return 0;
        std::int64_t got = -1;
        if (handle == nullptr) {
            got = engineFiles().read(fd, buffer, wanted, done);
        } else {
            abi::StreamRecord record{};
            record.handle = handle;
            record.number = input.stream;
            record.operation = abi::kStreamRead;
            record.buffer = buffer;
            record.count = static_cast<std::int32_t>(wanted);
            // Bytes are still owed at this point, so a stream that answers 0 has failed and got
            // stays -1. A disk file that has shrunk since selection returns its 0 as it is.
            if (conversation.stream(record) == 1 && record.count > 0 &&
                static_cast<std::size_t>(record.count) <= wanted)
                got = record.count;
        }
        if (got > 0)
            done += static_cast<std::uint64_t>(got);
        return got;
    }
};

AddRun::AddRun(const abi::CommandBlock& block, const RunHandle& handle)
    : block_(block), conversation_(block, handle), random_(std::random_device{}()) {
    conversation_.announceHandle();
}

void AddRun::askArguments() {
    std::u16string password;
    conversation_.argument(abi::kArgPassword, 0, password);
    password_ = zip::engine::encodeUtf8(password);
    std::u16string root;
    conversation_.argument(abi::kArgRootFolder, 0, root);
    std::string current = ".";
    // Given a null buffer, getcwd allocates the result, which is why it is freed here; if it
    // fails, the root is worked out from ".".
    if (char* here = ::getcwd(nullptr, 0)) {
        current = here;
        ::free(here);
    }
    root_ = absolutePath(current, root.empty() ? std::string(".") : zip::engine::encodeUtf8(root));
    comment_ = conversation_.argumentBytes(abi::kArgArchiveComment);
    includes_ = conversation_.argumentList(abi::kArgInclude);
    excludes_ = conversation_.argumentList(abi::kArgExclude);
    conversation_.argument(abi::kArgStoreSuffixes, 0, suffixes_);
    // Lowers ASCII letters only, exactly as storeByName does with an entry's suffix; the two have
    // to stay alike or the search misses.
    for (char16_t& ch : suffixes_) {
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch - u'A' + u'a');
    }
}

std::int32_t AddRun::execute() {
    conversation_.argument(abi::kArgArchive, 0, archive_);
    archivePath_ = placedPath(zip::engine::encodeUtf8(archive_));
    askArguments();
    struct stat info {};
    if (archivePath_.empty())
        failRun(abi::kCannotOpen);
    // Only an archive known to be missing is made anew: any other failure could drop its entries.
    if (engineFiles().stat(archivePath_, info) != 0) {
        if (errno != ENOENT)
            failRun(abi::kCannotOpen);
        return run(nullptr);
    }
    // An empty file is treated like a missing one: no directory is read, and the result gets a new
    // file's mode instead of this one's.
    if (info.st_size == 0)
        return run(nullptr);
    const FileSource source(archivePath_);
    if (!source.isOpen())
        failRun(abi::kCannotOpen);
    return run(&source);
}

// Takes the old bytes from the caller instead of opening archivePath_, which is still where the
// result goes and where its mode is looked up.
std::int32_t AddRun::executeOn(const ArchiveSource& old) {
    conversation_.argument(abi::kArgArchive, 0, archive_);
    archivePath_ = placedPath(zip::engine::encodeUtf8(archive_));
    askArguments();
    return run(&old);
}

void AddRun::failRun(std::int32_t code) {
    conversation_.failRun(code, archive_);
}

std::int32_t AddRun::run(const ArchiveSource* old) {
    if (old != nullptr)
        readOld(*old);
    collect();
    return writeArchive(old);
}

// Each old entry's bytes run from its local header to the next one or the directory; two
// entries sharing bytes could not both be copied unchanged.
void AddRun::readOld(const ArchiveSource& old) {
    if (const int code = readDirectory(old, old_); code != abi::kGood)
        failRun(code);
    const std::vector<EntryRecord>& entries = old_.entries;
    oldNames_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        oldNames_.push_back(decodeEntryName(entries[i], block_.encoding, block_.codePage));
        // emplace keeps the first of several old entries whose folded names are equal, so an input
        // replaces that one and the others are copied.
        oldByName_.emplace(folded(oldNames_.back()), i);
    }
    // The directory may list entries in another order than their bytes lie, so ends are found by
    // offset. Offsets 0, 500, 300 with the directory at 900 give the ends 300, 900, 500.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].localOffset < entries[b].localOffset;
    });
    oldEnds_.assign(entries.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint64_t offset = entries[order[i]].localOffset;
        const std::uint64_t end =
            i + 1 < order.size() ? entries[order[i + 1]].localOffset : old_.start;
        unsigned char signature[4];
        // Equal offsets, or one at or beyond the directory, give end <= offset. That test comes
        // first because end - offset is unsigned and would wrap.
        if (end <= offset || end - offset < kLocalHeaderSize ||
            !old.readAt(offset, signature, sizeof signature) || get32(signature) != kLocalSignature)
            failRun(abi::kInvalidZip);
        oldEnds_[order[i]] = end;
    }
}

// Reports something left out and returns false, so that callers can hand the result straight on.
// An answer of 1 ends the whole run with the negated code.
bool AddRun::skip(const std::u16string& name, std::int32_t code, std::int32_t type) {
    StatusRequest request;
    request.action = abi::kSkipped;
    request.text = name;
    request.argument1 = code;
    request.argument2 = type + 1;
    if (conversation_.status(request).value == 1)
        throw RunEnd{-code};
    return false;
}

void AddRun::collect() {
    for (std::u16string spec : includes_) {
        const std::u16string asGiven = spec;
        // streamNumber works on the loop's own copy: streams go on with what it leaves in spec,
        // disk specs with the text as given.
        const std::int32_t number = streamNumber(spec);
        if (number >= 0)
            collectStream(number, spec);
        else
            collectDisk(asGiven);
    }
}

void AddRun::collectStream(std::int32_t number, const std::u16string& name) {
    abi::StreamRecord record{};
    record.number = number;
    record.operation = abi::kStreamStat;
    if (conversation_.stream(record) != 1 || record.value < 0) {
        skip(name, abi::kNotFoundOrNoPermission, abi::kSkipNoOpen);
        return;
    }
    Input input;
    input.stream = number;
    input.name = stored(name);
    input.size = static_cast<std::uint64_t>(record.value);
    input.dosDateTime = record.dosDate;
    // Only the low byte goes on, where zip keeps the DOS attributes.
    input.attributes = record.attributes & 0xFF;
    // A stream brings a single DOS time, so modification, access and change time are all set to
    // it.
    const struct timespec when { static_cast<time_t>(unixTimeOf(record.dosDate)), 0 };
    input.info.st_mtim = when;
    input.info.st_atim = when;
    input.info.st_ctim = when;
    accept(std::move(input), name);
}

void AddRun::collectDisk(const std::u16string& spec) {
    ScanOptions options;
    options.recurse = (block_.options & abi::kOptionRecurseDirs) != 0;
    options.hidden = (block_.options & abi::kOptionHiddenFiles) != 0;
    const std::vector<DiskSource> sources = scanSpec(root_, spec, options);
    if (sources.empty()) {
        skip(spec, abi::kNothingFound, abi::kSkipNotFound);
        return;
    }
    const bool nameOnly = (block_.options & abi::kOptionNoDirNames) != 0;
    // Name-only entries imply no folder entries, even when the option against separate folders is
    // clear.
    const bool noFolders = nameOnly || (block_.options & abi::kOptionNoSeparateDirs) != 0;
    for (const DiskSource& source : sources) {
        if (source.folder && noFolders)
            continue;
        Input input;
        input.path = source.path;
        input.folder = source.folder;
        input.info = source.info;
        std::string name = nameUnderRoot(root_, source.path);
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the name stays
        // whole: a/b.txt becomes b.txt, and b.txt is unchanged.
        if (nameOnly)
            name = name.substr(name.find_last_of('/') + 1);
        // The trailing slash is what marks a zip entry as a folder.
        input.name = fromUtf8(name) + (source.folder ? u"/" : u"");
        input.size = source.folder ? 0 : static_cast<std::uint64_t>(source.info.st_size);
        input.dosDateTime = dosDateTimeOf(source.info.st_mtim.tv_sec);
        // A file counts as read-only when nobody has a write bit: 0444 does, 0644 does not.
        if (source.folder)
            input.attributes = kAttributeFolder;
        else if ((source.info.st_mode & 0222) == 0)
            input.attributes = kAttributeReadOnly;
        accept(std::move(input), fromUtf8(source.path));
    }
}

// The last gate before inputs_. The callback's rename comes first, so that the limits, excludes,
// duplicate check and lookup of the old entry all see the final name. The name is registered only
// at the end, so a refused input does not block a later one of the same name.
void AddRun::accept(Input input, const std::u16string& diskText) {
    StatusRequest rename;
    rename.action = abi::kAddName;
    rename.text = shown(input.name);
    rename.second = diskText;
    const Reply renamed = conversation_.status(rename);
    if (renamed.value == 1) {
        input.name = stored(renamed.text);
        if (input.folder && (input.name.empty() || input.name.back() != u'/'))
            input.name.push_back(u'/');
    }
    // The length limit applies to the encoded bytes, not the characters, because the header's
    // length field has 16 bits.
    const EncodedText text = encodeEntryText(input.name, u"", block_.encodeAs);
    if (!diskPath(input.name, true) || text.name.size() > kMaxNameBytes) {
        skip(shown(input.name), abi::kInvalidName, abi::kSkipBadName);
        return;
    }
    // An excluded input is dropped silently, with no skip callback.
    for (const std::u16string& exclude : excludes_) {
        if (zip::engine::FileNameMatch(exclude, input.name))
            return;
    }
    const std::u16string key = folded(input.name);
    if (inputByName_.count(key) != 0) {
        skip(shown(input.name), abi::kDuplicateName, abi::kSkipDupName);
        return;
    }
    // Has to be set before selectedByDate, which compares the input with the entry it would
    // replace.
    if (const auto found = oldByName_.find(key); found != oldByName_.end())
        input.replaces = found->second;
    if (!selectedByDate(input))
        return;
    inputByName_.emplace(key, inputs_.size());
    inputs_.push_back(std::move(input));
}

// Packed DOS times order like plain integers. Update takes names that are not in the archive and
// newer files; freshen takes newer files only; with both options set update decides. Equal times
// do not count as newer, and an addFrom of 0 sets no lower limit.
bool AddRun::selectedByDate(const Input& input) {
    const std::uint32_t options = block_.options;
    bool taken = true;
    if (block_.addFrom != 0 && input.dosDateTime < block_.addFrom)
        taken = false;
    const bool newer =
        input.replaces && input.dosDateTime > old_.entries[*input.replaces].dosDateTime;
    if (options & abi::kOptionUpdate)
        taken = taken && (!input.replaces || newer);
    else if (options & abi::kOptionFreshen)
        taken = taken && newer;
    return taken || skip(shown(input.name), abi::kGood, abi::kSkipOnFreshen);
}

void AddRun::askPassword() {
    if (!password_.empty())
        return;
    std::int32_t requests = std::max(block_.passwordRequests, 1);
    while (password_.empty() && requests > 0) {
        StatusRequest request;
        request.action = abi::kPassword;
        request.zipAction = 1;
        request.text = archive_;
        request.argument1 = requests;
        const Reply reply = conversation_.status(request);
        if (reply.value != 1)
            break;
        password_ = zip::engine::encodeUtf8(reply.text);
        // The callback steers the count: an empty text with answer 1 leads to another request,
        // numbered one below the argument it returned. Starting at 3 and returned unchanged, the
        // requests carry 3, 2 and 1 before the run is cancelled.
        requests = reply.argument1 - 1;
    }
    if (password_.empty())
        failRun(abi::kPasswordCancelled);
}

bool AddRun::storeByName(const Input& input) const {
    // Cut to the last path part first, so that a dot in a folder name is not taken for a suffix:
    // a.b/readme has none.
    const std::size_t slash = input.name.find_last_of(u'/');
    const std::u16string leaf =
        slash == std::u16string::npos ? input.name : input.name.substr(slash + 1);
    const std::size_t dot = leaf.find_last_of(u'.');
    if (dot == std::u16string::npos)
        return false;
    // The closing colon makes the search match a suffix to its end: photo.JPG looks for ".jpg:",
    // and ".jp:" is not found in ".jpg:".
    std::u16string suffix = leaf.substr(dot) + u":";
    for (char16_t& ch : suffix) {
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch - u'A' + u'a');
    }
    return suffixes_.find(suffix) != std::u16string::npos;
}

std::int32_t AddRun::writeArchive(const ArchiveSource* old) {
    // With nothing selected the run ends before any output is created, and the old archive stays
    // as it is.
    if (inputs_.empty())
        return 0;
    const bool encrypt = (block_.options & abi::kOptionEncrypt) != 0;
    // Folder entries are not encrypted, so a run that adds only folders does not ask for a
    // password.
    if (encrypt && std::any_of(inputs_.begin(), inputs_.end(),
                               [](const Input& input) { return !input.folder; }))
        askPassword();
    std::uint64_t bytes = 0;
    for (const Input& input : inputs_)
        bytes += input.size;
    conversation_.announceTotals(inputs_.size(), bytes);
    if (!output_.create(folderOf(archivePath_)))
        failRun(abi::kTemporaryFile);
    // Turns the links round: for each old index, the input that takes its place. accept lets in
    // one input per folded name, so no two inputs claim the same old entry.
    std::vector<std::optional<std::size_t>> replacedBy(old_.entries.size());
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (inputs_[i].replaces)
            replacedBy[*inputs_[i].replaces] = i;
    }
    std::int32_t done = 0;
    if (old != nullptr) {
        copyPrefix(*old);
        // A replacement goes out at its old entry's place, which keeps the order. If writeNew
        // skips it, output_ is back at the entry's start and the old entry is copied instead, so a
        // source that cannot be read does not cost the archive its entry.
        for (std::size_t i = 0; i < old_.entries.size(); ++i) {
            if (replacedBy[i] && writeNew(inputs_[*replacedBy[i]]))
                ++done;
            else
                copyOld(*old, i);
        }
    }
    for (Input& input : inputs_) {
        if (!input.replaces && writeNew(input))
            ++done;
    }
    // Only old entries were copied, so the output is not put in place and the archive remains
    // untouched.
    if (done == 0)
        return 0;
    const std::uint64_t start = output_.position();
    for (const EntryRecord& entry : written_) {
        if (!output_.write(centralHeader(entry)))
            failRun(abi::kWriteError);
    }
    const std::uint64_t size = output_.position() - start;
    // When comment_ holds a value, even an empty one, it takes the place of the old comment.
    if (!output_.write(endRecords(written_.size(), start, size, comment_.value_or(old_.comment))))
        failRun(abi::kWriteError);
    // The result keeps the permission bits of the file it replaces; 07777 masks off the file type.
    // Without an old archive, or if stat fails, it gets the mode of a new file.
    mode_t mode = zip::engine::NewFileMode();
    struct stat info {};
    if (old != nullptr && engineFiles().stat(archivePath_, info) == 0)
        mode = info.st_mode & 07777;
    std::optional<std::int64_t> modified;
    // copyOld and writeNew both raise newest_, so the time covers kept entries as well as new
    // ones.
    if (block_.options & abi::kOptionZipTime)
        modified = unixTimeOf(newest_);
    const bool undo = (block_.options & abi::kOptionAllowUndo) != 0;
    if (!output_.replace(archivePath_, mode, modified, undo))
        failRun(abi::kWriteError);
    // Sources may go only after replace has succeeded; removed earlier, a failed write would lose
    // their contents.
    if (block_.options & abi::kOptionMove)
        removeSources();
    return done;
}

// Copies what lies before the first local header, such as a self-extractor's program, and so has
// to run before any entry is written. Entries at 700 and 512 give a prefix of 512 bytes; with no
// entries it is everything before the directory.
void AddRun::copyPrefix(const ArchiveSource& old) {
    std::uint64_t first = old_.start;
    for (const EntryRecord& entry : old_.entries)
        first = std::min(first, entry.localOffset);
    std::vector<std::uint8_t> buffer(kChunkSize);
    for (std::uint64_t at = 0; at < first;) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(first - at, kChunkSize));
        if (!old.readAt(at, buffer.data(), count))
            failRun(abi::kUnexpectedEnd);
        if (!output_.write(buffer.data(), count))
            failRun(abi::kWriteError);
        at += count;
    }
}

// Copies the local header, the data and whatever follows up to the next entry byte for byte,
// without decompressing or decrypting. Only the offset in the directory record changes; it is
// taken before the first write moves the position.
void AddRun::copyOld(const ArchiveSource& old, std::size_t index) {
    EntryRecord entry = old_.entries[index];
    const std::uint64_t end = oldEnds_[index];
    std::vector<std::uint8_t> buffer(kChunkSize);
    const std::uint64_t offset = output_.position();
    for (std::uint64_t at = entry.localOffset; at < end;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, kChunkSize));
        if (!old.readAt(at, buffer.data(), count))
            failRun(abi::kUnexpectedEnd);
        if (!output_.write(buffer.data(), count))
            failRun(abi::kWriteError);
        at += count;
    }
    entry.localOffset = offset;
    newest_ = std::max(newest_, entry.dosDateTime);
    written_.push_back(std::move(entry));
}

// Writes one input as an entry. On false output_ stands at entryStart again, which writeArchive
// relies on when it copies the old entry or goes on to the next input.
bool AddRun::writeNew(Input& input) {
    const std::uint64_t entryStart = output_.position();
    const std::u16string name = shown(input.name);
    StatusRequest start;
    start.action = abi::kProgressEntryStart;
    start.text = name;
    start.size = input.size;
    conversation_.status(start);
    Source source(conversation_, input);
    // A folder is not opened: its size of 0 makes read return 0 before it touches the descriptor.
    if (!input.folder && !source.open())
        return skip(name, abi::kNotFoundOrNoPermission, abi::kSkipNoOpen);

    std::u16string comment;
    StatusRequest commentRequest;
    commentRequest.action = abi::kFileComment;
    commentRequest.text = name;
    // Cut to 255 UTF-16 units before encoding, so the stored comment can take more bytes than
    // that.
    if (const Reply reply = conversation_.status(commentRequest); reply.value == 1)
        comment = reply.text.substr(0, kMaxComment);
    int level = std::clamp(block_.level, 0, 9);
    std::string handlerExtra;
    StatusRequest extraRequest;
    extraRequest.action = abi::kFileExtra;
    extraRequest.text = name;
    extraRequest.argument2 = level;
    extraRequest.bytesReply = true;
    const Reply extraReply = conversation_.status(extraRequest);
    // The answer works like two bits: 1 brings extra bytes, 2 changes the level, 3 does both.
    if (extraReply.value == 2 || extraReply.value == 3)
        level = std::clamp(extraReply.argument2, 0, 9);
    // The zip64 block and the Unicode name and comment blocks are the engine's own to write; left
    // in the handler's bytes, they could contradict the entry's real sizes or names.
    if (extraReply.value == 1 || extraReply.value == 3)
        handlerExtra = dropBlocks(extraReply.bytes.substr(0, kMaxExtra), {0x0001, 0x7075, 0x6375});

    const bool encrypt = (block_.options & abi::kOptionEncrypt) != 0 && !input.folder;
    const bool store = input.folder || level == 0 || storeByName(input);
    const auto reader = [&](std::uint8_t* buffer, std::size_t count) {
        return source.read(buffer, count);
    };
    const auto chunk = [&](std::uint64_t read) {
        StatusRequest progress;
        progress.action = abi::kProgressChunk;
        progress.size = read;
        progress.written = read;
        conversation_.status(progress);
    };
    std::uint32_t crc = 0;
    // The cipher header needs the CRC in advance, so the source is read through once and rewound.
    // Nothing has been written for this entry yet, so a failure here needs no rewind of the
    // output.
    if (encrypt) {
        StatusRequest other;
        other.action = abi::kProgressOther;
        other.text = name;
        other.argument1 = kPrecalculatingCrc;
        other.size = input.size;
        conversation_.status(other);
        const Compressed first = crcPass(reader, {});
        if (first.result != CompressResult::Ok || !source.rewind())
            return skip(name, abi::kReadError, abi::kSkipGeneralError);
        crc = first.crc;
    }

    const EncodedText text = encodeEntryText(input.name, comment, block_.encodeAs);
    EntryRecord entry;
    entry.name = text.name;
    entry.comment = text.comment;
    entry.extra = handlerExtra + text.unicodeBlocks;
    if (block_.options & abi::kOptionNtfs)
        entry.extra += ntfsTimes(input.info.st_mtim, input.info.st_atim, input.info.st_ctim);
    entry.flags =
        static_cast<std::uint16_t>((text.utf8 ? kFlagUtf8 : 0) | (encrypt ? kFlagEncrypted : 0));
    entry.method = store ? 0 : 8;
    entry.dosDateTime = input.dosDateTime;
    entry.crc = crc;
    entry.externalAttributes = input.attributes;
    entry.localOffset = entryStart;
    // Whether the local header has room for 64-bit sizes is settled before compressing, from the
    // largest size the data could reach. The header is later rewritten in place, so its length
    // must not depend on the result.
    const std::uint64_t ceiling = deflateCeiling(input.size) + kCipherHeader;
    const bool local64 = ceiling >= kEscape32;
    entry.madeBy = madeByFor(text.madeBy, local64);
    entry.versionNeeded = versionNeeded(entry.method, local64);
    // The sizes are still unknown; this header holds the room until the final one is written over
    // it.
    if (!output_.write(localHeader(entry, local64)))
        failRun(abi::kWriteError);
    const std::uint64_t dataStart = output_.position();

    // May run twice for one entry. Each run starts a fresh cipher with a new header, because the
    // cipher's state moves on with every byte.
    const auto writeData = [&](int dataLevel) {
        std::unique_ptr<zip::engine::TraditionalCipher> cipher;
        if (encrypt) {
            cipher = std::make_unique<zip::engine::TraditionalCipher>(password_);
            std::uint8_t header[kCipherHeader];
            for (std::size_t i = 0; i + 1 < kCipherHeader; ++i)
                header[i] = static_cast<std::uint8_t>(random_() & 0xFF);
            header[kCipherHeader - 1] = static_cast<std::uint8_t>(crc >> 24);
            cipher->encrypt(header, kCipherHeader);
            if (!output_.write(header, kCipherHeader))
                failRun(abi::kWriteError);
        }
        Compressed result = compressStream(
            reader,
            [&](const std::uint8_t* bytes, std::size_t count) {
                return output_.write(bytes, count);
            },
            dataLevel, cipher.get(), chunk);
        if (result.result == CompressResult::WriteFailed)
            failRun(abi::kWriteError);
        if (result.result == CompressResult::NoMemory)
            failRun(abi::kNoMemory);
        return result;
    };
    Compressed result = writeData(store ? 0 : level);
    // Deflate that saves nothing gives way to storing: 100 bytes that deflate to 100 or more are
    // written again raw from dataStart. An empty file ends up stored too, as even an empty deflate
    // stream takes some bytes. Output and source both have to go back first; a source that cannot
    // is dropped below.
    if (result.result == CompressResult::Ok && !store && result.written >= result.size) {
        if (!output_.rewind(dataStart))
            failRun(abi::kWriteError);
        if (!source.rewind())
            result.result = CompressResult::ReadFailed;
        else
            result = writeData(0);
        entry.method = 0;
        entry.versionNeeded = versionNeeded(0, local64);
    }
    // When encrypting, a CRC unlike the first pass's means the source changed in between and the
    // check byte is wrong. Going back to entryStart takes header and data out again.
    if (result.result != CompressResult::Ok || (encrypt && result.crc != crc)) {
        if (!output_.rewind(entryStart))
            failRun(abi::kWriteError);
        return skip(name, abi::kReadError, abi::kSkipGeneralError);
    }
    entry.crc = result.crc;
    entry.size = result.size;
    // The cipher header counts as compressed data in a zip: 88 bytes of data are recorded as 100.
    entry.compressedSize = result.written + (encrypt ? kCipherHeader : 0);
    // local64 must be the value used for the first header, or the new one would have another
    // length and run into the data.
    if (!output_.writeAt(entryStart, localHeader(entry, local64)))
        failRun(abi::kWriteError);
    newest_ = std::max(newest_, entry.dosDateTime);
    written_.push_back(std::move(entry));
    // The mark removeSources goes by; an input skipped on the way keeps its file.
    input.written = true;
    StatusRequest end;
    end.action = abi::kProgressEntryEnd;
    end.text = name;
    end.size = input.size;
    conversation_.status(end);
    return true;
}

// Removes the disk files that were written to the archive; caller streams have no path, and
// folders are left in place. With undo allowed a file is moved to the trash instead of being
// unlinked. A failed removal is reported but does not change the run's result.
void AddRun::removeSources() {
    const bool undo = (block_.options & abi::kOptionAllowUndo) != 0;
    const std::string trash = trashFolder();
    for (const Input& input : inputs_) {
        if (!input.written || input.path.empty() || input.folder)
            continue;
        const bool removed = undo ? moveToTrash(input.path, trash, std::time(nullptr))
                                  : engineFiles().unlink(input.path) == 0;
        if (removed)
            continue;
        try {
            skip(fromUtf8(input.path), abi::kDeleteFailed, abi::kSkipCannotDo);
        } catch (const RunEnd&) {
            // The archive is in place: a stop asked now leaves the remaining sources as they are.
            return;
        }
    }
}

}  // namespace zipengine
