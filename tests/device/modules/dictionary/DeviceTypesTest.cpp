#include <gtest/gtest.h>

#include <set>

#include "device/modules/dictionary/DeviceTypes.h"
#include "device/modules/identity/DeviceIdentity.h"
#include "device/modules/identity/IdentityDecoding.h"

using namespace dictionary;

namespace {

TEST(DeviceTypesTest, ListsEachTypeOnce) {
    std::set<int> types;
    for (const DeviceType& row : kDeviceTypes)
        EXPECT_TRUE(types.insert(row.type).second) << row.type;
    EXPECT_EQ(types.size(), 20u);
}

// The families of the dictionary's Tags, and the kind of module behind each type.
TEST(DeviceTypesTest, GivesEachTypeItsFamilyAndKind) {
    const struct {
        int type;
        int family;
        int kind;
    } cases[] = {
        {34, 0, 2}, {11, 0, 1}, {13, 0, 1}, {27, 0, 1}, {29, 0, 1}, {81, 0, 1},  {84, 0, 1},
        {60, 1, 2}, {21, 2, 2}, {40, 2, 2}, {47, 2, 2}, {70, 2, 2}, {76, 2, 2},  {89, 3, 3},
        {95, 4, 4}, {99, 5, 4}, {0, 0, 2},  {14, 0, 2}, {61, 0, 2}, {255, 0, 2},
    };
    for (const auto& [type, family, kind] : cases) {
        EXPECT_EQ(deviceType(type).ParameterFamily, family) << type;
        EXPECT_EQ(deviceType(type).DeviceCatalogKind, kind) << type;
    }
}

TEST(DeviceTypesTest, UnlistedTypesTakeTheResetValues) {
    const DeviceType& other = deviceType(200);
    EXPECT_EQ(other.DeviceModelIndex, -1);
    EXPECT_EQ(other.ProgrammingType, 4);
    EXPECT_EQ(other.ProgrammingParameter, 2);
    EXPECT_EQ(other.LoaderResource, 0);
    EXPECT_FALSE(other.ProgramOperationSelector);
}

TEST(DeviceTypesTest, SubTypesRefineTheVariant) {
    const struct {
        int type;
        int subTypeByte;
        int variant;
        int programmingType;
        bool familyHighVariant;
        int subType;
    } cases[] = {
        {60, 0x01, 3, 5, false, 1},     {60, 0x41, 6, 5, false, 1},  {60, 0x42, 7, 5, false, 2},
        {60, 0x05, 5, 5, false, 5},     {60, 0x45, 7, 5, false, 5},  {60, 0x46, 8, 7, true, 6},
        {60, 0x07, 9, 7, true, 7},      {60, 0x03, -1, 5, false, 3}, {89, 0x01, 0, 5, false, 1},
        {89, 0x02, 1, 5, false, 2},     {89, 0x03, -1, 5, false, 3}, {99, 0x01, -1, 5, false, 1},
        {89, 0x41, -1, 5, false, 0x41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.subTypeByte);
        DeviceIdentity identity;
        decodeIdentification(identity,
                             {0, std::uint8_t(c.type), std::uint8_t(c.subTypeByte), 12, 0, 0});
        EXPECT_EQ(identity.DeviceModelIndex, c.variant);
        EXPECT_EQ(identity.ProgrammingType, c.programmingType);
        EXPECT_EQ(identity.FamilyHighVariant, c.familyHighVariant);
        EXPECT_EQ(identity.DeviceSubType, c.subType);
        EXPECT_EQ(identity.SubTypeBit6, c.subType != c.subTypeByte);
    }
}

}  // namespace
