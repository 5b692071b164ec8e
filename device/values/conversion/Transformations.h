#pragma once

#include <QObject>

#include "device/values/conversion/ConversionEvents.h"

// Turns a value into another one; a device value passes each external coefficient through one.
class TBaseTransformation : public QObject {
    Q_OBJECT

public:
    // Results of Transform and AntiTransform.
    static constexpr int kTransformDone = 0;
    // Zero denominator, or an input without a result (a custom transformation's x beyond 32 bits).
    static constexpr int kTransformFailed = 1;
    static constexpr int kTransformNoHandler = 2;

    explicit TBaseTransformation(QObject* owner = nullptr);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

    // A disabled transformation copies its input and reports success.
    int Transform(double x, double& y);
    // The inverse; x arrives holding its current value, which some kinds start from.
    int AntiTransform(double y, double& x);

protected:
    virtual int DoTransform(double x, double& y) = 0;
    virtual int DoAntiTransform(double y, double& x) = 0;

private:
    bool FEnabled = true;
};

// y = (A·x + B) / (C·x + D).
class TLinearTransformation : public TBaseTransformation {
    Q_OBJECT

public:
    explicit TLinearTransformation(QObject* owner = nullptr);

    void setCoeffs(double a, double b, double c, double d);

    double CoeffA = 1;
    double CoeffB = 0;
    double CoeffC = 0;
    double CoeffD = 1;

protected:
    int DoTransform(double x, double& y) override;
    int DoAntiTransform(double y, double& x) override;
};

// Converts through handlers; both work on integral device-side values.
class TCustomTransformation : public TBaseTransformation {
    Q_OBJECT

public:
    explicit TCustomTransformation(QObject* owner = nullptr);

    // AntiTransform: user value in, device-side value out.
    TConversionToEcuEvent OnConvertToEcu;
    // Transform: device-side value in, user value out.
    TConversionToUserEvent OnConvertToUser;

protected:
    int DoTransform(double x, double& y) override;
    int DoAntiTransform(double y, double& x) override;
};
