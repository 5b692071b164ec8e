/*
 * Turns scenario text into a Profile, or into the offset and reason of the first problem met. The
 * text becomes a JSON tree, then profile picks a base, either a dictionary module or the built-in
 * one, and lays the scenario's members over it. Small converters check kind and range before
 * narrowing a value, and carry a path such as "parameters"."5"."width" for the message. They
 * report trouble by throwing Failure, which parseScenario catches, so no half-built profile
 * reaches the caller. Rules that span several members are checked after the members have been
 * visited, because these may come in any order.
 */
#include "runtime/protozul/scenario/Scenario.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>

#include "device/modules/dictionary/DeviceTypes.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "runtime/protozul/parameters/HeldEntries.h"
#include "runtime/protozul/scenario/JsonTree.h"

namespace protozul {

namespace {

constexpr std::int64_t kMaxCells = 255;  // element counts of a command word reach 255
constexpr std::int64_t kMaxImageSize = 65536;
constexpr std::int64_t kMaxPacketSize = 4096;
// Ports count from 0, so the highest module port is one less than this, 254.
constexpr std::int64_t kMaxPorts = 255;
constexpr std::int64_t kLastBaudIndex = 9;
constexpr std::int64_t kLastCode = 65535;

// Thrown by fail and turned into a ScenarioError in parseScenario, so it does not leave this file.
struct Failure {
    std::size_t offset;
    std::string reason;
};

// The offset comes from the value passed as `at`, so callers choose the value that the error
// should point to.
[[noreturn]] void fail(const JsonValue& at, const std::string& where, const std::string& what) {
    throw Failure{at.offset, where + ": " + what};
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// An empty `where` stands for the document root, whose members appear in messages without a
// prefix.
std::string member(const std::string& where, const std::string& name) {
    return where.empty() ? quoted(name) : where + "." + quoted(name);
}

// Hands back the same value, so that a check and a field access fit in one expression, as in
// boolean.
const JsonValue& expect(const JsonValue& v, JsonValue::Kind kind, const std::string& where,
                        const char* what) {
    if (v.kind != kind)
        fail(v, where, std::string("expected ") + what);
    return v;
}

// Both bounds are included. A number written with a fraction, such as 3.0, is read as Real and
// refused even though its value is whole.
std::int64_t integer(const JsonValue& v, const std::string& where, std::int64_t min,
                     std::int64_t max) {
    if (v.kind != JsonValue::Kind::Integer || v.integer < min || v.integer > max) {
        fail(v, where,
             "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    return v.integer;
}

// The cast cannot lose anything, because integer has already limited the value to 0 through 255.
std::uint8_t byte(const JsonValue& v, const std::string& where) {
    return std::uint8_t(integer(v, where, 0, 255));
}

bool boolean(const JsonValue& v, const std::string& where) {
    return expect(v, JsonValue::Kind::Boolean, where, "true or false").boolean;
}

// Visits the members of an object in file order, refusing names not in `known` and names
// given twice.
void members(const JsonValue& object, const std::string& where,
             std::initializer_list<const char*> known,
             const std::function<void(const std::string&, const JsonValue&)>& visit) {
    // The root arrives with an empty path and is called "scenario" in messages.
    expect(object, JsonValue::Kind::Object, where.empty() ? "scenario" : where, "an object");
    std::set<std::string> seen;
    for (const JsonMember& m : object.members) {
        if (std::ranges::find(known, m.name) == known.end())
            fail(m.value, where.empty() ? "scenario" : where, "unknown member " + quoted(m.name));
        // The tree keeps duplicates as written; without this check a later member would silently
        // replace an earlier one.
        if (!seen.insert(m.name).second)
            fail(m.value, member(where, m.name), "given twice");
        visit(m.name, m.value);
    }
}

// The members of an object whose names are numbers, as the numbers; none may repeat.
void numberedMembers(const JsonValue& object, const std::string& where, std::int64_t last,
                     const std::function<void(std::int64_t, const JsonValue&)>& visit) {
    expect(object, JsonValue::Kind::Object, where, "an object");
    std::set<std::int64_t> seen;
    for (const JsonMember& m : object.members) {
        // The name must be a number from end to end: "5a" stops before the end, and an empty name
        // gives an error code. A name too large for 64 bits fails through the error code too.
        std::int64_t number = -1;
        const char* end = m.name.data() + m.name.size();
        const auto [ptr, ec] = std::from_chars(m.name.data(), end, number);
        // The minus sign needs its own test because "-0" would otherwise parse as 0 and pass.
        if (m.name.starts_with('-') || ec != std::errc() || ptr != end || number > last) {
            fail(m.value, where,
                 "member " + quoted(m.name) + " is not a number from 0 to " + std::to_string(last));
        }
        // The numbers are compared, not their spelling, so "7" and "07" count as the same member.
        if (!seen.insert(number).second)
            fail(m.value, member(where, m.name), "given twice");
        visit(number, m.value);
    }
}

std::vector<std::int32_t> cellValues(const JsonValue& array, const std::string& where, int width) {
    expect(array, JsonValue::Kind::Array, where, "an array of numbers");
    // This bound suits the largest grid, 255 x 255 = 65025 cells; parameter applies the tighter
    // limit of 255 to linear ones.
    if (std::int64_t(array.items.size()) > kMaxCells * kMaxCells)
        fail(array, where, "too many cells");
    // One-byte cells take -128 to 255 and two-byte cells -32768 to 65535, covering both the signed
    // and the unsigned reading.
    const std::int64_t span = width == 2 ? 0x10000 : 0x100;
    std::vector<std::int32_t> cells;
    for (std::size_t i = 0; i < array.items.size(); ++i) {
        // Negative values are accepted as the two's complement a signed parameter holds.
        cells.push_back(std::int32_t(
            integer(array.items[i], where + "[" + std::to_string(i) + "]", -span / 2, span - 1)));
    }
    return cells;
}

std::vector<std::uint8_t> byteValues(const JsonValue& array, const std::string& where,
                                     std::int64_t maxSize) {
    expect(array, JsonValue::Kind::Array, where, "an array of bytes");
    // The size is checked before any item is converted, so an overlong array is reported as such
    // and not by a bad byte within it.
    if (std::int64_t(array.items.size()) > maxSize)
        fail(array, where, "more than " + std::to_string(maxSize) + " bytes");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < array.items.size(); ++i)
        bytes.push_back(byte(array.items[i], where + "[" + std::to_string(i) + "]"));
    return bytes;
}

// Collects the members first and builds the parameter afterwards. The cells are only remembered
// during the visit, since their allowed range depends on the width, which may follow them in the
// file: 300 is valid in {"cells": [300], "width": 2} but not with width 1.
Parameter parameter(const JsonValue& object, const std::string& where) {
    int width = 1;
    bool defined = true;
    std::optional<std::int64_t> size, rows, columns;
    const JsonValue* cells = nullptr;
    members(object, where, {"width", "cells", "size", "rows", "columns", "defined"},
            [&](const std::string& name, const JsonValue& v) {
                const std::string at = member(where, name);
                if (name == "width")
                    width = int(integer(v, at, 1, 2));
                else if (name == "defined")
                    defined = boolean(v, at);
                else if (name == "size")
                    size = integer(v, at, 1, kMaxCells);
                else if (name == "rows")
                    rows = integer(v, at, 2, kMaxCells);
                else if (name == "columns")
                    columns = integer(v, at, 2, kMaxCells);
                else
                    cells = &v;
            });
    std::vector<std::int32_t> values;
    if (cells)
        values = cellValues(*cells, member(where, "cells"), width);

    Parameter p;
    // Either member alone marks the parameter as a grid, and then the other is required. Both
    // start at 2, so a single row or column has to be described as a linear parameter.
    if (rows || columns) {
        if (!rows || !columns)
            fail(object, where, "a grid needs both \"rows\" and \"columns\"");
        if (size)
            fail(object, where, "a grid takes \"rows\" and \"columns\", not \"size\"");
        // A grid without cells, or with an empty array, passes on no values; otherwise the count
        // must match exactly, so 2 rows of 3 columns need 6.
        if (!values.empty() && std::int64_t(values.size()) != *rows * *columns)
            fail(*cells, member(where, "cells"), "expected rows x columns values");
        p = Parameter::grid(width, int(*rows), int(*columns), std::move(values));
    } else {
        if (std::int64_t(values.size()) > kMaxCells)
            fail(*cells, member(where, "cells"),
                 "more than " + std::to_string(kMaxCells) + " cells");
        // With both members given, the size must confirm the number of cells; it neither pads nor
        // cuts them.
        if (size && cells && std::int64_t(values.size()) != *size)
            fail(*cells, member(where, "cells"), "expected \"size\" values");
        // An empty array is refused so that a linear parameter has at least one cell, which
        // ParameterStore::writeSingle relies on.
        if (cells && values.empty())
            fail(*cells, member(where, "cells"), "expected at least one value");
        // Without cells the parameter starts as zeros, as many as its size says, or a single one
        // when no size is given.
        if (!cells)
            values.assign(std::size_t(size.value_or(1)), 0);
        p = Parameter::linear(width, std::move(values));
    }
    // A parameter marked false keeps its cells, but ParameterStore answers for it as if it were
    // absent.
    p.defined = defined;
    return p;
}

// The bytes wait until the visit is over, because a size given after them still limits how many
// are allowed.
ByteImage image(const JsonValue& object, const std::string& where) {
    ByteImage result;
    std::optional<std::int64_t> size;
    const JsonValue* bytes = nullptr;
    members(object, where, {"codes", "size", "bytes"},
            [&](const std::string& name, const JsonValue& v) {
                const std::string at = member(where, name);
                if (name == "codes")
                    result.codes = byteValues(v, at, 256);
                else if (name == "size")
                    size = integer(v, at, 1, kMaxImageSize);
                else
                    bytes = &v;
            });
    // An image is found by its code bytes, so one without any could not be reached.
    if (result.codes.empty())
        fail(object, where, "expected \"codes\" with at least one code byte");
    if (bytes)
        result.bytes = byteValues(*bytes, member(where, "bytes"), size.value_or(kMaxImageSize));
    // The rest is filled with zeros: size 256 with 3 bytes given leaves 253 zeros behind them.
    // More bytes than the size have already been refused.
    if (size)
        result.bytes.resize(std::size_t(*size));
    // Catches an empty byte array without a size as well as the absence of both members.
    if (result.bytes.empty())
        fail(object, where, "expected \"size\" or \"bytes\"");
    return result;
}

// Members that are left out keep the defaults of Identity, and not the values of the built-in
// module.
Identity identity(const JsonValue& object) {
    Identity id;
    members(object, "\"identity\"", {"customer", "type", "subType", "firmware", "bootLoader"},
            [&](const std::string& name, const JsonValue& v) {
                const std::uint8_t b = byte(v, member("\"identity\"", name));
                if (name == "customer")
                    id.customer = b;
                else if (name == "type")
                    id.type = b;
                else if (name == "subType")
                    id.subType = b;
                else if (name == "firmware")
                    id.firmware = b;
                else
                    id.bootLoader = b;
            });
    return id;
}

// The dictionary module's identity; its type must be one the device-type table lists.
Identity moduleIdentity(const JsonValue& object) {
    Identity id;
    // Serves twice: it shows whether the type was given, and it lets the unknown-type error point
    // at its value.
    const JsonValue* typeAt = nullptr;
    members(object, "\"module\"", {"type", "subType", "firmware", "customer", "bootLoader"},
            [&](const std::string& name, const JsonValue& v) {
                const std::uint8_t b = byte(v, member("\"module\"", name));
                if (name == "type") {
                    id.type = b;
                    typeAt = &v;
                } else if (name == "subType") {
                    id.subType = b;
                } else if (name == "firmware") {
                    id.firmware = b;
                } else if (name == "customer") {
                    id.customer = b;
                } else {
                    id.bootLoader = b;
                }
            });
    if (!typeAt)
        fail(object, "\"module\"", "expected \"type\"");
    // deviceType gives an answer for unlisted types too, so the type in its answer is compared
    // with the one asked for.
    if (dictionary::deviceType(id.type).type != id.type)
        fail(*typeAt, "\"module\".\"type\"", "unknown type " + std::to_string(id.type));
    return id;
}

// An entry's raw values: a number, an array of numbers, or for byte entries a text whose
// characters are the values.
std::vector<std::int32_t> entryValues(const JsonValue& v, const std::string& where) {
    // The range covers signed and unsigned 16-bit values together; whether a value fits the
    // entry's cells and mask is left to setEntryValues.
    constexpr std::int64_t kLowest = -32768;
    constexpr std::int64_t kHighest = 65535;
    std::vector<std::int32_t> raw;
    if (v.kind == JsonValue::Kind::String) {
        for (char c : v.text) {
            // Bytes above 126 are refused whether char is signed or not: they are either negative,
            // and so below the space, or above the tilde.
            if (c < ' ' || c > '~')
                fail(v, where, "a text value takes printable ASCII characters only");
            // The text "AB" becomes the values 65 and 66; no terminator is added.
            raw.push_back(c);
        }
        return raw;
    }
    // A lone number becomes a list of one value, so the caller handles numbers and arrays alike.
    if (v.kind != JsonValue::Kind::Array)
        return {std::int32_t(integer(v, where, kLowest, kHighest))};
    if (std::int64_t(v.items.size()) > kMaxCells * kMaxCells)
        fail(v, where, "too many values");
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        raw.push_back(std::int32_t(
            integer(v.items[i], where + "[" + std::to_string(i) + "]", kLowest, kHighest)));
    }
    return raw;
}

// Applies the values in file order, so when two entries share bits or bytes, the later one decides
// them.
void setValues(Profile& p, const JsonValue& object) {
    expect(object, JsonValue::Kind::Object, "\"values\"", "an object");
    std::set<std::string> seen;
    for (const JsonMember& m : object.members) {
        const std::string at = member("\"values\"", m.name);
        if (!seen.insert(m.name).second)
            fail(m.value, at, "given twice");
        // Null for a name that the module does not hold. The text check then passes it by, and
        // setEntryValues below supplies the reason for the refusal.
        const dictionary::Entry* entry = heldEntry(p.identity.type, p.identity.subType, m.name);
        if (m.value.kind == JsonValue::Kind::String && entry && entry->DataLength != 1)
            fail(m.value, at, "a text fits only an entry of byte cells");
        const std::vector<std::int32_t> raw = entryValues(m.value, at);
        // Values set before a refusal are not undone here; the exception discards the profile they
        // were written to.
        if (std::optional<std::string> refused = setEntryValues(p, m.name, raw))
            fail(m.value, at, *refused);
    }
}

// The members of the low-level form, which describe the module cell by cell instead of
// through the dictionary.
bool isLowLevel(const std::string& name) {
    return name == "identity" || name == "parameters" || name == "images" || name == "packets";
}

Profile profile(const JsonValue& root) {
    expect(root, JsonValue::Kind::Object, "scenario", "an object");
    const JsonValue* moduleAt = nullptr;
    // A separate first pass finds the module before anything else is read, because the base
    // profile must exist before other members can change it, wherever "module" stands in the file.
    // A second "module" is passed over here and refused by the visit below.
    for (const JsonMember& m : root.members) {
        if (m.name == "module" && !moduleAt)
            moduleAt = &m.value;
    }
    // Whatever the scenario does not mention keeps the value that this base gives it.
    Profile p = moduleAt ? dictionaryProfile(moduleIdentity(*moduleAt)) : builtInProfile();
    const JsonValue* portsAt = nullptr;
    const JsonValue* modulePortAt = nullptr;
    const JsonValue* valuesAt = nullptr;
    members(
        root, "",
        {"identity", "ports", "modulePort", "bauds", "protocolVersion", "wireless", "parameters",
         "images", "packets", "module", "values", "statusPackets", "learningFails"},
        [&](const std::string& name, const JsonValue& v) {
            const std::string at = quoted(name);
            // The two forms exclude each other: a dictionary module already brings its identity
            // and cells, which these members would replace.
            if (moduleAt && isLowLevel(name))
                fail(v, at, "describes the module cell by cell, which \"module\" does");
            if (name == "module") {
                return;
            } else if (name == "values") {
                if (!moduleAt)
                    fail(v, at, "needs the dictionary module that \"module\" chooses");
                // Only remembered here; the values are applied after the visit.
                valuesAt = &v;
            } else if (name == "statusPackets") {
                if (!moduleAt)
                    fail(v, at, "needs the dictionary module that \"module\" chooses");
                // An empty array adds no packet, the same as leaving the member out.
                expect(v, JsonValue::Kind::Array, at, "an array of packets");
                for (std::size_t i = 0; i < v.items.size(); ++i) {
                    p.statusScript.push_back(
                        byteValues(v.items[i], at + "[" + std::to_string(i) + "]", kMaxPacketSize));
                }
            } else if (name == "identity") {
                // Replaces the identity as a whole, so naming just the customer resets the other
                // members to their defaults.
                p.identity = identity(v);
            } else if (name == "ports") {
                p.portCount = int(integer(v, at, 1, kMaxPorts));
                portsAt = &v;
            } else if (name == "modulePort") {
                // Checked against the general limit only, since the number of ports may still
                // follow; the comparison of the two comes after the visit.
                p.modulePort = int(integer(v, at, 0, kMaxPorts - 1));
                modulePortAt = &v;
            } else if (name == "bauds") {
                expect(v, JsonValue::Kind::Array, at, "an array of baud indexes");
                // The list replaces the base's baud indexes instead of adding to them, and an
                // index given twice counts once.
                p.bauds.clear();
                for (std::size_t i = 0; i < v.items.size(); ++i) {
                    p.bauds.insert(int(integer(v.items[i], at + "[" + std::to_string(i) + "]", 0,
                                               kLastBaudIndex)));
                }
            } else if (name == "protocolVersion") {
                p.protocolVersion = int(integer(v, at, 1, 2));
            } else if (name == "wireless") {
                p.wireless = boolean(v, at);
            } else if (name == "learningFails") {
                p.learningFails = boolean(v, at);
            } else if (name == "parameters") {
                // Giving this member drops the built-in parameters, even when its object is empty.
                p.parameters.clear();
                numberedMembers(v, at, kLastCode, [&](std::int64_t code, const JsonValue& o) {
                    p.parameters[int(code)] = parameter(o, member(at, std::to_string(code)));
                });
            } else if (name == "images") {
                expect(v, JsonValue::Kind::Array, at, "an array of images");
                p.images.clear();
                // Shared by all images of the scenario, so a code repeated within one image is
                // refused just like one used by two. A code byte must lead to a single image for
                // the lookup to be unambiguous.
                std::set<std::uint8_t> codes;
                for (std::size_t i = 0; i < v.items.size(); ++i) {
                    const std::string where = at + "[" + std::to_string(i) + "]";
                    ByteImage img = image(v.items[i], where);
                    for (std::uint8_t code : img.codes) {
                        if (!codes.insert(code).second) {
                            fail(v.items[i], where,
                                 "code " + std::to_string(code) + " already reaches an image");
                        }
                    }
                    p.images.push_back(std::move(img));
                }
            } else {
                // Packets are keyed by a one-byte code, hence the last number 255, and they
                // replace the base's packets.
                p.packets.clear();
                numberedMembers(v, at, 255, [&](std::int64_t code, const JsonValue& bytes) {
                    p.packets[std::uint8_t(code)] =
                        byteValues(bytes, member(at, std::to_string(code)), kMaxPacketSize);
                });
            }
        });
    // Also compares values that come from the base: lowering "ports" alone can leave the base's
    // module port out of range. The error then points at "ports", or at the root when neither
    // member was given.
    if (p.modulePort >= p.portCount) {
        const JsonValue& at = modulePortAt ? *modulePortAt : portsAt ? *portsAt : root;
        fail(at, "\"modulePort\"", "the module's port must be below \"ports\"");
    }
    // Runs after the rest of the scenario has been checked, so a bad entry value is reported only
    // when no other member failed.
    if (valuesAt)
        setValues(p, *valuesAt);
    // A dictionary module's status packet moves, unless the scenario scripts its packets.
    p.movingStatus = moduleAt && p.statusScript.empty();
    return p;
}

}  // namespace

// Text that is not valid JSON and JSON that is not a valid scenario come back in the same form,
// with an offset into the given text. The first failure ends the work, so one call reports one
// error. Exceptions other than Failure pass through to the caller.
std::variant<Profile, ScenarioError> parseScenario(std::string_view text) {
    std::variant<JsonValue, JsonError> json = parseJson(text);
    if (const JsonError* error = std::get_if<JsonError>(&json))
        return ScenarioError{error->offset, error->reason};
    try {
        return profile(std::get<JsonValue>(json));
    } catch (const Failure& failure) {
        return ScenarioError{failure.offset, failure.reason};
    }
}

}  // namespace protozul
