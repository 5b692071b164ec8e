#pragma once

// What the firmware checks and programming operations answer the main window, which shows a
// message for each refusal.
namespace firmwareResult {
inline constexpr int kNotReplaced = -200;  // the user declined the sub-type question
inline constexpr int kMayProgram = -204;
inline constexpr int kResourceUnreadable = -210;
inline constexpr int kLibraryNotLoaded = -211;
inline constexpr int kOtherCustomer = -212;
inline constexpr int kUnsuitable = -213;
inline constexpr int kOlder = -214;
inline constexpr int kSame = -215;
inline constexpr int kProgramTooOld = -216;
inline constexpr int kUnreadableImage = -217;
inline constexpr int kOlderOfSameKind = -219;
// A boot loader of one of these types waits for its firmware.
inline constexpr int kBootLoader5 = -222;
inline constexpr int kBootLoader3 = -223;
inline constexpr int kBootLoader13 = -224;
inline constexpr int kBootLoader21 = -226;
inline constexpr int kSubTypeBit6 = -229;
inline constexpr int kFixedVersion = -231;
inline constexpr int kOlderEmulatorFirmware = -235;
// Of images for modules that take them encrypted.
inline constexpr int kEmptyImage = -4;
inline constexpr int kNotEncryptedImage = -5;
}  // namespace firmwareResult
