#include "scope/files/AcquisitionSlices.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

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
namespace scope {

namespace {

constexpr std::string_view kTimeTag = "<time";
// What each slice is parsed with at its end, in place of the "time" element that follows it.
constexpr std::string_view kSliceEnd = "<time/>";

bool endsTagName(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// Where the next text that may open a "time" element starts, at or after `from`.
std::size_t nextTimeTag(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find(kTimeTag, from); at != std::string_view::npos;
         at = text.find(kTimeTag, at + 1)) {
        const std::size_t after = at + kTimeTag.size();
        if (after < text.size() && endsTagName(text[after]))
            return at;
    }
    return std::string_view::npos;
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

// The head closed with the document element's end tag holds that one element, well-formed.
bool firstCutAmongRootChildren(std::string_view head, const char* rootName) {
    std::string closed(head);
    closed += "</";
    closed += rootName;
    closed += '>';
    pugi::xml_document document;
    if (!document.load_buffer(closed.data(), closed.size(), AcquisitionParseOptions(),
                              pugi::encoding_auto)) {
        return false;
    }
    const auto elements = document.children();
    return std::distance(elements.begin(), elements.end()) == 1;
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

}  // namespace

std::optional<AcquisitionReadResult> ReadAcquisitionInSlices(std::span<const char> bytes,
                                                             std::size_t sliceBytes) {
    const std::string_view text(bytes.data(), bytes.size());
    const std::size_t step = std::max<std::size_t>(sliceBytes, 1);
    std::vector<std::size_t> cuts;
    for (std::size_t cut = nextTimeTag(text, 0); cut != std::string_view::npos;
         cut = nextTimeTag(text, cut + step)) {
        cuts.push_back(cut);
    }
    if (cuts.size() < 2)
        return std::nullopt;

    const std::string_view head = text.substr(0, cuts.front());
    const std::string_view tail = text.substr(cuts.back());
    if (holdsZero(head) || holdsZero(tail))
        return std::nullopt;
    std::string frameText;
    frameText.reserve(head.size() + tail.size());
    frameText.append(head).append(tail);
    pugi::xml_document frame;
    const pugi::xml_parse_result framed = frame.load_buffer(
        frameText.data(), frameText.size(), AcquisitionParseOptions(), pugi::encoding_auto);
    // The slices are parsed as UTF-8: a text in any other encoding is converted whole.
    if (!framed || framed.encoding != pugi::encoding_utf8)
        return std::nullopt;
    const pugi::xml_node root = frame.document_element();
    if (!firstCutAmongRootChildren(head, root.name()))
        return std::nullopt;

    AcquisitionReadResult result;
    AcquisitionWalk walk(result.model, bytes.size());
    // The head holds no "time" element, or the first cut would stand at it: the frame's
    // children before its first "time" are the head's, the rest are the tail's.
    pugi::xml_node child = root.first_child();
    for (; child && !isTime(child); child = child.next_sibling()) {
        if (walk.visit(child))
            return std::nullopt;
    }
    pugi::xml_document slice;
    // Parsed in place: the parser writes into it, so it is filled anew for every slice.
    std::string sliceText;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        slice.reset();
        // Copied before it is searched for a zero byte, so that the search runs in the cache.
        sliceText.assign(text.substr(cuts[i], cuts[i + 1] - cuts[i]));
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
    for (; child; child = child.next_sibling()) {
        if (walk.visit(child))
            return std::nullopt;
    }
    if (walk.finish())
        return std::nullopt;
    return result;
}

}  // namespace scope
