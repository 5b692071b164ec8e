#include "scope/files/SpreadsheetExport.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Windows1252Text.h"

namespace scope {

namespace {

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

std::uint64_t powerOfTen(int exponent) {
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

int digitCount(std::uint64_t value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// `magnitude` / 10^powerOfTen with `precision` significant digits, halves away from zero,
// trailing zeros dropped: "1.235E4".
std::string generalForm(std::uint64_t magnitude, int powerOfTen, int precision) {
    std::string digits = std::to_string(magnitude);
    int exponent = int(digits.size()) - 1 - powerOfTen;
    if (int(digits.size()) > precision) {
        const bool up = digits[std::size_t(precision)] >= '5';
        digits.resize(std::size_t(precision));
        if (up) {
            int i = precision - 1;
            while (i >= 0 && digits[std::size_t(i)] == '9')
                digits[std::size_t(i--)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            } else {
                ++digits[std::size_t(i)];
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text(1, digits[0]);
    if (digits.size() > 1)
        text += '.' + digits.substr(1);
    return text + 'E' + std::to_string(exponent);
}

std::string fixedText(std::int32_t value, const FixedFormat& format) {
    const std::uint64_t magnitude = std::uint64_t(std::llabs(std::int64_t(value)));
    const std::uint64_t scale = powerOfTen(format.powerOfTen);
    const std::string sign = value < 0 ? "-" : "";
    const std::uint64_t integerPart = magnitude / scale;
    if (digitCount(integerPart) > format.precision)
        return sign + generalForm(magnitude, format.powerOfTen, format.precision);
    // Significant digits start at the first digit that is not 0.
    const int leadingDigits = integerPart > 0
                                  ? digitCount(integerPart)
                                  : (magnitude > 0 ? digitCount(magnitude) - format.powerOfTen : 0);
    const int decimals = std::max(0, std::min(format.decimals, format.precision - leadingDigits));
    const std::uint64_t dropped = powerOfTen(format.powerOfTen - decimals);
    const std::uint64_t rounded = (magnitude + dropped / 2) / dropped;
    const std::uint64_t kept = powerOfTen(decimals);
    if (digitCount(rounded / kept) > format.precision)
        return sign + generalForm(magnitude, format.powerOfTen, format.precision);
    std::string text = std::to_string(rounded / kept);
    if (format.decimals > 0) {
        std::string fraction = decimals > 0 ? std::to_string(rounded % kept) : std::string();
        fraction.insert(0, std::size_t(decimals) - fraction.size(), '0');
        fraction.append(std::size_t(format.decimals - decimals), '0');
        text += '.' + fraction;
    }
    return (rounded > 0 ? sign : std::string()) + text;
}

std::string valueText(std::int32_t value, std::int32_t fileFactor) {
    for (const FixedFormat& format : kFixedFormats) {
        if (format.factor == fileFactor)
            return fixedText(value, format);
    }
    return std::to_string(value);
}

QString configText(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QStringLiteral("xxx");
}

}  // namespace

QString SpreadsheetValueText(std::int32_t value, std::int32_t fileFactor) {
    return QString::fromStdString(valueText(value, fileFactor));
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
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const qsizetype folderLength = acquisitionPath.size() - name.size();
    return acquisitionPath.left(folderLength) + stem + QStringLiteral(".xls");
}

QByteArray SpreadsheetText(const AcquisitionModel& model, const FileFactorLookup& fileFactorOf) {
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
    std::vector<std::int32_t> factors;
    factors.reserve(model.series.size());
    for (const AcquisitionSeriesEntry& column : model.series) {
        head += SpreadsheetHeader(column.channel, QString::fromStdString(column.name)) + u'\t';
        factors.push_back(fileFactorOf(column.channel));
    }
    head += QStringLiteral("\r\n");
    QByteArray text = platform::encodeWindows1252(head);

    // One current value per column; a channel listed twice fills both of its columns.
    std::vector<std::int32_t> current(model.series.size(), 0);
    std::string row;
    for (std::size_t sample = 0; sample < model.sampleCount(); ++sample) {
        for (const AcquisitionEntry& entry : model.entriesOf(sample)) {
            for (std::size_t k = 0; k < model.series.size(); ++k) {
                if (model.series[k].channel == entry.channel)
                    current[k] = entry.value;
            }
        }
        row = std::to_string(model.timeOf(sample));
        row += '\t';
        for (std::size_t k = 0; k < current.size(); ++k) {
            row += valueText(current[k], factors[k]);
            row += '\t';
        }
        row += "\r\n";
        text.append(row.data(), qsizetype(row.size()));
    }
    return text;
}

}  // namespace scope
