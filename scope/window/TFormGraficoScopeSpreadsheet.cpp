/*
 * Converts a recorded acquisition to a spreadsheet, and imports tab-separated text as traces. The
 * conversion goes from file to file with a settings object of its own and leaves the chart alone.
 * The import replaces the chart's content, making one trace for each column whose channel can have
 * one. Either job reports a failure in a message and returns.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <new>

#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "platform/ScopedFlag.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/BoundedFile.h"
#include "platform/system/Dialogs.h"
#include "platform/system/ScreenCursor.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/files/SpreadsheetExport.h"
#include "scope/files/TabSeparatedImport.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

namespace {

// A file of another program is text of modest size; this leaves room for hours of samples.
constexpr qint64 kMaxImportFileSize = 256 * 1024 * 1024;

}  // namespace

void TFormGraficoScope::MenuXlmToExcelClick() {
    const std::optional<QString> chosen =
        chooseAcquisition(::texts::scopeWindow::kAcquisitionToConvertTitle,
                          ::texts::scopeWindow::kAcquisitionToConvertFilter);
    if (!chosen)
        return;
    // The conversion reads the settings file as it stands, apart from what the window holds.
    TraceSettings settings(TraceSettingsPath());
    // Checked before loading, because the factors for the spreadsheet's values come from this
    // file.
    if (!QFileInfo(settings.Path()).isFile()) {
        showStop(QString::fromLatin1(kNoSettingsToConvert));
        return;
    }
    settings.LoadEncryptedIni();
    // The settings key is P and the channel padded to three digits, so channel 7 reads P007 and
    // channel 42 reads P042.
    const auto fileFactorOf = [&settings](int channel) {
        return settings.Read(QStringLiteral("P%1").arg(channel, 3, 10, QChar(u'0'))).fileFactor;
    };
    platform::FileWriteResult written;
    // A file that outgrows the memory stops the conversion like any file that cannot be
    // converted; the half-written spreadsheet is never put in place.
    try {
        // Lives until the try block ends, so the override is gone before the messages below it
        // appear. The write result is declared outside the block to outlast it.
        const platform::CursorOverride busy;
        const AcquisitionReadResult read = ReadAcquisitionFile(*chosen);
        if (!read) {
            showStop(QString::fromLatin1(kBadAcquisition) + u'\n' +
                     QString::fromStdString(read.reason));
            return;
        }
        written = WriteSpreadsheetFile(
            SpreadsheetPathFor(*chosen), [&](QIODevice& device, QString& error) {
                return WriteSpreadsheet(device, read.model, fileFactorOf, error);
            });
    } catch (const std::bad_alloc&) {
        showStop(QString::fromLatin1(kBadAcquisition) + u'\n' +
                 QString::fromLatin1(kNotEnoughMemory));
        return;
    }
    if (!written) {
        showStop(written.error);
        return;
    }
    platform::showMessage(context_.texts.GetString(::texts::scopeWindow::kConversionCompleted, 0),
                          windowTitle(), platform::MessageIcon::Information);
}

// The file is read before the chart is cleared, so one that cannot be read leaves the display
// untouched. A file in the wrong format is noticed only after the clearing, and the chart then
// stays empty.
void TFormGraficoScope::ImportTextFile(const QString& fileName) {
    const QString title = QCoreApplication::applicationName();
    const platform::BoundedFileRead file = platform::readBoundedFile(fileName, kMaxImportFileSize);
    if (!file.bytes) {
        platform::showMessage(QString::fromLatin1(kNoImportFile), title,
                              platform::MessageIcon::Stop);
        return;
    }
    const ScopeChart::LegendBatch legend(*ChartDrt);
    clearChart();
    // Traces of hidden sections are created for exactly as long as one import runs.
    const platform::ScopedFlag importing(Importing);
    std::vector<ImportedColumn> columns = ParseTabSeparatedImport(*file.bytes);
    if (columns.empty()) {
        platform::showMessage(QString::fromLatin1(kBadImportFormat), title,
                              platform::MessageIcon::Stop);
        return;
    }
    for (const ImportedColumn& column : columns) {
        if (!CreateTrace(column.channel, false))
            continue;
        // CreateTrace appends what it makes, so after a success the new trace is the last in the
        // list.
        TZulLineSeries* trace = traceList_.back().get();
        const double factor = EffectiveFactor(trace->GraphFactor);
        QVector<double> xs;
        QVector<double> ys;
        xs.reserve(qsizetype(column.points.size()));
        ys.reserve(qsizetype(column.points.size()));
        for (const ImportedPoint& point : column.points) {
            xs.push_back(point.seconds);
            // Scaled like the live samples, so the cursor code can multiply back: 250 with factor
            // 10 is plotted at 25.
            ys.push_back(point.value / factor);
        }
        trace->Series.SetPoints(xs, ys);
        // Reached only for columns that got a trace; a skipped column leaves no name behind.
        TraceNames.push_back(column.name);
    }
    ChartDrt->Replot();
}

}  // namespace scope
