#pragma once

#include <QColor>
#include <QTableWidget>
#include <array>

namespace app::pages {

// Stands in for a map grid with working points until the data-bound map grid takes its place:
// it keeps the colours the window gives its working points.
class WorkingPointMap : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int kWorkingPoints = 2;

    WorkingPointMap(int rows, int columns, QWidget* parent = nullptr);

    QColor WorkingPointColor(int index) const { return colours_.at(index); }
    void SetColor(int index, const QColor& colour) { colours_.at(index) = colour; }

private:
    std::array<QColor, kWorkingPoints> colours_{};
};

}  // namespace app::pages
