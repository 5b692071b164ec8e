/*
 * Rereads from the module those values whose tag matches the identified family, reporting progress
 * as it walks the components.
 */
#include "device/modules/identity/FamilyReload.h"

#include <chrono>

#include "device/link/DeviceEventCodes.h"
#include "device/modules/ModuleComponents.h"
#include "device/modules/PendingMessages.h"
#include "device/modules/identity/DeviceIdentity.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/Clock.h"

namespace {

constexpr int kHighVariantBit = 128;
// Gives a module that did not answer time to recover before the next value.
constexpr std::chrono::milliseconds kPauseAfterFailedRead{10};

}  // namespace

// With family 3, tag 3 matches, and tag 131 (3 + 128) does too while the high variant is set.
// Adding 128 equals setting bit 7 only for families below 128.
bool belongsToFamily(int tag, const DeviceIdentity& identity) {
    return tag == identity.ParameterFamily ||
           (identity.FamilyHighVariant && tag == identity.ParameterFamily + kHighVariantBit);
}

void reloadFamilyValues(const ModuleComponents& components, const DeviceIdentity& identity,
                        QObject* window) {
    const int count = components.count();
    for (int i = 0; i < count; ++i) {
        reportBulkProgress(window, qint64(i) * 100 / count);
        TZulSerialData* value = components.valueAt(i);
        // Slots without a value, such as a timer registered by name, are passed over, though they
        // still count towards the progress.
        if (!value || IsPacketData(value) || !belongsToFamily(value->Tag(), identity))
            continue;
        if (!value->ForceReload())
            platform::currentClock().sleep(kPauseAfterFailedRead);
    }
}
