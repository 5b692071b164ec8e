#pragma once

#include <QtGlobal>

class QObject;

// The codes of WM_DEVICE_EVENT: in its second parameter, with the value in the first.
enum TDeviceEventCode : int {
    deDisconnected = 0,
    deConnected = 1,
    deScanningPort = 5,
    // Percent 0 to 99 of a bulk operation, to the window passed to it.
    deReadProgress = 11,
    deFlagsChanged = 12,
    // Bits 0 and 1 of VettorePC's first byte.
    dePendingState = 13,
    // The cylinder count, or 1000 when it does not apply.
    deCylinderCount = 14,
    deTimeAdvanceMode = 15,
    // A configuration's date as a day count since 30 December 1899.
    deConfigurationName = 100,
    // The module refused the configuration's name, or its date.
    deConfigurationNameRefused = -233,
    deConfigurationDateRefused = -234,
};

// What the device operations return; the main window turns each into its message. Some are
// also posted as device event codes.
namespace deviceResult {
inline constexpr int kOk = 0;
inline constexpr int kEmptyHighVariantImage = -4;
inline constexpr int kBadHighVariantFirstLine = -5;
inline constexpr int kSubTypeChangeDeclined = -200;
inline constexpr int kCommunicationRefused = -201;
// Also: the image fits and goes through the programming mode.
inline constexpr int kBootLoader = -204;
inline constexpr int kResourceImageUnreadable = -210;
inline constexpr int kProtocolLibraryMissing = -211;
inline constexpr int kOtherCustomerImage = -212;
inline constexpr int kOtherDeviceImage = -213;
inline constexpr int kOlderImage = -214;
inline constexpr int kSameImage = -215;
inline constexpr int kProgramTooOld = -216;
inline constexpr int kImageHeaderMissing = -217;
inline constexpr int kNothingToProgram = -219;
inline constexpr int kBootLoaderType5 = -222;
inline constexpr int kBootLoaderType3 = -223;
inline constexpr int kBootLoaderType13 = -224;
inline constexpr int kBootLoaderType21 = -226;
// Reported by the main window when no speed finds a module.
inline constexpr int kNoModuleAnswers = -228;
inline constexpr int kNotUpdatable = -229;
inline constexpr int kModelOf307Or308 = -231;
// The customer code did not go back into a freshly programmed module.
inline constexpr int kCustomerCodeNotWritten = -232;
inline constexpr int kConfigurationNameNotWritten = -233;
inline constexpr int kPendingStateNotWritten = -234;
inline constexpr int kOlderEmulatorImage = -235;
}  // namespace deviceResult

// Posts the event to every form of the program, in the order they registered.
void postDeviceEventToAllForms(TDeviceEventCode code, qint64 value);
// Posts the event to one window; nothing happens without a window.
void postDeviceEvent(QObject* window, TDeviceEventCode code, qint64 value);
