#pragma once

#include <QString>
#include <optional>

namespace scope {

class ScopeChart;

// Asks the user for a printer and prints `chart` on it. A printer that makes the copies itself
// gets one; otherwise each copy is printed here. Returns why printing failed; nothing when it
// printed or the user cancelled.
std::optional<QString> PrintOnChosenPrinter(ScopeChart& chart);

}  // namespace scope
