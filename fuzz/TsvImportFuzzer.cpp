// Tab-separated texts of other programs: the import must read any bytes into columns whose
// points have whole-millisecond times in order, and read the same bytes the same way again.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scope/files/TabSeparatedImport.h"

namespace {

bool sameColumns(const std::vector<scope::ImportedColumn>& a,
                 const std::vector<scope::ImportedColumn>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.name == y.name && x.channel == y.channel &&
               std::equal(x.points.begin(), x.points.end(), y.points.begin(), y.points.end(),
                          [](const auto& p, const auto& q) {
                              return p.seconds == q.seconds && p.value == q.value;
                          });
    });
}

// A time is n × 0.001 for a whole n. Scaling back by 1000 rounds a second time, so n may lie
// a step or two beside the nearest whole number of the product; beyond 2^53 a double no longer
// holds every whole number, and there any finite time passes.
bool wholeMilliseconds(double seconds) {
    const double nearest = std::nearbyint(seconds * 1000);
    if (!(std::fabs(nearest) < 0x1p53))
        return std::isfinite(seconds);
    for (double n = nearest - 2; n <= nearest + 2; ++n)
        if (n * 0.001 == seconds)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The user's separators come from the first byte; the text follows it.
    const platform::FormatSettings settings = data[0] % 2 == 0
                                                  ? platform::FormatSettings{u'.', u','}
                                                  : platform::FormatSettings{u',', u'.'};
    const QByteArrayView text(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const std::vector<scope::ImportedColumn> columns =
        scope::ParseTabSeparatedImport(text, settings);
    for (const scope::ImportedColumn& column : columns) {
        if (column.channel < 1 || column.channel > 11)
            std::abort();
        for (const scope::ImportedPoint& point : column.points)
            if (!wholeMilliseconds(point.seconds))
                std::abort();
        if (!std::is_sorted(column.points.begin(), column.points.end(),
                            [](const auto& a, const auto& b) { return a.seconds < b.seconds; }))
            std::abort();
    }
    if (!sameColumns(columns, scope::ParseTabSeparatedImport(text, settings)))
        std::abort();
    return 0;
}
