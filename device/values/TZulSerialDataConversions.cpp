/*
 * Converts between the raw integers of a module and the user values shown for them. Raw to user
 * masks and sign-extends, applies the selected transformation and rounds to the precision; user to
 * raw clamps to the limits, inverts the transformation, checks that the result can be shown again
 * and, under a partial mask, merges it with freshly read bits. Both directions take formula
 * coefficients from GetCoefficients, so a linked source number affects them alike. Failures travel
 * as reserved codes in the ordinary result, and the Checked forms also tell whether the merge
 * worked.
 */
#include <cmath>

#include "device/values/TZulNumber.h"
#include "device/values/TZulSerialData.h"
#include "device/values/conversion/RawRounding.h"
#include "device/values/conversion/TableInterpolation.h"
#include "device/values/conversion/Transformations.h"

using device::InterpolateTable;
using device::roundToRaw;
using device::truncToRaw;

namespace {

// Multiple of `precision` nearest to `user`; exact halves go to the larger one, also below 0.
double snap(double user, double precision) {
    // `precision` must not be 0. With 0.5, a user value of 7.3 lies between 7.0 and 7.5 and
    // becomes 7.5, which is 0.2 away instead of 0.3.
    const double q = user / precision;
    const double up = std::ceil(q) * precision;
    const double down = std::floor(q) * precision;
    return user - down >= up - user ? up : down;
}

}  // namespace

int TZulSerialData::signedRaw(int raw) const {
    raw &= FDataMask;
    if (!FSigned)
        return raw;
    // The sign is bit 7 or 15 of the raw width, not the top bit of the mask: 0xFE in one byte is
    // -2, but under mask 0x7E it is 126.
    return FDataLength >= 2 ? int(std::int16_t(raw & 0xFFFF)) : int(std::int8_t(raw & 0xFF));
}

void TZulSerialData::GetCoefficients(double& A, double& B, double& C, double& D) {
    std::array<double, 4> effective = FCoeffs;
    for (std::size_t i = 0; i < effective.size(); ++i) {
        // A destroyed source reads as null here, so the value's own coefficient applies again. A
        // transformation counts only together with a source, and one that does not report success
        // leaves the source's number unchanged.
        TZulNumber* source = FExtCoeffs[i];
        if (!source)
            continue;
        effective[i] = source->GetDouble();
        double transformed = 0;
        TBaseTransformation* transformation = FTransformations[i];
        if (transformation && transformation->Transform(effective[i], transformed) ==
                                  TBaseTransformation::kTransformDone)
            effective[i] = transformed;
    }
    A = effective[0];
    B = effective[1];
    C = effective[2];
    D = effective[3];
}

double TZulSerialData::convertRawToUser(int raw, std::optional<int> elementIndex) {
    const int r = signedRaw(raw);
    double user = 0;
    switch (FTransformation) {
        case ttNone:
            user = r;
            break;
        case ttFormula: {
            double A, B, C, D;
            GetCoefficients(A, B, C, D);
            const double d = C * r + D;
            // Failure codes return at once, past the rounding at the end: with a precision of 3,
            // -10000001 would be snapped to -10000002, the other code.
            if (d == 0)
                return kNoConversion;
            user = (A * r + B) / d;
            break;
        }
        case ttTabled: {
            bool found = false;
            for (std::size_t i = 0; i < FTableEcu.size(); ++i) {
                // The scan does not stop at a match, so of duplicate raw entries the last one
                // wins; the way back takes the first matching user entry.
                if (FTableEcu[i] == r) {
                    user = FTableUser[i];
                    found = true;
                }
            }
            if (!found)
                return kNoTableMatch;
            break;
        }
        case ttNonLinearTabled: {
            if (FTableEcu.size() < 2)
                return kNoTableMatch;
            double A, B, C, D;
            GetCoefficients(A, B, C, D);
            const double d = C * r + D;
            if (d == 0)
                return kNoConversion;
            // The formula runs first and the table maps its result, so the inverse goes through
            // the table first, with its columns swapped.
            const auto mapped = InterpolateTable(FTableEcu, FTableUser, (A * r + B) / d);
            if (!mapped)
                return kNoConversion;
            user = *mapped;
            break;
        }
        case ttCustom:
            user = elementIndex ? DoConvertToUserIndex(r, *elementIndex) : DoConvertToUser(r);
            break;
    }
    return FPrecision != 0 ? snap(user, FPrecision) : user;
}

double TZulSerialData::ConvertToUser(int raw) {
    return convertRawToUser(raw, std::nullopt);
}

double TZulSerialData::ConvertToUserIndex(int raw, int index) {
    return convertRawToUser(raw, index);
}

bool TZulSerialData::showsAgain(int raw, std::optional<int> elementIndex) {
    // A formula's raw value can round to where its divisor vanishes: a user value of 1e308
    // gives raw 0, which has no user value at all.
    if (FTransformation != ttFormula && FTransformation != ttNonLinearTabled)
        return true;
    const double user = convertRawToUser(raw, elementIndex);
    return std::isfinite(user) && user != kNoConversion && user != kNoTableMatch;
}

TZulSerialData::EcuConversion TZulSerialData::convertUserToRaw(double x,
                                                               std::optional<int> elementIndex,
                                                               int& currentRaw) {
    // Two zero limits mean no limits. Otherwise the value is clamped, not refused: with 0..100,
    // 120 is converted as 100.
    if (!FDisableLimits && (FValueMin != 0 || FValueMax != 0)) {
        if (x > FValueMax)
            x = FValueMax;
        else if (x < FValueMin)
            x = FValueMin;
    }

    std::optional<int> raw;
    switch (FTransformation) {
        case ttNone:
            raw = truncToRaw(x);
            break;
        case ttFormula: {
            double A, B, C, D;
            GetCoefficients(A, B, C, D);
            // Solving user = (A·raw + B) / (C·raw + D) for raw gives (B - D·x) / (C·x - A). With A
            // = 0.5, B = -40, C = 0 and D = 1, raw 100 shows as 10, and 10 gives -50 / -0.5 = 100.
            const double d = C * x - A;
            if (d == 0)
                return {kNoConversion};
            raw = roundToRaw((B - D * x) / d);
            break;
        }
        case ttTabled: {
            std::size_t i = 0;
            while (i < FTableUser.size() && FTableUser[i] != x)
                ++i;
            if (i == FTableUser.size())
                return {kNoTableMatch};
            raw = roundToRaw(FTableEcu[i]);
            break;
        }
        case ttNonLinearTabled: {
            if (FTableEcu.size() < 2)
                return {kNoTableMatch};
            const auto k = InterpolateTable(FTableUser, FTableEcu, x);
            if (!k)
                return {kNoConversion};
            double A, B, C, D;
            GetCoefficients(A, B, C, D);
            const double d = C * *k - A;
            if (d == 0)
                return {kNoConversion};
            raw = roundToRaw((B - D * *k) / d);
            break;
        }
        case ttCustom:
            raw = elementIndex ? DoConvertToEcuIndex(x, *elementIndex, currentRaw)
                               : DoConvertToEcu(x);
            break;
    }
    // Failed conversions leave before the re-read below, so they cost no transfer.
    if (!raw || !showsAgain(*raw, elementIndex))
        return {kNoConversion};

    if (FDataMask == FullMask())
        return {*raw};
    bool reread = false;
    {
        // The re-read is only a step of this conversion, so clients must not be told of it; the
        // inner block ends the silence before the result is returned.
        SilentScope silent(*this);
        reread = ForceReload();
    }
    if (!reread)
        return {*raw & FDataMask, true};
    // `currentRaw` is read only now because it refers to the cache slot that the reload has
    // refreshed. With mask 0x0F, a slot of 0xA5 and a new raw value of 3 give 0xA3.
    return {(currentRaw & ~FDataMask) | (*raw & FDataMask)};
}

TZulSerialData::EcuConversion TZulSerialData::ConvertToEcuChecked(double user, int& currentRaw) {
    return convertUserToRaw(user, std::nullopt, currentRaw);
}

TZulSerialData::EcuConversion TZulSerialData::ConvertToEcuIndexChecked(double user, int index,
                                                                       int& currentRaw) {
    return convertUserToRaw(user, index, currentRaw);
}

// Drops the mergeFailed flag, so a caller that means to write the result needs the Checked form:
// after a failed re-read the bits outside the mask are 0 here, with nothing to show it.
int TZulSerialData::ConvertToEcu(double user, int& currentRaw) {
    return ConvertToEcuChecked(user, currentRaw).raw;
}

int TZulSerialData::ConvertToEcuIndex(double user, int index, int& currentRaw) {
    return ConvertToEcuIndexChecked(user, index, currentRaw).raw;
}
