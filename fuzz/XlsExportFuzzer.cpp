// Acquisitions from anywhere converted to the spreadsheet text: whatever reads must convert, with
// one column per channel however often Series names it and one row per sample, each row the time
// and one tab-ended field per column.
#include <QBuffer>
#include <QByteArrayList>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scope/files/AcquisitionReader.h"
#include "scope/files/SeriesChannels.h"
#include "scope/files/SpreadsheetExport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const scope::AcquisitionReadResult read =
        scope::ReadAcquisition(std::span(reinterpret_cast<const char*>(data), size));
    if (!read)
        return 0;
    const scope::AcquisitionModel& model = read.model;
    // Every factor of the table and some outside it, chosen by channel.
    static constexpr std::int32_t kFactors[] = {1, 10, 100, 1000, 10000, 100000, 0, -100, 7};
    QByteArray text;
    QBuffer device(&text);
    device.open(QIODevice::WriteOnly);
    QString error;
    if (!scope::WriteSpreadsheet(
            device, model,
            [](int channel) { return kFactors[std::uint32_t(channel) % std::size(kFactors)]; },
            error))
        std::abort();

    const std::vector<scope::AcquisitionSeriesEntry> columns =
        scope::FirstEntryOfEachChannel(model.series);
    std::bitset<scope::kChannelNames> seen;
    QByteArray header = "Time\t";
    for (const scope::AcquisitionSeriesEntry& column : columns) {
        if (seen.test(std::size_t(column.channel)))
            std::abort();
        seen.set(std::size_t(column.channel));
        header += scope::SpreadsheetHeader(column.channel, QString::fromStdString(column.name))
                      .toLatin1() +
                  '\t';
    }
    for (const scope::AcquisitionSeriesEntry& entry : model.series) {
        if (!seen.test(std::size_t(entry.channel)))
            std::abort();
    }
    header += '\r';

    // The header and the rows close the text; a Config text may hold line breaks of its own.
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || !lines.back().isEmpty())
        std::abort();
    const qsizetype rows = qsizetype(model.sampleCount());
    if (lines.size() - 1 < rows + 1 || lines[lines.size() - 2 - rows] != header)
        std::abort();
    for (qsizetype row = lines.size() - 1 - rows; row < lines.size() - 1; ++row) {
        const QByteArray& line = lines[row];
        if (!line.endsWith("\t\r") || line.count('\t') != qsizetype(columns.size()) + 1)
            std::abort();
    }
    return 0;
}
