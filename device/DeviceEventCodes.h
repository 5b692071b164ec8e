#pragma once

#include <QtGlobal>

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

// Posts the event to every form of the program, in the order they registered.
void postDeviceEventToAllForms(TDeviceEventCode code, qint64 value);
