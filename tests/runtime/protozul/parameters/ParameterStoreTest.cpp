/*
 * Checks the parameter and image store of the simulated module through its transfers: which shapes
 * each read and write serves, what is refused, and what status is left. Two tables of cases run a
 * lambda on a fresh module and compare result, status and cells. Command words come from unpaged,
 * wide and several, or from paged for the Ex calls, and have to agree with the parameter's width
 * and shape. Other tests cover byte images, a closed link, injected faults and access without a
 * transfer. A status belongs to the last transfer, so it is checked before the next one.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "runtime/protozul/Profile.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/runtime/protozul/SimulatorTesting.h"

namespace {

using namespace protozul;
using namespace simulator_testing;
using protocol::kStatusClean;
using protocol::kStatusNoAnswer;
using protocol::kStatusNotDefined;
using protocol::kStatusRefused;
using Cells = std::vector<std::int32_t>;

constexpr int kScalar = builtin::kScalarCode;  // 1 byte: 12
constexpr int kLinear = builtin::kLinearCode;  // 2 bytes: 500 1000 1500 2000 3000 4000 5000 6000
constexpr int kGrid = builtin::kGridCode;      // 1 byte, 4 x 5: row r, column c holds 10 + 4r + c
// Answers in the same way as kAbsent: zeros and kStatusNotDefined.
constexpr int kMarked = builtin::kUndefinedCode;
constexpr int kAbsent = 44;
constexpr std::uint8_t kImage = builtin::kImageCode;  // byte i holds i

// Copies the cells out of the profile without making a transfer. A code the profile lacks makes
// at() throw.
Cells cellsOf(const SimulatedModule& module, int code) {
    return module.profile().parameters.at(code).cells;
}

TEST(SimulatedStore, ReadsServeEachShapeAndRefuseWhatDoesNotFit) {
    // The values are the cells expected at the start of the output, and none for a refusal, which
    // must leave the whole span alone. Grid values follow 10 + 4r + c: seven cells in row order
    // are 10 to 14 from row 0 and then 14 and 15 from row 1, while row 2 starts at 18.
    struct Case {
        const char* name;
        std::function<bool(SimulatedModule&, std::span<std::int32_t>)> read;
        bool result;
        std::int32_t status;
        Cells values;
    } cases[] = {
        {"ReadSingle of a scalar",
         [](auto& m, auto out) { return m.ReadSingle(unpaged(kScalar), out); },
         true,
         kStatusClean,
         {12}},
        {"ReadSingle of all cells by the count field",
         [](auto& m, auto out) { return m.ReadSingle(several(wide(unpaged(kLinear)), 8), out); },
         true,
         kStatusClean,
         {500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}},
        {"ReadSingle of the first cells",
         [](auto& m, auto out) { return m.ReadSingle(several(wide(unpaged(kLinear)), 3), out); },
         true,
         kStatusClean,
         {500, 1000, 1500}},
        {"ReadSingle without the multi-element bit reads one cell",
         [](auto& m, auto out) { return m.ReadSingle(wide(unpaged(kLinear)), out); },
         true,
         kStatusClean,
         {500}},
        {"ReadSingle of a count of 0",
         [](auto& m, auto out) { return m.ReadSingle(several(wide(unpaged(kLinear)), 0), out); },
         false,
         kStatusRefused,
         {}},
        {"ReadSingle of more cells than the parameter has",
         [](auto& m, auto out) { return m.ReadSingle(several(wide(unpaged(kLinear)), 9), out); },
         false,
         kStatusRefused,
         {}},
        {"ReadSingle of a grid goes in row order",
         [](auto& m, auto out) { return m.ReadSingle(several(unpaged(kGrid), 7), out); },
         true,
         kStatusClean,
         {10, 11, 12, 13, 14, 14, 15}},
        {"ReadElement of a linear parameter reads one element",
         [](auto& m, auto out) { return m.ReadElement(wide(unpaged(kLinear)), out.first(1), 3); },
         true,
         kStatusClean,
         {2000}},
        {"ReadElement past the last element",
         [](auto& m, auto out) { return m.ReadElement(wide(unpaged(kLinear)), out, 8); },
         false,
         kStatusRefused,
         {}},
        {"ReadElement of a grid without the multi-element bit reads a row",
         [](auto& m, auto out) { return m.ReadElement(unpaged(kGrid), out.first(5), 2); },
         true,
         kStatusClean,
         {18, 19, 20, 21, 22}},
        {"ReadElement of a grid with the multi-element bit reads a row too",
         [](auto& m, auto out) { return m.ReadElement(several(unpaged(kGrid), 5), out, 3); },
         true,
         kStatusClean,
         {22, 23, 24, 25, 26}},
        {"ReadElement of a row into a span shorter than the row",
         [](auto& m, auto out) { return m.ReadElement(unpaged(kGrid), out.first(4), 0); },
         false,
         kStatusRefused,
         {}},
        {"ReadElement of a row past the last",
         [](auto& m, auto out) { return m.ReadElement(unpaged(kGrid), out, 4); },
         false,
         kStatusRefused,
         {}},
        {"ReadMatrixElement of a grid",
         [](auto& m, auto out) { return m.ReadMatrixElement(unpaged(kGrid), out[0], 1, 3); },
         true,
         kStatusClean,
         {17}},
        {"ReadMatrixElement of a linear parameter",
         [](auto& m, auto out) {
             // Refused even for row 0, column 0: a linear parameter has cells but no columns, so
             // this call is for grids.
             return m.ReadMatrixElement(wide(unpaged(kLinear)), out[0], 0, 0);
         },
         false,
         kStatusRefused,
         {}},
        {"ReadMatrixElement past the last column",
         [](auto& m, auto out) { return m.ReadMatrixElement(unpaged(kGrid), out[0], 0, 5); },
         false,
         kStatusRefused,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto module = connectedModule(builtInProfile());
        // Ten cells are more than any case reads, so the command word has to limit the transfer.
        // It also means that the count of 9 is refused for the parameter's eight cells and not for
        // lack of room.
        std::array<std::int32_t, 10> out{};
        // No expected value is negative, so a cell that still holds -7 was not written.
        out.fill(-7);
        EXPECT_EQ(c.read(*module, out), c.result);
        EXPECT_EQ(module->GetLastStatus(), c.status);
        EXPECT_EQ(Cells(out.begin(), out.begin() + std::ptrdiff_t(c.values.size())), c.values);
        for (std::size_t i = c.values.size(); i < out.size(); ++i)
            EXPECT_EQ(out[i], -7) << "written past the values at " << i;
    }
}

TEST(SimulatedStore, WritesReachTheCellsOfEachShapeAndRefusalsChangeNothing) {
    // The changes pair a cell index with its new value, and a refusal has none. A grid's index is
    // 5 * row + column, so row 3, column 4 is cell 19.
    struct Case {
        const char* name;
        std::function<bool(SimulatedModule&)> write;
        int code;
        bool result;
        std::vector<std::pair<std::size_t, std::int32_t>> changes;
    } cases[] = {
        {"WriteSingle of a scalar",
         [](auto& m) { return m.WriteSingle(unpaged(kScalar), 99); },
         kScalar,
         true,
         {{0, 99}}},
        {"WriteSingle of a linear parameter writes cell 0",
         [](auto& m) { return m.WriteSingle(wide(unpaged(kLinear)), 7); },
         kLinear,
         true,
         {{0, 7}}},
        {"WriteSingle of a grid writes cell 0",
         [](auto& m) { return m.WriteSingle(unpaged(kGrid), 7); },
         kGrid,
         true,
         {{0, 7}}},
        {"WriteBlock of the first cells",
         [](auto& m) {
             // The command word has no count field here and the number of values decides, whereas
             // ReadSingle without that field moves one cell.
             return m.WriteBlock(wide(unpaged(kLinear)), Cells{1, 2, 3});
         },
         kLinear,
         true,
         {{0, 1}, {1, 2}, {2, 3}}},
        {"WriteBlock whose count field equals its size",
         [](auto& m) {
             // A count field is allowed on a block as long as it repeats the number of values.
             return m.WriteBlock(several(wide(unpaged(kLinear)), 3), Cells{1, 2, 3});
         },
         kLinear,
         true,
         {{0, 1}, {1, 2}, {2, 3}}},
        {"WriteBlock whose count field differs from its size",
         [](auto& m) {
             // The count says 4 but three values follow. The block is refused as a whole, not cut
             // to the smaller number.
             return m.WriteBlock(several(wide(unpaged(kLinear)), 4), Cells{1, 2, 3});
         },
         kLinear,
         false,
         {}},
        {"WriteBlock of more cells than the parameter has",
         [](auto& m) { return m.WriteBlock(wide(unpaged(kLinear)), Cells(9, 1)); },
         kLinear,
         false,
         {}},
        {"WriteBlock of nothing",
         [](auto& m) { return m.WriteBlock(wide(unpaged(kLinear)), Cells{}); },
         kLinear,
         false,
         {}},
        {"WriteElement of a linear parameter",
         [](auto& m) { return m.WriteElement(wide(unpaged(kLinear)), 7, 42); },
         kLinear,
         true,
         {{7, 42}}},
        {"WriteElement past the last element",
         [](auto& m) { return m.WriteElement(wide(unpaged(kLinear)), 8, 42); },
         kLinear,
         false,
         {}},
        {"WriteElement of a grid",
         [](auto& m) { return m.WriteElement(unpaged(kGrid), 0, 1); },
         kGrid,
         false,
         {}},
        {"WriteMatrixElement of a grid",
         [](auto& m) { return m.WriteMatrixElement(unpaged(kGrid), 3, 4, 99); },
         kGrid,
         true,
         {{19, 99}}},
        {"WriteMatrixElement past the last row",
         [](auto& m) { return m.WriteMatrixElement(unpaged(kGrid), 4, 0, 99); },
         kGrid,
         false,
         {}},
        {"WriteMatrixElement of a linear parameter",
         [](auto& m) { return m.WriteMatrixElement(wide(unpaged(kLinear)), 0, 0, 1); },
         kLinear,
         false,
         {}},
        {"WriteRow of a grid",
         [](auto& m) {
             // The grid is five columns wide, so row 1 is cells 5 to 9.
             return m.WriteRow(unpaged(kGrid), Cells{1, 2, 3, 4, 5}, 1);
         },
         kGrid,
         true,
         {{5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}}},
        {"WriteRow shorter than a row",
         [](auto& m) {
             // Four values do not fill the five columns, and no part of the row is written.
             return m.WriteRow(unpaged(kGrid), Cells{1, 2, 3, 4}, 1);
         },
         kGrid,
         false,
         {}},
        {"WriteRow past the last row",
         [](auto& m) {
             // Rows run from 0 to 3, so 4 is the first one past the end.
             return m.WriteRow(unpaged(kGrid), Cells{1, 2, 3, 4, 5}, 4);
         },
         kGrid,
         false,
         {}},
        {"WriteRow of a linear parameter",
         [](auto& m) { return m.WriteRow(wide(unpaged(kLinear)), Cells{1}, 0); },
         kLinear,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new module for each case keeps one case's writes out of the next one's cells.
        auto module = connectedModule(builtInProfile());
        // Laying the changes over the present cells makes the comparison cover the cells a write
        // must not touch, and after a refusal the whole parameter.
        Cells expected = cellsOf(*module, c.code);
        for (auto [index, value] : c.changes)
            expected[index] = value;
        EXPECT_EQ(c.write(*module), c.result);
        EXPECT_EQ(module->GetLastStatus(), c.result ? kStatusClean : kStatusRefused);
        EXPECT_EQ(cellsOf(*module, c.code), expected);
    }
}

TEST(SimulatedStore, UnpagedAndPagedCommandWordsReachTheSameCell) {
    Profile p = builtInProfile();
    // Each code gets a scalar that holds its low byte, 300 & 0xFF = 44 for example. The four
    // values differ, so a read that lands on another of these codes is noticed.
    const int codes[] = {40, 255, 300, 509};
    for (int code : codes)
        p.parameters[code] = Parameter::scalar(1, code & 0xFF);
    auto module = connectedModule(p);

    // With the extended bit set, the unpaged form counts on from 255: 300 - 255 = 45 = 0x2D, and
    // 255 itself gives 0. The paged form splits at 256 instead: 300 = 1 * 256 + 44, which is page
    // 1 and 0x2C. One code therefore has different low bytes in the two forms, and the helpers
    // must not be mixed.
    EXPECT_EQ(unpaged(300), 0x2Du | protocol::kExtendedCodeBit);
    EXPECT_EQ(paged(300).cmd, 0x2Cu | protocol::kExtendedCodeBit);
    EXPECT_EQ(paged(300).page, 1);
    EXPECT_EQ(unpaged(255), protocol::kExtendedCodeBit);
    EXPECT_EQ(paged(255).cmd & 0xFF, 0xFFu);
    EXPECT_EQ(paged(255).page, 0);

    for (int code : codes) {
        SCOPED_TRACE(code);
        std::int32_t viaUnpaged = -1;
        std::int32_t viaPaged = -1;
        ASSERT_TRUE(module->ReadSingle(unpaged(code), std::span(&viaUnpaged, 1)));
        ASSERT_TRUE(
            module->ReadSingleEx(paged(code).cmd, paged(code).page, std::span(&viaPaged, 1)));
        EXPECT_EQ(viaUnpaged, code & 0xFF);
        EXPECT_EQ(viaPaged, code & 0xFF);

        // Written in one form and read in the other, with a value that none of the cells started
        // with.
        ASSERT_TRUE(module->WriteSingleEx(paged(code).cmd, paged(code).page, 0x5A));
        ASSERT_TRUE(module->ReadSingle(unpaged(code), std::span(&viaUnpaged, 1)));
        EXPECT_EQ(viaUnpaged, 0x5A);
        // The last call was the unpaged read, and the log names the code itself rather than the
        // command word.
        EXPECT_EQ(module->log().calls().back().code, code);
    }
}

TEST(SimulatedStore, ASpanIsNeverOverrunWhateverTheCountField) {
    Profile p = builtInProfile();
    // Ten cells make a count of 8 valid for the parameter, so the refusal below can only come from
    // the span of four.
    p.parameters[50] = Parameter::linear(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    auto module = connectedModule(p);
    // The fifth element lies just behind the four-cell span and would show an overrun.
    std::array<std::int32_t, 5> buffer{0, 0, 0, 0, 0x7777};
    EXPECT_FALSE(module->ReadSingle(several(unpaged(50), 8), std::span(buffer).first(4)));
    EXPECT_EQ(module->GetLastStatus(), kStatusRefused);
    EXPECT_EQ(buffer[4], 0x7777);

    // No count field is given here; the row's own five columns are what does not fit.
    EXPECT_FALSE(module->ReadElement(unpaged(kGrid), std::span(buffer).first(4), 0));
    EXPECT_EQ(buffer[4], 0x7777);
}

TEST(SimulatedStore, CellsHoldTheirWidthAndTheCommandWordMustAgreeWithIt) {
    auto module = connectedModule(builtInProfile());
    std::int32_t value = 0;
    // A transfer cuts a value to the cell's width and still succeeds, so 0x1FF is kept as 0xFF.
    ASSERT_TRUE(module->WriteSingle(unpaged(kScalar), 0x1FF));
    ASSERT_TRUE(module->ReadSingle(unpaged(kScalar), std::span(&value, 1)));
    EXPECT_EQ(value, 0xFF);
    ASSERT_TRUE(module->WriteElement(wide(unpaged(kLinear)), 1, -1));
    ASSERT_TRUE(module->ReadElement(wide(unpaged(kLinear)), std::span(&value, 1), 1));
    // The -1 comes back as 0xFFFF: two bytes are kept and the sign is not extended on reading.
    EXPECT_EQ(value, 0xFFFF);

    // The width has to match in both directions: a wide command is refused on a one-byte cell, and
    // a plain one on a two-byte cell.
    EXPECT_FALSE(module->ReadSingle(wide(unpaged(kScalar)), std::span(&value, 1)));
    EXPECT_EQ(module->GetLastStatus(), kStatusRefused);
    EXPECT_FALSE(module->WriteSingle(unpaged(kLinear), 5));
    EXPECT_EQ(module->GetLastStatus(), kStatusRefused);
    EXPECT_EQ(cellsOf(*module, kLinear)[0], 500);
}

TEST(SimulatedStore, CodesTheModuleDoesNotHoldReadAsZerosAndRefuseWrites) {
    for (int code : {kMarked, kAbsent}) {
        SCOPED_TRACE(code);
        auto module = connectedModule(builtInProfile());
        std::array<std::int32_t, 3> out{9, 9, 9};
        EXPECT_TRUE(module->ReadSingle(several(unpaged(code), 2), out));
        // The read returned true, so the status is what tells these zeros from stored ones.
        EXPECT_EQ(module->GetLastStatus(), kStatusNotDefined);
        // The count field asked for two cells, so the third keeps its 9.
        EXPECT_EQ(out, (std::array<std::int32_t, 3>{0, 0, 9}));
        std::int32_t element = 9;
        EXPECT_TRUE(module->ReadMatrixElement(unpaged(code), element, 0, 0));
        EXPECT_EQ(element, 0);
        EXPECT_FALSE(module->WriteSingle(unpaged(code), 1));
        EXPECT_EQ(module->GetLastStatus(), kStatusNotDefined);
    }
}

TEST(SimulatedStore, TheMainWindowsWriteOfCodeZeroWritesItsFirstCell) {
    Profile p = builtInProfile();
    // Three cells, so that the check can show a single write reaching the first and leaving 2 and
    // 3 alone.
    p.parameters[0] = Parameter::linear(1, {1, 2, 3});
    auto module = connectedModule(p);
    EXPECT_TRUE(module->WriteSingle(0x1100, 9));
    EXPECT_EQ(cellsOf(*module, 0), (Cells{9, 2, 3}));
}

TEST(SimulatedStore, TransfersByAddressAreLittleEndianAndBoundedByTheImage) {
    Profile p = builtInProfile();
    // Gives the first image a second code, which is used below to read back what was written under
    // kImage.
    p.images.front().codes.push_back(7);
    auto module = connectedModule(p);
    struct Case {
        std::uint32_t cmd;
        std::int32_t address;
        bool result;
        std::int32_t value;
    } reads[] = {
        {kImage, 10, true, 10},        {wide(kImage), 10, true, 0x0B0A}, {kImage, 255, true, 255},
        {wide(kImage), 255, false, 0}, {kImage, 256, false, 0},          {kImage, -1, false, 0},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(testing::Message() << std::hex << c.cmd << " @" << std::dec << c.address);
        std::int32_t value = 0;
        EXPECT_EQ(module->ReadByAddress(c.cmd, c.address, value), c.result);
        EXPECT_EQ(module->GetLastStatus(), c.result ? kStatusClean : kStatusRefused);
        if (c.result) {
            EXPECT_EQ(value, c.value);
        }
    }

    ASSERT_TRUE(module->WriteByAddress(wide(kImage), 20, 0x1234));
    EXPECT_EQ(module->imageByte(kImage, 20), 0x34);
    EXPECT_EQ(module->imageByte(kImage, 21), 0x12);
    std::int32_t value = 0;
    // Both codes lead to the same bytes, so the value written under kImage appears under code 7.
    ASSERT_TRUE(module->ReadByAddress(wide(7), 20, value));
    EXPECT_EQ(value, 0x1234);
    EXPECT_FALSE(module->WriteByAddress(wide(kImage), 255, 1));

    // Code 9 has no image. As with parameters, the read returns true with an undefined status and
    // the write returns false.
    EXPECT_TRUE(module->ReadByAddress(9, 0, value));
    EXPECT_EQ(module->GetLastStatus(), kStatusNotDefined);
    EXPECT_FALSE(module->WriteByAddress(9, 0, 1));
    EXPECT_EQ(module->GetLastStatus(), kStatusNotDefined);
}

TEST(SimulatedStore, WithTheLinkClosedWritesAreAcceptedAndDroppedAndReadsGoUnanswered) {
    // Built without connectedModule, so the link is still closed for the calls below.
    SimulatedModule module(builtInProfile());
    const Profile before = module.profile();
    std::int32_t value = 0;
    EXPECT_TRUE(module.WriteSingle(unpaged(kScalar), 1));
    EXPECT_TRUE(module.WriteBlock(wide(unpaged(kLinear)), Cells{1, 2}));
    EXPECT_TRUE(module.WriteElementEx(wide(unpaged(kLinear)), 0, 3, 1));
    EXPECT_TRUE(module.WriteMatrixElement(unpaged(kGrid), 0, 0, 1));
    EXPECT_TRUE(module.WriteRow(unpaged(kGrid), Cells{1, 2, 3, 4, 5}, 0));
    EXPECT_TRUE(module.WriteByAddress(kImage, 0, 1));
    // Even a code the profile lacks is accepted: with the link closed a write is not checked
    // against the store, and the status stays clean.
    EXPECT_TRUE(module.WriteSingle(unpaged(kAbsent), 1));
    EXPECT_EQ(module.GetLastStatus(), kStatusClean);
    EXPECT_EQ(module.profile().parameters.at(kLinear).cells, before.parameters.at(kLinear).cells);
    EXPECT_EQ(module.imageByte(kImage, 0), 0);

    // A read needs an answer to return, so unlike a write it fails when the link is closed.
    EXPECT_FALSE(module.ReadSingle(unpaged(kScalar), std::span(&value, 1)));
    EXPECT_EQ(module.GetLastStatus(), kStatusNoAnswer);
    EXPECT_FALSE(module.ReadByAddress(kImage, 0, value));
    EXPECT_EQ(module.GetLastStatus(), kStatusNoAnswer);
}

TEST(SimulatedStore, TheStatusDescribesTheLastTransferOnly) {
    auto module = connectedModule(builtInProfile());
    std::int32_t value = 0;
    EXPECT_FALSE(module->ReadSingle(wide(unpaged(kScalar)), std::span(&value, 1)));
    // Neither query is a transfer, so the status of the refused read has to outlast them.
    module->IsLinkOpen();
    module->GetPort();
    EXPECT_EQ(module->GetLastStatus(), kStatusRefused);
    EXPECT_TRUE(module->ReadSingle(unpaged(kScalar), std::span(&value, 1)));
    EXPECT_EQ(module->GetLastStatus(), kStatusClean);
}

TEST(SimulatedStore, AModuleFallsSilentAfterTheWritesItWasGiven) {
    auto module = connectedModule(builtInProfile());
    std::int32_t value = 0;
    // Two writes get through and those after them fail until clear is called. The read between
    // them does not count, as the fault is set for writes.
    module->faults().failEveryAfter(Direction::Write, 2);
    EXPECT_TRUE(module->WriteSingle(unpaged(kScalar), 1));
    EXPECT_TRUE(module->ReadSingle(unpaged(kScalar), std::span(&value, 1)));
    EXPECT_TRUE(module->WriteSingle(unpaged(kScalar), 2));
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(module->WriteSingle(unpaged(kScalar), 3));
        EXPECT_EQ(module->GetLastStatus(), kStatusNoAnswer);
    }
    EXPECT_TRUE(module->ReadSingle(unpaged(kScalar), std::span(&value, 1)));
    // The failed writes of 3 never reached the cell, which keeps the last accepted value.
    EXPECT_EQ(value, 2);
    module->faults().clear();
    EXPECT_TRUE(module->WriteSingle(unpaged(kScalar), 3));
}

TEST(SimulatedStore, InjectedFaultsAnswerInPlaceOfTheStore) {
    Profile p = builtInProfile();
    p.parameters[300] = Parameter::scalar(1, 5);
    auto module = connectedModule(p);
    std::int32_t value = 0;
    auto read = [&] { return module->ReadSingle(unpaged(kScalar), std::span(&value, 1)); };

    // The next two reads fail. The write between them is neither failed nor counted, so the third
    // read already returns its 33.
    module->faults().failCode(kScalar, Direction::Read, 2);
    EXPECT_FALSE(read());
    EXPECT_EQ(module->GetLastStatus(), kStatusNoAnswer);
    EXPECT_TRUE(module->WriteSingle(unpaged(kScalar), 33));
    EXPECT_FALSE(read());
    EXPECT_TRUE(read());
    EXPECT_EQ(value, 33);

    // Without a count the fault does not run out and lasts until clear is called.
    module->faults().failCode(kScalar, Direction::Write);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_FALSE(module->WriteSingle(unpaged(kScalar), 44));
    EXPECT_EQ(cellsOf(*module, kScalar)[0], 33);
    module->faults().clear();
    EXPECT_TRUE(module->WriteSingle(unpaged(kScalar), 44));

    // The braces give the answer to be made in place of the store's: the call returns true and
    // leaves kStatusNotDefined, although the code is held.
    module->faults().failCode(kScalar, Direction::Read, 1, {true, kStatusNotDefined});
    EXPECT_TRUE(read());
    EXPECT_EQ(module->GetLastStatus(), kStatusNotDefined);

    // The fault goes by the code, not by the command word: the paged read uses it up, so the
    // unpaged read of the same code succeeds.
    module->faults().failCode(300, Direction::Read, 1);
    EXPECT_FALSE(module->ReadSingleEx(paged(300).cmd, paged(300).page, std::span(&value, 1)));
    EXPECT_TRUE(module->ReadSingle(unpaged(300), std::span(&value, 1)));

    // The fault belongs to address 10 and is used up by the first read there, so address 11 and
    // the second read of 10 are served.
    module->faults().failAddress(10, Direction::Read, 1);
    EXPECT_FALSE(module->ReadByAddress(kImage, 10, value));
    EXPECT_TRUE(module->ReadByAddress(kImage, 11, value));
    EXPECT_TRUE(module->ReadByAddress(kImage, 10, value));
}

TEST(SimulatedStore, TheControlApiReachesWhatTheModuleHolds) {
    auto module = connectedModule(builtInProfile());
    // Setting a cell directly also cuts the value to its width, 0x1AB to 0xAB, and reports an
    // index or code that does not exist by returning false.
    EXPECT_TRUE(module->setCell(kScalar, 0, 0x1AB));
    EXPECT_EQ(module->cell(kScalar, 0), 0xAB);
    EXPECT_FALSE(module->setCell(kScalar, 1, 1));
    EXPECT_FALSE(module->setCell(kAbsent, 0, 1));
    // The eight cells end at index 7, and reading past them gives an empty optional.
    EXPECT_EQ(module->cell(kLinear, 8), std::nullopt);

    EXPECT_TRUE(module->setImageByte(kImage, 3, 0x99));
    std::int32_t value = 0;
    ASSERT_TRUE(module->ReadByAddress(kImage, 3, value));
    EXPECT_EQ(value, 0x99);
    // The image size is itself the first index past the end.
    EXPECT_FALSE(module->setImageByte(kImage, builtin::kImageSize, 1));
    EXPECT_FALSE(module->setImageByte(9, 0, 1));

    Profile other = builtInProfile();
    other.parameters.clear();
    // The new profile takes over while the link stays open: the read is still answered, but as one
    // of a code the module does not hold.
    module->setProfile(other);
    ASSERT_TRUE(module->ReadSingle(unpaged(kScalar), std::span(&value, 1)));
    EXPECT_EQ(module->GetLastStatus(), kStatusNotDefined);
}

}  // namespace
