/*
 * Separates what progress handlers can read from the object that collects the figures.
 * TZAProgressDetails is a read-only interface; TProgDetails implements it and is fed through Apply
 * and SetWritten. The plain getters return stored fields, while the two percentages are computed
 * at each call and so need no update step.
 */
#pragma once

#include <QString>
#include <QtGlobal>

namespace zip {

// What OnProgress handlers read.
class TZAProgressDetails {
public:
    virtual ~TZAProgressDetails() = default;
    virtual qint64 BytesWritten() const = 0;
    virtual qint64 Delta() const = 0;
    virtual QString ItemName() const = 0;
    virtual int ItemNumber() const = 0;
    virtual int ItemPerCent() const = 0;
    virtual qint64 ItemPosition() const = 0;
    virtual qint64 ItemSize() const = 0;
    virtual int Order() const = 0;
    virtual qint64 TotalCount() const = 0;
    virtual int TotalPerCent() const = 0;
    virtual qint64 TotalPosition() const = 0;
    virtual qint64 TotalSize() const = 0;
};

// 100 × part / whole in 64 bits; 0 when either is not positive, as an unknown size has no
// meaningful share.
int zipPerCent(qint64 part, qint64 whole);

class TProgDetails final : public TZAProgressDetails {
public:
    TProgDetails() { Clear(); }

    qint64 BytesWritten() const override { return written_; }
    qint64 Delta() const override { return delta_; }
    QString ItemName() const override { return itemName_; }
    int ItemNumber() const override { return itemNumber_; }
    int ItemPerCent() const override { return zipPerCent(itemPosition_, itemSize_); }
    qint64 ItemPosition() const override { return itemPosition_; }
    qint64 ItemSize() const override { return itemSize_; }
    int Order() const override { return order_; }
    qint64 TotalCount() const override { return totalCount_; }
    int TotalPerCent() const override { return zipPerCent(totalPosition_, totalSize_); }
    qint64 TotalPosition() const override { return totalPosition_; }
    qint64 TotalSize() const override { return totalSize_; }

    void Clear();
    // Applies one report (kinds 1 to 7) and answers whether it is worth an event.
    bool Apply(int kind, const QString& name, qint64 size);
    // Written bytes do not come from the reports: Apply only sets them back to 0, on kinds 4 and
    // 5.
    void SetWritten(qint64 written) { written_ = written; }

private:
    qint64 delta_ = 0;
    qint64 totalCount_ = 0;
    QString itemName_;
    // Raised by kind 1 only, so a step named by kind 6 does not count as an item.
    int itemNumber_ = 0;
    qint64 itemPosition_ = 0;
    qint64 itemSize_ = 0;
    qint64 totalPosition_ = 0;
    qint64 totalSize_ = 0;
    qint64 written_ = 0;
    // The last accepted kind less one; 2, the value of an end report, is also the state after
    // Clear.
    quint8 order_ = 2;
    bool totalKnown_ = false;
};

}  // namespace zip
