#include "controls/text/JsonTextTable.h"

#include <rapidjson/reader.h>

#include <string>

// RapidJSON's DOM pushes every value on a stack that starts out null, and its first push does
// pointer arithmetic on null, which the sanitizers report. The reader itself, with strings decoded
// in place, uses no stack; so the elements are collected here from its events, in document order
// and with duplicates, and only as deep as the texts lie.
class JsonTextTable::Collector
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonTextTable::Collector> {
public:
    // The reader recurses once per level, so the nesting is limited to keep a hostile text from
    // exhausting the stack. Texts lie three levels down.
    static constexpr int kMaxDepth = 256;

    bool Default() { return value(nullptr, 0); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return value(text, length); }
    bool Key(const char* name, rapidjson::SizeType length, bool) {
        const QString key = QString::fromUtf8(name, qsizetype(length));
        if (depth_ == 1)
            lblIsNext_ = !lblSeen_ && key == QLatin1StringView("LBL");
        else if (inElementObject())
            memberKey_ = key;
        return true;
    }
    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    bool found() const { return topIsObject_ && lblIsArray_; }
    std::vector<Element> takeElements() { return std::move(elements_); }

private:
    // Depth counts the containers open around the value: 1 inside the top-level object, 2 inside
    // the array, 3 inside an element.
    bool inArray() const { return inArray_ && depth_ == 2; }
    bool inElementObject() const { return inArray_ && depth_ == 3 && elementIsObject_; }

    // A value starts: a scalar (`text` null unless it is a string) or a container.
    bool value(const char* text, rapidjson::SizeType length, bool isContainer = false,
               bool isObject = false) {
        if (depth_ == 0) {
            topIsObject_ = isObject;
        } else if (depth_ == 1 && lblIsNext_) {
            lblIsNext_ = false;
            lblSeen_ = true;
            lblIsArray_ = isContainer && !isObject;
            inArray_ = lblIsArray_;
        } else if (inArray()) {
            elements_.emplace_back();
            elementIsObject_ = isObject;
        } else if (inElementObject()) {
            elements_.back().push_back(
                {memberKey_, text ? QString::fromUtf8(text, qsizetype(length)) : QString()});
        }
        return true;
    }

    bool open(bool isObject) {
        if (depth_ >= kMaxDepth)
            return false;
        value(nullptr, 0, true, isObject);
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        if (depth_ == 1)
            inArray_ = false;
        return true;
    }

    int depth_ = 0;
    bool topIsObject_ = false;
    bool lblIsNext_ = false;
    bool lblSeen_ = false;
    bool lblIsArray_ = false;
    bool inArray_ = false;
    bool elementIsObject_ = false;
    QString memberKey_;
    std::vector<Element> elements_;
};

std::unique_ptr<JsonTextTable> JsonTextTable::parse(QByteArrayView bytes) {
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes = bytes.first(zero);
    // The encoding check reads up to three bytes past a sequence cut off by the end of the text
    // before it fails, so the copy carries that many zero bytes beyond its terminator.
    constexpr std::size_t kSpareZeros = 3;
    std::string buffer(bytes.data(), std::size_t(bytes.size()));
    buffer.append(kSpareZeros, '\0');
    rapidjson::InsituStringStream stream(buffer.data());
    Collector collector;
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
    if (reader.Parse<kFlags>(stream, collector).IsError() || !collector.found())
        return nullptr;
    return std::unique_ptr<JsonTextTable>(new JsonTextTable(collector.takeElements()));
}

QString JsonTextTable::text(qint64 number, const QString& code) const {
    if (number < 0 || number >= size())
        return {};
    const Element& element = elements_[std::size_t(number)];
    if (element.empty())
        return {};
    QString own;
    QString english;
    QString italian;
    for (auto member = element.begin() + 1; member != element.end(); ++member) {
        if (member->key == code)
            own = member->text;
        else if (member->key == QLatin1StringView("eng"))
            english = member->text;
        else if (member->key == QLatin1StringView("ita"))
            italian = member->text;
    }
    QString result = !own.isEmpty()       ? own
                     : !english.isEmpty() ? english
                     : !italian.isEmpty() ? italian
                                          : element.front().text;
    return result.replace(QLatin1StringView("\\n"), QLatin1StringView("\n"));
}
