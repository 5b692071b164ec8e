#pragma once

#include "app/captions/CaptionedGrid.h"

namespace controls {
class TZulGrid;
}

namespace app {

// The language switch's view of a map grid: its corner, its axes' header strings and dialogs.
class ZulGridCaptions final : public CaptionedGrid {
public:
    explicit ZulGridCaptions(controls::TZulGrid& grid) : grid_(grid) {}

    void SetReferenceText(const QString& text) override;
    void SetReferenceDescriptions(Axis axis, const QStringList& descriptions) override;
    void SetMsgStrings(const QStringList& lines) override;
    void SetReferenceMsgStrings(Axis axis, const QStringList& lines) override;

private:
    controls::TZulGrid& grid_;
};

}  // namespace app
