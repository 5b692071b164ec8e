/*
 * Converts acquisition models to tab-separated text with WriteSpreadsheet and compares the bytes
 * with a golden file or with lines written out here. Separate tables cover the text of a single
 * value and the path of the file written beside the acquisition. Two large documents check that
 * the output goes out in bounded chunks and that a failing device stops it, using a device that
 * notes the size of its writes and can run out of room.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <limits>
#include <string>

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

QByteArray spreadsheetOf(const AcquisitionModel& model, const FileFactorLookup& fileFactorOf) {
    QByteArray text;
    // The buffer writes into text, which is declared first so that it outlives the device.
    QBuffer device(&text);
    EXPECT_TRUE(device.open(QIODevice::WriteOnly));
    QString error;
    EXPECT_TRUE(WriteSpreadsheet(device, model, fileFactorOf, error)) << error.toStdString();
    return text;
}

// A file that keeps what it is given and notes the largest single write, and that fails every
// write once `room` bytes have come.
class RecordingDevice final : public QIODevice {
public:
    // Opens itself, so a test can hand it straight to WriteSpreadsheet; without an argument there
    // is practically no limit.
    explicit RecordingDevice(qint64 room = std::numeric_limits<qint64>::max()) : room_(room) {
        open(QIODevice::WriteOnly);
    }
    QByteArray content;
    qint64 largestWrite = 0;
    int writesAfterFailure = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // Noted before the refusal below, so that a write that fails is measured as well.
        largestWrite = std::max(largestWrite, size);
        if (failed_)
            ++writesAfterFailure;
        // A write that does not fit is refused whole, with nothing stored, so content always ends
        // at a chunk that went through. With no room, the first write that carries data fails.
        if (content.size() + size > room_) {
            failed_ = true;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        content.append(data, size);
        return size;
    }

private:
    qint64 room_;
    bool failed_ = false;
};

TEST(SpreadsheetExport, TheRecordingConvertsToTheGoldenText) {
    const AcquisitionReadResult read = ReadAcquisitionFile(fixture("recording.mlx"));
    ASSERT_TRUE(read) << read.reason;
    // Opened without the Text flag, so the comparison includes the \r\n line ends exactly as
    // stored.
    QFile golden(fixture("recording.xls"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(spreadsheetOf(read.model, defaultFactor), golden.readAll());
}

TEST(SpreadsheetExport, ValuesAreCutToTheFactorsDecimalsAndSignificantDigits) {
    // Digits are cut first and zeros then fill up the decimals: 12345 by 100 is 123.45, which
    // becomes 123.5 and is shown as 123.50. A larger factor keeps more digits, so 12345 by 1000
    // stays 12.345. When the whole part needs more digits than are kept, an exponent appears:
    // 123456 by 10 is 12345.6 and gives 1.235E4, and 999995 by 10 rounds up to 1E5. The factors 7
    // and 0 leave the number undivided.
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
    // Only the last suffix is replaced, whatever its case, so "run.tar.mlx" gives "run.tar.xls". A
    // dot in a folder name is no suffix, and for "/d/.mlx", where nothing stands before the dot,
    // ".xls" is added to the full name.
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
    // No Config, a channel without a header of its own, channels named more than once: each
    // channel gets the column of the first entry naming it, "PM011" and "P011" being one.
    const QByteArray file =
        "<a><time value=\"5\"><P013>7</P013><P001>3</P001><PM011>1</PM011></time>"
        "<time value=\"9\"/><Series><P001>0</P001><P013>1</P013><P001>2</P001>"
        "<PM011>3</PM011><P013>4</P013><P011>5</P011></Series></a>";
    const AcquisitionReadResult read = ReadAcquisition(std::span(file.data(), file.size()));
    ASSERT_TRUE(read) << read.reason;
    // The columns follow the first mentions in Series: channels 1, 13 and 11. Channel 13 has no
    // header of its own and shows its name, while PM011 gets the header of channel 11. The sample
    // at 9 is empty, so its row repeats the held values 3, 7 and 1. Config is absent, and its
    // places are filled with "xxx".
    EXPECT_EQ(spreadsheetOf(read.model, [](int) { return 1; }),
              "RealTime data acquisition using Zedudi Vuradud Udevuvuze Devurezu Ver xxx\r\n\r\n"
              "ECU: xxx   FW Version: xxx   Configuration: xxx   Veichle Type --> xxx\r\n\r\n"
              "Time\tRPM\tP013\tFlag SC\t\r\n"
              "5\t3\t7\t1\t\r\n"
              "9\t3\t7\t1\t\r\n");
}

// 125,000 Series entries all naming one channel over 100,000 samples that hold nothing: a
// column per entry would ask for gigabytes.
TEST(SpreadsheetExport, AWideFileOfOneChannelStreamsOneColumnAChunkAtATime) {
    constexpr int kEntries = 125'000;
    constexpr int kSamples = 100'000;
    std::string file = "<a>";
    for (int ms = 0; ms < kSamples; ++ms)
        file += "<time value=\"" + std::to_string(ms) + "\"/>";
    file += "<Series>";
    for (int k = 0; k < kEntries; ++k)
        file += "<P001>0</P001>";
    file += "</Series></a>";
    const AcquisitionReadResult read = ReadAcquisition(file);
    ASSERT_TRUE(read) << read.reason;

    RecordingDevice device;
    QString error;
    ASSERT_TRUE(WriteSpreadsheet(device, read.model, defaultFactor, error)) << error.toStdString();
    // The limit holds for the largest single write, so a text of this size cannot have been passed
    // on in one go.
    EXPECT_LE(device.largestWrite, kSpreadsheetChunkBytes);
    const QList<QByteArray> lines = device.content.split('\n');
    // Five lines come before the rows: title, blank, ECU line, blank and column headers. The extra
    // 1 is the empty piece that split leaves after the last line end.
    ASSERT_EQ(lines.size(), 5 + kSamples + 1);
    EXPECT_EQ(lines[4], "Time\tRPM\t\r");
    // A channel that has had no value yet is written as 0. The \r stays in the line because the
    // split is on \n alone.
    EXPECT_EQ(lines[5], "0\t0\t\r");
    EXPECT_EQ(lines[5 + kSamples - 1], "99999\t0\t\r");
    EXPECT_TRUE(lines.back().isEmpty());
}

TEST(SpreadsheetExport, AFailingWriteStopsTheConversionWithTheDevicesReason) {
    std::string file = "<a>";
    // Every sample carries its own value, so the rows are long enough together to fill several
    // chunks.
    for (int ms = 0; ms < 100'000; ++ms)
        file += "<time value=\"" + std::to_string(ms) + "\"><P001>" + std::to_string(ms) +
                "</P001></time>";
    file += "<Series><P001>0</P001></Series></a>";
    const AcquisitionReadResult read = ReadAcquisition(file);
    ASSERT_TRUE(read) << read.reason;
    // The first chunk, or one after several went through.
    for (const qint64 room : {qint64(0), 2 * kSpreadsheetChunkBytes}) {
        RecordingDevice device(room);
        QString error;
        EXPECT_FALSE(WriteSpreadsheet(device, read.model, defaultFactor, error)) << room;
        EXPECT_EQ(error, QStringLiteral("No space left on device"));
        // After the first refusal the conversion must not touch the device again, so the reason
        // reported is that of the write that failed.
        EXPECT_EQ(device.writesAfterFailure, 0);
        // What was written before the failure stays in the device; only with no room at all is it
        // left empty.
        EXPECT_EQ(device.content.isEmpty(), room == 0);
    }
}

}  // namespace
}  // namespace scope
