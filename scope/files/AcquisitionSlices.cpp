#include "scope/files/AcquisitionSlices.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "scope/files/AcquisitionFormat.h"
#include "scope/files/AcquisitionWalk.h"

// A two-hour file makes a tree several times larger than the processor's cache: parsing it
// whole and then walking it reads every node back from memory. Here the samples are parsed a
// slice at a time and walked while the slice's tree is still in the cache.
//
// The cuts are found by looking for "<time" in the text, which may also stand inside a
// comment, a CDATA section, an attribute or a deeper element. A cut is trusted only after the
// parser has said where it falls:
// - the head (the text before the first cut), closed right there with the end tag of the
//   document element, is a well-formed document with that one element: so the first cut falls
//   among the document element's children;
// - every slice between two cuts, followed by an empty "time" element, parses alone as a
//   fragment holding nothing that only the document level allows, and that element comes out
//   whole at its end: so the slice leaves the parser where it found it, among those children,
//   and is read as it is in place, where a "time" element follows it too (the parser treats
//   the very end of its text apart, and a slice cut off bare there would be read otherwise);
// - the frame (head and tail joined) is well-formed: so the tail parses in place as it does
//   after the head, and the whole text is well-formed.
// Any doubt, and any fault in the content, gives the text back to the whole read.
//
// The text is read a piece at a time and each slice is parsed as soon as the next cut is seen,
// so only the head is kept to the end. The head's children are read from the closed head: up
// to the first cut the parser builds the same nodes whatever follows.
namespace scope {

namespace {

constexpr std::string_view kTimeTag = "<time";
// What each slice is parsed with at its end, in place of the "time" element that follows it.
constexpr std::string_view kSliceEnd = "<time/>";

bool endsTagName(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// The parser takes a zero byte for the end of its text, and may then even complete the tag it
// was reading as if the text's last character followed: a piece holding one is left to the
// whole read.
bool holdsZero(std::string_view piece) {
    return std::memchr(piece.data(), '\0', piece.size()) != nullptr;
}

bool isTime(const pugi::xml_node& node) {
    return std::strcmp(node.name(), kTimeName) == 0;
}

// The document element's name as the head opens it. The head alone is not well-formed, yet
// the parser keeps what it built before it stopped; the name is only a guess until the head,
// closed with it, parses.
std::string rootNameOf(std::string_view head) {
    pugi::xml_document document;
    document.load_buffer(head.data(), head.size(), AcquisitionParseOptions(), pugi::encoding_auto);
    return document.document_element().name();
}

// The head closed with the document element's end tag, well-formed, with that one element, in
// UTF-8: so the first cut falls among the document element's children, and the slices can be
// parsed as UTF-8. The document is parsed into `closed`.
bool firstCutAmongRootChildren(std::string_view head, const std::string& rootName,
                               pugi::xml_document& closed, std::string& closedText) {
    if (rootName.empty())
        return false;
    closedText.assign(head).append("</").append(rootName).append(">");
    const pugi::xml_parse_result parsed = closed.load_buffer_inplace(
        closedText.data(), closedText.size(), AcquisitionParseOptions(), pugi::encoding_auto);
    if (!parsed || parsed.encoding != pugi::encoding_utf8)
        return false;
    const auto elements = closed.children();
    return std::distance(elements.begin(), elements.end()) == 1 &&
           rootName == closed.document_element().name();
}

unsigned int sliceOptions() {
    // The declaration and the document type are kept as nodes, so that a slice holding one,
    // which only the document level allows, is seen and refused.
    return AcquisitionParseOptions() | pugi::parse_fragment | pugi::parse_declaration |
           pugi::parse_doctype;
}

bool documentLevelOnly(const pugi::xml_node& node) {
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_declaration || type == pugi::node_doctype;
}

// The empty "time" element that ends a slice came out whole, as the slice's last node.
bool sliceEndIntact(const pugi::xml_document& slice) {
    const pugi::xml_node end = slice.last_child();
    return isTime(end) && !end.first_child() && !end.first_attribute() && *end.value() == '\0';
}

// The text from the current cut on, read ahead as far as the search for the next cut needs.
class TextWindow {
public:
    TextWindow(AcquisitionText& source, std::size_t pieceBytes)
        : source_(source), pieceBytes_(std::max<std::size_t>(pieceBytes, 1)) {}

    std::string_view view() const { return std::string_view(text_).substr(start_); }
    // Reads one more piece onto the end of the view; false at the end of the text.
    bool more() {
        if (ended_)
            return false;
        text_.erase(0, start_);
        start_ = 0;
        const std::size_t old = text_.size();
        text_.resize(old + pieceBytes_);
        const std::size_t got = source_.read(text_.data() + old, pieceBytes_);
        text_.resize(old + got);
        ended_ = got == 0;
        return !ended_;
    }
    // Forgets the first `count` bytes of the view.
    void drop(std::size_t count) { start_ += count; }

private:
    AcquisitionText& source_;
    const std::size_t pieceBytes_;
    std::string text_;
    std::size_t start_ = 0;
    bool ended_ = false;
};

// Where the next text that may open a "time" element starts in the window's view, at or after
// `from`, reading on until that can be told; npos when the text ends first.
std::size_t nextTimeTag(TextWindow& window, std::size_t from) {
    std::size_t searched = from;
    for (;;) {
        const std::string_view text = window.view();
        for (std::size_t at = text.find(kTimeTag, searched); at != std::string_view::npos;
             at = text.find(kTimeTag, at + 1)) {
            const std::size_t after = at + kTimeTag.size();
            if (after == text.size())
                break;
            if (endsTagName(text[after]))
                return at;
        }
        // A tag may begin in the last few bytes and end in the next piece.
        if (text.size() >= kTimeTag.size())
            searched = std::max(searched, text.size() - kTimeTag.size());
        if (!window.more())
            return std::string_view::npos;
    }
}

class BytesText : public AcquisitionText {
public:
    explicit BytesText(std::span<const char> bytes) : rest_(bytes) {}

    std::size_t read(char* into, std::size_t most) override {
        const std::size_t count = std::min(most, rest_.size());
        std::copy_n(rest_.data(), count, into);
        rest_ = rest_.subspan(count);
        return count;
    }

private:
    std::span<const char> rest_;
};

}  // namespace

std::optional<AcquisitionReadResult> ReadAcquisitionInSlices(AcquisitionText& source,
                                                             std::size_t textBytes,
                                                             std::size_t sliceBytes,
                                                             std::size_t pieceBytes) {
    const std::size_t step = std::max<std::size_t>(sliceBytes, 1);
    TextWindow window(source, pieceBytes);
    const std::size_t firstCut = nextTimeTag(window, 0);
    if (firstCut == std::string_view::npos)
        return std::nullopt;
    const std::string head(window.view().substr(0, firstCut));
    window.drop(firstCut);
    if (holdsZero(head))
        return std::nullopt;
    const std::string rootName = rootNameOf(head);
    std::string closedText;
    pugi::xml_document closedHead;
    if (!firstCutAmongRootChildren(head, rootName, closedHead, closedText))
        return std::nullopt;

    AcquisitionReadResult result;
    AcquisitionWalk walk(result.model, textBytes);
    // The head holds no "time" element among them, or the first cut would stand at it.
    for (const pugi::xml_node child : closedHead.document_element().children()) {
        if (walk.visit(child))
            return std::nullopt;
    }
    closedHead.reset();

    pugi::xml_document slice;
    // Parsed in place: the parser writes into it, so it is filled anew for every slice.
    std::string sliceText;
    std::size_t slices = 0;
    for (std::size_t cut = nextTimeTag(window, step); cut != std::string_view::npos;
         cut = nextTimeTag(window, step)) {
        ++slices;
        slice.reset();
        // Copied before it is searched for a zero byte, so that the search runs in the cache.
        sliceText.assign(window.view().substr(0, cut));
        window.drop(cut);
        if (holdsZero(sliceText))
            return std::nullopt;
        sliceText.append(kSliceEnd);
        if (!slice.load_buffer_inplace(sliceText.data(), sliceText.size(), sliceOptions(),
                                       pugi::encoding_utf8) ||
            !sliceEndIntact(slice)) {
            return std::nullopt;
        }
        const pugi::xml_node end = slice.last_child();
        for (pugi::xml_node node = slice.first_child(); node != end; node = node.next_sibling()) {
            if (documentLevelOnly(node) || walk.visit(node))
                return std::nullopt;
        }
    }
    if (slices == 0)
        return std::nullopt;

    // The frame, head and tail joined, is well-formed: so the tail parses in place as it does
    // after the head, and the whole text is well-formed.
    const std::string_view tail = window.view();
    if (holdsZero(tail))
        return std::nullopt;
    std::string frameText;
    frameText.reserve(head.size() + tail.size());
    frameText.append(head).append(tail);
    pugi::xml_document frame;
    const pugi::xml_parse_result framed = frame.load_buffer_inplace(
        frameText.data(), frameText.size(), AcquisitionParseOptions(), pugi::encoding_auto);
    if (!framed || framed.encoding != pugi::encoding_utf8 ||
        rootName != frame.document_element().name()) {
        return std::nullopt;
    }
    // The head's children were read above; the tail's start at its first "time".
    pugi::xml_node child = frame.document_element().first_child();
    while (child && !isTime(child))
        child = child.next_sibling();
    for (; child; child = child.next_sibling()) {
        if (walk.visit(child))
            return std::nullopt;
    }
    if (walk.finish())
        return std::nullopt;
    return result;
}

std::optional<AcquisitionReadResult> ReadAcquisitionInSlices(std::span<const char> bytes,
                                                             std::size_t sliceBytes,
                                                             std::size_t pieceBytes) {
    BytesText text(bytes);
    return ReadAcquisitionInSlices(text, bytes.size(), sliceBytes, pieceBytes);
}

}  // namespace scope
