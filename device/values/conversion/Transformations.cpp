/*
 * Runs values through a transformation in either direction. The public calls settle the disabled
 * case and hand the rest to the kind's own override: the linear kind solves its formula, the
 * custom one calls its handlers with integers. On any result but kTransformDone these overrides
 * leave the output as it was.
 */
#include "device/values/conversion/Transformations.h"

#include "device/values/conversion/RawRounding.h"

TBaseTransformation::TBaseTransformation(QObject* owner) : QObject(owner) {}

int TBaseTransformation::Transform(double x, double& y) {
    if (!FEnabled) {
        y = x;
        return kTransformDone;
    }
    return DoTransform(x, y);
}

int TBaseTransformation::AntiTransform(double y, double& x) {
    if (!FEnabled) {
        x = y;
        return kTransformDone;
    }
    return DoAntiTransform(y, x);
}

TLinearTransformation::TLinearTransformation(QObject* owner) : TBaseTransformation(owner) {}

void TLinearTransformation::setCoeffs(double a, double b, double c, double d) {
    CoeffA = a;
    CoeffB = b;
    CoeffC = c;
    CoeffD = d;
}

int TLinearTransformation::DoTransform(double x, double& y) {
    const double d = CoeffC * x + CoeffD;
    if (d == 0)
        return kTransformFailed;
    y = (CoeffA * x + CoeffB) / d;
    return kTransformDone;
}

// Solving y·(C·x + D) = A·x + B for x gives this quotient: with A=2, B=1, C=0, D=1 and y=7 it is
// (1 - 7) / -2 = 3.
int TLinearTransformation::DoAntiTransform(double y, double& x) {
    const double d = CoeffC * y - CoeffA;
    if (d == 0)
        return kTransformFailed;
    x = (CoeffB - CoeffD * y) / d;
    return kTransformDone;
}

TCustomTransformation::TCustomTransformation(QObject* owner) : TBaseTransformation(owner) {}

int TCustomTransformation::DoTransform(double x, double& y) {
    if (!OnConvertToUser)
        return kTransformNoHandler;
    // The handler takes an int, so 12.9 reaches it as 12.
    const auto ecu = device::truncToRaw(x);
    if (!ecu)
        return kTransformFailed;
    OnConvertToUser(this, *ecu, y);
    return kTransformDone;
}

int TCustomTransformation::DoAntiTransform(double y, double& x) {
    if (!OnConvertToEcu)
        return kTransformNoHandler;
    // The caller's x seeds the handler's value, so it must fit 32 bits.
    const auto start = device::truncToRaw(x);
    if (!start)
        return kTransformFailed;
    int converted = *start;
    OnConvertToEcu(this, y, converted);
    x = converted;
    return kTransformDone;
}
