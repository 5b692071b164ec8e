/*
 * Defines the option, status and reason enumerations that the component, its settings and its
 * events share. Where several values can hold at once, an EnumSet alias stands beside the
 * enumeration, and settings and events take that alias. Because the ordinals leave the component,
 * inserting or reordering values changes the meaning of what the engine receives.
 */
#pragma once

#include "zip/core/EnumSet.h"

// The component's enumerations, in the order their ordinals travel to the engine.
namespace zip {

enum class TZAAddOptsEnum {
    AddDirNames,
    AddRecurseDirs,
    AddMove,
    AddFreshen,
    AddUpdate,
    AddHiddenFiles,
    AddArchiveOnly,
    AddResetArchive,
    AddEncrypt,
    AddNoSeparateDirs,
    AddVolume,
    AddFromDate,
    AddSafe,
    AddVersion,
    AddNTFS
};
using TZAAddOpts = EnumSet<TZAAddOptsEnum>;

enum class TZAAddStoreSuffix {
    assGIF,
    assPNG,
    assZ,
    assZIP,
    assZOO,
    assARC,
    assLZH,
    assARJ,
    assTAZ,
    assTGZ,
    assLHA,
    assRAR,
    assACE,
    assCAB,
    assGZ,
    assGZIP,
    assJAR,
    assEXE,
    assEXT,
    assJPG,
    assJPEG,
    ass7ZP,
    assMP3,
    assWMA,
    assWMV,
    assDVRMS,
    assAVI
};
// Must follow the enumeration by hand: assGIF is 0 and assAVI is 26, which makes 27 values.
inline constexpr int kAddStoreSuffixCount = 27;
using TZAAddStoreExts = EnumSet<TZAAddStoreSuffix>;

// How one stream is compressed: bit 1 deflates, bit 0 encrypts.
enum class TZADeflates : quint8 { zdStore, zdStoreEncrypt, zdDeflate, zdDeflateEncrypt };

enum class TZAExtrOptsEnum {
    ExtrDirNames,
    ExtrOverWrite,
    ExtrFreshen,
    ExtrUpdate,
    ExtrForceDirs,
    ExtrNTFS,
    ExtrTest
};
using TZAExtrOpts = EnumSet<TZAExtrOptsEnum>;

// Serves both as the single reason given to OnSkipped and, as a set, as the noSkipping setting,
// which starts with stDupName alone.
enum class TZASkipTypes {
    stOnFreshen,
    stNoOverwrite,
    stFileExists,
    stBadPassword,
    stBadName,
    stCompressionUnknown,
    stUnknownZipHost,
    stZipFileFormatWrong,
    stGeneralExtractError,
    stUser,
    stCannotDo,
    stNotFound,
    stNoShare,
    stNoAccess,
    stNoOpen,
    stDupName
};
using TZASkipAborts = EnumSet<TZASkipTypes>;

enum class TSFXOptsEnum {
    soAskCmdLine,
    soAskFiles,
    soHideOverWriteBox,
    soAutoRun,
    soNoSuccessMsg,
    soExpandVariables,
    soInitiallyHideFiles,
    soForceHideFiles,
    soCheckAutoRunFileName,
    soCanBeCancelled,
    soCreateEmptyDirs,
    soSuccessAllways
};
using TSFXOpts = EnumSet<TSFXOptsEnum>;

enum class TZASpanOptsEnum {
    spNoVolumeName,
    spCompatName,
    spWipeFiles,
    spTryFormat,
    spAnyTime,
    spExactName
};
using TZASpanOpts = EnumSet<TZASpanOptsEnum>;

enum class TZAWriteOptsEnum { zwoDiskSpan, zwoZipTime, zwoForceDest };
using TZAWriteOpts = EnumSet<TZAWriteOptsEnum>;

// The ordinals 0 to 4 match zip::engine::TextEncoding value for value, so a change here needs the
// same change there.
enum class TZAEncodingOpts { zeoAuto, zeoNone, zeoOEM, zeoUTF8, zeoUPath };

enum class TZADeleteOpts { htdFinal, htdAllowUndo };

enum class TZAOvrOpts { ovrConfirm, ovrAlways, ovrNever };

// OnStatusDisk receives these as a set, so one disk can report several conditions together, such
// as zdsHasFiles with zdsNotEnoughSpace.
enum class TZAZipDiskStatusEnum {
    zdsEmpty,
    zdsHasFiles,
    zdsPreviousDisk,
    zdsSameFileName,
    zdsNotEnoughSpace
};
using TZAZipDiskStatus = EnumSet<TZAZipDiskStatusEnum>;

// What OnStatusDisk answers; the multi-part disk handling, which acts on the answer, names the
// values.
enum class TZAZipDiskAction : int;

// What the facade announces through OnStateChange.
enum class TZAStates { zsDisabled = 0, zsIdle = 1, zsBusy = 2 };

}  // namespace zip
