#pragma once

// One row of the parameter dictionary: everything needed to build a device value of a data
// module, and to shape the simulated module's memory and status packet after it. Plain C++ with
// no Qt, so that the protocol library can include it as well as the program.
//
// Members named like a device value's property hold that property's value; a member left out of
// a row keeps the property's own default.

#include <array>
#include <span>
#include <string_view>

namespace dictionary {

// The class of the device value; the ordinals are the values' kind codes.
enum class ValueKind { TZulNumber, TZulVector, TZulMatrix, TZulPacketData };

// A matrix's shape; same ordinals as the matrix's own type.
enum class MatrixType { mtSingle, mtVector, mtMatrix };

// How raw values become user values; same ordinals as the device values' transformation type.
enum class Transformation { ttNone, ttFormula, ttTabled };

// The data modules' handlers that an entry's events call.
enum class Handler {
    none,
    GiriAttualiGetData,
    TPSRealGetData,
    TrimmerRealGetData,
    FlagsGetData,
    StatoSwitchGetData,
    NUMERO_CILINDRIGetData,
    ModificaAnticipoConTempoGetData,
    StatoEmuGetData,
    // Marks the configuration modified on every accepted write.
    RiferimentoTrimmerSetData,
    TIPO_VARIATORESetData,
};

// One coefficient of a formula: a constant, or the user value of another entry of the same
// module, optionally passed through one of the module's transformations.
struct Coefficient {
    constexpr Coefficient(double constant = 0) : value(constant) {}

    double value;
    std::string_view ExtCoeff{};
    std::string_view CoeffTransformation{};
};

constexpr Coefficient valueOf(std::string_view entry, std::string_view through = {}) {
    Coefficient coefficient;
    coefficient.ExtCoeff = entry;
    coefficient.CoeffTransformation = through;
    return coefficient;
}

struct TablePoint {
    int raw;
    double user;
};

struct Conversion {
    Transformation type = Transformation::ttNone;
    // user = (A·raw + B) / (C·raw + D)
    std::array<Coefficient, 4> Coeffs{1, 0, 0, 1};
    // Searched in order, so a user value listed twice writes the first raw value.
    std::span<const TablePoint> ConversionTable{};
};

constexpr Conversion formula(Coefficient a, Coefficient b, Coefficient c, Coefficient d) {
    return {.type = Transformation::ttFormula, .Coeffs = {a, b, c, d}};
}

constexpr Conversion tabled(std::span<const TablePoint> table) {
    return {.type = Transformation::ttTabled, .ConversionTable = table};
}

// heldBy of an entry whose Tag names the family that holds it.
inline constexpr int kHeldByTag = -1;

struct Entry {
    std::string_view name;
    ValueKind kind = ValueKind::TZulNumber;
    int Tag = 0;
    // False for local values that never reach a module: they get no connection.
    bool connected = true;

    int SerialCode = 0;
    bool ByAddress = false;
    int Address = 0;
    // A number standing for one element of the vector under SerialCode.
    int RowIndex = -1;
    // Packet fields: byte offset in the status packet.
    int Offset = 0;

    int DataLength = 1;
    // Never shifted: a field of mask 0xC0 reads 0 to 192 unless its conversion divides.
    int DataMask = 0xFF;
    bool Signed = false;
    int ArrayDimension = 1;
    int RowCount = 1;
    int ColCount = 1;
    MatrixType Type = MatrixType::mtSingle;

    Conversion conversion{};
    double Precision = 0;
    // 0..0 clamps nothing, as DisableLimits does.
    double ValueMin = 0;
    double ValueMax = 0;
    bool DisableLimits = false;

    std::string_view FileSection{};
    std::string_view FileKeyName{};
    bool ReadOnly = false;
    // False: the file holds the raw integer instead of the user value.
    bool StoreUserValue = true;
    bool SingleElementAccess = false;
    bool LoadVerticalVectorWithSingleCommand = false;
    std::string_view MeasureUnit{};

    bool Active = false;
    int TimeInterval = 1000;

    Handler OnGetData = Handler::none;
    Handler OnSetData = Handler::none;

    // Numbers only.
    double DefaultValue = 0;
    // Vectors and matrices, element by element in row-major order; missing elements are 0.
    std::span<const double> DefaultValues{};

    // The parameter family whose module type holds the cell when its Tag names none.
    int heldBy = kHeldByTag;
};

constexpr int elementCount(const Entry& entry) {
    switch (entry.kind) {
        case ValueKind::TZulVector:
            return entry.ArrayDimension;
        case ValueKind::TZulMatrix:
            return entry.RowCount * entry.ColCount;
        default:
            return 1;
    }
}

}  // namespace dictionary
