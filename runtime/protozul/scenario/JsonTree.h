#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace protozul {

struct JsonMember;

// A JSON document as written: object members keep their order and their duplicates, and every
// value knows where in the text it was read, so that an error can point at it.
struct JsonValue {
    enum class Kind { Null, Boolean, Integer, Real, String, Array, Object };

    Kind kind = Kind::Null;
    std::size_t offset = 0;  // where the value begins in the text
    bool boolean = false;
    std::int64_t integer = 0;  // numbers beyond 64-bit integers are Real
    std::string text;
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

struct JsonError {
    std::size_t offset = 0;
    std::string reason;
};

// Parses a whole document; nesting deeper than a scenario ever needs is an error.
std::variant<JsonValue, JsonError> parseJson(std::string_view text);

}  // namespace protozul
