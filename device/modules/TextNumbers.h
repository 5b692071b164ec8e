/*
 * Names the catalogue's texts as compile-time integers, grouped by the code that shows them, and
 * gathers them in kAll for the completeness check. The groups share a single number space, so a
 * new number must be compared with the whole header and not just with its neighbours. A number
 * used by two groups is defined in both and appears twice in kAll, so both definitions have to
 * change together. The array deduces its size from its initialiser: a constant that is defined but
 * not added there still compiles, and the check then never sees it.
 */
#pragma once

#include <QtGlobal>
#include <array>

// The number of every text the program fetches from the language library, grouped by the code
// that shows it. A number shared by several users appears in each group. Every number listed here
// must have a text in every language of the catalogue, and the catalogue holds no other texts.
namespace texts {

// Entries that every language carries in the same place.
namespace language {
// Zero is a real text number, so 0 cannot stand for "no text" in code that passes these numbers
// around.
inline constexpr qint32 kName = 0;  // also names the language's flag picture
inline constexpr qint32 kCharset = 1;
inline constexpr qint32 kCodePage = 2;
// The locale of Qt's own catalogue for the language, such as "it".
inline constexpr qint32 kToolkitLocale = 5;
}  // namespace language

namespace dataModules {
// A different entry from language::kName, which is 0; changing the text of one leaves the other as
// it was.
inline constexpr qint32 kLanguageName = 26;
// The same number as mainWindow::kFileErrorTitle, so data modules and main window share this
// title.
inline constexpr qint32 kFileErrorTitle = 30;
inline constexpr qint32 kOtherCustomersFile = 32;
// Also mainWindow::kFileNotDecrypted: a single text is shown for a failed write, a failed read and
// a failed decryption, so its wording has to fit all three.
inline constexpr qint32 kFileNotWrittenOrRead = 41;
inline constexpr qint32 kResourceLibraryNotLoaded = 46;
inline constexpr qint32 kTransferringAllParameters = 52;
inline constexpr qint32 kSavingConfiguration = 53;
// Shared with mainWindow::kWarningTitle; kAll therefore holds 59 twice.
inline constexpr qint32 kWarningTitle = 59;
inline constexpr qint32 kParametersNotSaved = 61;
// The numbers of a group need not be contiguous: this one jumps from 61 to 279, so a group cannot
// be tested or walked as a range from its first to its last number.
inline constexpr qint32 kFirmwareSubTypeQuestion = 279;
}  // namespace dataModules

// Messages of the main window; the result code each one reports is given beside it.
namespace mainWindow {
// Lies between language::kCodePage (2) and language::kToolkitLocale (5), so the entries describing
// a language and the ordinary messages are interleaved.
inline constexpr qint32 kConnected = 4;
// Text numbers cannot be computed from result codes: -201 gives 9, -202 gives 35 and -210 gives
// 40. Each pair has to be mapped explicitly.
inline constexpr qint32 kCommunicationRefused = 9;  // -201
inline constexpr qint32 kProgress = 13;
inline constexpr qint32 kCatalogueEntryNotFound = 27;
inline constexpr qint32 kFileErrorTitle = 30;
// The beginning matches a section name, so it is not free wording: a translation has to keep those
// characters and may vary only what follows.
inline constexpr qint32 kZul312NBrand = 28;  // begins with the section name "Zul312N"
inline constexpr qint32 kConfigurationFolderNotCreated = 33;
inline constexpr qint32 kFileFolderNotCreated = 34;
// In the kModuleError names the digits are the result code without its sign, not the text number:
// code -202 shows text 35.
inline constexpr qint32 kModuleError202 = 35;                 // -202
// Concerns the communication library; dataModules::kResourceLibraryNotLoaded (46) is the separate
// text for the resource library.
inline constexpr qint32 kCommunicationLibraryNotLoaded = 36;  // -211
inline constexpr qint32 kModuleError221 = 37;                 // -221
inline constexpr qint32 kStoreRefusedWhileAdvancing = 38;
inline constexpr qint32 kStoreChangesQuestion = 39;
inline constexpr qint32 kFirmwareFileUnreadable = 40;  // -210
// Shares its text with dataModules::kFileNotWrittenOrRead, so a rewording here also changes what
// the data modules report.
inline constexpr qint32 kFileNotDecrypted = 41;
// Doubles as the fallback. A code with no entry in this group, such as -299, shows 42 just as -212
// does, so the wording must stay general and cannot name a cause.
inline constexpr qint32 kOperationFailed = 42;       // -212 and unknown codes
inline constexpr qint32 kModuleError220 = 43;        // -220
// Older firmware has two outcomes: -214 shows this refusal, while -235 shows the question
// kOlderFirmwareQuestion (283). They stay separate entries because only the second asks for an
// answer.
inline constexpr qint32 kOlderFirmwareRefused = 44;  // -214
// Two result codes lead to the same question, so the text alone does not tell whether -215 or -219
// was returned.
inline constexpr qint32 kSameFirmwareQuestion = 45;  // -215, -219
// Numbers 48 to 50 follow the order boot loader, firmware, completion. In DeviceTypes.h a loader
// image likewise goes before the firmware, and a LoaderResource of 0, as for type 60, means there
// is none.
inline constexpr qint32 kProgrammingBootLoader = 48;
inline constexpr qint32 kProgrammingFirmware = 49;
inline constexpr qint32 kCompletingProgramming = 50;
inline constexpr qint32 kOldFirmwareNotDeleted = 56;
// Serves both -213 and -227, so its wording has to hold for either code.
inline constexpr qint32 kNoSuitableFirmware = 58;  // -213, -227
inline constexpr qint32 kWarningTitle = 59;
inline constexpr qint32 kAcquisitionsFolderNotCreated = 190;
inline constexpr qint32 kModuleError225 = 192;    // -225
inline constexpr qint32 kNoModuleAnswered = 222;  // -228
inline constexpr qint32 kModuleErrorCode = 223;   // -233
// Forms a pair with 253. Showing and hiding are two complete texts, so neither caption is
// assembled from the other and each is translated whole.
inline constexpr qint32 kShowRealTimePanel = 252;
inline constexpr qint32 kHideRealTimePanel = 253;
inline constexpr qint32 kNothingToProgram = 281;
inline constexpr qint32 kOlderFirmwareQuestion = 283;  // -235
inline constexpr qint32 kSettingsUnreadable = 405;
// This text and 407 are catalogue entries themselves, so showing them takes a language whose texts
// can still be read.
inline constexpr qint32 kLanguageFileMissing = 406;
inline constexpr qint32 kLanguageFileDamaged = 407;
}  // namespace mainWindow

// Captions of the main window's bar, catalogue group and menus.
namespace mainCaptions {
inline constexpr qint32 kFileMenu = 1;
inline constexpr qint32 kConnectionMenu = 2;
// The caption of the command; the message that the connection exists is mainWindow::kConnected
// (4).
inline constexpr qint32 kConnect = 7;
inline constexpr qint32 kDisconnect = 8;
// The four kinds described at DeviceType::DeviceCatalogKind have their captions at 62, 63, 86 and
// 94. Only the first two are consecutive: computing 61 + kind would give 64 for kind 3, which is
// kProgramFirmware, so the caption must be chosen case by case.
inline constexpr qint32 kObdEmulators = 62;
inline constexpr qint32 kAdvanceProcessors = 63;
inline constexpr qint32 kProgramFirmware = 64;
inline constexpr qint32 kLoadConfiguration = 65;
inline constexpr qint32 kSaveConfiguration = 66;
// The oscilloscope window has its own entry for this, scopeWindow::kExit (3).
inline constexpr qint32 kExit = 67;
inline constexpr qint32 kRead = 68;
// Distinct from kProgramFirmware (64); the two captions can be worded independently.
inline constexpr qint32 kProgram = 69;
inline constexpr qint32 kUpdate = 70;
// Number 71 is skipped and no group lists it. As the catalogue holds no unlisted texts, using 71
// means adding the text to every language as well as defining the constant.
inline constexpr qint32 kFilterByModel = 72;
inline constexpr qint32 kFontSize = 73;
inline constexpr qint32 kNumberOfCylinders = 75;
inline constexpr qint32 kPressureEmulators = 86;
// Singular, whereas kPressureEmulators (86) is plural. The names differ by one letter, so a mix-up
// compiles and only shows on screen.
inline constexpr qint32 kPressureEmulator = 93;
inline constexpr qint32 kLevelEmulators = 94;
// Sits among the advance-processor numbers, between advancePages::kAdvanceWithMap (212) and
// advancePages::kConfiguration (215).
inline constexpr qint32 kLanguageMenu = 214;
inline constexpr qint32 kVerticalPanel = 256;
// The menu has its own text; the oscilloscope page and window take their caption from 137.
inline constexpr qint32 kOscilloscopeMenu = 257;
}  // namespace mainCaptions

// Pressure-emulator and level-emulator pages.
namespace emulatorPages {
inline constexpr qint32 kResistanceOnWithHighPumpSignal = 96;
inline constexpr qint32 kBoardPoweredByGas = 97;
inline constexpr qint32 kEmulateVoltage = 98;
inline constexpr qint32 kEmulatedVoltageChange = 99;
inline constexpr qint32 kMinimumEmulatedAd = 100;
inline constexpr qint32 kMaximumAdToEmulate = 101;
// One of three duty-cycle texts in this group, beside kPresentDutyCycle (127) and kDutyCycle
// (477); they are separate entries and not interchangeable.
inline constexpr qint32 kPumpDutyCycle = 102;
inline constexpr qint32 kVoltage = 103;
// The text for the quantity itself; the heading of the resistance group is kResistanceGroup (462).
// Voltage is split the same way, into 103 and 463.
inline constexpr qint32 kResistance = 104;
inline constexpr qint32 kRaiseEmulatedVoltage = 105;
inline constexpr qint32 kEmulatedVoltageLimit = 106;
inline constexpr qint32 kSecondsBetweenEmulationChanges = 107;
inline constexpr qint32 kSetResistance = 121;
inline constexpr qint32 kPermanentEmulation = 122;
inline constexpr qint32 kShortCircuitThreshold = 123;
inline constexpr qint32 kOpenCircuitThreshold = 124;
inline constexpr qint32 kResistanceTableCorner = 125;
inline constexpr qint32 kResistanceTableHeader = 126;
inline constexpr qint32 kPresentDutyCycle = 127;
inline constexpr qint32 kVoltageRead = 128;
inline constexpr qint32 kEmulation = 129;
// From here the group runs without a gap from 460 to 479. The following number, 480, already
// belongs to scopePage::kWheelEdgeAsReference, so the run cannot simply be extended.
inline constexpr qint32 kPetrolResistance = 460;
inline constexpr qint32 kRelaySwitchDelay = 461;
inline constexpr qint32 kResistanceGroup = 462;
inline constexpr qint32 kVoltageGroup = 463;
inline constexpr qint32 kRealTimeGroup = 464;
inline constexpr qint32 kLevelEmulatorGroup = 465;
inline constexpr qint32 kRelayOutputsGroup = 466;
// The four key texts are ordered by relay, then key on before key off: 467 + 2 * (relay - 1), plus
// 1 for off. Relay 2 with the key off gives 467 + 2 + 1 = 470. Reordering them would break any
// code that relies on this pattern.
inline constexpr qint32 kRelay1KeyOn = 467;
inline constexpr qint32 kRelay1KeyOff = 468;
inline constexpr qint32 kRelay2KeyOn = 469;
inline constexpr qint32 kRelay2KeyOff = 470;
inline constexpr qint32 kActiveTime = 471;
inline constexpr qint32 kRestTime = 472;
inline constexpr qint32 kRelay1 = 473;
inline constexpr qint32 kRelay2 = 474;
inline constexpr qint32 kRelayState = 475;
inline constexpr qint32 kSecondsInState = 476;
inline constexpr qint32 kDutyCycle = 477;
inline constexpr qint32 kEmulationState = 478;
inline constexpr qint32 kUsaSettingsGroup = 479;
}  // namespace emulatorPages

// The value and breakpoint dialogs of the grids. They travel as name=text lines, so each text
// is a single line.
namespace gridDialogs {
// Because a line break separates one name=text pair from the next, a translation containing one
// would be cut there and its remainder taken for another line.
inline constexpr qint32 kEditBreakpoints = 15;
inline constexpr qint32 kOk = 16;
// Used by the grid dialogs only; the oscilloscope window's cancel text is scopeWindow::kCancel
// (183), so a change of wording may be needed in both.
inline constexpr qint32 kCancel = 17;
inline constexpr qint32 kBreakpoint = 18;
inline constexpr qint32 kBreakpoints = 19;
// An error message rather than a caption, yet it travels with the others, so the single-line rule
// applies to it too.
inline constexpr qint32 kBreakpointsOutOfOrder = 20;
inline constexpr qint32 kEditMapValues = 21;
inline constexpr qint32 kMode = 22;
inline constexpr qint32 kAbsolute = 23;
inline constexpr qint32 kRelative = 24;
// The last free place of this run: 26 is dataModules::kLanguageName, so a further mode text needs
// a number from elsewhere.
inline constexpr qint32 kPercentage = 25;
}  // namespace gridDialogs

// Pages of the advance processors (313 family, 307/308).
namespace advancePages {
inline constexpr qint32 kInvertedTps = 197;
inline constexpr qint32 kTpsIdleHysteresis = 198;
inline constexpr qint32 kAdvancePhaseSignal = 199;
inline constexpr qint32 kAdvancePhaseSignal2 = 200;
// The voltage is part of the text, not a value inserted into it: 5 V and 12 V are two entries, 201
// and 202.
inline constexpr qint32 kPhaseOutput5V = 201;
inline constexpr qint32 kPhaseOutput12V = 202;
inline constexpr qint32 kDoNotUseTrimmer = 203;
inline constexpr qint32 kTrimmerReference = 204;
inline constexpr qint32 kRelayReleaseDelay = 205;
inline constexpr qint32 kStoreInEeprom = 206;
inline constexpr qint32 kStoreInEepromReminder = 207;
inline constexpr qint32 kRpm = 208;
inline constexpr qint32 kAdvanceOn = 209;
inline constexpr qint32 kAdvanceOff = 210;
inline constexpr qint32 kAdvanceMapCorner = 211;
inline constexpr qint32 kAdvanceWithMap = 212;
// The run breaks off before this entry: 213 is not listed and 214 is mainCaptions::kLanguageMenu.
inline constexpr qint32 kConfiguration = 215;
inline constexpr qint32 kDoNotInterpolateAdvance = 234;
inline constexpr qint32 kRelayExcitation = 259;
// The three conditions for exciting the relay are 260 to 262. Two of them have a matching
// threshold text two numbers further on: teeth 261 with 263, high rpm 262 with 264. Key-on has
// none.
inline constexpr qint32 kRelayAtKeyOn = 260;
inline constexpr qint32 kRelayAfterTeeth = 261;
inline constexpr qint32 kRelayAtHighRpm = 262;
inline constexpr qint32 kTeethForRelayExcitation = 263;
inline constexpr qint32 kRpmForRelayExcitation = 264;
// The steps rise by 3 degrees per number, so a step's text is 346 + (degrees - 6) / 3: 12 degrees
// gives 346 + 2 = 348.
inline constexpr qint32 kStep6Degrees = 346;
inline constexpr qint32 kStep9Degrees = 347;
inline constexpr qint32 kStep12Degrees = 348;
inline constexpr qint32 kStep15Degrees = 349;
// Curve n has the text 407 + n, so curve 3 is 410. Number 407 itself is
// mainWindow::kLanguageFileDamaged, which is what a curve counted from zero would show.
inline constexpr qint32 kCurve1 = 408;
inline constexpr qint32 kCurve2 = 409;
inline constexpr qint32 kCurve3 = 410;
inline constexpr qint32 kCurve4 = 411;
inline constexpr qint32 kAdvanceTab = 420;
inline constexpr qint32 kRelayGroup = 421;
inline constexpr qint32 kMapGroup = 422;
inline constexpr qint32 kPhaseGroup = 423;
inline constexpr qint32 kTrimmerGroup = 424;
inline constexpr qint32 kWebSiteLink = 425;
inline constexpr qint32 kUpdatesLink = 426;
// Specific to the TPS breakpoints; the general dialog text is gridDialogs::kEditBreakpoints (15).
inline constexpr qint32 kEditTpsBreakpoints = 427;
inline constexpr qint32 kRelayEngageRpm = 428;
inline constexpr qint32 kRpmBreakpointHysteresis = 429;
inline constexpr qint32 kTpsBreakpoints = 430;
}  // namespace advancePages

// The oscilloscope page of the main window.
namespace scopePage {
// Falls inside the range of mainCaptions, between kPressureEmulators (86) and kPressureEmulator
// (93).
inline constexpr qint32 kOverwriteQuestion = 88;
// The same text as scopeWindow::kCaption, where a file name may be appended, so it has to read
// well both alone and as the start of a longer title.
inline constexpr qint32 kOscilloscope = 137;
// Print, resolution and export (142, 145, 150) are shared with scopeWindow, so page and window
// show identical wording.
inline constexpr qint32 kPrint = 142;
inline constexpr qint32 kResolution = 145;
inline constexpr qint32 kExport = 150;
inline constexpr qint32 kSnapCursorsToEdges = 216;
inline constexpr qint32 kComputeOver720Degrees = 217;
inline constexpr qint32 kFullWave = 218;
inline constexpr qint32 kAcquire = 219;
// The highest number in use. The next number after it is free in every group.
inline constexpr qint32 kWheelEdgeAsReference = 480;
}  // namespace scopePage

namespace liveValues {
// The live values are 243 to 251 and then 254. A loop over the whole span would also pick up 252
// and 253, the main window's texts for showing and hiding the real-time panel.
inline constexpr qint32 kSynchronisation = 243;
inline constexpr qint32 kPhase1Learning = 244;
inline constexpr qint32 kPhase2Learning = 245;
inline constexpr qint32 kAdvanceActive = 246;
inline constexpr qint32 kPhaseShift1 = 247;
inline constexpr qint32 kPhaseShift2 = 248;
inline constexpr qint32 kAdvance = 249;
inline constexpr qint32 kPhase1Advance = 250;
inline constexpr qint32 kThrottleVolts = 251;
inline constexpr qint32 kCaption = 254;
}  // namespace liveValues

namespace scopeWindow {
inline constexpr qint32 kExit = 3;
inline constexpr qint32 kCaption = 137;  // " - " and the file name may follow
inline constexpr qint32 kRun = 138;
inline constexpr qint32 kStop = 139;
inline constexpr qint32 kLoad = 140;
inline constexpr qint32 kSave = 141;
inline constexpr qint32 kPrint = 142;
inline constexpr qint32 kMinimum = 143;
inline constexpr qint32 kMaximum = 144;
inline constexpr qint32 kResolution = 145;
inline constexpr qint32 kLegend = 146;
inline constexpr qint32 kAutoRange = 147;
inline constexpr qint32 kExport = 150;
inline constexpr qint32 kZoomIn = 151;
inline constexpr qint32 kZoomOut = 152;
inline constexpr qint32 kRemoveCursor = 153;
inline constexpr qint32 kNextMarker = 154;
inline constexpr qint32 kPreviousMarker = 155;
inline constexpr qint32 kUndoZoom = 156;
inline constexpr qint32 kMarkers = 157;
inline constexpr qint32 kZoom = 158;
inline constexpr qint32 kSavePictureTitle = 159;
// Separate from kLoadAcquisitionTitle (184), although both concern opening an acquisition.
inline constexpr qint32 kOpenAcquisitionTitle = 160;
inline constexpr qint32 kAutomaticMarkers = 163;
inline constexpr qint32 kCursorX1 = 169;
inline constexpr qint32 kCursorX2 = 170;
inline constexpr qint32 kDistanceX1X2 = 171;
inline constexpr qint32 kCursors = 172;
inline constexpr qint32 kConvertToSpreadsheet = 173;
inline constexpr qint32 kUtilities = 174;
inline constexpr qint32 kAcquisitionToConvertTitle = 176;
// Only the part before the bar is for translators; the pattern *.mlx after it selects the files
// and must survive unchanged in every language.
inline constexpr qint32 kAcquisitionToConvertFilter = 177;  // "description|*.mlx"
inline constexpr qint32 kTraceSettings = 178;
inline constexpr qint32 kColour = 179;
inline constexpr qint32 kWidth = 180;
inline constexpr qint32 kStyle = 181;
inline constexpr qint32 kScaleFactor = 182;
inline constexpr qint32 kCancel = 183;
inline constexpr qint32 kLoadAcquisitionTitle = 184;
// A second copy of the filter form at 177. A change of file extension has to be made in both
// entries, in each language.
inline constexpr qint32 kLoadAcquisitionFilter = 185;  // "description|*.mlx"
inline constexpr qint32 kLoadingAcquisition = 186;
inline constexpr qint32 kTraceSettingsSaved = 187;
inline constexpr qint32 kConversionCompleted = 188;
// Default names of the traces of channels 1 to 11.
inline constexpr qint32 kTraceEngineSpeed = 266;
// The traces follow channel order, so channels 1 to 6 have the text 265 + channel: channel 2 gives
// 267.
inline constexpr qint32 kTraceAdvance = 267;
inline constexpr qint32 kTraceThrottle = 268;
inline constexpr qint32 kTraceTrimmer = 269;
inline constexpr qint32 kTracePhaseShift1 = 270;
inline constexpr qint32 kTracePhaseShift2 = 271;
// Number 272 is not listed, so from here the offset grows by one: channels 7 to 11 have the text
// 266 + channel. Channel 7 gives 273 and channel 11 gives 277; keeping the earlier offset would
// ask for 272, which has no text.
inline constexpr qint32 kTraceAdvanceFlag = 273;
inline constexpr qint32 kTraceSynchronisationFlag = 274;
inline constexpr qint32 kTracePhaseShift1Flag = 275;
inline constexpr qint32 kTracePhaseShift2Flag = 276;
inline constexpr qint32 kTraceFlagBit7 = 277;
}  // namespace scopeWindow

// Every number above, for the check that the catalogue carries them all.
inline constexpr std::array kAll{
    language::kName,
    language::kCharset,
    language::kCodePage,
    language::kToolkitLocale,

    dataModules::kLanguageName,
    dataModules::kFileErrorTitle,
    dataModules::kOtherCustomersFile,
    dataModules::kFileNotWrittenOrRead,
    dataModules::kResourceLibraryNotLoaded,
    dataModules::kTransferringAllParameters,
    dataModules::kSavingConfiguration,
    dataModules::kWarningTitle,
    dataModules::kParametersNotSaved,
    dataModules::kFirmwareSubTypeQuestion,

    mainWindow::kConnected,
    mainWindow::kCommunicationRefused,
    mainWindow::kProgress,
    mainWindow::kCatalogueEntryNotFound,
    mainWindow::kFileErrorTitle,
    mainWindow::kZul312NBrand,
    mainWindow::kConfigurationFolderNotCreated,
    mainWindow::kFileFolderNotCreated,
    mainWindow::kModuleError202,
    mainWindow::kCommunicationLibraryNotLoaded,
    mainWindow::kModuleError221,
    mainWindow::kStoreRefusedWhileAdvancing,
    mainWindow::kStoreChangesQuestion,
    mainWindow::kFirmwareFileUnreadable,
    mainWindow::kFileNotDecrypted,
    mainWindow::kOperationFailed,
    mainWindow::kModuleError220,
    mainWindow::kOlderFirmwareRefused,
    mainWindow::kSameFirmwareQuestion,
    mainWindow::kProgrammingBootLoader,
    mainWindow::kProgrammingFirmware,
    mainWindow::kCompletingProgramming,
    mainWindow::kOldFirmwareNotDeleted,
    mainWindow::kNoSuitableFirmware,
    mainWindow::kWarningTitle,
    mainWindow::kAcquisitionsFolderNotCreated,
    mainWindow::kModuleError225,
    mainWindow::kNoModuleAnswered,
    mainWindow::kModuleErrorCode,
    mainWindow::kShowRealTimePanel,
    mainWindow::kHideRealTimePanel,
    mainWindow::kNothingToProgram,
    mainWindow::kOlderFirmwareQuestion,
    mainWindow::kSettingsUnreadable,
    mainWindow::kLanguageFileMissing,
    mainWindow::kLanguageFileDamaged,

    mainCaptions::kFileMenu,
    mainCaptions::kConnectionMenu,
    mainCaptions::kConnect,
    mainCaptions::kDisconnect,
    mainCaptions::kObdEmulators,
    mainCaptions::kAdvanceProcessors,
    mainCaptions::kProgramFirmware,
    mainCaptions::kLoadConfiguration,
    mainCaptions::kSaveConfiguration,
    mainCaptions::kExit,
    mainCaptions::kRead,
    mainCaptions::kProgram,
    mainCaptions::kUpdate,
    mainCaptions::kFilterByModel,
    mainCaptions::kFontSize,
    mainCaptions::kNumberOfCylinders,
    mainCaptions::kPressureEmulators,
    mainCaptions::kPressureEmulator,
    mainCaptions::kLevelEmulators,
    mainCaptions::kLanguageMenu,
    mainCaptions::kVerticalPanel,
    mainCaptions::kOscilloscopeMenu,

    emulatorPages::kResistanceOnWithHighPumpSignal,
    emulatorPages::kBoardPoweredByGas,
    emulatorPages::kEmulateVoltage,
    emulatorPages::kEmulatedVoltageChange,
    emulatorPages::kMinimumEmulatedAd,
    emulatorPages::kMaximumAdToEmulate,
    emulatorPages::kPumpDutyCycle,
    emulatorPages::kVoltage,
    emulatorPages::kResistance,
    emulatorPages::kRaiseEmulatedVoltage,
    emulatorPages::kEmulatedVoltageLimit,
    emulatorPages::kSecondsBetweenEmulationChanges,
    emulatorPages::kSetResistance,
    emulatorPages::kPermanentEmulation,
    emulatorPages::kShortCircuitThreshold,
    emulatorPages::kOpenCircuitThreshold,
    emulatorPages::kResistanceTableCorner,
    emulatorPages::kResistanceTableHeader,
    emulatorPages::kPresentDutyCycle,
    emulatorPages::kVoltageRead,
    emulatorPages::kEmulation,
    emulatorPages::kPetrolResistance,
    emulatorPages::kRelaySwitchDelay,
    emulatorPages::kResistanceGroup,
    emulatorPages::kVoltageGroup,
    emulatorPages::kRealTimeGroup,
    emulatorPages::kLevelEmulatorGroup,
    emulatorPages::kRelayOutputsGroup,
    emulatorPages::kRelay1KeyOn,
    emulatorPages::kRelay1KeyOff,
    emulatorPages::kRelay2KeyOn,
    emulatorPages::kRelay2KeyOff,
    emulatorPages::kActiveTime,
    emulatorPages::kRestTime,
    emulatorPages::kRelay1,
    emulatorPages::kRelay2,
    emulatorPages::kRelayState,
    emulatorPages::kSecondsInState,
    emulatorPages::kDutyCycle,
    emulatorPages::kEmulationState,
    emulatorPages::kUsaSettingsGroup,

    gridDialogs::kEditBreakpoints,
    gridDialogs::kOk,
    gridDialogs::kCancel,
    gridDialogs::kBreakpoint,
    gridDialogs::kBreakpoints,
    gridDialogs::kBreakpointsOutOfOrder,
    gridDialogs::kEditMapValues,
    gridDialogs::kMode,
    gridDialogs::kAbsolute,
    gridDialogs::kRelative,
    gridDialogs::kPercentage,

    advancePages::kInvertedTps,
    advancePages::kTpsIdleHysteresis,
    advancePages::kAdvancePhaseSignal,
    advancePages::kAdvancePhaseSignal2,
    advancePages::kPhaseOutput5V,
    advancePages::kPhaseOutput12V,
    advancePages::kDoNotUseTrimmer,
    advancePages::kTrimmerReference,
    advancePages::kRelayReleaseDelay,
    advancePages::kStoreInEeprom,
    advancePages::kStoreInEepromReminder,
    advancePages::kRpm,
    advancePages::kAdvanceOn,
    advancePages::kAdvanceOff,
    advancePages::kAdvanceMapCorner,
    advancePages::kAdvanceWithMap,
    advancePages::kConfiguration,
    advancePages::kDoNotInterpolateAdvance,
    advancePages::kRelayExcitation,
    advancePages::kRelayAtKeyOn,
    advancePages::kRelayAfterTeeth,
    advancePages::kRelayAtHighRpm,
    advancePages::kTeethForRelayExcitation,
    advancePages::kRpmForRelayExcitation,
    advancePages::kStep6Degrees,
    advancePages::kStep9Degrees,
    advancePages::kStep12Degrees,
    advancePages::kStep15Degrees,
    advancePages::kCurve1,
    advancePages::kCurve2,
    advancePages::kCurve3,
    advancePages::kCurve4,
    advancePages::kAdvanceTab,
    advancePages::kRelayGroup,
    advancePages::kMapGroup,
    advancePages::kPhaseGroup,
    advancePages::kTrimmerGroup,
    advancePages::kWebSiteLink,
    advancePages::kUpdatesLink,
    advancePages::kEditTpsBreakpoints,
    advancePages::kRelayEngageRpm,
    advancePages::kRpmBreakpointHysteresis,
    advancePages::kTpsBreakpoints,

    scopePage::kOverwriteQuestion,
    scopePage::kOscilloscope,
    scopePage::kPrint,
    scopePage::kResolution,
    scopePage::kExport,
    scopePage::kSnapCursorsToEdges,
    scopePage::kComputeOver720Degrees,
    scopePage::kFullWave,
    scopePage::kAcquire,
    scopePage::kWheelEdgeAsReference,

    liveValues::kSynchronisation,
    liveValues::kPhase1Learning,
    liveValues::kPhase2Learning,
    liveValues::kAdvanceActive,
    liveValues::kPhaseShift1,
    liveValues::kPhaseShift2,
    liveValues::kAdvance,
    liveValues::kPhase1Advance,
    liveValues::kThrottleVolts,
    liveValues::kCaption,

    scopeWindow::kExit,
    scopeWindow::kCaption,
    scopeWindow::kRun,
    scopeWindow::kStop,
    scopeWindow::kLoad,
    scopeWindow::kSave,
    scopeWindow::kPrint,
    scopeWindow::kMinimum,
    scopeWindow::kMaximum,
    scopeWindow::kResolution,
    scopeWindow::kLegend,
    scopeWindow::kAutoRange,
    scopeWindow::kExport,
    scopeWindow::kZoomIn,
    scopeWindow::kZoomOut,
    scopeWindow::kRemoveCursor,
    scopeWindow::kNextMarker,
    scopeWindow::kPreviousMarker,
    scopeWindow::kUndoZoom,
    scopeWindow::kMarkers,
    scopeWindow::kZoom,
    scopeWindow::kSavePictureTitle,
    scopeWindow::kOpenAcquisitionTitle,
    scopeWindow::kAutomaticMarkers,
    scopeWindow::kCursorX1,
    scopeWindow::kCursorX2,
    scopeWindow::kDistanceX1X2,
    scopeWindow::kCursors,
    scopeWindow::kConvertToSpreadsheet,
    scopeWindow::kUtilities,
    scopeWindow::kAcquisitionToConvertTitle,
    scopeWindow::kAcquisitionToConvertFilter,
    scopeWindow::kTraceSettings,
    scopeWindow::kColour,
    scopeWindow::kWidth,
    scopeWindow::kStyle,
    scopeWindow::kScaleFactor,
    scopeWindow::kCancel,
    scopeWindow::kLoadAcquisitionTitle,
    scopeWindow::kLoadAcquisitionFilter,
    scopeWindow::kLoadingAcquisition,
    scopeWindow::kTraceSettingsSaved,
    scopeWindow::kConversionCompleted,
    scopeWindow::kTraceEngineSpeed,
    scopeWindow::kTraceAdvance,
    scopeWindow::kTraceThrottle,
    scopeWindow::kTraceTrimmer,
    scopeWindow::kTracePhaseShift1,
    scopeWindow::kTracePhaseShift2,
    scopeWindow::kTraceAdvanceFlag,
    scopeWindow::kTraceSynchronisationFlag,
    scopeWindow::kTracePhaseShift1Flag,
    scopeWindow::kTracePhaseShift2Flag,
    scopeWindow::kTraceFlagBit7,
};

}  // namespace texts
