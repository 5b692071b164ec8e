#include "controls/text/JsonTextTable.h"

#include <rapidjson/document.h>

#include <string>

struct JsonTextTable::Document {
    // In-situ parsing leaves the decoded strings in this buffer, so it lives as long as the DOM.
    std::string buffer;
    rapidjson::Document dom;
    const rapidjson::Value* array = nullptr;
};

namespace {

QByteArrayView bytesOf(const rapidjson::Value& string) {
    return QByteArrayView(string.GetString(), qsizetype(string.GetStringLength()));
}

// A value that is not a text reads as an empty one.
QString textOf(const rapidjson::Value& value) {
    if (!value.IsString())
        return {};
    return QString::fromUtf8(bytesOf(value));
}

const rapidjson::Value* firstMember(const rapidjson::Value& object, QByteArrayView name) {
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        if (bytesOf(member->name) == name)
            return &member->value;
    }
    return nullptr;
}

}  // namespace

JsonTextTable::JsonTextTable(std::unique_ptr<Document> document) : document_(std::move(document)) {}

JsonTextTable::~JsonTextTable() = default;

std::unique_ptr<JsonTextTable> JsonTextTable::parse(QByteArrayView bytes) {
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes = bytes.first(zero);
    auto document = std::make_unique<Document>();
    // The encoding check reads up to three bytes past a sequence cut off by the end of the text
    // before it fails, so the copy carries that many zero bytes beyond its terminator. Strings
    // decoded in place keep the parser off its internal string stack, whose growth from empty
    // does pointer arithmetic on null; iterative parsing keeps deep nesting off the call stack.
    constexpr std::size_t kSpareZeros = 3;
    document->buffer.assign(bytes.data(), std::size_t(bytes.size()));
    document->buffer.append(kSpareZeros, '\0');
    constexpr unsigned kFlags =
        rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
    document->dom.ParseInsitu<kFlags>(document->buffer.data());
    if (document->dom.HasParseError() || !document->dom.IsObject())
        return nullptr;
    document->array = firstMember(document->dom, "LBL");
    if (!document->array || !document->array->IsArray())
        return nullptr;
    return std::unique_ptr<JsonTextTable>(new JsonTextTable(std::move(document)));
}

qsizetype JsonTextTable::size() const {
    return qsizetype(document_->array->Size());
}

QString JsonTextTable::text(qint64 number, const QString& code) const {
    if (number < 0 || number >= size())
        return {};
    const rapidjson::Value& element = (*document_->array)[rapidjson::SizeType(number)];
    if (!element.IsObject() || element.MemberCount() == 0)
        return {};
    const QByteArray wanted = code.toUtf8();
    QString own;
    QString english;
    QString italian;
    for (auto member = element.MemberBegin() + 1; member != element.MemberEnd(); ++member) {
        const QByteArrayView key = bytesOf(member->name);
        if (key == wanted)
            own = textOf(member->value);
        else if (key == QByteArrayView("eng"))
            english = textOf(member->value);
        else if (key == QByteArrayView("ita"))
            italian = textOf(member->value);
    }
    QString result = !own.isEmpty()       ? own
                     : !english.isEmpty() ? english
                     : !italian.isEmpty() ? italian
                                          : textOf(element.MemberBegin()->value);
    return result.replace(QLatin1StringView("\\n"), QLatin1StringView("\n"));
}
