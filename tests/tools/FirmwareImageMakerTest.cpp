/*
 * Tests the firmware image maker first as a library and then as a command. The library tests pass
 * generated text to two independent readers, the header reader and the record checker, and compare
 * what each reports for sound and for deliberately damaged images. The command tests start the
 * built program and compare its output file with the library's text for the same spec, so the
 * defaults of both must agree.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <string>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/link/protocol/FirmwareImage.h"
#include "runtime/protozul/ImageRecords.h"
#include "tests/support/TempDataFolder.h"
#include "tools/fwimage/FirmwareImageMaker.h"

namespace {

using firmware::HeaderStatus;
using fwimage::Defect;
using protozul::RecordFault;

// The first field is 0 and is not among the command's options; the other eight are the values the
// command test passes to --fields.
const firmware::HeaderFields kFields = {0, 21, 3, 255, 60, 2, 2, 1, 9};

fwimage::ImageSpec spec(int s0Records = 2, Defect defect = Defect::None) {
    fwimage::ImageSpec s;
    s.fields = kFields;
    s.s0Records = s0Records;
    s.payloadSize = 100;
    s.defect = defect;
    return s;
}

// Splits at CR LF and drops the breaks, so a text that ends in one gives no empty last line. Text
// without a closing break is reported and left out of the result.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The check
        // below therefore has to leave the loop itself.
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(FirmwareImageMaker, ImagesOfTwoAndThreeRecordsAreWellFormedAndCarryTheFields) {
    for (int records : {2, 3}) {
        for (int addressBytes : {2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << records << " records, address " << addressBytes);
            fwimage::ImageSpec s = spec(records);
            s.addressBytes = addressBytes;
            const std::string text = fwimage::imageText(s);

            const firmware::ImageHeader header = firmware::readHeader(text);
            ASSERT_TRUE(header.ok());
            EXPECT_EQ(header.recordCount, std::size_t(records));
            EXPECT_EQ(header.fields, kFields);

            const protozul::RecordCheck check = protozul::checkRecords(text, false);
            EXPECT_EQ(check.fault, RecordFault::None);
            // Six full records carry 96 bytes and a seventh carries the last 4.
            EXPECT_EQ(check.dataRecords, 7u);  // 100 bytes, 16 a record
            const std::vector<std::string> lines = linesOf(text);
            // The S0 records fill indexes 0 to records - 1, so this is the first data record. Its
            // type follows the address width: S1 for 2 bytes, S2 for 3, S3 for 4.
            EXPECT_EQ(lines[std::size_t(records)].substr(0, 2),
                      "S" + std::to_string(addressBytes - 1));
            // The terminator's type falls as the address grows: 11 - 2 gives S9, 11 - 3 gives S8,
            // 11 - 4 gives S7.
            EXPECT_EQ(lines.back().substr(0, 2), "S" + std::to_string(11 - addressBytes));
        }
    }
}

TEST(FirmwareImageMaker, TheSameSpecGivesTheSameTextAndTheSeedChangesThePayload) {
    EXPECT_EQ(fwimage::imageText(spec()), fwimage::imageText(spec()));
    fwimage::ImageSpec other = spec();
    other.seed = 2;
    const std::string a = fwimage::imageText(spec());
    const std::string b = fwimage::imageText(other);
    EXPECT_NE(a, b);
    // The seed may change the payload only; the header fields must read the same.
    EXPECT_EQ(firmware::readHeader(b).fields, kFields);
}

TEST(FirmwareImageMaker, SubTypesSixAndSevenOfTypeSixtyBeginWithTheEcuRecord) {
    const std::string ecu = "S01D0000454E435259505445445F4543555F46494C455F565F30312E303175";
    for (std::uint8_t subType : {0, 1, 5, 6, 7}) {
        SCOPED_TRACE(int(subType));
        fwimage::ImageSpec s = spec();
        s.fields[firmware::kSubType] = subType;
        const std::string text = fwimage::imageText(s);
        const bool expected = subType == 6 || subType == 7;
        // Comparing two booleans checks both directions: 6 and 7 must begin with the record, and
        // 0, 1 and 5 must not.
        EXPECT_EQ(linesOf(text).front() == ecu, expected);
        // The extra record must not keep the header reader from finding the fields.
        EXPECT_EQ(firmware::readHeader(text).fields[firmware::kSubType], subType);
    }
    // Sub-type 6 under another device type shows that the sub-type alone does not bring the
    // record.
    fwimage::ImageSpec pressure = spec();
    pressure.fields[firmware::kDeviceType] = 89;
    pressure.fields[firmware::kSubType] = 6;
    EXPECT_NE(linesOf(fwimage::imageText(pressure)).front(), ecu);
}

TEST(FirmwareImageMaker, EachDefectShowsWhereItShould) {
    // The two readers see different faults. A bad checksum or a missing terminator leaves the
    // header readable and shows only in the record check, while a single S0 record is valid as a
    // record and is refused only by the header reader.
    struct Case {
        Defect defect;
        HeaderStatus header;
        RecordFault records;
    } cases[] = {
        {Defect::None, HeaderStatus::Ok, RecordFault::None},
        {Defect::BadChecksum, HeaderStatus::Ok, RecordFault::BadRecord},
        {Defect::NonHexHeader, HeaderStatus::NotHexadecimal, RecordFault::BadRecord},
        {Defect::OneS0, HeaderStatus::TooFewRecords, RecordFault::None},
        {Defect::LineBreakInHeader, HeaderStatus::NotHexadecimal, RecordFault::BadRecord},
        {Defect::NoTerminator, HeaderStatus::Ok, RecordFault::NoTerminator},
    };
    for (const Case& c : cases) {
        // The outcome must not depend on the number of S0 records asked for; OneS0 gives too few
        // in both cases.
        for (int records : {2, 3}) {
            SCOPED_TRACE(testing::Message() << fwimage::defectName(c.defect) << ", " << records);
            const std::string text = fwimage::imageText(spec(records, c.defect));
            EXPECT_EQ(firmware::readHeader(text).status, c.header);
            EXPECT_EQ(protozul::checkRecords(text, false).fault, c.records);
            // Names and defects must convert both ways, since the command takes a defect by its
            // name.
            EXPECT_EQ(fwimage::defectNamed(fwimage::defectName(c.defect)), c.defect);
        }
    }
}

// Runs the built command in a process of its own, with its output inside a temporary data folder.
class Mkfwimage : public testing::Test {
protected:
    int run(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(VELMOR_MKFWIMAGE), arguments);
        process.waitForFinished(60000);
        errors = QString::fromLocal8Bit(process.readAllStandardError());
        // A crash becomes -1, so it cannot be taken for success (0) or for refused options (2).
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QString output() const { return data.filePath(QStringLiteral("image.ktp")); }
    // A file that cannot be opened reads as empty, so a comparison with expected content fails
    // instead of passing unnoticed.
    static QByteArray contentOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Made before a test starts the command, so the child process inherits the redirected folders.
    testing_support::TempDataFolder data;
    QString errors;
};

TEST_F(Mkfwimage, WritesTheLibrarysImageEncryptedOrPlain) {
    const QStringList options = {
        QStringLiteral("--fields"),     QStringLiteral("21,3,255,60,2,2,1,9"),
        QStringLiteral("--payload"),    QStringLiteral("100"),
        QStringLiteral("--s0-records"), QStringLiteral("3")};
    // Seed and address width are not passed to the command, so the match also covers its defaults
    // for them.
    const std::string expected = fwimage::imageText(spec(3));

    ASSERT_EQ(run(options + QStringList{output()}), 0) << errors.toStdString();
    DataBlock block;
    ASSERT_TRUE(DecryptFileToMemory(output(), block));
    EXPECT_EQ(std::string(block.plain().data(), std::size_t(block.plain().size())), expected);

    // Writes over the encrypted file of the first run; an existing output is no obstacle when the
    // options are good.
    ASSERT_EQ(run(options + QStringList{QStringLiteral("--plain"), output()}), 0);
    EXPECT_EQ(contentOf(output()).toStdString(), expected);

    ASSERT_EQ(run(options + QStringList{QStringLiteral("--defect"), QStringLiteral("no-terminator"),
                                        QStringLiteral("--plain"), output()}),
              0);
    EXPECT_EQ(contentOf(output()).toStdString(), fwimage::imageText(spec(3, Defect::NoTerminator)));
}

TEST_F(Mkfwimage, RefusesBadOptionsAndLeavesTheOutputAlone) {
    // Earlier content shows that a refusal neither truncates nor removes the file.
    data.writeFile(QStringLiteral("image.ktp"), "before");
    // In order: too few fields, a value above a byte's 255, a value that is no number, four S0
    // records, a one-byte address and an unknown defect name.
    const QStringList refused[] = {
        {QStringLiteral("--fields"), QStringLiteral("1,2,3")},
        {QStringLiteral("--fields"), QStringLiteral("1,2,3,4,5,6,7,256")},
        {QStringLiteral("--fields"), QStringLiteral("1,2,3,4,5,6,7,x")},
        {QStringLiteral("--fields"), QStringLiteral("1,2,3,4,5,6,7,8"),
         QStringLiteral("--s0-records"), QStringLiteral("4")},
        {QStringLiteral("--fields"), QStringLiteral("1,2,3,4,5,6,7,8"),
         QStringLiteral("--address-bytes"), QStringLiteral("1")},
        {QStringLiteral("--fields"), QStringLiteral("1,2,3,4,5,6,7,8"), QStringLiteral("--defect"),
         QStringLiteral("sloppy")},
    };
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(run(arguments + QStringList{output()}), 2);
        EXPECT_FALSE(errors.isEmpty());
        EXPECT_EQ(contentOf(output()), "before");
    }
    // The options are good here and only the folder is missing, so the test asks for a failure but
    // not for the exit code of refused options.
    EXPECT_NE(run({QStringLiteral("--fields"), QStringLiteral("1,2,3,4,5,6,7,8"),
                   data.filePath(QStringLiteral("missing/image.ktp"))}),
              0);
}

}  // namespace
