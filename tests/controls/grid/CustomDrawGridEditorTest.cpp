/*
 * Runs the grid's in-place editor through simulated keys and mouse clicks and checks what comes
 * back. A grid subclass supplies the cell text when editing begins and logs each handed-back text.
 * The fixture puts that grid in an active window beside a line edit, so that the focus has
 * somewhere else to go. One test runs a table of step sequences, each from cell (1, 1), and
 * compares the log, the current cell and the closed state; the other checks the editor's position
 * and the focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <vector>

#include "controls/grid/CustomDrawGrid.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::goEditing;
using controls::TCustomDrawGrid;

// A grid whose cells read "c<col>r<row>" and which records what its editor hands back.
class EditingGrid : public TCustomDrawGrid {
public:
    using TCustomDrawGrid::TCustomDrawGrid;

    struct Edit {
        int col;
        int row;
        QString text;
        // Read while SetEditText runs. Every expected entry has false, so the grid must have left
        // editor mode before it hands the text back.
        bool editorMode;
        bool operator==(const Edit&) const = default;
    };
    std::vector<Edit> edits;
    bool keepClosed = false;

protected:
    QString GetEditText(int col, int row) override {
        // Turns editor mode off from inside the call that fetches the text. The text is still
        // returned, yet the editor must stay closed.
        if (keepClosed)
            SetEditorMode(false);
        return QStringLiteral("c%1r%2").arg(col).arg(row);
    }
    void SetEditText(int col, int row, const QString& text) override {
        edits.push_back({col, row, text, EditorMode()});
    }
};

void PrintTo(const EditingGrid::Edit& edit, std::ostream* os) {
    *os << "(" << edit.col << ", " << edit.row << ", " << edit.text.toStdString() << ", "
        << (edit.editorMode ? "open" : "closed") << ")";
}

// A 5 × 4 grid with goEditing beside another field, in an active window.
class GridEditor : public testing::Test {
public:
    void SetUp() override {
        grid = new EditingGrid(&host);
        other = new QLineEdit(&host);
        other->setGeometry(10, 250, 100, 24);
        grid->setBounds(10, 10, 330, 130);
        grid->SetDefaultColWidth(60);
        grid->SetDefaultRowHeight(24);
        grid->SetOptions(grid->Options() | goEditing);
        host.show();
        // Qt reports a focus widget only for an active window, and key() and type() send their
        // events to that widget.
        QApplication::setActiveWindow(&host);
        grid->setFocus();
    }

    // Keys go wherever the focus is, as the user's would.
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // Looks up the focus again for each character, because the first may open the editor. With
    // "78" the 7 goes to the grid, and the 8 to whatever has the focus by then.
    static void type(const char* text) {
        for (; *text; ++text)
            QTest::keyClick(QApplication::focusWidget(), *text);
    }
    QPoint at(int col, int row) const {
        // CellRect counts from the contents rectangle while mouse events use widget coordinates,
        // so the frame offset is added.
        return grid->CellRect(col, row).center() + grid->contentsRect().topLeft();
    }

    painting_fixtures::Host host{QSize(400, 300)};
    EditingGrid* grid = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(GridEditor, TheEditorOpensOverTheCellAndHandsItsTextBackOnceWhenItCloses) {
    using Edit = EditingGrid::Edit;
    struct Row {
        const char* name;
        std::function<void(GridEditor&)> steps;
        std::vector<Edit> edits;
        QPoint current;
    };
    const Row rows[] = {
        {"F2 opens with the cell's text selected, typing replaces it, Enter closes",
         [](GridEditor& t) {
             key(Qt::Key_F2);
             // A failed ASSERT leaves only this lambda; the checks after the steps still run.
             ASSERT_TRUE(t.grid->InplaceEditor());
             EXPECT_EQ(t.grid->InplaceEditor()->selectedText(), "c1r1");
             type("5");
             key(Qt::Key_Return);
         },
         {{1, 1, "5", false}},
         {1, 1}},
        {"a typed character opens the editor in place of the text",
         [](GridEditor&) {
             type("78");
             // Key_Enter is the keypad key, so this row covers it beside the Key_Return of the
             // others.
             key(Qt::Key_Enter);
         },
         {{1, 1, "78", false}},
         {1, 1}},
        {"Enter opens and closes",
         [](GridEditor&) {
             key(Qt::Key_Return);
             // Text that was never changed is handed back too.
             key(Qt::Key_Return);
         },
         {{1, 1, "c1r1", false}},
         {1, 1}},
        {"Escape drops the text",
         [](GridEditor&) {
             type("9");
             key(Qt::Key_Escape);
         },
         {},
         {1, 1}},
        {"Down closes and moves on",
         [](GridEditor&) {
             type("3");
             // The text goes to the cell being left, (1, 1), while the current cell becomes (1,
             // 2).
             key(Qt::Key_Down);
         },
         {{1, 1, "3", false}},
         {1, 2}},
        {"a click on another cell closes and moves there",
         [](GridEditor& t) {
             type("4");
             QTest::mouseClick(t.grid, Qt::LeftButton, {}, t.at(3, 2));
         },
         {{1, 1, "4", false}},
         {3, 2}},
        {"a new selection closes it",
         [](GridEditor& t) {
             type("6");
             t.grid->SetSelection({2, 3, 2, 3});
         },
         {{1, 1, "6", false}},
         {2, 3}},
        {"the focus going elsewhere closes it",
         [](GridEditor& t) {
             type("1");
             t.other->setFocus();
         },
         {{1, 1, "1", false}},
         {1, 1}},
        {"a double click opens it on that cell",
         [](GridEditor& t) {
             QTest::mouseDClick(t.grid, Qt::LeftButton, {}, t.at(2, 3));
             key(Qt::Key_Return);
         },
         {{2, 3, "c2r3", false}},
         {2, 3}},
        {"without goEditing nothing opens",
         [](GridEditor& t) {
             t.grid->SetOptions(t.grid->Options() & ~goEditing);
             key(Qt::Key_F2);
             type("7");
             key(Qt::Key_Return);
             // The double click still moves the current cell to (2, 3), though no editor opens.
             QTest::mouseDClick(t.grid, Qt::LeftButton, {}, t.at(2, 3));
             EXPECT_FALSE(t.grid->InplaceEditor());
         },
         {},
         {2, 3}},
        {"GetEditText may keep it closed",
         [](GridEditor& t) {
             t.grid->keepClosed = true;
             key(Qt::Key_F2);
             type("7");
             EXPECT_FALSE(t.grid->InplaceEditor());
             EXPECT_FALSE(t.grid->EditorMode());
         },
         {},
         {1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        grid->SetSelection({1, 1, 1, 1});
        grid->setFocus();
        // Cleared after SetSelection, since a new selection closes an open editor and that would
        // log an edit from the previous row.
        grid->edits.clear();
        row.steps(*this);
        EXPECT_EQ(grid->edits, row.edits);
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_FALSE(grid->InplaceEditor());
        EXPECT_EQ(QPoint(grid->Col(), grid->Row()), row.current);
        // Undoes what the steps may have switched, because all rows share one grid.
        grid->SetOptions(grid->Options() | goEditing);
        grid->keepClosed = false;
    }
}

TEST_F(GridEditor, TheEditorCoversItsCellAndKeepsTheGridTheActiveControl) {
    int exits = 0;
    grid->OnExit = [&](QWidget&) { ++exits; };
    grid->SetSelection({2, 3, 2, 3});
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->InplaceEditor());
    EXPECT_EQ(grid->InplaceEditor()->geometry(),
              grid->CellRect(2, 3).translated(grid->contentsRect().topLeft()));
    // Widening column 0 from 60 to 80 shifts column 2 from x 122 to 142, so an editor left in
    // place would fail the next check.
    grid->SetColWidths(0, 80);
    EXPECT_EQ(grid->InplaceEditor()->geometry(),
              grid->CellRect(2, 3).translated(grid->contentsRect().topLeft()))
        << "the editor follows its cell";
    key(Qt::Key_Return);
    // Opening and closing the editor must not count as leaving the grid.
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

}  // namespace
