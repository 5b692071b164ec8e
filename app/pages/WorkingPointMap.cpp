/*
 * Creates the table; its working point colours start as invalid QColors.
 */
#include "app/pages/WorkingPointMap.h"

namespace app::pages {

WorkingPointMap::WorkingPointMap(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent) {}

}  // namespace app::pages
