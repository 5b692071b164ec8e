/*
 * Checks the scenario format in which a file describes a module cell by cell, with "identity",
 * "parameters", "images" and "packets" instead of a dictionary type. One test sets each of these
 * and the link members and reads them back from the Profile. Another leaves most out and compares
 * with builtInProfile(), which supplies what a file does not say. The table test feeds malformed
 * texts to parseScenario and checks the position and the wording of each refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/protozul/scenario/Scenario.h"

namespace {

using namespace protozul;

Profile parsed(std::string_view text) {
    auto result = parseScenario(text);
    if (auto* error = std::get_if<ScenarioError>(&result))
        ADD_FAILURE() << "offset " << error->offset << ": " << error->reason;
    // On a parse error std::get throws std::bad_variant_access, which ends the calling test after
    // the failure above has recorded where and why.
    return std::get<Profile>(result);
}

TEST(Scenario, AFileDescribesTheWholeModule) {
    const Profile p = parsed(R"({
        "identity": {"customer": 17, "type": 99, "subType": 2, "firmware": 31},
        "ports": 6, "modulePort": 5, "bauds": [4, 7], "protocolVersion": 2, "wireless": true,
        "parameters": {
            "0": {"cells": [3]},
            "300": {"width": 2, "cells": [1000, -1, 7]},
            "301": {"size": 4},
            "600": {"rows": 2, "columns": 3, "cells": [1, 2, 3, 4, 5, 6]},
            "601": {"defined": false}
        },
        "images": [{"codes": [1, 9], "size": 16, "bytes": [170, 187]}],
        "packets": {"0": [1, 2, 3], "4": []}
    })");
    EXPECT_EQ(p.identity.bytes(), (DeviceIdentification{17, 99, 2, 31, 0, 0}));
    EXPECT_EQ(p.portCount, 6);
    EXPECT_EQ(p.modulePort, 5);
    EXPECT_EQ(p.bauds, (std::set<int>{4, 7}));
    EXPECT_EQ(p.protocolVersion, 2);
    EXPECT_TRUE(p.wireless);
    // Exactly the five listed parameters: a "parameters" member takes the place of the built-in
    // set and is not merged into it.
    ASSERT_EQ(p.parameters.size(), 5u);
    EXPECT_EQ(p.parameters.at(0).cells, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(p.parameters.at(300).width, 2);
    // Cells are kept as unsigned values of their width, so -1 in a two-byte cell reads back as
    // 0xFFFF.
    EXPECT_EQ(p.parameters.at(300).cells, (std::vector<std::int32_t>{1000, 0xFFFF, 7}));
    // "size" without "cells" gives that many zero cells.
    EXPECT_EQ(p.parameters.at(301).cells, (std::vector<std::int32_t>(4, 0)));
    // Giving "rows" and "columns" is what makes a parameter a grid, and its cell count must be
    // their product, here 2 x 3 = 6.
    EXPECT_EQ(p.parameters.at(600).shape, Parameter::Shape::Grid);
    EXPECT_EQ(p.parameters.at(600).rows(), 2);
    EXPECT_FALSE(p.parameters.at(601).defined);
    ASSERT_EQ(p.images.size(), 1u);
    // One image may serve several codes; both 1 and 9 lead to it.
    EXPECT_EQ(p.imageFor(9), p.imageFor(1));
    // Two bytes are given for a size of 16, and the image still gets its full size.
    EXPECT_EQ(p.imageFor(1)->bytes.size(), 16u);
    EXPECT_EQ(p.imageFor(1)->bytes[1], 187);
    EXPECT_EQ(p.packets.at(0), (std::vector<std::uint8_t>{1, 2, 3}));
    // An empty list still creates the packet, since at(4) would throw if the parser had dropped
    // it.
    EXPECT_TRUE(p.packets.at(4).empty());
}

TEST(Scenario, MembersLeftOutKeepTheBuiltInModule) {
    const Profile p = parsed(R"({"identity": {"type": 60, "subType": 6, "bootLoader": 5}})");
    const Profile builtIn = builtInProfile();
    // "bootLoader" selects the loader layout: its version 5 comes third, and type 60 and sub-type
    // 6 fill the last two bytes.
    EXPECT_EQ(p.identity.bytes(), (DeviceIdentification{0, 3, 5, 0, 60, 6}));
    EXPECT_EQ(p.bauds, builtIn.bauds);
    EXPECT_EQ(p.modulePort, builtIn.modulePort);
    // Compares the number of parameters, not their contents.
    EXPECT_EQ(p.parameters.size(), builtIn.parameters.size());
    EXPECT_EQ(p.packets, builtIn.packets);
}

TEST(Scenario, AnythingMalformedIsAnErrorThatSaysWhereAndWhy) {
    struct Case {
        // A std::string and not a char pointer, because one case carries a NUL in the middle: 12
        // bytes of valid JSON, the NUL at offset 12 and 8 more bytes, built with the explicit
        // length 21.
        std::string text;
        // Byte position of the fault, from 0. In {"bauds": [5, 10]} the 10 starts at byte 14, so
        // an error inside a list points at the item and not at the list. A repeated image code
        // points at the second image's opening brace, byte 39.
        std::size_t offset;
        // Part of the reason, not all of it. Several cases include the path the parser puts in
        // front, such as "bauds"[1], so a change to how paths are written breaks them.
        const char* reason;
    } cases[] = {
        {"", 0, "empty"},
        {"{\"ports\": 4,}", 12, "name"},
        {"[1, 2]", 0, "expected an object"},
        {"{\"colour\": 1}", 11, "unknown member \"colour\""},
        {"{\"ports\": 4, \"ports\": 5}", 22, "\"ports\": given twice"},
        {"{\"ports\": 0}", 10, "\"ports\": expected a whole number from 1 to 255"},
        {"{\"ports\": 2.5}", 10, "expected a whole number"},
        {"{\"ports\": 99999999999999999999}", 10, "expected a whole number"},
        {"{\"modulePort\": 4}", 15, "below \"ports\""},
        {"{\"bauds\": [5, 10]}", 14, "\"bauds\"[1]: expected a whole number from 0 to 9"},
        {"{\"wireless\": 1}", 13, "true or false"},
        {"{\"parameters\": {\"x1\": {}}}", 22, "\"x1\" is not a number"},
        {"{\"parameters\": {\"65536\": {}}}", 25, "not a number from 0 to 65535"},
        {"{\"parameters\": {\"40\": {}, \"40\": {}}}", 32, "given twice"},
        {"{\"parameters\": {\"40\": {\"width\": 3}}}", 32, "\"width\": expected a whole number"},
        {"{\"parameters\": {\"40\": {\"cells\": [256]}}}", 33, "[0]: expected a whole number"},
        {"{\"parameters\": {\"40\": {\"rows\": 2}}}", 22, "both \"rows\" and \"columns\""},
        {"{\"parameters\": {\"40\": {\"rows\": 2, \"columns\": 2, \"cells\": [1]}}}", 57,
         "rows x columns"},
        {"{\"parameters\": {\"40\": {\"size\": 2, \"cells\": [1]}}}", 43, "\"size\" values"},
        {"{\"images\": [{\"codes\": [1], \"size\": 2, \"bytes\": [1, 2, 3]}]}", 47,
         "more than 2 bytes"},
        {"{\"images\": [{\"codes\": [1], \"size\": 2}, {\"codes\": [1], \"size\": 2}]}", 39,
         "code 1 already reaches an image"},
        {"{\"packets\": {\"256\": []}}", 20, "not a number from 0 to 255"},
        {std::string("{\"ports\": 4}\0{\"x\": 1}", 21), 12, "NUL"},
        {"{\"identity\xE6", 10, "encoding"},
        {std::string(40, '[') + std::string(40, ']'), 33, "nested too deeply"},
        {"{\"identity\": {\"type\": \"sixty\"}}", 22, "\"identity\".\"type\""},
    };
    for (const Case& c : cases) {
        // Adds the scenario text to any failure below, which is how a failing row of the table is
        // recognised.
        SCOPED_TRACE(c.text);
        auto result = parseScenario(c.text);
        const auto* error = std::get_if<ScenarioError>(&result);
        // Fatal because the error is dereferenced next; the cases after one that parses are then
        // not run.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->offset, c.offset) << error->reason;
        EXPECT_NE(error->reason.find(c.reason), std::string::npos) << error->reason;
    }
}

}  // namespace
