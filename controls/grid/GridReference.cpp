/*
 * Holds the display settings of one header axis and turns a breakpoint index into its header text.
 * Setters that change the look ask the grid to repaint, while dataMessage answers a change in the
 * bound vector by invalidating just this axis's headers. Text chooses between the vector's values
 * and the stored descriptions by type_.
 */
#include "controls/grid/GridReference.h"

#include "controls/grid/ZulGrid.h"
#include "platform/system/WindowMessages.h"

namespace controls {

TGridReference::TGridReference(TZulGrid& grid, Axis axis)
    : QObject(&grid),
      grid_(grid),
      axis_(axis),
      msgStrings_{QStringLiteral("Caption=Modifica riferimenti"),
                  QStringLiteral("ButtonOk=&OK"),
                  QStringLiteral("ButtonCancel=&Annulla"),
                  QStringLiteral("RefLabel=Riferimento"),
                  QStringLiteral("RefTitle=Riferimenti"),
                  QStringLiteral("SortError=I riferimenti devono essere ordinati!")} {
    // The object name tells the grid's two axes apart.
    setObjectName(axis == Axis::Columns ? QStringLiteral("Columns") : QStringLiteral("Rows"));
}

void TGridReference::repaintGrid() {
    grid_.update();
}

void TGridReference::SetDescriptions(const QStringList& lines) {
    descriptions_ = lines;
    repaintGrid();
}

void TGridReference::SetDataFormat(const QString& format) {
    dataFormat_ = format;
    repaintGrid();
}

void TGridReference::SetType(TGridRefType type) {
    type_ = type;
    repaintGrid();
}

void TGridReference::SetData(TZulVector* vector) {
    data_.set(vector);
}

void TGridReference::SetVisible(bool visible) {
    visible_ = visible;
    grid_.Refresh();
}

void TGridReference::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    repaintGrid();
}

QString TGridReference::Text(int index) const {
    switch (type_) {
        case rtData: {
            // Without a vector the header shows 0 in the data format, not an empty text.
            double value = 0;
            if (data_)
                data_->GetData(value, index);
            return FormatDataNumber(value, dataFormat_);
        }
        case rtStrings:
            // The list may be shorter than the axis; headers beyond its end stay empty.
            return index >= 0 && index < descriptions_.size() ? descriptions_[index] : QString();
        default:
            return {};
    }
}

void TGridReference::dataMessage(int message, quintptr wParam, qint64) {
    // Messages about other vectors are ignored: wParam must match the bound one.
    if (message == platform::WM_DATACHANGED && data_ && wParam == data_->AsWParam())
        grid_.InvalidateHeaders(axis_);
}

}  // namespace controls
