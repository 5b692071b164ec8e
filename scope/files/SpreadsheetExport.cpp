/*
 * Converts an acquisition into tab-separated text. WriteSpreadsheet chooses the columns, looks up
 * the number format of each once, writes the head, then carries a table of current values from
 * sample to sample and formats each row straight into the chunk of a ChunkedWriter. The formatting
 * functions return the new end of the text and check no room themselves, so the caller must
 * reserve enough beforehand. SpreadsheetValueText shares them, so a single value reads the same as
 * in the file.
 */
#include "scope/files/SpreadsheetExport.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/Windows1252Text.h"
#include "scope/files/SeriesChannels.h"

namespace scope {

namespace {

// `factor` is 10 to the `powerOfTen`, and `decimals` must not exceed `powerOfTen`, because
// writeFixed uses their difference as an index. Where it is smaller, as for 100000, the last digit
// is rounded away.
struct FixedFormat {
    std::int32_t factor;
    int powerOfTen;
    int decimals;
    int precision;
};

constexpr std::array<FixedFormat, 5> kFixedFormats{{
    {10, 1, 1, 4},
    {100, 2, 2, 4},
    {1000, 3, 3, 5},
    {10000, 4, 4, 6},
    {100000, 5, 4, 6},
}};

constexpr std::array<std::uint64_t, 11> kPowersOfTen{
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};

// Zero counts as one digit.
int digitCount(std::uint64_t value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// The longest text of a value: a sign, six significant digits, a point and four decimals, or
// the general form, or any 32-bit integer.
constexpr std::size_t kValueTextRoom = 16;

// Every magnitude written here fits in 32 bits: at most ten digits.
char* writeDecimal(char* out, std::uint32_t value) {
    return std::to_chars(out, out + 10, value).ptr;
}

// `magnitude` / 10^powerOfTen with `precision` significant digits, halves away from zero,
// trailing zeros dropped: "1.235E4".
char* writeGeneralForm(char* out, std::uint64_t magnitude, int powerOfTen, int precision) {
    char digits[10];
    int count = int(writeDecimal(digits, std::uint32_t(magnitude)) - digits);
    // For magnitude 123456 and power 1, that is 12345.6, the exponent is 6 - 1 - 1 = 4; rounding
    // to four digits then gives 1.235E4.
    int exponent = count - 1 - powerOfTen;
    if (count > precision) {
        const bool up = digits[precision] >= '5';
        count = precision;
        if (up) {
            int i = precision - 1;
            // The carry runs left through the nines. If it passes the first digit, the number has
            // become the next power of ten: 99996.0 at four digits turns into 1E5.
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                digits[0] = '1';
                ++exponent;
            } else {
                ++digits[i];
            }
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    *out++ = digits[0];
    if (count > 1) {
        *out++ = '.';
        out = std::copy(digits + 1, digits + count, out);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 2, exponent).ptr;
}

char* writeFixed(char* out, std::int32_t value, const FixedFormat& format) {
    // Widened to 64 bits first, since the lowest 32-bit integer has no positive counterpart in 32
    // bits.
    const std::uint64_t magnitude = std::uint64_t(std::llabs(std::int64_t(value)));
    const std::uint64_t scale = kPowersOfTen[std::size_t(format.powerOfTen)];
    const std::uint64_t integerPart = magnitude / scale;
    // Writes its own sign, so it has to be called before anything else is put into `out`.
    const auto general = [&] {
        if (value < 0)
            *out++ = '-';
        return writeGeneralForm(out, magnitude, format.powerOfTen, format.precision);
    };
    if (digitCount(integerPart) > format.precision)
        return general();
    // Significant digits start at the first digit that is not 0.
    const int leadingDigits = integerPart > 0
                                  ? digitCount(integerPart)
                                  : (magnitude > 0 ? digitCount(magnitude) - format.powerOfTen : 0);
    // The digits before the point use up the precision first. For 1234567 with factor 1000, four
    // of five digits are taken, so one decimal remains: `dropped` is 100, `rounded` is 12346, and
    // the text is 1234.600 after padding. A small fraction has a negative count of leading digits
    // and keeps all its decimals.
    const int decimals = std::max(0, std::min(format.decimals, format.precision - leadingDigits));
    const std::uint64_t dropped = kPowersOfTen[std::size_t(format.powerOfTen - decimals)];
    // Works on the magnitude, so halves move away from zero for both signs; with nothing to drop,
    // the added half is 0.
    const std::uint64_t rounded = (magnitude + dropped / 2) / dropped;
    const std::uint64_t kept = kPowersOfTen[std::size_t(decimals)];
    // Rounding can add a digit: 99996 with factor 10 is 9999.6, which rounds to 10000 and no
    // longer fits four digits, so it becomes 1E4.
    if (digitCount(rounded / kept) > format.precision)
        return general();
    // A negative value that rounds to nothing gets no sign: -4 with factor 100000 is written
    // 0.0000.
    if (value < 0 && rounded > 0)
        *out++ = '-';
    out = writeDecimal(out, std::uint32_t(rounded / kept));
    if (format.decimals > 0) {
        *out++ = '.';
        std::uint64_t fraction = rounded % kept;
        // Filled from the right so that leading zeros survive: a fraction of 5 with three decimals
        // becomes 005.
        for (int i = decimals - 1; i >= 0; --i) {
            out[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        out = std::fill_n(out + decimals, format.decimals - decimals, '0');
    }
    return out;
}

// Nothing for a factor that leaves the integer as it is.
const FixedFormat* fixedFormatOf(std::int32_t fileFactor) {
    for (const FixedFormat& format : kFixedFormats) {
        if (format.factor == fileFactor)
            return &format;
    }
    return nullptr;
}

// Writes at most kValueTextRoom characters.
char* writeValueText(char* out, std::int32_t value, const FixedFormat* format) {
    if (format)
        return writeFixed(out, value, *format);
    return std::to_chars(out, out + kValueTextRoom, value).ptr;
}

// The time, a tab, one value and a tab per channel, CR LF.
constexpr std::size_t kRowRoom =
    std::numeric_limits<std::uint32_t>::digits10 + 2 + kChannelNames * (kValueTextRoom + 1) + 2;
// A row may need 17013 bytes: ten digits and a tab, 1000 columns of 17, and CR LF. It has to fit
// an empty chunk, because room() does not check again after flushing.
static_assert(kRowRoom * 2 <= std::size_t(kSpreadsheetChunkBytes));

// Gathers the text in one chunk and hands the device a whole chunk at a time: a write per row
// would cost a call into the device each, and the whole text at once would take memory in
// proportion to the acquisition.
class ChunkedWriter {
public:
    explicit ChunkedWriter(QIODevice& device)
        : device_(device), chunk_(std::size_t(kSpreadsheetChunkBytes)) {}

    // Where `bytes` (at most a chunk) may be written in place; null once a write failed.
    char* room(std::size_t bytes) {
        if (chunk_.size() - used_ < bytes && !flush())
            return nullptr;
        return chunk_.data() + used_;
    }
    // `end` must lie in the space room() last gave out; what was reserved but not committed is
    // used again by the next row.
    void commit(const char* end) { used_ = std::size_t(end - chunk_.data()); }

    bool append(QByteArrayView bytes) {
        while (!bytes.isEmpty()) {
            // Text longer than the chunk is split here, so the head may have any length.
            if (used_ == chunk_.size() && !flush())
                return false;
            const std::size_t piece = std::min(chunk_.size() - used_, std::size_t(bytes.size()));
            std::memcpy(chunk_.data() + used_, bytes.data(), piece);
            used_ += piece;
            bytes = bytes.sliced(qsizetype(piece));
        }
        return true;
    }

    bool flush() {
        const qint64 size = qint64(used_);
        // Cleared before the write, so the bytes are not kept for a retry. A short write counts as
        // a failure, and an empty chunk succeeds without a call to the device.
        used_ = 0;
        return size == 0 || device_.write(chunk_.data(), size) == size;
    }

private:
    QIODevice& device_;
    std::vector<char> chunk_;
    std::size_t used_ = 0;
};

QString configText(const std::optional<std::string>& text) {
    // An absent element shows as "xxx", while one that is present but empty stays empty.
    return text ? QString::fromStdString(*text) : QStringLiteral("xxx");
}

}  // namespace

QString SpreadsheetValueText(std::int32_t value, std::int32_t fileFactor) {
    char text[kValueTextRoom];
    const char* end = writeValueText(text, value, fixedFormatOf(fileFactor));
    return QString::fromLatin1(text, end - text);
}

QString SpreadsheetHeader(int channel, const QString& elementName) {
    static const std::array<const char*, 12> kHeaders{
        "",        "RPM",           "Anticipo",    "TPS",          "Trimmer",      "Sfasa 1",
        "Sfasa 2", "Flag Anticipo", "Flag Sincro", "Flag Sfasa 1", "Flag Sfasa 2", "Flag SC"};
    if (channel < 0 || channel >= int(kHeaders.size()))
        return elementName;
    return QString::fromLatin1(kHeaders[std::size_t(channel)]);
}

QString SpreadsheetPathFor(const QString& acquisitionPath) {
    const QFileInfo info(acquisitionPath);
    const QString name = info.fileName();
    // A dot in first place does not start a suffix: "a.b.mlx" gives "a.b.xls", but ".mlx" gives
    // ".mlx.xls".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const qsizetype folderLength = acquisitionPath.size() - name.size();
    return acquisitionPath.left(folderLength) + stem + QStringLiteral(".xls");
}

bool WriteSpreadsheet(QIODevice& device, const AcquisitionModel& model,
                      const FileFactorLookup& fileFactorOf, QString& error) {
    // This also limits the channels to 0 to 999, which is why the rows below index `current`
    // without a check.
    const std::vector<AcquisitionSeriesEntry> columns = FirstEntryOfEachChannel(model.series);
    const AcquisitionConfigTexts& config = model.config;
    QString head = QStringLiteral(
                       "RealTime data acquisition using Zedudi Vuradud Udevuvuze "
                       "Devurezu Ver ") +
                   configText(config.C007) + QStringLiteral("\r\n\r\n");
    head += QStringLiteral("ECU: ") + configText(config.C001) + QStringLiteral("   FW Version: ") +
            configText(config.C008) + QStringLiteral("   Configuration: ") +
            configText(config.C010) + QStringLiteral("   Veichle Type --> ") +
            configText(config.C009) + QStringLiteral("\r\n\r\n");
    head += QStringLiteral("Time\t");
    std::vector<const FixedFormat*> formats;
    formats.reserve(columns.size());
    for (const AcquisitionSeriesEntry& column : columns) {
        head += SpreadsheetHeader(column.channel, QString::fromStdString(column.name)) + u'\t';
        // Kept parallel to `columns`, so the lookup is called once per column and not for each
        // cell.
        formats.push_back(fixedFormatOf(fileFactorOf(column.channel)));
    }
    head += QStringLiteral("\r\n");

    const auto failed = [&] {
        error = device.errorString();
        return false;
    };
    ChunkedWriter out(device);
    if (!out.append(platform::encodeWindows1252(head)))
        return failed();
    // Samples carry changes, so values persist here from row to row; a column reads 0 until its
    // channel first appears.
    std::array<std::int32_t, kChannelNames> current{};
    for (std::size_t sample = 0; sample < model.sampleCount(); ++sample) {
        for (const AcquisitionEntry& entry : model.entriesOf(sample)) {
            if (entry.channel >= 0 && std::size_t(entry.channel) < current.size())
                current[std::size_t(entry.channel)] = entry.value;
        }
        char* row = out.room(kRowRoom);
        if (!row)
            return failed();
        // Rows consist of ASCII characters, which are the same bytes in Windows-1252, so they skip
        // the encoder.
        row = writeDecimal(row, model.timeOf(sample));
        *row++ = '\t';
        for (std::size_t k = 0; k < columns.size(); ++k) {
            row = writeValueText(row, current[std::size_t(columns[k].channel)], formats[k]);
            *row++ = '\t';
        }
        *row++ = '\r';
        *row++ = '\n';
        out.commit(row);
    }
    // Sends the last, partly filled chunk; without it the final rows would be lost.
    return out.flush() || failed();
}

}  // namespace scope
