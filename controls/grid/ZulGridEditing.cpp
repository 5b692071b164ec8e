#include "controls/grid/ZulGrid.h"

namespace controls {

QStringList TZulGrid::defaultMsgStrings() {
    return {QStringLiteral("Caption=Modifica valori mappa"),
            QStringLiteral("ButtonOk=&OK"),
            QStringLiteral("ButtonCancel=&Annulla"),
            QStringLiteral("GroupMode=Modalità"),
            QStringLiteral("Mode1=A&ssoluta"),
            QStringLiteral("Mode2=&Relativa"),
            QStringLiteral("Mode3=&Percentuale")};
}

void TZulGrid::SetMsgStrings(const QStringList& lines) {
    msgStrings_ = lines;
}

// --- Focus

void TZulGrid::FocusNextControl() {
    FocusNextLink(*this);
}

void TZulGrid::FocusPrevControl() {
    FocusPrevLink(*this);
}

// --- Keys

void TZulGrid::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (key == Qt::Key_Up && arrowMoveFocus_ && Row() == FixedRows() && !shift) {
        FocusPrevControl();
        key = 0;
    } else if (key == Qt::Key_Down && arrowMoveFocus_ && Row() == RowCount() - 1 && !shift) {
        FocusNextControl();
        key = 0;
    }
    TCustomDrawGrid::KeyDown(key, modifiers);
}

}  // namespace controls
