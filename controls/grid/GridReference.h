#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "controls/base/AutoSizeLabel.h"
#include "controls/base/DataBinding.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/system/DataClient.h"

namespace controls {

class TZulGrid;

enum TGridRefType { rtNone, rtData, rtStrings };
enum TRefSortType { stNone, stAscent, stDescent };

// One breakpoint axis of a map grid: the header row ("Columns") or the header column ("Rows").
// It is its breakpoint vector's client, so that new breakpoints repaint its own headers at once
// instead of waiting for some other repaint.
class TGridReference : public QObject, public platform::DataClient {
    Q_OBJECT

public:
    enum class Axis { Columns, Rows };

    TGridReference(TZulGrid& grid, Axis axis);

    Axis axis() const { return axis_; }

    QStringList Descriptions() const { return descriptions_; }
    void SetDescriptions(const QStringList& lines);
    QString DataFormat() const { return dataFormat_; }
    void SetDataFormat(const QString& format);
    TGridRefType Type() const { return type_; }
    void SetType(TGridRefType type);
    TZulVector* Data() const { return data_.get(); }
    void SetData(TZulVector* vector);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    TRefSortType SortType() const { return sortType_; }
    void SetSortType(TRefSortType sort) { sortType_ = sort; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // The breakpoint dialog may be shown.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // name=text lines of the breakpoint dialog: Caption, ButtonOk, ButtonCancel, RefLabel,
    // RefTitle, SortError.
    QStringList MsgStrings() const { return msgStrings_; }
    void SetMsgStrings(const QStringList& lines) { msgStrings_ = lines; }

    // The header text of breakpoint `index`.
    QString Text(int index) const;

    void dataMessage(int message, quintptr wParam, qint64 lParam) override;

private:
    void repaintGrid();

    TZulGrid& grid_;
    Axis axis_;
    QStringList descriptions_;
    QString dataFormat_;
    TGridRefType type_ = rtData;
    DataBinding<TZulVector> data_{*this};
    bool visible_ = true;
    TRefSortType sortType_ = stNone;
    TAlignment alignment_ = taCenter;
    bool enabled_ = true;
    QStringList msgStrings_;
};

}  // namespace controls
