/*
 * Moves the elements of multi-element values between user units, the raw cache, the module and
 * configuration files. User values pass through ElementsToEcu into a raw vector that goes to the
 * caller's write callback. WriteOwnElementBits merges raw values with the module's other bits
 * before such a callback, while WriteElementsInEcu and ReloadElements run the transfer itself
 * under the connection lock. FValid marks the cache as current: reads return early on it, and a
 * failed write clears it so that the next read goes to the module.
 */
#include <algorithm>

#include "device/files/ini/CustomIniFile.h"
#include "device/files/ini/IniIntegerText.h"
#include "device/link/ZulConnection.h"
#include "device/values/TZulSerialData.h"
#include "device/values/ValueText.h"
#include "platform/system/WindowMessages.h"

namespace {

// The cache takes new values; a caller may pass the cache itself.
void store(std::span<const std::int32_t> raw, std::span<std::int32_t> cache) {
    // Copying a range onto its own start is not allowed for std::ranges::copy, so the cache passed
    // as its own source is left alone. The cache must hold at least raw.size() elements.
    if (raw.data() != cache.data())
        std::ranges::copy(raw, cache.begin());
}

}  // namespace

double TZulSerialData::ElementToUser(int raw, int index, bool indexed) {
    return indexed ? ConvertToUserIndex(raw, index) : ConvertToUser(raw);
}

TZulSerialData::EcuConversion TZulSerialData::ElementToEcu(double user, int index, int& currentRaw,
                                                           bool indexed) {
    return indexed ? ConvertToEcuIndexChecked(user, index, currentRaw)
                   : ConvertToEcuChecked(user, currentRaw);
}

// Fills `raw` with one converted value per user value and tells whether all of them may be
// written. The cache must be at least as long as `user`, since its elements are read without a
// check.
bool TZulSerialData::ElementsToEcu(std::span<const double> user, std::span<std::int32_t> cache,
                                   bool indexed, std::vector<std::int32_t>& raw) {
    raw.resize(user.size());
    bool writable = true;
    for (std::size_t i = 0; i < user.size(); ++i) {
        // Converted before `writable` is tested, so one refused element does not leave the later
        // ones in `raw` at zero.
        const EcuConversion converted = ElementToEcu(user[i], int(i), cache[i], indexed);
        raw[i] = converted.raw;
        writable = writable && converted.writable();
    }
    return writable;
}

// All or nothing: a single element that may not be written refuses the whole set before the
// callback is reached.
bool TZulSerialData::WriteUserElements(std::span<const double> user, std::span<std::int32_t> cache,
                                       bool indexed, const ElementWrite& write) {
    std::vector<std::int32_t> raw;
    if (!ElementsToEcu(user, cache, indexed, raw))
        return RefuseWrite();
    return write(raw);
}

bool TZulSerialData::ResetElementDefaults(bool Write, std::span<const double> defaults,
                                          std::span<std::int32_t> cache, bool indexed,
                                          const ElementWrite& write) {
    // The defaults are not the module's values: a partial mask's re-read must not leave them
    // marked as current.
    const bool wasValid = FValid;
    std::vector<std::int32_t> raw;
    const bool writable = ElementsToEcu(defaults, cache, indexed, raw);
    FValid = wasValid;
    // With Write set the refusal comes before the copy, so the cache keeps its old values. Without
    // Write the defaults enter the cache even if some of them have no raw form.
    if (Write && !writable)
        return RefuseWrite();
    std::ranges::copy(raw, cache.begin());
    const bool result = !Write || write(raw);
    if (result)
        NotifyClients(platform::WM_DATACHANGED, AsWParam(), 0);
    return result;
}

// A current cache answers true without any transfer; a missing connection answers false without an
// error event. Otherwise the outcome and the events come from announceRead.
bool TZulSerialData::ReloadElements(const ElementTransfer& transfer) {
    if (FValid)
        return true;
    if (!FConnection)
        return false;
    ProtocolInstance* protocol = BeginTransfer();
    if (!protocol) {
        DoError(false);
        return false;
    }
    DoBeforeGetData();

    std::int32_t status = protocol::kStatusClean;
    {
        // BeginTransfer has taken and released the lock on its own, so it is taken again here. Its
        // scope ends before announceRead, which keeps event handlers and clients out of the locked
        // section.
        TZulConnection::LockGuard hold(*FConnection);
        if (!protocol->IsLinkOpen()) {
            // Without a link the cached values are all there is, and count as current.
            FValid = true;
        } else {
            FValid = transfer(*protocol);
            // Fetched under the same lock as the transfer, so that the status belongs to this read
            // and not to a later one.
            status = protocol->GetLastStatus();
        }
    }

    return announceRead(status);
}

// Sends raw values and updates the cache only once they have arrived. A read-only value answers
// true with nothing sent or cached, unlike WriteOwnElementBits, which answers false.
bool TZulSerialData::WriteElementsInEcu(std::span<const std::int32_t> raw,
                                        std::span<std::int32_t> cache,
                                        const ElementTransfer& transfer) {
    if (FReadOnly)
        return true;
    // A cached conversion failure, such as a default without raw form, is no value to send.
    if (std::ranges::any_of(raw, IsConversionError))
        return RefuseWrite();
    ProtocolInstance* protocol = BeginTransfer();
    if (!protocol) {
        // With no protocol to send through, the values are kept in the cache but marked as not
        // current. The answer is true although OnError is called.
        store(raw, cache);
        FValid = false;
        DoError(true);
        return true;
    }
    // A set of elements has no single new value to offer, so the handler gets 0 and row and column
    // -1. It can still abort, but what it puts into the value is dropped.
    double ignored = 0;
    if (!DoBeforeSetData(ignored, 0.0, -1, -1))
        return false;

    bool written = false;
    {
        TZulConnection::LockGuard hold(*FConnection);
        written = transfer(*protocol);
    }

    // After a failure the module may hold some of the new values, so the old cache stays but no
    // longer counts as current.
    FValid = written;
    if (written) {
        store(raw, cache);
        DoSetData();
    } else {
        DoError(true);
    }
    return written;
}

// Sends only the bits inside FDataMask and keeps the others as the module has them. `cache` must
// view the storage that ForceReload fills, because it is read after the reload.
bool TZulSerialData::WriteOwnElementBits(std::span<const std::int32_t> raw,
                                         std::span<const std::int32_t> cache,
                                         const ElementWrite& write) {
    if (FReadOnly)
        return false;
    if (std::ranges::any_of(raw, IsConversionError))
        return RefuseWrite();
    if (FDataMask == FullMask())
        return write(raw);
    {
        // The reload is only a step of the write, so clients are not told about the values it
        // brings in.
        SilentScope silent(*this);
        if (!ForceReload())
            return false;
    }
    std::vector<std::int32_t> merged(raw.size());
    // With mask 0x0F, a cached 0xA5 and a new 0x3C give 0xA0 | 0x0C = 0xAC.
    for (std::size_t i = 0; i < raw.size(); ++i)
        merged[i] = (cache[i] & ~FDataMask) | (raw[i] & FDataMask);
    return write(merged);
}

bool TZulSerialData::WriteElementsToFile(TCustomIniFile& ini, std::span<const std::int32_t> live,
                                         const KeyOfElement& key, bool indexed) {
    // A value without file names has nothing to store, which counts as success; only one of
    // section and key name set is a failure.
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    // Converting an element may read a coefficient, whose notice reaches controls that read this
    // value again and may replace the cache being written: the file gets the values as they were.
    const std::vector<std::int32_t> cache(live.begin(), live.end());
    QString name;
    for (std::size_t i = 0; i < cache.size(); ++i) {
        key(int(i), name);
        if (FStoreUserValue)
            ini.WriteString(FFileSection, name,
                            userValueFileText(ElementToUser(cache[i], int(i), indexed)));
        else
            ini.WriteInteger(FFileSection, name, cache[i]);
    }
    return true;
}

// Collects the file's elements in a copy and hands the whole set on at the end, so a refused load
// leaves the file's values out of the cache. Keys that are missing or unreadable are no error.
bool TZulSerialData::ReadElementsFromFile(TCustomIniFile& ini, std::span<std::int32_t> cache,
                                          const KeyOfElement& key, bool indexed,
                                          const ElementWrite& write) {
    if (FileNames() != FilePlace::Complete)
        return FileNames() == FilePlace::None;
    // Starting from the cached values lets skipped elements keep what they had.
    std::vector<std::int32_t> values(cache.begin(), cache.end());
    bool writable = true;
    QString name;
    for (std::size_t i = 0; i < values.size(); ++i) {
        key(int(i), name);
        const std::optional<QStringView> text = ini.PeekValue(FFileSection, name);
        if (!text)
            continue;
        if (FStoreUserValue) {
            double user = 0;
            if (!TryParseUserFloat(*text, user))
                continue;
            const EcuConversion converted = ElementToEcu(user, int(i), cache[i], indexed);
            // An element without raw form is skipped as an unreadable one: it keeps its value.
            if (!IsConversionError(converted.raw))
                values[i] = converted.raw;
            // Only a failed merge blocks the write here; an element that merely lacks a raw form
            // has been skipped above.
            writable = writable && !converted.mergeFailed;
            continue;
        }
        const std::optional<std::int32_t> raw = iniTextToInteger(*text);
        if (!raw)
            continue;
        if (FDataMask == FullMask()) {
            values[i] = *raw;
            continue;
        }
        // Merging over a stale cache would clear the bits of the neighbouring values.
        writable = writable && Reload();
        values[i] = (cache[i] & ~FDataMask) | (*raw & FDataMask);
    }

    // In this mode the values go into the cache alone: nothing is sent, and `writable` plays no
    // part.
    if (FOldReadFileMode) {
        std::ranges::copy(values, cache.begin());
        NotifyClients(platform::WM_DATACHANGED, AsWParam(), 0);
        return true;
    }
    if (!writable)
        return RefuseWrite();
    return WriteFileElements(values, write);
}

// Clients are notified here only on failure, so that they show the cached values again. A transfer
// through WriteElementsInEcu announces its own success by DoSetData.
bool TZulSerialData::WriteFileElements(std::span<const std::int32_t> raw,
                                       const ElementWrite& write) {
    const bool written = write(raw);
    if (!written)
        NotifyClients(platform::WM_DATACHANGED, AsWParam(), 0);
    return written;
}

// Takes the line out of the file: the key is deleted after reading, so a second call gives
// nullopt.
std::optional<QString> TZulSerialData::TakeHcfLine(TCustomIniFile& ini) {
    if (!ini.ValueExists(FFileSection, FFileKeyName))
        return std::nullopt;
    QString line = ini.ReadString(FFileSection, FFileKeyName, QString());
    ini.DeleteKey(FFileSection, FFileKeyName);
    return line;
}

// Reads one token and leaves the line in place, unlike TakeHcfLine.
bool TZulSerialData::HcfToken(TCustomIniFile& ini, int index, int& value) {
    if (FileNames() != FilePlace::Complete || !ini.ValueExists(FFileSection, FFileKeyName))
        return false;
    return GetHexToken(index, ini.ReadString(FFileSection, FFileKeyName, QString()), value);
}
