/*
 * Keeps the configuration of a device value consistent: the setters for width, mask, limits and
 * table test a new setting against what is already held and leave the old one when it does not
 * fit. A new width or mask recreates the cache and leaves it invalid. Links to coefficient sources
 * run both ways, this value pointing at the number and the number holding it as a client, and must
 * stay free of cycles because dependsOn follows them recursively. The reload helpers only order
 * the steps around the Reload and backup methods that subclasses supply.
 */
#include "device/values/TZulSerialData.h"

#include <algorithm>
#include <bit>

#include "device/values/TZulNumber.h"
#include "device/values/conversion/Transformations.h"

namespace {

// The mask must not be 0: countr_zero would give 32, and shifting 32 bits by 32 is undefined. Once
// the low zeros are dropped, a solid run shares no bit with itself plus 1: 0x3C becomes 0xF and
// 0xF & 0x10 is 0, while 0x05 leaves 5 & 6 = 4.
bool isContiguousRun(int mask) {
    const auto bits = std::uint32_t(mask);
    const std::uint32_t shifted = bits >> std::countr_zero(bits);
    return (shifted & (shifted + 1)) == 0;
}

}  // namespace

bool IsSerialData(const QObject* component) {
    return qobject_cast<const TZulSerialData*>(component) != nullptr;
}

int IntPower(int base, int exponent) {
    if (exponent < 0)
        return 0;
    int result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

TZulSerialData::TZulSerialData(QObject* owner, int serialCode)
    : QObject(owner), FSerialCode(serialCode), FCommandWord(std::uint32_t(serialCode) & 0xFF) {}

TZulSerialData::~TZulSerialData() {
    for (TZulNumber* source : FExtCoeffs) {
        if (source)
            source->RemoveClient(this);
    }
}

void TZulSerialData::loaded() {
    FLoading = false;
    ResetDefault(false);
}

int TZulSerialData::FullMask() const {
    return IntPower(256, FDataLength) - 1;
}

void TZulSerialData::SetDataLength(int value) {
    if ((value != 1 && value != 2) || value == FDataLength)
        return;
    AllocateMemory();
    FDataLength = value;
    // FullMask reads FDataLength, so the new length has to be stored first; 2 bytes give 65535.
    FDataMask = FullMask();
    FValid = false;
}

void TZulSerialData::SetDataMask(int value) {
    value &= FullMask();
    if (value == FDataMask)
        return;
    // 0 is accepted without the run test, which cannot take it.
    if (value != 0 && !isContiguousRun(value))
        return;
    AllocateMemory();
    FDataMask = value;
    FValid = false;
}

void TZulSerialData::SetSerialCode(int value) {
    if (value > 0)
        FSerialCode = value;
}

void TZulSerialData::SetPrecision(double value) {
    if (value >= 0)
        FPrecision = value;
}

void TZulSerialData::SetValueMin(double value) {
    // Once loaded, a minimum above the maximum is dropped, so moving the limits from 0..10 to
    // 20..30 takes the maximum first.
    if (FLoading || value <= FValueMax)
        FValueMin = value;
}

void TZulSerialData::SetValueMax(double value) {
    if (FLoading || value >= FValueMin)
        FValueMax = value;
}

void TZulSerialData::setCoeffs(double a, double b, double c, double d) {
    FCoeffs = {a, b, c, d};
}

bool TZulSerialData::setConversionTable(std::vector<double> ecu, std::vector<double> user) {
    if (ecu.size() != user.size())
        return false;
    FTableEcu = std::move(ecu);
    FTableUser = std::move(user);
    return true;
}

TZulNumber* TZulSerialData::ExtCoeffA() const {
    return FExtCoeffs[kA];
}

TZulNumber* TZulSerialData::ExtCoeffB() const {
    return FExtCoeffs[kB];
}

TZulNumber* TZulSerialData::ExtCoeffC() const {
    return FExtCoeffs[kC];
}

TZulNumber* TZulSerialData::ExtCoeffD() const {
    return FExtCoeffs[kD];
}

TBaseTransformation* TZulSerialData::TransformationA() const {
    return FTransformations[kA];
}

TBaseTransformation* TZulSerialData::TransformationB() const {
    return FTransformations[kB];
}

TBaseTransformation* TZulSerialData::TransformationC() const {
    return FTransformations[kC];
}

TBaseTransformation* TZulSerialData::TransformationD() const {
    return FTransformations[kD];
}

bool TZulSerialData::dependsOn(const TZulSerialData* source) const {
    for (const TZulNumber* own : FExtCoeffs) {
        if (own && (own == source || own->dependsOn(source)))
            return true;
    }
    return false;
}

void TZulSerialData::setExtCoeff(std::size_t coefficient, TZulSerialData* value) {
    auto* number = qobject_cast<TZulNumber*>(value);
    if ((value && !number) || value == this || (number && number->dependsOn(this)))
        return;
    QPointer<TZulNumber>& slot = FExtCoeffs[coefficient];
    TZulNumber* old = slot;
    // The slot is overwritten before the search below, so setting the same number again still
    // finds it and keeps the registration. Null just empties the slot.
    slot = number;
    // A source may feed several coefficients; it keeps this value as client while one does.
    if (old && std::find(FExtCoeffs.begin(), FExtCoeffs.end(), old) == FExtCoeffs.end())
        old->RemoveClient(this);
    if (number)
        number->AddClient(this);
}

void TZulSerialData::setTransformation(std::size_t coefficient, TBaseTransformation* value) {
    FTransformations[coefficient] = value;
    if (value)
        ForceReload();
}

bool TZulSerialData::ForceReload() {
    FValid = false;
    return Reload();
}

bool TZulSerialData::ReloadOrRestore() {
    // The backup has to be taken before Reload can touch the cache, and exactly one of discard or
    // restore then ends it.
    BackupData();
    const bool read = Reload();
    if (read)
        DiscardBackup();
    else
        RestoreBackup();
    return read;
}
