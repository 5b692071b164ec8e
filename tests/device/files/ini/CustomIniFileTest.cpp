/*
 * Checks how an in-memory ini turns stored text into integers and booleans, and back. The fixture
 * loads a small text into `ini_`. The tests then write values as strings, integers or booleans and
 * read them back through the other typed calls, so a write in one form is checked by a read in
 * another. The last test asks for sections and values by name, first ignoring letter case and then
 * respecting it.
 */
#include <gtest/gtest.h>

#include "device/files/ini/MemIniData.h"

namespace {

// The typed reads and writes of the ini interface, through the in-memory ini.
class CustomIniFile : public testing::Test {
protected:
    // Declared before `ini_` because members are built in this order and `ini_` is constructed
    // from this block.
    DataBlock block_ = DataBlock::fromPlain("[S]\r\nk=0\r\none=1\r\n[Empty]\r\n");
    TMemIniData ini_{block_};
};

TEST_F(CustomIniFile, ReadIntegerTellsIntegersFromOtherText) {
    struct Case {
        const char* text;
        qint32 withDefault0;
        qint32 withDefault1;
    };
    const Case cases[] = {
        {"12", 12, 12},
        {" 12", 12, 12},
        {"\t12", 12, 12},
        {"-3", -3, -3},
        {"+7", 7, 7},
        {"0x1F", 31, 31},
        {"0X1f", 31, 31},
        {"0xFFFFFFFF", -1, -1},
        {"-2147483648", -2147483647 - 1, -2147483647 - 1},
        {"2147483647", 2147483647, 2147483647},
        {"12a", 0, 1},
        {"", 0, 1},
        {"99999999999", 0, 1},
        {"2147483648", 0, 1},
        {"0x100000000", 0, 1},
        {"0x", 0, 1},
        {"-0x1", 0, 1},
        {"12 ", 0, 1},
        {"1.5", 0, 1},
        {"-", 0, 1},
        {"\xD9\xA3", 0, 1},  // a digit of another script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ini_.WriteString("S", "v", QString::fromUtf8(c.text));
        // Two reads with different defaults tell a parsed number from a fallback: "12a" gives 0
        // and then 1, so the default came through, while "12" gives 12 both times. Hexadecimal
        // text fills the 32 bits, so 0xFFFFFFFF reads as -1.
        EXPECT_EQ(ini_.ReadInteger("S", "v", 0), c.withDefault0);
        EXPECT_EQ(ini_.ReadInteger("S", "v", 1), c.withDefault1);
    }
    EXPECT_EQ(ini_.ReadInteger("S", "missing", 77), 77);
}

TEST_F(CustomIniFile, IntegersAndBooleansWriteAsDecimalText) {
    ini_.WriteInteger("S", "i", -2147483647 - 1);
    ini_.WriteBool("S", "t", true);
    ini_.WriteBool("S", "f", false);
    EXPECT_EQ(ini_.ReadString("S", "i", ""), QStringLiteral("-2147483648"));
    EXPECT_EQ(ini_.ReadString("S", "t", ""), QStringLiteral("1"));
    EXPECT_EQ(ini_.ReadString("S", "f", ""), QStringLiteral("0"));
    EXPECT_EQ(ini_.ReadInteger("S", "i", 0), -2147483647 - 1);

    // A boolean is read through the integer rule: 2 is non-zero and so true, while "yes" is no
    // integer and leaves the caller's default.
    ini_.WriteString("S", "two", "2");
    ini_.WriteString("S", "text", "yes");
    EXPECT_TRUE(ini_.ReadBool("S", "two", false));
    EXPECT_FALSE(ini_.ReadBool("S", "f", true));
    EXPECT_TRUE(ini_.ReadBool("S", "text", true));
    EXPECT_FALSE(ini_.ReadBool("S", "text", false));
    EXPECT_TRUE(ini_.ReadBool("S", "missing", true));
}

TEST_F(CustomIniFile, SectionsAndValuesExistByTheirLines) {
    EXPECT_TRUE(ini_.SectionExists("s"));
    EXPECT_FALSE(ini_.SectionExists("Empty"));  // a header alone
    EXPECT_FALSE(ini_.SectionExists("Missing"));

    for (const char* present : {"k", "K", "one"})
        EXPECT_TRUE(ini_.ValueExists("S", present)) << present;
    EXPECT_FALSE(ini_.ValueExists("S", "missing"));
    EXPECT_FALSE(ini_.ValueExists("Missing", "k"));
    ini_.SetCaseSensitive(true);
    EXPECT_FALSE(ini_.ValueExists("S", "K"));
}

}  // namespace
