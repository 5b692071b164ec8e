#pragma once

#include <cstddef>
#include <cstdint>

// The binary interface between the zip component and the engine library it loads at run time:
// the records both sides read and write, the entry points' types, and the numbers they agree on.
// Native pointers and no packing: the engine is always built with the program, so only its own
// layout must match, except that a 32-bit x86 build keeps the classic offsets checked below.
namespace zip::engine::abi {

inline constexpr std::int32_t EngineInterfaceVersion = 190;
inline constexpr std::int32_t kHighestInterfaceVersion = 300;
inline constexpr std::int32_t kCommandCheck = 0x03070505;
inline constexpr std::int32_t kStatusCheck = 1799;
inline constexpr std::int32_t kStreamCheck = 1803;
inline constexpr std::int32_t EngineMinPrivVersion = EngineInterfaceVersion * 1000;

struct CommandBlock;
struct StatusRecord;
struct StreamRecord;
struct StreamOperationRecord;

extern "C" {
using StatusCallback = std::int32_t (*)(StatusRecord* record);
using StreamCallback = std::int32_t (*)(StreamRecord* record);

using ExecFunction = std::int32_t (*)(CommandBlock* block);
using VersionFunction = std::int32_t (*)();
using PrivVersionFunction = std::int32_t (*)();
using AbortFunction = std::int32_t (*)(std::int32_t handle);
using NameFunction = std::int32_t (*)(char16_t* buffer, std::int32_t* size, std::int32_t wide);
using BannerFunction = const char* (*)();
}

// Handed to the engine's exec entry for one run; the engine never keeps it after returning.
struct CommandBlock {
    std::uintptr_t window;
    void* caller;
    std::int32_t version;
    StatusCallback status;
    StreamCallback stream;
    std::int32_t verbosity;
    std::int32_t encoding;
    StreamOperationRecord* streamOperation;
    std::int32_t codePage;
    std::uint32_t options;
    std::int32_t passwordRequests;
    std::int32_t encodeAs;
    std::int32_t level;
    std::uint32_t addFrom;
    std::uint32_t reserved[4];
    std::int32_t check;
};

// Filled by the engine for each status callback; the component answers in place.
struct StatusRecord {
    void* caller;
    std::int32_t reserved;
    std::int32_t zipAction;
    std::int32_t action;
    std::int32_t wide;
    void* text;
    void* second;
    std::uint64_t size;
    std::uint64_t written;
    std::int32_t argument1;
    std::int32_t argument2;
    std::int32_t argument3;
    std::int32_t check;
};

struct StreamRecord {
    void* caller;
    std::int32_t reserved;
    void* handle;
    std::int32_t number;
    std::uint8_t operation;
    void* buffer;
    std::int64_t value;
    std::int32_t count;
    std::uint32_t dosDate;
    std::uint32_t attributes;
    std::int32_t check;
};

struct StreamOperationRecord {
    std::int32_t method;
    std::uint32_t crc;
    std::uint64_t length;
    void* input;
    void* output;
};

#if defined(__i386__)
static_assert(sizeof(CommandBlock) == 76);
static_assert(offsetof(CommandBlock, streamOperation) == 28);
static_assert(offsetof(CommandBlock, options) == 36);
static_assert(offsetof(CommandBlock, passwordRequests) == 40);
static_assert(offsetof(CommandBlock, check) == 72);
static_assert(offsetof(StatusRecord, text) == 20);
static_assert(offsetof(StatusRecord, size) == 28);
static_assert(offsetof(StatusRecord, written) == 36);
static_assert(offsetof(StatusRecord, argument1) == 44);
static_assert(offsetof(StatusRecord, check) == 56);
static_assert(offsetof(StreamRecord, handle) == 8);
static_assert(offsetof(StreamRecord, operation) == 16);
static_assert(offsetof(StreamRecord, value) == 24);
static_assert(offsetof(StreamRecord, count) == 32);
static_assert(offsetof(StreamRecord, check) == 44);
#endif

// Option bits of the command block.
inline constexpr std::uint32_t kOptionAlways = 0x20;
inline constexpr std::uint32_t kOptionAddAlways = 0x21;
inline constexpr std::uint32_t kOptionExtract = 0x4;
inline constexpr std::uint32_t kOptionTest = 0x8;
inline constexpr std::uint32_t kOptionUpdate = 0x80;
inline constexpr std::uint32_t kOptionFreshen = 0x100;
inline constexpr std::uint32_t kOptionDirNames = 0x200;
inline constexpr std::uint32_t kOptionOverwrite = 0x400;
inline constexpr std::uint32_t kOptionNoSeparateDirs = 0x800;
inline constexpr std::uint32_t kOptionNoDirNames = 0x1000;
inline constexpr std::uint32_t kOptionRecurseDirs = 0x2000;
inline constexpr std::uint32_t kOptionNotSafe = 0x4000;
inline constexpr std::uint32_t kOptionMove = 0x10000;
inline constexpr std::uint32_t kOptionHiddenFiles = 0x20000;
inline constexpr std::uint32_t kOptionZipTime = 0x80000;
inline constexpr std::uint32_t kOptionArchiveOnly = 0x100000;
inline constexpr std::uint32_t kOptionResetArchive = 0x200000;
inline constexpr std::uint32_t kOptionVersion = 0x400000;
inline constexpr std::uint32_t kOptionAllowUndo = 0x800000;
inline constexpr std::uint32_t kOptionEncrypt = 0x2000000;
inline constexpr std::uint32_t kOptionVolume = 0x4000000;
inline constexpr std::uint32_t kOptionNtfs = 0x8000000;

// Status callback actions.
enum Action : std::int32_t {
    kProgressEntryStart = 1,
    kProgressChunk = 2,
    kProgressEntryEnd = 3,
    kProgressTotalCount = 4,
    kProgressTotalSize = 5,
    kProgressItem = 6,
    kProgressOther = 7,
    kMessage = 8,
    kAddName = 9,
    kPassword = 10,
    kCrcError = 11,
    kOverwrite = 12,
    kSkipped = 13,
    kFileComment = 14,
    kFileExtra = 15,
    kExtractName = 16,
    kHandle = 18,
    kArgument = 19,
};

// Sub-codes of the argument request (argument 1 of action 19).
enum ArgumentCode : std::int32_t {
    kArgArchive = 0,
    kArgPassword = 1,
    kArgRootFolder = 2,
    kArgBaseFolder = 3,
    kArgArchiveComment = 4,
    kArgInclude = 5,
    kArgExclude = 6,
    kArgStoreSuffixes = 7,
    kArgTempFolder = 8,
};

// Stream callback operations.
enum StreamOperation : std::uint8_t {
    kStreamStat = 0,
    kStreamOpen = 1,
    kStreamClose = 2,
    kStreamSeek = 3,
    kStreamRead = 4,
    kStreamWrite = 5,
};

// Callback answers with a meaning of their own.
inline constexpr std::int32_t kReplyDefault = -1;
inline constexpr std::int32_t kReplyCancel = -2;
inline constexpr std::int32_t kReplyAbort = -3;
inline constexpr std::int32_t kReplyException = -4;
inline constexpr std::int32_t kReplyBadRecord = -5;

// Results of the exec entry beyond the engine codes.
inline constexpr std::int32_t kResultCancelled = -1;
inline constexpr std::int32_t kResultAborted = -2;
inline constexpr std::int32_t kResultRefused = -18;

// Run failures reported by a message action carry this mark with their code.
inline constexpr std::int32_t kRunFailureMark = 0xA00;

// The engine's codes; the component shows code n as message 11648 + n.
enum Code : std::int32_t {
    kGood = 0,
    kCancelled = 1,
    kAbortedByUser = 2,
    kCallbackException = 3,
    kNoMemory = 4,
    kInvalidStructure = 5,
    kFatal = 6,
    kPasswordFailed = 7,
    kPasswordCancelled = 8,
    kInvalidZip = 9,
    kNoCentralDirectory = 10,
    kUnexpectedEnd = 11,
    kPrematureEnd = 12,
    kCannotOpen = 13,
    kMultiPart = 14,
    kFileNotFound = 15,
    kInternalLogic = 16,
    kNothingToDo = 17,
    kBadOptions = 18,
    kTemporaryFile = 19,
    kNotFoundOrNoPermission = 20,
    kReadError = 21,
    kCreateError = 22,
    kWriteError = 23,
    kSeekError = 24,
    kMissingOrEmpty = 25,
    kInvalidName = 26,
    kError = 27,
    kNothingFound = 28,
    kWarning = 29,
    kDeleteFailed = 30,
    kImportFailed = 31,
    kSkipping = 32,
    kFileLocked = 33,
    kAccessDenied = 34,
    kDuplicateName = 35,
};
inline constexpr int kCodeCount = 36;
inline constexpr int kFirstCodeMessage = 11648;

// Skip types of the skipped-file action; argument 2 carries the type + 1.
enum SkipType : std::int32_t {
    kSkipOnFreshen = 0,
    kSkipNoOverwrite = 1,
    kSkipFileExists = 2,
    kSkipBadPassword = 3,
    kSkipBadName = 4,
    kSkipCompressionUnknown = 5,
    kSkipUnknownHost = 6,
    kSkipFormatWrong = 7,
    kSkipGeneralError = 8,
    kSkipUser = 9,
    kSkipCannotDo = 10,
    kSkipNotFound = 11,
    kSkipNoShare = 12,
    kSkipNoAccess = 13,
    kSkipNoOpen = 14,
    kSkipDupName = 15,
};

}  // namespace zip::engine::abi
