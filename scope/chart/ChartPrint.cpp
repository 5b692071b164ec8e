/*
 * Lets the user set up a printer and hands it to the chart: 3 copies on a printer without copy
 * support are passed on as 3.
 */
#include "scope/chart/ChartPrint.h"

#include <QPrinter>

#include "platform/system/Dialogs.h"
#include "scope/chart/ScopeChart.h"

namespace scope {

std::optional<QString> PrintOnChosenPrinter(ScopeChart& chart) {
    QPrinter printer;
    if (!platform::Seam<platform::Dialogs>::get().choosePrinter(printer))
        return std::nullopt;
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    return chart.Print(printer, copies);
}

}  // namespace scope
