/*
 * Forwards the language switch's texts to one map grid, which it holds by reference and does not
 * own, so the grid must outlive the object. Calls for an axis first pass through referenceOf.
 */
#include "app/captions/ZulGridCaptions.h"

#include "controls/grid/ZulGrid.h"

namespace app {

namespace {

// Anything but Rows selects the column reference.
controls::TGridReference& referenceOf(controls::TZulGrid& grid, CaptionedGrid::Axis axis) {
    return axis == CaptionedGrid::Axis::Rows ? grid.RowReferences() : grid.ColReferences();
}

}  // namespace

void ZulGridCaptions::SetReferenceText(const QString& text) {
    grid_.SetReferenceText(text);
}

void ZulGridCaptions::SetReferenceDescriptions(Axis axis, const QStringList& descriptions) {
    referenceOf(grid_, axis).SetDescriptions(descriptions);
}

void ZulGridCaptions::SetMsgStrings(const QStringList& lines) {
    grid_.SetMsgStrings(lines);
}

void ZulGridCaptions::SetReferenceMsgStrings(Axis axis, const QStringList& lines) {
    referenceOf(grid_, axis).SetMsgStrings(lines);
}

}  // namespace app
