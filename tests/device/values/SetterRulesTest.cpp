/*
 * Pins down the setters of TZulSerialData: which input they take, which they refuse without notice
 * and what a change does to the cached value. Apart from the IntPower test, the tests work on a
 * StubValue, whose raw value, allocations and reads they can inspect, so no module is needed. An
 * accepted change of length or mask clears the cache and its validity, while refused input leaves
 * both alone. The rules for limits depend on loaded(), which also converts the default into the
 * cache.
 */
#include <gtest/gtest.h>

#include "device/values/TZulNumber.h"
#include "device/values/conversion/Transformations.h"
#include "tests/device/StubValue.h"

namespace {

TEST(DataLength, TakesOnlyAChangeToOneOrTwoAndResetsMaskAndCache) {
    StubValue value;
    value.raw = 0x12;
    value.markValid();
    // 1 is in range but already set, so it counts as no change and must not cost the cached value.
    for (int refused : {0, 3, -1, 1}) {
        value.SetDataLength(refused);
        EXPECT_EQ(value.DataLength(), 1) << refused;
    }
    EXPECT_EQ(value.allocations, 0);
    EXPECT_TRUE(value.Valid());

    // The mask clears the cache itself, so raw value and validity are put back for the change of
    // length to clear.
    value.SetDataMask(0x0F);
    value.raw = 0x12;
    value.markValid();
    value.SetDataLength(2);
    EXPECT_EQ(value.DataLength(), 2);
    // The mask 0x0F does not survive; the new width starts with its full mask.
    EXPECT_EQ(value.DataMask(), 0xFFFF);
    EXPECT_EQ(value.raw, 0);
    EXPECT_FALSE(value.Valid());
    value.SetDataLength(1);
    EXPECT_EQ(value.DataMask(), 0xFF);
}

TEST(DataMask, TakesOnlyOneContiguousRunWithinTheWidth) {
    struct Case {
        int length;
        int mask;
        int expected;
        bool accepted;
    };
    // 0x66 has two runs and leaves the mask at 0xFF. 0x1F0 is a single run, cut to the byte as
    // 0xF0, and 0x100 is cut to 0, which is allowed. 0x1FF is a single run too, but it cuts to the
    // 0xFF already in place and so changes nothing.
    for (const Case& c :
         {Case{1, 0x66, 0xFF, false}, Case{1, 0x60, 0x60, true}, Case{1, 0, 0, true},
          Case{1, 0x1F0, 0xF0, true}, Case{1, 0x100, 0, true}, Case{2, 0x0FF0, 0x0FF0, true},
          Case{2, 0x8001, 0xFFFF, false}, Case{1, 0x1FF, 0xFF, false}}) {
        StubValue value;
        value.SetDataLength(c.length);
        // A change of length to 2 clears the cache and allocates as well, so the state to be
        // judged is set up only after it.
        value.raw = 0x12;
        value.markValid();
        value.allocations = 0;
        value.SetDataMask(c.mask);
        EXPECT_EQ(value.DataMask(), c.expected) << std::hex << c.mask;
        EXPECT_EQ(value.allocations, c.accepted ? 1 : 0) << std::hex << c.mask;
        EXPECT_EQ(value.Valid(), !c.accepted) << std::hex << c.mask;
        EXPECT_EQ(value.raw, c.accepted ? 0 : 0x12) << std::hex << c.mask;
    }
}

TEST(SerialCodeAndPrecision, RefuseValuesOutOfTheirRangeSilently) {
    StubValue value(7);
    value.SetSerialCode(0);
    value.SetSerialCode(-3);
    EXPECT_EQ(value.SerialCode(), 7);
    value.SetSerialCode(300);
    EXPECT_EQ(value.SerialCode(), 300);

    value.SetPrecision(0.5);
    value.SetPrecision(-0.1);
    EXPECT_EQ(value.Precision(), 0.5);
    value.SetPrecision(0);
    EXPECT_EQ(value.Precision(), 0);
}

TEST(Limits, TakeAnyOrderWhileLoadingAndMustStayOrderedAfterwards) {
    StubValue loading;
    // The maximum is still 0 at this point; after loading, the same call is refused.
    loading.SetValueMin(10);
    loading.SetValueMax(40);
    EXPECT_EQ(loading.ValueMin(), 10);
    EXPECT_EQ(loading.ValueMax(), 40);

    StubValue fresh;
    fresh.loaded();
    // 10 lies above the maximum 0 and is dropped, so the maximum has to be raised first.
    fresh.SetValueMin(10);
    fresh.SetValueMax(40);
    EXPECT_EQ(fresh.ValueMin(), 0);
    EXPECT_EQ(fresh.ValueMax(), 40);
    fresh.SetValueMin(10);
    EXPECT_EQ(fresh.ValueMin(), 10);
    fresh.SetValueMax(5);
    EXPECT_EQ(fresh.ValueMax(), 40);
    // A minimum equal to the maximum still counts as ordered.
    fresh.SetValueMin(40);
    EXPECT_EQ(fresh.ValueMin(), 40);
}

TEST(Loaded, ConvertsTheDefaultIntoTheCacheWithoutMarkingItValid) {
    StubValue value;
    value.SetTransformation(ttFormula);
    value.setCoeffs(1, 0, 0, 10);
    value.defaultUser = 2.5;
    EXPECT_TRUE(value.isLoading());
    value.loaded();
    EXPECT_FALSE(value.isLoading());
    // The coefficients divide by 10 on the way to the user, so the default 2.5 becomes raw 25.
    EXPECT_EQ(value.raw, 25);
    EXPECT_FALSE(value.Valid());
}

TEST(ConversionTable, ColumnsMustMatchAndEmptyColumnsRemoveIt) {
    StubValue value;
    EXPECT_FALSE(value.setConversionTable({1, 2}, {1}));
    EXPECT_FALSE(value.HasTable());
    EXPECT_TRUE(value.setConversionTable({1, 2}, {3, 4}));
    EXPECT_TRUE(value.HasTable());
    // A refused table leaves the earlier one in place.
    EXPECT_FALSE(value.setConversionTable({1}, {}));
    EXPECT_TRUE(value.HasTable());
    EXPECT_TRUE(value.setConversionTable({}, {}));
    EXPECT_FALSE(value.HasTable());
}

TEST(CoeffTransformation, ANewOneMakesTheValueReadAgainAndADestroyedOneReadsAsNone) {
    StubValue value;
    value.markValid();
    // The test deletes this itself while the value still refers to it; the getter must then give
    // null instead of a stale pointer.
    auto* linear = new TLinearTransformation;
    value.SetTransformationB(linear);
    EXPECT_EQ(value.reads, 1);
    EXPECT_EQ(value.TransformationB(), linear);
    EXPECT_EQ(value.TransformationA(), nullptr);

    value.SetTransformationB(nullptr);
    // Taking the transformation away causes no further read.
    EXPECT_EQ(value.reads, 1);
    value.SetTransformationB(linear);
    delete linear;
    EXPECT_EQ(value.TransformationB(), nullptr);
}

// Each coefficient's value, source and transformation: set through its own name, read back
// through it, and nowhere else.
TEST(Coefficients, EachLetterReachesItsOwnSlot) {
    struct Letter {
        void (TZulSerialData::*setCoeff)(double);
        double (TZulSerialData::*coeff)() const;
        void (TZulSerialData::*setSource)(TZulSerialData*);
        TZulNumber* (TZulSerialData::*source)() const;
        void (TZulSerialData::*setTransformation)(TBaseTransformation*);
        TBaseTransformation* (TZulSerialData::*transformation)() const;
    };
    const Letter letters[] = {
        {&TZulSerialData::SetCoeffA, &TZulSerialData::CoeffA, &TZulSerialData::SetExtCoeffA,
         &TZulSerialData::ExtCoeffA, &TZulSerialData::SetTransformationA,
         &TZulSerialData::TransformationA},
        {&TZulSerialData::SetCoeffB, &TZulSerialData::CoeffB, &TZulSerialData::SetExtCoeffB,
         &TZulSerialData::ExtCoeffB, &TZulSerialData::SetTransformationB,
         &TZulSerialData::TransformationB},
        {&TZulSerialData::SetCoeffC, &TZulSerialData::CoeffC, &TZulSerialData::SetExtCoeffC,
         &TZulSerialData::ExtCoeffC, &TZulSerialData::SetTransformationC,
         &TZulSerialData::TransformationC},
        {&TZulSerialData::SetCoeffD, &TZulSerialData::CoeffD, &TZulSerialData::SetExtCoeffD,
         &TZulSerialData::ExtCoeffD, &TZulSerialData::SetTransformationD,
         &TZulSerialData::TransformationD},
    };
    for (std::size_t set = 0; set < std::size(letters); ++set) {
        // Names the outer index in a failure, as the messages below carry only the inner one.
        SCOPED_TRACE(set);
        StubValue value;
        TZulNumber source;
        TLinearTransformation transformation;
        // setCoeffs fills the four slots at once, so it has to run before the single setter. The 7
        // set next differs from 1 to 4, so a value landing in the wrong slot shows.
        value.setCoeffs(1, 2, 3, 4);
        (value.*letters[set].setCoeff)(7);
        (value.*letters[set].setSource)(&source);
        (value.*letters[set].setTransformation)(&transformation);

        const double before[] = {1, 2, 3, 4};
        for (std::size_t read = 0; read < std::size(letters); ++read) {
            const bool same = read == set;
            EXPECT_EQ((value.*letters[read].coeff)(), same ? 7 : before[read]) << read;
            EXPECT_EQ((value.*letters[read].source)(), same ? &source : nullptr) << read;
            EXPECT_EQ((value.*letters[read].transformation)(), same ? &transformation : nullptr)
                << read;
        }
    }
}

TEST(IsSerialData, AcceptsOnlyDeviceValues) {
    StubValue value;
    QObject other;
    EXPECT_TRUE(IsSerialData(&value));
    EXPECT_FALSE(IsSerialData(&other));
    EXPECT_FALSE(IsSerialData(nullptr));
}

TEST(IntPower, RaisesAndGivesZeroForNegativeExponents) {
    EXPECT_EQ(IntPower(256, 0), 1);
    EXPECT_EQ(IntPower(256, 1), 256);
    EXPECT_EQ(IntPower(256, 2), 65536);
    // The exact 0.5 has no integer form, and the result is 0.
    EXPECT_EQ(IntPower(2, -1), 0);
}

}  // namespace
