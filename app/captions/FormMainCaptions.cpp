/*
 * Writes the translator's texts into the main window as tables of rows direct it. ApplyCaptions
 * handles the window's own table and then that of the pages; both go through applyCaptionRows,
 * which fetches a row's texts, finds the menu, action or control by name and picks the setter by
 * the row's target. Rows that find no object, or one of an unsuitable kind, are skipped without a
 * message. Map grids are reached through the CaptionedGrid interface, either their own or that of
 * a short-lived adapter.
 */
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <optional>

#include "app/captions/CaptionTable.h"
#include "app/captions/CaptionedGrid.h"
#include "app/captions/ZulGridCaptions.h"
#include "app/main/FormMain.h"
#include "app/pages/PageCaptions.h"
#include "controls/base/AutoSizeLabel.h"
#include "controls/base/ChildLabel.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"

namespace app {

namespace {

// The names of the lines of a grid's value dialog and of a reference's dialog, in the order of
// their text numbers in the table.
const QStringList kGridDialogLines{QStringLiteral("Caption"),      QStringLiteral("ButtonOk"),
                                   QStringLiteral("ButtonCancel"), QStringLiteral("GroupMode"),
                                   QStringLiteral("Mode1"),        QStringLiteral("Mode2"),
                                   QStringLiteral("Mode3")};
const QStringList kReferenceDialogLines{
    QStringLiteral("Caption"),  QStringLiteral("ButtonOk"), QStringLiteral("ButtonCancel"),
    QStringLiteral("RefLabel"), QStringLiteral("RefTitle"), QStringLiteral("SortError")};

// Tries the special types before the general ones: an AutoSizeLabel would also pass as a QLabel. A
// control of none of these types keeps its text.
void setCaption(QWidget& control, const QString& text) {
    if (auto* button = qobject_cast<controls::TButtonImage*>(&control))
        button->SetCaption(text);
    // The label's own setter: QLabel::setText would bypass its sizing.
    else if (auto* autoSize = qobject_cast<controls::AutoSizeLabel*>(&control))
        autoSize->SetCaption(text);
    else if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(text);
    else if (auto* check = qobject_cast<QAbstractButton*>(&control))
        check->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(&control))
        group->setTitle(text);
}

// A QTabWidget keeps its pages in an inner stack, so the page's direct parent is not the tab
// widget and the search has to climb. It ends at the nearest tab widget even when the page is not
// one of its tabs, so an outer one is not touched.
void setTabCaption(QWidget& page, const QString& text) {
    for (QWidget* parent = page.parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
            if (const int index = tabs->indexOf(&page); index >= 0)
                tabs->setTabText(index, text);
            return;
        }
    }
}

// Pairs names and texts by position and stops at the shorter list, so surplus entries on either
// side are dropped.
QStringList dialogLines(const QStringList& names, const QStringList& texts) {
    QStringList lines;
    for (qsizetype i = 0; i < names.size() && i < texts.size(); ++i)
        lines << names[i] + QLatin1Char('=') + texts[i];
    return lines;
}

void setComboItems(QComboBox& combo, const QStringList& items) {
    // The user's choice survives the rebuilt list.
    const int index = combo.currentIndex();
    // Clearing sets the index to -1, and adding items to an empty box may select the first, so the
    // saved index has to be put back last. These steps can emit index change signals to listeners.
    combo.clear();
    combo.addItems(items);
    combo.setCurrentIndex(index);
}

}  // namespace

void TFormMain::ApplyCaptions() {
    applyCaptionRows(mainWindowCaptions());
    ApplyPageCaptions();
}

void TFormMain::ApplyPageCaptions() {
    applyCaptionRows(pages::pageCaptions());
}

void TFormMain::applyCaptionRows(std::span<const CaptionRow> rows) {
    for (const CaptionRow& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        QStringList texts;
        for (const int number : row.texts)
            texts << translator_.GetString(number, 0);
        // Needs at least one number in the row. The reference points into texts, which therefore
        // must not change before the row is done.
        const QString& first = texts.front();
        switch (row.target) {
            case CaptionTarget::MenuTitle:
                // A row of this target may name a whole menu or a single item, so an action is
                // tried when no menu has the name.
                if (auto* menu = findChild<QMenu*>(name))
                    menu->setTitle(first);
                else if (QAction* item = action(name))
                    item->setText(first);
                // This continue goes on to the next row, while a break would only leave the switch
                // and look for a widget of that name.
                continue;
            case CaptionTarget::ActionText:
                if (QAction* item = action(name))
                    item->setText(first);
                continue;
            default:
                break;
        }
        // Controls that later pages bring are missing until then.
        QWidget* control = component(name);
        if (!control)
            continue;
        // CaptionedGrid is not a QObject, so qobject_cast cannot find it.
        auto* grid = dynamic_cast<CaptionedGrid*>(control);
        // Declared outside the if below because grid may point into it until the row is finished;
        // it is filled only for a map grid that does not offer the interface itself.
        std::optional<ZulGridCaptions> mapGrid;
        if (auto* map = qobject_cast<controls::TZulGrid*>(control); map && !grid)
            grid = &mapGrid.emplace(*map);
        switch (row.target) {
            case CaptionTarget::Caption:
                setCaption(*control, first);
                break;
            case CaptionTarget::CaptionLabel:
                if (controls::TChildLabel* label = controls::childLabelOf(*control))
                    label->SetCaption(first);
                break;
            case CaptionTarget::TabCaption:
                setTabCaption(*control, first);
                break;
            case CaptionTarget::ComboItems:
                if (auto* combo = qobject_cast<QComboBox*>(control))
                    setComboItems(*combo, texts);
                break;
            case CaptionTarget::ReferenceText:
                if (grid)
                    grid->SetReferenceText(first);
                break;
            case CaptionTarget::RowHeaders:
            case CaptionTarget::ColumnHeaders:
                if (grid)
                    grid->SetReferenceDescriptions(row.target == CaptionTarget::RowHeaders
                                                       ? CaptionedGrid::Axis::Rows
                                                       : CaptionedGrid::Axis::Columns,
                                                   texts);
                break;
            case CaptionTarget::GridDialog:
                if (grid)
                    grid->SetMsgStrings(dialogLines(kGridDialogLines, texts));
                break;
            case CaptionTarget::ReferenceDialog:
                // One set of texts serves both axes here; the row and column targets below write
                // to a single axis.
                if (grid) {
                    const QStringList lines = dialogLines(kReferenceDialogLines, texts);
                    grid->SetReferenceMsgStrings(CaptionedGrid::Axis::Rows, lines);
                    grid->SetReferenceMsgStrings(CaptionedGrid::Axis::Columns, lines);
                }
                break;
            case CaptionTarget::RowReferenceDialog:
            case CaptionTarget::ColumnReferenceDialog:
                if (grid)
                    grid->SetReferenceMsgStrings(row.target == CaptionTarget::RowReferenceDialog
                                                     ? CaptionedGrid::Axis::Rows
                                                     : CaptionedGrid::Axis::Columns,
                                                 dialogLines(kReferenceDialogLines, texts));
                break;
            // Not reached, as the first switch has dealt with both; listing them lets the compiler
            // warn when a new target is left out.
            case CaptionTarget::MenuTitle:
            case CaptionTarget::ActionText:
                break;
        }
    }
}

}  // namespace app
