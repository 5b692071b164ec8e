/*
 * Turns numbered reports into running figures for the current item and for the whole batch. Kind 4
 * clears everything, so it has to come before kind 5, which sets the total size. Kinds 1 and 2
 * then open an item and add its bytes, and kind 3 closes the batch.
 */
#include "zip/core/TProgDetails.h"

namespace zip {

int zipPerCent(qint64 part, qint64 whole) {
    if (part <= 0 || whole <= 0)
        return 0;
    // The division drops the fraction: 2 of 3 gives 66.
    return static_cast<int>(100 * part / whole);
}

void TProgDetails::Clear() {
    delta_ = 0;
    totalCount_ = 0;
    itemName_.clear();
    itemNumber_ = 0;
    itemPosition_ = 0;
    itemSize_ = 0;
    totalPosition_ = 0;
    totalSize_ = 0;
    written_ = 0;
    order_ = 2;
    totalKnown_ = false;
}

bool TProgDetails::Apply(int kind, const QString& name, qint64 size) {
    switch (kind) {
        case 1:
            ++itemNumber_;
            itemName_ = name;
            itemSize_ = size;
            itemPosition_ = 0;
            break;
        case 2:
            delta_ = size;
            itemPosition_ += size;
            totalPosition_ += size;
            break;
        case 3:
            order_ = 2;
            // Only kind 5 sets totalKnown_, so a second end report in a row gives no event.
            if (!totalKnown_)
                return false;
            itemName_.clear();
            itemSize_ = 0;
            totalKnown_ = false;
            return true;
        case 4:
            Clear();
            totalCount_ = size;
            itemNumber_ = 0;
            break;
        case 5:
            totalSize_ = size;
            totalPosition_ = 0;
            itemPosition_ = 0;
            itemSize_ = 0;
            written_ = 0;
            itemName_.clear();
            totalKnown_ = true;
            break;
        case 6:
            itemName_ = name;
            itemSize_ = size;
            itemPosition_ = 0;
            break;
        // Moves the item alone; unlike kind 2 it leaves the total position where it was.
        case 7:
            delta_ = size;
            itemPosition_ += size;
            break;
        default:
            return false;
    }
    order_ = static_cast<quint8>(kind - 1);
    return true;
}

}  // namespace zip
