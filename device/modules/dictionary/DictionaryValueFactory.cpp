/*
 * Turns dictionary entries into live device values in two stages. createDictionaryValue picks a
 * builder by kind, and the builder sets shape, then common properties, then any defaults.
 * completeDictionaryValues runs once the whole list is registered: it links coefficients, ends
 * loading, checks the defaults and hands out the connection. The object name ties the stages
 * together, since the second finds each value again by the name the first gave it.
 */
#include "device/modules/dictionary/DictionaryValueFactory.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/modules/ModuleComponents.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "device/values/conversion/Transformations.h"

namespace {

using dictionary::Entry;
using dictionary::ValueKind;
// The setters of each coefficient's source and transformation, in the order A to D of the
// dictionary's coefficients.
struct CoefficientSetters {
    void (TZulSerialData::*source)(TZulSerialData*);
    void (TZulSerialData::*transformation)(TBaseTransformation*);
};
// Entry i here serves Coeffs[i] of an entry's conversion, and setConversion passes the fixed
// numbers by the same positions, so reordering the rows would attach a source to the wrong
// coefficient.
constexpr CoefficientSetters kCoefficientSetters[] = {
    {&TZulSerialData::SetExtCoeffA, &TZulSerialData::SetTransformationA},
    {&TZulSerialData::SetExtCoeffB, &TZulSerialData::SetTransformationB},
    {&TZulSerialData::SetExtCoeffC, &TZulSerialData::SetTransformationC},
    {&TZulSerialData::SetExtCoeffD, &TZulSerialData::SetTransformationD},
};

// The size is passed along because a string_view need not end in a zero byte.
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// Sets the fixed part of the conversion only. Coefficients that come from another component are
// attached later by resolveCoefficientSources, when that component can be looked up.
void setConversion(TZulSerialData& value, const dictionary::Conversion& conversion) {
    value.SetTransformation(TransformationType(conversion.type));
    const auto& c = conversion.Coeffs;
    value.setCoeffs(c[0].value, c[1].value, c[2].value, c[3].value);
    if (conversion.ConversionTable.empty())
        return;
    // Splits the points into two parallel lists in which equal positions belong together: the
    // points (0, 10) and (5, 20) become ecu {0, 5} and user {10, 20}.
    std::vector<double> ecu;
    std::vector<double> user;
    for (const dictionary::TablePoint& point : conversion.ConversionTable) {
        ecu.push_back(point.raw);
        user.push_back(point.user);
    }
    value.setConversionTable(std::move(ecu), std::move(user));
}

// What the value's cache holds, element by element.
std::vector<std::int32_t> cachedRaw(TZulSerialData& value) {
    if (auto* number = qobject_cast<TZulNumber*>(&value))
        return {number->Raw()};
    if (auto* vector = qobject_cast<TZulVector*>(&value))
        return {vector->RawValues().begin(), vector->RawValues().end()};
    if (auto* matrix = qobject_cast<TZulMatrix*>(&value))
        return {matrix->RawValues().begin(), matrix->RawValues().end()};
    // A value that is none of these types gives an empty list, so refuseUnconvertibleDefault finds
    // nothing to test and accepts it.
    return {};
}

// The way from user to raw was taken when the default entered the cache, so its outcome is read
// from `raw` itself; only the way back is computed here.
bool convertsBothWays(TZulSerialData& value, std::int32_t raw) {
    // This test comes first, because a failure code is not a reading and converting it back would
    // tell nothing.
    if (TZulSerialData::IsConversionError(raw))
        return false;
    const double user = value.ConvertToUser(raw);
    return user != TZulSerialData::kNoTableMatch && user != TZulSerialData::kNoConversion;
}

// A default that does not convert would stay in the cache as a conversion's failure code, and a
// file saved before the module was read would carry it where a value belongs.
void refuseUnconvertibleDefault(TZulSerialData& value, const Entry& entry) {
    // One bad element is enough to refuse a whole vector or matrix, and the exception names the
    // entry but not the element.
    for (const std::int32_t raw : cachedRaw(value)) {
        if (!convertsBothWays(value, raw))
            throw std::logic_error(std::string(entry.name) + ": its default cannot be converted");
    }
}

// What every kind takes after its shape and before its defaults.
void setCommonProperties(TZulSerialData& value, const Entry& entry) {
    value.SetTag(entry.Tag);
    value.SetSigned(entry.Signed);
    // Runs before the callers set their defaults, so the type, coefficients and table are already
    // known to the value by then.
    setConversion(value, entry.conversion);
    value.SetPrecision(entry.Precision);
    value.SetValueMin(entry.ValueMin);
    value.SetValueMax(entry.ValueMax);
    value.SetDisableLimits(entry.DisableLimits);
    value.SetFileSection(text(entry.FileSection));
    value.SetFileKeyName(text(entry.FileKeyName));
    value.SetReadOnly(entry.ReadOnly);
    value.SetStoreUserValue(entry.StoreUserValue);
    value.SetMeasureUnit(text(entry.MeasureUnit));
}

TZulSerialData* createNumber(const Entry& entry, QObject* owner) {
    auto* number = new TZulNumber(owner);
    number->SetDataLength(entry.DataLength);
    number->SetDataMask(entry.DataMask);
    number->SetSerialCode(entry.SerialCode);
    // A negative RowIndex means the entry has none, and the number keeps the index row it was
    // constructed with.
    if (entry.RowIndex >= 0)
        number->SetIndexRow(entry.RowIndex);
    number->SetByAddress(entry.ByAddress);
    number->SetAddress(entry.Address);
    setCommonProperties(*number, entry);
    number->SetDefaultValue(entry.DefaultValue);
    return number;
}

TZulSerialData* createVector(const Entry& entry, QObject* owner) {
    auto* vector = new TZulVector(owner);
    vector->SetDataLength(entry.DataLength);
    vector->SetDataMask(entry.DataMask);
    vector->SetArrayDimension(entry.ArrayDimension);
    vector->SetSerialCode(entry.SerialCode);
    vector->SetByAddress(entry.ByAddress);
    vector->SetAddress(entry.Address);
    vector->SetSingleElementAccess(entry.SingleElementAccess);
    setCommonProperties(*vector, entry);
    // The count is taken from the default list itself and not from ArrayDimension, so it matches
    // the number of elements handed over.
    vector->SetDefaultValue(int(entry.DefaultValues.size()), entry.DefaultValues);
    return vector;
}

TZulSerialData* createMatrix(const Entry& entry, QObject* owner) {
    auto* matrix = new TZulMatrix(owner);
    matrix->SetDataLength(entry.DataLength);
    matrix->SetDataMask(entry.DataMask);
    matrix->SetColCount(entry.ColCount);
    matrix->SetRowCount(entry.RowCount);
    matrix->SetType(TMatrixType(entry.Type));
    matrix->SetSerialCode(entry.SerialCode);
    matrix->SetByAddress(entry.ByAddress);
    matrix->SetAddress(entry.Address);
    matrix->SetSingleElementAccess(entry.SingleElementAccess);
    matrix->SetLoadVerticalVectorWithSingleCommand(entry.LoadVerticalVectorWithSingleCommand);
    setCommonProperties(*matrix, entry);
    // The defaults arrive as one list, so the row and column counts go with it; they are the same
    // ones that shaped the matrix above.
    matrix->SetDefaultValue(entry.RowCount, entry.ColCount, entry.DefaultValues);
    return matrix;
}

// Unlike the other kinds, a packet field takes its serial code in the constructor and gets an
// offset, a time interval and an active flag, but no default.
TZulSerialData* createPacketField(const Entry& entry, QObject* owner) {
    auto* field = new TZulPacketData(owner, entry.SerialCode);
    field->SetDataLength(entry.DataLength);
    field->SetDataMask(entry.DataMask);
    field->SetOffset(entry.Offset);
    setCommonProperties(*field, entry);
    field->SetTimeInterval(entry.TimeInterval);
    field->SetActive(entry.Active);
    return field;
}

}  // namespace

TZulSerialData* createDictionaryValue(const Entry& entry, QObject* owner) {
    TZulSerialData* value = nullptr;
    // A kind added to ValueKind needs its own case here, because the name is set through the
    // pointer right after the switch.
    switch (entry.kind) {
        case ValueKind::TZulNumber:
            value = createNumber(entry, owner);
            break;
        case ValueKind::TZulVector:
            value = createVector(entry, owner);
            break;
        case ValueKind::TZulMatrix:
            value = createMatrix(entry, owner);
            break;
        case ValueKind::TZulPacketData:
            value = createPacketField(entry, owner);
            break;
    }
    // This name is the key under which the module registers the value and completeDictionaryValues
    // looks it up, so it has to be unique within the module.
    value->setObjectName(text(entry.name));
    return value;
}

void resolveCoefficientSources(TZulSerialData& value, const Entry& entry,
                               const ComponentLookup& lookup) {
    for (std::size_t i = 0; i < std::size(kCoefficientSetters); ++i) {
        const dictionary::Coefficient& coefficient = entry.conversion.Coeffs[i];
        const CoefficientSetters& set = kCoefficientSetters[i];
        // An empty name leaves the coefficient with its fixed number. The source goes in before
        // the transformation, since setting the latter makes the value read itself. A component of
        // another type casts to null.
        if (!coefficient.ExtCoeff.empty())
            (value.*set.source)(qobject_cast<TZulSerialData*>(lookup(coefficient.ExtCoeff)));
        if (!coefficient.CoeffTransformation.empty())
            (value.*set.transformation)(
                qobject_cast<TBaseTransformation*>(lookup(coefficient.CoeffTransformation)));
    }
}

void completeDictionaryValues(std::span<const Entry> entries, const ModuleComponents& components,
                              TZulConnection* connection) {
    const ComponentLookup lookup = [&](std::string_view name) {
        return components.find(text(name));
    };
    const auto valueOf = [&](const Entry& entry) { return components.value(text(entry.name)); };
    // Names of the values that feed a coefficient somewhere in the list. The set drops repeats: if
    // X and Y both draw on K, it holds K once, K ends its loading in the first pass below, and X
    // and Y in the second.
    std::set<std::string_view> sources;
    for (const Entry& entry : entries) {
        resolveCoefficientSources(*valueOf(entry), entry, lookup);
        for (const dictionary::Coefficient& coefficient : entry.conversion.Coeffs) {
            if (!coefficient.ExtCoeff.empty())
                sources.insert(coefficient.ExtCoeff);
        }
    }
    const auto isSource = [&](const Entry& entry) { return sources.contains(entry.name); };
    // Within this pass list order decides, so a source that itself draws on another source relies
    // on that one standing earlier in the list.
    for (const Entry& entry : entries) {
        if (isSource(entry))
            valueOf(entry)->loaded();
    }
    for (const Entry& entry : entries) {
        if (!isSource(entry))
            valueOf(entry)->loaded();
    }
    // Converting back needs the coefficients, so the check waits until both passes are over. It
    // precedes the connecting loop, so an exception leaves none of these values connected by this
    // call.
    for (const Entry& entry : entries)
        refuseUnconvertibleDefault(*valueOf(entry), entry);
    for (const Entry& entry : entries) {
        if (entry.connected)
            valueOf(entry)->SetConnection(connection);
    }
}
