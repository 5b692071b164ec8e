#include <gtest/gtest.h>

#include <QFile>

#include "scope/files/AcquisitionReader.h"
#include "scope/files/SpreadsheetExport.h"

namespace scope {
namespace {

QString fixture(const char* name) {
    return QStringLiteral(VELMOR_SCOPE_FIXTURES "/") + QString::fromUtf8(name);
}

// The file factors of the trace settings' defaults: hundredths for the throttle and trimmer.
std::int32_t defaultFactor(int channel) {
    return channel == 3 || channel == 4 ? 100 : 1;
}

TEST(SpreadsheetExport, TheRecordingConvertsToTheGoldenText) {
    const AcquisitionReadResult read = ReadAcquisitionFile(fixture("recording.mlx"));
    ASSERT_TRUE(read) << read.reason;
    QFile golden(fixture("recording.xls"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(SpreadsheetText(read.model, defaultFactor), golden.readAll());
}

TEST(SpreadsheetExport, ValuesAreCutToTheFactorsDecimalsAndSignificantDigits) {
    const struct {
        std::int32_t value;
        std::int32_t factor;
        const char* text;
    } rows[] = {
        {345, 100, "3.45"},
        {12345, 10000, "1.2345"},
        {12345, 100000, "0.1235"},
        {15, 100000, "0.0002"},
        {-345, 100, "-3.45"},
        {12345, 100, "123.50"},
        {123456, 10, "1.235E4"},
        {345, 1, "345"},
        {345, 7, "345"},
        {0, 100, "0.00"},
        {-345, 0, "-345"},
        {12345, 1000, "12.345"},
        {99995, 1000, "99.995"},
        {999995, 10, "1E5"},
        {7, 10, "0.7"},
        {-123456, 10, "-1.235E4"},
        {2147483647, 100000, "21474.8000"},
        {-2147483647 - 1, 10, "-2.147E8"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SpreadsheetValueText(row.value, row.factor), QString::fromLatin1(row.text))
            << row.value << " / " << row.factor;
    }
}

TEST(SpreadsheetExport, TheSpreadsheetGoesBesideTheAcquisition) {
    const struct {
        const char* chosen;
        const char* written;
    } rows[] = {
        {"/d/run.mlx", "/d/run.xls"},
        {"/d/run.MLX", "/d/run.xls"},
        {"/data/x/mylogs/run1", "/data/x/mylogs/run1.xls"},
        {"/data/x.y/run.txt", "/data/x.y/run.xls"},
        {"/data/x.y/run", "/data/x.y/run.xls"},
        {"/d/.mlx", "/d/.mlx.xls"},
        {"run.tar.mlx", "run.tar.xls"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SpreadsheetPathFor(QString::fromLatin1(row.chosen)),
                  QString::fromLatin1(row.written))
            << row.chosen;
    }
}

TEST(SpreadsheetExport, FilesThisProgramNeverWritesStillConvert) {
    // No Config, a channel listed twice, a channel without a header of its own.
    const QByteArray file =
        "<a><time value=\"5\"><P013>7</P013><P001>3</P001></time>"
        "<time value=\"9\"/><Series><P001>0</P001><P013>1</P013><P001>2</P001></Series></a>";
    const AcquisitionReadResult read = ReadAcquisition(std::span(file.data(), file.size()));
    ASSERT_TRUE(read) << read.reason;
    const QByteArray text = SpreadsheetText(read.model, [](int) { return 1; });
    EXPECT_EQ(text,
              "RealTime data acquisition using Zedudi Vuradud Udevuvuze Devurezu Ver xxx\r\n\r\n"
              "ECU: xxx   FW Version: xxx   Configuration: xxx   Veichle Type --> xxx\r\n\r\n"
              "Time\tRPM\tP013\tRPM\t\r\n"
              "5\t3\t7\t3\t\r\n"
              "9\t3\t7\t3\t\r\n");
}

}  // namespace
}  // namespace scope
