#include "runtime/protozul/scenario/JsonTree.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <limits>

namespace protozul {

namespace {

// Far more than any scenario needs, and shallow enough that a hostile file cannot exhaust the
// stack, neither in the parser's recursion nor when the tree is taken apart.
constexpr std::size_t kMaxDepth = 32;

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    explicit TreeBuilder(std::string_view text) : text_(text) {}

    bool Null() { return add(JsonValue::Kind::Null); }
    bool Bool(bool b) {
        JsonValue& v = value(JsonValue::Kind::Boolean);
        v.boolean = b;
        return true;
    }
    bool Int(int i) { return integer(i); }
    bool Uint(unsigned u) { return integer(u); }
    bool Int64(std::int64_t i) { return integer(i); }
    bool Uint64(std::uint64_t u) {
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return add(JsonValue::Kind::Real);
        return integer(std::int64_t(u));
    }
    bool Double(double) { return add(JsonValue::Kind::Real); }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        value(JsonValue::Kind::String).text.assign(s, length);
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        key_.assign(s, length);
        read_ = tokenEnd(skipSeparators(read_));
        return true;
    }
    bool StartObject() { return open(JsonValue::Kind::Object); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonValue::Kind::Array); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    JsonValue takeRoot() { return std::move(root_); }
    bool tooDeep() const { return tooDeep_; }

private:
    bool add(JsonValue::Kind kind) {
        value(kind);
        return true;
    }

    bool integer(std::int64_t i) {
        value(JsonValue::Kind::Integer).integer = i;
        return true;
    }

    // A new value in the innermost open container, or the root.
    JsonValue& value(JsonValue::Kind kind) {
        JsonValue* v = &root_;
        if (!open_.empty()) {
            JsonValue& parent = *open_.back();
            if (parent.kind == JsonValue::Kind::Object) {
                parent.members.push_back({std::move(key_), JsonValue{}});
                key_.clear();
                v = &parent.members.back().value;
            } else {
                v = &parent.items.emplace_back();
            }
        }
        v->kind = kind;
        v->offset = skipSeparators(read_);
        const bool container = kind == JsonValue::Kind::Object || kind == JsonValue::Kind::Array;
        read_ = container ? v->offset + 1 : tokenEnd(v->offset);
        return *v;
    }

    bool open(JsonValue::Kind kind) {
        if (open_.size() >= kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        // Only the innermost container grows, so pointers to the outer ones stay valid.
        open_.push_back(&value(kind));
        return true;
    }

    bool close() {
        open_.pop_back();
        read_ = skipSeparators(read_) + 1;
        return true;
    }

    // The parser works on a copy of its stream and reports a token before it tells where the
    // token ended, so the offsets come from following the text here: the parser has already
    // accepted every token this walks over.
    std::size_t skipSeparators(std::size_t at) const {
        while (at < text_.size() &&
               std::string_view(" \t\n\r,:").find(text_[at]) != std::string_view::npos)
            ++at;
        return at;
    }

    std::size_t tokenEnd(std::size_t at) const {
        if (at < text_.size() && text_[at] == '"') {
            for (++at; at < text_.size(); ++at) {
                if (text_[at] == '\\')
                    ++at;
                else if (text_[at] == '"')
                    return at + 1;
            }
            return text_.size();
        }
        while (at < text_.size() &&
               std::string_view(" \t\n\r,:]}").find(text_[at]) == std::string_view::npos)
            ++at;
        return at;
    }

    std::string_view text_;
    std::size_t read_ = 0;  // where the last token reported ended
    JsonValue root_;
    std::vector<JsonValue*> open_;
    std::string key_;
    bool tooDeep_ = false;
};

}  // namespace

std::variant<JsonValue, JsonError> parseJson(std::string_view text) {
    // The parser takes a NUL byte for the end of the text and would ignore what follows.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return JsonError{nul, "the text holds a NUL byte"};
    // Decoding strings in place keeps the parser off its internal stack, whose growth from
    // empty does pointer arithmetic on null. The text itself stays as given, for the offsets.
    // The encoding check takes up to three more bytes after a truncated sequence before it
    // fails, so the copy carries that many terminators beyond its own.
    constexpr std::size_t kTerminators = 3;
    std::string buffer(text);
    buffer.append(kTerminators, '\0');
    rapidjson::InsituStringStream stream(buffer.data());
    TreeBuilder builder(text);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
    if (result.IsError()) {
        const std::size_t offset = std::min(result.Offset(), text.size());
        if (builder.tooDeep())
            return JsonError{offset, "values are nested too deeply"};
        return JsonError{offset, rapidjson::GetParseError_En(result.Code())};
    }
    return builder.takeRoot();
}

}  // namespace protozul
