/*
 * Runs one extraction or test from the first question to the caller up to the count of entries
 * done. runOn reads the directory, decodes the names, works out how far each entry's data may
 * reach, turns the specs into jobs and handles these one after another. Each job goes to a caller
 * stream, to a test that discards the bytes, or to a file on disk, and all three end in finish().
 * Names, limits and directory entries share one index, while the password and its remaining
 * requests carry over from entry to entry.
 */
#include "runtime/zipengine/extract/ExtractRun.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/zipengine/archive/EntryNameText.h"
#include "runtime/zipengine/extract/DiskNames.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/engine/Utf8.h"

namespace zipengine {

namespace {

constexpr std::uint64_t kStreamTargetLimit = std::uint64_t{1} << 30;
constexpr int kHostUnix = 3;

// The upper 16 bits of the attributes are a Unix mode only when the high byte of madeBy says Unix.
// Attributes of 0xA1FF0000 give mode 0120777, a link.
bool isLink(const EntryRecord& entry) {
    return (entry.madeBy >> 8) == kHostUnix &&
           ((entry.externalAttributes >> 16) & S_IFMT) == S_IFLNK;
}

// The mask leaves the permission bits and drops set-user, set-group and sticky bits; the process
// umask still applies when the file is created. For other hosts, bit 0 is the read-only attribute.
// A mode of 0444 does not hinder the writing, because the descriptor that creates the file stays
// writable.
unsigned fileMode(const EntryRecord& entry) {
    if ((entry.madeBy >> 8) == kHostUnix)
        return (entry.externalAttributes >> 16) & 0777;
    return (entry.externalAttributes & 1) ? 0444 : 0666;
}

// Widens char by char, which is right for ASCII only; here it gets nothing but digits.
std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string number(std::uint64_t value) {
    return ascii(std::to_string(value));
}

std::u16string toDiskText(const DiskPath& path) {
    std::string joined;
    // Each folder is followed by a separator, so a folder entry keeps its final "\" and diskPath
    // still takes it for a folder if the caller sends the text back.
    for (const std::string& folder : path.folders)
        joined += folder + "\\";
    joined += path.leaf;
    return zip::engine::decodeUtf8(joined).value_or(std::u16string());
}

}  // namespace

// The number of password requests is an allowance for the whole run, not for each entry.
ExtractRun::ExtractRun(const abi::CommandBlock& block, const RunHandle& handle)
    : block_(block), conversation_(block, handle), passwordRequests_(block.passwordRequests) {
    conversation_.announceHandle();
}

void ExtractRun::askArguments() {
    std::u16string password;
    conversation_.argument(abi::kArgPassword, 0, password);
    password_ = zip::engine::encodeUtf8(password);
    includes_ = conversation_.argumentList(abi::kArgInclude);
    excludes_ = conversation_.argumentList(abi::kArgExclude);
    conversation_.argument(abi::kArgBaseFolder, 0, baseFolder_);
    std::u16string temporary;
    conversation_.argument(abi::kArgTempFolder, 0, temporary);
}

std::int32_t ExtractRun::execute() {
    // The archive name is asked for before the other arguments, and failRun reports it.
    conversation_.argument(abi::kArgArchive, 0, archive_);
    askArguments();
    const FileSource source(zip::engine::encodeUtf8(archive_));
    if (!source.isOpen())
        failRun(abi::kCannotOpen);
    return runOn(source);
}

std::int32_t ExtractRun::executeOn(const ArchiveSource& source) {
    archive_ = u"memory";
    askArguments();
    return runOn(source);
}

// The callers simply carry on after this call, so they depend on Conversation::failRun not
// returning.
void ExtractRun::failRun(std::int32_t code) {
    conversation_.failRun(code, archive_);
}

std::int32_t ExtractRun::runOn(const ArchiveSource& source) {
    // Only borrowed: in execute() the source is a local object, so the pointer is good for the
    // length of this run and no longer.
    source_ = &source;
    if (const int code = readDirectory(source, directory_); code != abi::kGood)
        failRun(code);
    conversation_.trace(archive_ + u": " + number(directory_.entries.size()) +
                        u" entries, directory at " + number(directory_.start));
    // Both lists are filled in directory order, so one index serves for entry, name, NUL mark and
    // limit. select() needs them complete.
    names_.reserve(directory_.entries.size());
    holdsNul_.reserve(directory_.entries.size());
    for (const EntryRecord& entry : directory_.entries) {
        names_.push_back(decodeEntryName(entry, block_.encoding, block_.codePage));
        holdsNul_.push_back(nameHoldsNul(entry));
    }
    findOverlaps();
    const bool toDisk = (block_.options & abi::kOptionTest) == 0;
    const std::vector<Job> jobs = select();
    // The base folder is needed only if some job has no stream. It must exist already, and unlike
    // the folders below it, it may be reached through a link.
    if (toDisk &&
        std::any_of(jobs.begin(), jobs.end(), [](const Job& j) { return j.stream < 0; })) {
        const std::string folder =
            baseFolder_.empty() ? std::string(".") : zip::engine::encodeUtf8(baseFolder_);
        base_ = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!base_.valid())
            failRun(abi::kCreateError);
    }
    // The total rests on the sizes the directory declares, before any data is read.
    std::uint64_t bytes = 0;
    for (const Job& job : jobs)
        bytes += directory_.entries[job.entry].size;
    conversation_.announceTotals(jobs.size(), bytes);
    std::int32_t done = 0;
    for (const Job& job : jobs) {
        // Folder entries and skipped ones do not count towards the result.
        if (extract(job) == Verdict::Extracted)
            ++done;
    }
    conversation_.trace(number(static_cast<std::uint64_t>(done)) + u" of " + number(jobs.size()) +
                        (toDisk ? u" extracted" : u" tested"));
    return done;
}

// In local-header order, each entry's data must end before the next header and the directory;
// entries that share a header are all refused.
void ExtractRun::findOverlaps() {
    const std::vector<EntryRecord>& entries = directory_.entries;
    // Zero marks an entry as refused; extract() checks for it before it looks for the data.
    limits_.assign(entries.size(), 0);
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].localOffset < entries[b].localOffset;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint64_t offset = entries[order[i]].localOffset;
        // Equal offsets are neighbours after the sort, so looking one place to each side finds
        // every shared header.
        const bool shared = (i > 0 && entries[order[i - 1]].localOffset == offset) ||
                            (i + 1 < order.size() && entries[order[i + 1]].localOffset == offset);
        if (shared)
            continue;
        const std::uint64_t next =
            i + 1 < order.size() ? entries[order[i + 1]].localOffset : directory_.start;
        // With headers at 0, 500, 500 and 900 and the directory at 1200, the limits are 500, 0, 0
        // and 1200. The minimum keeps a header offset beyond the directory from raising the limit.
        limits_[order[i]] = std::min(next, directory_.start);
    }
}

// Returns the stream jobs first, in the order of their specs, then the disk or test jobs in
// directory order. Marking entries in chosen means that several specs matching one entry still
// give one such job. Stream jobs leave no mark there, so an entry can go to a stream and to disk
// in the same run.
std::vector<ExtractRun::Job> ExtractRun::select() {
    const auto excluded = [&](std::size_t index) {
        return std::any_of(excludes_.begin(), excludes_.end(), [&](const std::u16string& spec) {
            return zip::engine::FileNameMatch(spec, names_[index]);
        });
    };
    const auto matches = [&](const std::u16string& spec, std::size_t index) {
        return zip::engine::FileNameMatch(spec, names_[index]) && !excluded(index);
    };
    // A stream takes one entry; as the matcher alone takes "abc " for " abc" and "A.txt" for
    // "a.txt", a name equal to the spec letter for letter goes first.
    const auto exactlyNamed = [&](std::u16string spec) -> std::optional<std::size_t> {
        // Decoded names have "\" between folders, so a spec written with "/" has to be converted
        // before it is compared letter for letter.
        std::replace(spec.begin(), spec.end(), u'/', u'\\');
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (!holdsNul_[i] && names_[i] == spec && !excluded(i))
                return i;
        }
        return std::nullopt;
    };
    std::vector<Job> jobs;
    std::vector<bool> chosen(names_.size(), false);
    std::vector<bool> refused(names_.size(), false);
    std::vector<std::u16string> specs = includes_;
    // Without include specs everything is wanted, apart from what the excludes remove.
    if (specs.empty())
        specs.push_back(u"*");
    for (std::u16string spec : specs) {
        // streamNumber cuts the number off the spec, but the caller should be told of the spec it
        // gave, such as "3:a.txt" and not "a.txt".
        const std::u16string asGiven = spec;
        const std::int32_t stream = streamNumber(spec);
        if (stream >= 0) {
            if (const std::optional<std::size_t> named = exactlyNamed(spec)) {
                jobs.push_back({*named, stream});
                continue;
            }
        }
        bool found = false;
        // Held back until the search is over, because whether these entries are reported depends
        // on what else the spec finds.
        std::vector<std::size_t> refusedHere;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (!matches(spec, i))
                continue;
            // Such an entry never becomes a job, whatever the spec.
            if (holdsNul_[i]) {
                refusedHere.push_back(i);
                continue;
            }
            found = true;
            if (stream >= 0) {
                jobs.push_back({i, stream});
                break;
            }
            chosen[i] = true;
        }
        // A stream takes one entry: the refused ones it passed over matter only when it found
        // no other.
        if (stream < 0 || !found) {
            for (const std::size_t i : refusedHere)
                refused[i] = true;
            // A spec that met only refused entries did match something, so it gets the bad-name
            // report and not the not-found one as well.
            found = found || !refusedHere.empty();
        }
        if (!found)
            nothingFound(asGiven);
    }
    // Reported after all specs are done, so an entry that several of them matched is reported
    // once.
    for (std::size_t i = 0; i < refused.size(); ++i) {
        if (refused[i])
            skip(names_[i], abi::kInvalidStructure, abi::kSkipBadName);
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i])
            jobs.push_back({i, -1});
    }
    return jobs;
}

void ExtractRun::nothingFound(const std::u16string& spec) {
    StatusRequest request;
    request.action = abi::kSkipped;
    request.text = spec;
    request.argument1 = abi::kNothingFound;
    request.argument2 = abi::kSkipNotFound + 1;
    conversation_.status(request);
}

// Tells the caller why an entry is left out and returns Skipped, so that a handler can report and
// leave in one statement. The caller's reply has no effect.
ExtractRun::Verdict ExtractRun::skip(const std::u16string& name, std::int32_t code,
                                     std::int32_t type) {
    StatusRequest request;
    request.action = abi::kSkipped;
    request.text = name;
    request.argument1 = code;
    request.argument2 = type + 1;
    conversation_.status(request);
    return Verdict::Skipped;
}

// Checks one entry, passes it to its handler and brackets the work with a start and an end status,
// which a skipped entry gets too. The handlers rely on the location that locateData fills in, so
// they run only after it succeeds. A stream number is looked at before the test option, so a
// stream job delivers its data even in a test run.
ExtractRun::Verdict ExtractRun::extract(const Job& job) {
    const EntryRecord& entry = directory_.entries[job.entry];
    const std::u16string& name = names_[job.entry];
    StatusRequest start;
    start.action = abi::kProgressEntryStart;
    start.text = name;
    start.size = entry.size;
    conversation_.status(start);
    conversation_.trace(name + u": method " + number(entry.method) + u", " +
                        number(entry.compressedSize) + u" to " + number(entry.size) + u" bytes" +
                        (isEncrypted(entry) ? u", encrypted" : u"") +
                        (job.stream >= 0 ? u", to stream " + number(job.stream) : u""));
    Verdict verdict = Verdict::Skipped;
    EntryLocation location;
    // Judged from the directory record alone, so an unsupported entry is reported as such before
    // its limit or its data is considered.
    const DataResult declared = checkDeclared(entry);
    if (declared == DataResult::Unsupported)
        verdict = skip(name, abi::kInvalidStructure, abi::kSkipCompressionUnknown);
    else if (declared != DataResult::Ok || limits_[job.entry] == 0 ||
             locateData(*source_, entry, limits_[job.entry], location) != DataResult::Ok)
        verdict = skip(name, abi::kInvalidZip, abi::kSkipFormatWrong);
    else if (job.stream >= 0)
        verdict = toStream(job, location, name);
    else if (block_.options & abi::kOptionTest)
        verdict = test(job, location, name);
    else
        verdict = toDisk(job, location, name);
    StatusRequest end;
    end.action = abi::kProgressEntryEnd;
    end.text = name;
    end.size = entry.size;
    conversation_.status(end);
    return verdict;
}

// Returns true once password_ fits or the entry needs none; otherwise failCode says why not. A
// password that fits stays in password_ and is tried first on the next encrypted entry, so the
// caller is asked again only when it fails there.
bool ExtractRun::obtainPassword(const EntryRecord& entry, const EntryLocation& location,
                                const std::u16string& name, std::int32_t& failCode) {
    if (!isEncrypted(entry))
        return true;
    while (!passwordFits(*source_, entry, location, password_)) {
        conversation_.trace(name + u": the password does not fit");
        // Tested after the password, so entries that the present password opens are still
        // extracted once the caller has declined further questions.
        if (skipEncrypted_) {
            failCode = abi::kPasswordCancelled;
            return false;
        }
        if (passwordRequests_ <= 0) {
            failCode = abi::kPasswordFailed;
            return false;
        }
        StatusRequest request;
        request.action = abi::kPassword;
        request.text = name;
        request.argument1 = passwordRequests_;
        const Reply reply = conversation_.status(request);
        // The caller can change the allowance through its reply: an answer that carries 3 leaves 2
        // requests, and one that carries 1 leaves none.
        passwordRequests_ = reply.argument1 - 1;
        if (reply.value == 1) {
            password_ = zip::engine::encodeUtf8(reply.text);
            // Back to the test at the top: a wrong answer leads to another request or, with none
            // left, to kPasswordFailed.
            continue;
        }
        // Answer 3 stops the questions for the rest of the run; other refusals drop just this
        // entry.
        if (reply.value == 3)
            skipEncrypted_ = true;
        failCode = abi::kPasswordCancelled;
        return false;
    }
    return true;
}

// Joins a handler's writer with the progress report they all share. The callback holds this run's
// address, so the result must not outlive the run. It always returns true, so it never asks for a
// stop itself.
DataOutput ExtractRun::output(std::function<bool(const std::uint8_t*, std::size_t)> write) {
    DataOutput out;
    out.write = std::move(write);
    out.chunkDone = [this](std::uint64_t written) {
        StatusRequest chunk;
        chunk.action = abi::kProgressChunk;
        chunk.written = written;
        chunk.size = written;
        conversation_.status(chunk);
        return true;
    };
    return out;
}

// Asks whether data that failed its check should be kept; any answer but 1 means no. The checksums
// travel as signed numbers with the same bits, so 0xFFFFFFFF arrives as -1. After a length
// mismatch the two may well be equal.
bool ExtractRun::keepDespite(const DataOutcome& outcome, const EntryRecord& entry,
                             const std::u16string& name) {
    StatusRequest request;
    request.action = abi::kCrcError;
    request.text = name;
    request.argument1 = static_cast<std::int32_t>(outcome.crc);
    request.argument2 = static_cast<std::int32_t>(entry.crc);
    return conversation_.status(request).value == 1;
}

// Turns the outcome of reading into a verdict for all three handlers. keep makes the result final
// and runs only when the data is good or the caller accepts it despite a mismatch. For a file on
// disk it is the commit, so on the other paths the temporary file is removed when its PendingFile
// goes.
ExtractRun::Verdict ExtractRun::finish(const DataOutcome& outcome, const EntryRecord& entry,
                                       const std::u16string& name,
                                       const std::function<bool()>& keep) {
    switch (outcome.result) {
        case DataResult::Ok:
            return keep() ? Verdict::Extracted : skip(name, abi::kWriteError, abi::kSkipNoOpen);
        case DataResult::CrcMismatch:
        case DataResult::LengthMismatch:
            if (keepDespite(outcome, entry, name))
                return keep() ? Verdict::Extracted : skip(name, abi::kWriteError, abi::kSkipNoOpen);
            return skip(name, abi::kInvalidZip, abi::kSkipGeneralError);
        case DataResult::WriteFailed:
            return skip(name, abi::kWriteError, abi::kSkipNoOpen);
        case DataResult::Unsupported:
            return skip(name, abi::kInvalidStructure, abi::kSkipCompressionUnknown);
        // Both share the format report below the switch.
        case DataResult::Format:
        case DataResult::Stopped:
            break;
    }
    return skip(name, abi::kInvalidZip, abi::kSkipFormatWrong);
}

ExtractRun::Verdict ExtractRun::test(const Job& job, const EntryLocation& location,
                                     const std::u16string& name) {
    const EntryRecord& entry = directory_.entries[job.entry];
    std::int32_t failCode = 0;
    if (!obtainPassword(entry, location, name, failCode))
        return skip(name, failCode, abi::kSkipBadPassword);
    // The writer accepts and drops every byte; the entry is still read in full, so finish() has a
    // real outcome to judge.
    const DataOutcome outcome =
        readEntryData(*source_, entry, location, password_,
                      output([](const std::uint8_t*, std::size_t) { return true; }));
    return finish(outcome, entry, name, [] { return true; });
}

ExtractRun::Verdict ExtractRun::toStream(const Job& job, const EntryLocation& location,
                                         const std::u16string& name) {
    const EntryRecord& entry = directory_.entries[job.entry];
    // Decided on the declared size before the password question, so the caller is not asked about
    // an entry that will be refused anyway.
    if (entry.size > kStreamTargetLimit)
        return skip(name, abi::kWriteError, abi::kSkipCannotDo);
    std::int32_t failCode = 0;
    if (!obtainPassword(entry, location, name, failCode))
        return skip(name, failCode, abi::kSkipBadPassword);
    abi::StreamRecord open{};
    open.number = job.stream;
    open.operation = abi::kStreamOpen;
    // An answer of 1 is not enough: without a handle the later writes and the close would have
    // nothing to refer to.
    if (conversation_.stream(open) != 1 || open.handle == nullptr)
        return skip(name, abi::kCreateError, abi::kSkipNoOpen);
    void* const handle = open.handle;
    // The caller's stream is closed whatever happens to the entry, the end of the run included.
    struct Closer {
        Conversation& conversation;
        void* handle;
        std::int32_t number;
        ~Closer() {
            abi::StreamRecord close{};
            close.handle = handle;
            close.number = number;
            close.operation = abi::kStreamClose;
            close.caller = nullptr;
            // An exception that leaves a destructor ends the whole program, so the end of the run
            // must be caught here.
            try {
                conversation.stream(close);
            } catch (const RunEnd&) {
                // The run ends for its own reason already, or the close answer ends it below.
            }
        }
    };
    // Declared outside the block so that the stream is closed before finish() reports or asks
    // about the entry.
    DataOutcome outcome;
    {
        const Closer closer{conversation_, handle, job.stream};
        outcome = readEntryData(*source_, entry, location, password_,
                                output([&](const std::uint8_t* bytes, std::size_t count) {
                                    abi::StreamRecord write{};
                                    write.handle = handle;
                                    write.number = job.stream;
                                    write.operation = abi::kStreamWrite;
                                    write.buffer = const_cast<std::uint8_t*>(bytes);
                                    write.count = static_cast<std::int32_t>(count);
                                    // The caller must accept the whole piece: a count that it
                                    // lowers, say from 4096 to 1000, makes the write fail.
                                    return conversation_.stream(write) == 1 &&
                                           write.count == static_cast<std::int32_t>(count);
                                }));
    }
    // The bytes are already with the caller, so refusing a mismatch changes the report and the
    // count, not what was delivered.
    return finish(outcome, entry, name, [] { return true; });
}

// Settles the name, the folder, the date rules, the overwrite question and the password in that
// order, and creates a file only after all of them. An entry turned down at one of these steps
// therefore leaves an existing file untouched.
ExtractRun::Verdict ExtractRun::toDisk(const Job& job, const EntryLocation& location,
                                       const std::u16string& name) {
    const EntryRecord& entry = directory_.entries[job.entry];
    const bool keepFolders = (block_.options & abi::kOptionDirNames) != 0;
    std::optional<DiskPath> path = diskPath(name, keepFolders);
    // Entries that are Unix links are refused outright, so no link is created from an archive.
    if (!path || isLink(entry))
        return skip(name, abi::kInvalidName, abi::kSkipBadName);
    StatusRequest rename;
    rename.action = abi::kExtractName;
    rename.text = toDiskText(*path);
    rename.second = name;
    const Reply renamed = conversation_.status(rename);
    if (renamed.value == 1) {
        // The caller's name goes through the same checks as the one from the archive, and without
        // kOptionDirNames it too loses its folders.
        path = diskPath(renamed.text, keepFolders);
        if (!path)
            return skip(name, abi::kInvalidName, abi::kSkipBadName);
    }
    FileDescriptor folder;
    const OpenResult opened = openParent(base_.get(), *path, true, folder);
    if (opened == OpenResult::Unsafe)
        return skip(name, abi::kInvalidName, abi::kSkipBadName);
    if (opened == OpenResult::Failed)
        return skip(name, abi::kCreateError, abi::kSkipNoOpen);
    // A folder entry is complete once openParent has made its folders. It returns without a skip
    // status and is not counted as extracted.
    if (path->leaf.empty())
        return Verdict::Skipped;
    const std::optional<std::uint32_t> existing = existingDate(folder.get(), path->leaf);
    // The packed values compare in time order because the year is in the highest bits. Equal
    // dates, which includes times within the same two-second step, do not count as older.
    const bool older = existing && *existing < entry.dosDateTime;
    if ((block_.options & abi::kOptionUpdate) && existing && !older)
        return skip(name, abi::kGood, abi::kSkipOnFreshen);
    // Update takes new entries and newer versions, freshen only newer versions of files that
    // exist. With both options set, the update rule decides.
    if ((block_.options & abi::kOptionFreshen) && !(block_.options & abi::kOptionUpdate) &&
        (!existing || !older))
        return skip(name, abi::kGood, abi::kSkipOnFreshen);
    if (existing) {
        StatusRequest query;
        query.action = abi::kOverwrite;
        query.text = name;
        query.argument1 = (block_.options & abi::kOptionOverwrite) ? 1 : 0;
        query.argument2 = static_cast<std::int32_t>(job.entry);
        query.argument3 = older ? 1 : 2;
        const std::int32_t answer = conversation_.status(query).value;
        // 1 means yes and 2 means no; any other answer leaves the decision to the overwrite option
        // sent in argument1.
        const bool overwrite = answer == 1 || (answer != 2 && query.argument1 == 1);
        if (!overwrite)
            return skip(name, abi::kGood, abi::kSkipNoOverwrite);
    }
    std::int32_t failCode = 0;
    if (!obtainPassword(entry, location, name, failCode))
        return skip(name, failCode, abi::kSkipBadPassword);
    // Declared after folder and so destroyed before it: the clean-up still needs that descriptor
    // to remove the temporary file.
    PendingFile file(folder.get(), path->leaf, fileMode(entry));
    if (!file.isOpen())
        return skip(name, abi::kCreateError, abi::kSkipNoOpen);
    const DataOutcome outcome =
        readEntryData(*source_, entry, location, password_,
                      output([&](const std::uint8_t* bytes, std::size_t count) {
                          return file.write(bytes, count);
                      }));
    // The commit dates the file as the entry says and renames it. If it fails, finish() reports a
    // write error.
    return finish(outcome, entry, name, [&] { return file.commit(entry.dosDateTime); });
}

}  // namespace zipengine
