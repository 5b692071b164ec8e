#pragma once

// Units of displayed values; the ordinals are those stored with the controls.
enum TEnumMeasureUnit {
    muNone,
    muCelsius,
    muFahrenheit,
    muKelvin,
    muPsi,
    muBar,
    muMilliBar,
    muMilliPsi,
    muSecond,
    muMillisecond,
    muMicrosecond,
    muMinutes,
    muHours,
    muDays,
    muVolt,
    muMillivolt,
    muAmpere,
    muMilliAmpere,
    muPercentage,
    muHertz,
    muRpm,
    muRpSecond,
    muKmS,
    muMphH,
    muMS,
    muMgStr,
    muKgH,
    muNewtonMeter,
    muMilliPsiOnV,
    muMilliBarOnV,
    muCount
};

// Converts `value` from one unit to another and rounds it to the decimal digit that
// `precision` names: the truncated decimal logarithm of the precision, so 0.1 rounds to units,
// 0.01 to tenths and 10 to tens. Exact halves go to the even neighbour. The same unit on both
// sides, or muNone on either, returns the value untouched; a pair without a conversion keeps
// the value but still rounds it. Precision 0 (or a negative, NaN or extreme one) only converts.
double ConvertMeasureUnit(TEnumMeasureUnit from, TEnumMeasureUnit to, double value,
                          double precision);
