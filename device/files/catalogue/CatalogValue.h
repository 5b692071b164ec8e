#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// One raw catalogue value, "firmware [# hidden] [<@:reference:@>]", taken apart. Values are
// outside data: nothing here throws, and a number that does not read is "none".
struct CatalogValue {
    // The value trimmed on both sides.
    QString value;
    // On the OBD road the value before its first "+", trailing blanks removed; elsewhere the
    // value.
    QString cut;
    // The part that names the image: up to the first blank. The OBD road first cuts the value
    // before its first "+".
    QString firmware;
    // After the first "#", up to the reference; empty without "#".
    QString hidden;
    bool hasHash = false;
    // The character after "#" as a decimal digit; none without "#" or without a digit there.
    std::optional<int> cylinders;
    // Between "<@:" and the next ":@>"; empty without both.
    QString reference;
    // The two digits after the first "-" of the road's text; 0 without "-", none when they are
    // not two digits.
    std::optional<int> dashNumber;
};

enum class CatalogValueRoad { Plain, Obd };

CatalogValue parseCatalogValue(const QString& raw, CatalogValueRoad road);

// The two characters after the first "-" of `text` as a decimal number: 0 without "-", none
// when they are not two digits.
std::optional<int> catalogDashNumber(QStringView text);

// Trailing characters up to the blank removed, as the catalogue's captions and keys are cut.
QString catalogTrimRight(QStringView text);
