/*
 * Checks how the arrow keys carry the focus out of a small grid, and which dialog texts a new grid
 * starts with. The fixture places the grid among line edits, and each table row sets a start cell,
 * a link and a key, then compares the focused widget and the selection. An arrow leaves the grid
 * only at the top or bottom row, without Shift, and with arrow focus moving switched on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <string>

#include "controls/grid/ZulGrid.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::TGridRect;
using controls::TZulGrid;

// A 3 × 3 map between two fields in tab order, and a third field the grid may link to.
class GridBetweenFields : public testing::Test {
protected:
    // Qt's default tab order follows creation, so it runs before, grid, after, link. Creating the
    // link last keeps it from being the grid's neighbour, so reaching it can only come from the
    // link setting.
    GridBetweenFields() {
        matrix.SetColCount(3);
        matrix.SetRowCount(3);
        before = new QLineEdit(&host);
        grid = new TZulGrid(&host);
        after = new QLineEdit(&host);
        link = new QLineEdit(&host);
        grid->setBounds(10, 40, 300, 120);
        grid->SetData(&matrix);
        host.show();
        QApplication::setActiveWindow(&host);
        grid->setFocus();
    }

    // Declared before the host so that it is destroyed after it: the host deletes the grid, which
    // is still bound to this matrix.
    TZulMatrix matrix;
    painting_fixtures::Host host{QSize(400, 300)};
    QLineEdit* before = nullptr;
    TZulGrid* grid = nullptr;
    QLineEdit* after = nullptr;
    QLineEdit* link = nullptr;
};

// A disabled link is passed over in favour of the tab order, just as if none were set. When the
// focus leaves, the selection stays where it was; with Shift, {1, 2, 1, 2} grows to {1, 2, 1, 3}
// instead.
TEST_F(GridBetweenFields, UpAndDownLeaveAtTheEdgesAlongTheLinkOrTheTabOrder) {
    enum class Link { None, Set, Disabled };
    struct Row {
        const char* name;
        int startRow;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Link link;
        bool arrowMoveFocus;
        const char* focus;  // "grid", "before", "after" or "link"
        TGridRect selection;
    };
    const Row rows[] = {
        {"up at the top to the link", 1, Qt::Key_Up, {}, Link::Set, true, "link", {1, 1, 1, 1}},
        {"up to a disabled link", 1, Qt::Key_Up, {}, Link::Disabled, true, "before", {1, 1, 1, 1}},
        {"up without a link", 1, Qt::Key_Up, {}, Link::None, true, "before", {1, 1, 1, 1}},
        {"down at the bottom to the link",
         3,
         Qt::Key_Down,
         {},
         Link::Set,
         true,
         "link",
         {1, 3, 1, 3}},
        {"down without a link", 3, Qt::Key_Down, {}, Link::None, true, "after", {1, 3, 1, 3}},
        {"shift+up at the top",
         1,
         Qt::Key_Up,
         Qt::ShiftModifier,
         Link::Set,
         true,
         "grid",
         {1, 1, 1, 1}},
        {"shift+down grows the block",
         2,
         Qt::Key_Down,
         Qt::ShiftModifier,
         Link::Set,
         true,
         "grid",
         {1, 2, 1, 3}},
        {"up inside the map moves", 2, Qt::Key_Up, {}, Link::Set, true, "grid", {1, 1, 1, 1}},
        {"down inside the map moves", 2, Qt::Key_Down, {}, Link::Set, true, "grid", {1, 3, 1, 3}},
        {"up at the top, focus kept", 1, Qt::Key_Up, {}, Link::Set, false, "grid", {1, 1, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        grid->setFocus();
        grid->SetSelection({1, row.startRow, 1, row.startRow});
        grid->SetArrowMoveFocus(row.arrowMoveFocus);
        // Set in both directions for each row, as a link disabled by one row would otherwise stay
        // disabled for the next.
        link->setEnabled(row.link != Link::Disabled);
        // The same target serves both edges, so the pressed key alone decides which of the two
        // settings is used.
        QWidget* target = row.link == Link::None ? nullptr : link;
        grid->SetPrevControl(target);
        grid->SetNextControl(target);

        QTest::keyClick(grid, row.key, row.modifiers);

        const std::map<std::string, QWidget*> widgets{
            {"grid", grid}, {"before", before}, {"after", after}, {"link", link}};
        EXPECT_EQ(QApplication::focusWidget(), widgets.at(row.focus));
        EXPECT_EQ(grid->Selection(), row.selection);
    }
}

TEST(ZulGridTexts, StartWithTheItalianDialogTexts) {
    TZulGrid grid;
    EXPECT_EQ(grid.MsgStrings(),
              (QStringList{"Caption=Modifica valori mappa", "ButtonOk=&OK", "ButtonCancel=&Annulla",
                           "GroupMode=Modalità", "Mode1=A&ssoluta", "Mode2=&Relativa",
                           "Mode3=&Percentuale"}));
    EXPECT_EQ(grid.ColReferences().MsgStrings(),
              (QStringList{"Caption=Modifica riferimenti", "ButtonOk=&OK", "ButtonCancel=&Annulla",
                           "RefLabel=Riferimento", "RefTitle=Riferimenti",
                           "SortError=I riferimenti devono essere ordinati!"}));
    // Both axes must start with the same list, so the row axis is compared with the column axis
    // rather than spelled out again.
    EXPECT_EQ(grid.RowReferences().MsgStrings(), grid.ColReferences().MsgStrings());
}

}  // namespace
