/*
 * Turns a TAlignment into Qt alignment flags; taLeftJustify and a value outside the switch both
 * end at the left-aligned return.
 */
#include "controls/entry/EditAlignment.h"

namespace controls {

Qt::Alignment editAlignment(TAlignment alignment) {
    switch (alignment) {
        case taRightJustify:
            return Qt::AlignRight | Qt::AlignVCenter;
        case taCenter:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case taLeftJustify:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace controls
