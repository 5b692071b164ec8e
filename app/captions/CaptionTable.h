#pragma once

#include <initializer_list>
#include <span>

namespace app {

// Where a row's texts go.
enum class CaptionTarget {
    // The control's own caption: picture buttons, labels, check boxes, push buttons.
    Caption,
    // The caption label beside a value edit, bound label or bound combo box.
    CaptionLabel,
    // A menu's title, or the caption of a menu item.
    MenuTitle,
    ActionText,
    // The caption of the page's tab in its page control.
    TabCaption,
    // A map grid's corner text.
    ReferenceText,
    // A map grid's reference header strings, of its rows or of its columns.
    RowHeaders,
    ColumnHeaders,
    // The texts of a map grid's value dialog, and of both its reference dialogs.
    GridDialog,
    ReferenceDialog,
    // The texts of one axis's reference dialog, where the two axes differ.
    RowReferenceDialog,
    ColumnReferenceDialog,
    // A combo box's items; the selected index is kept.
    ComboItems,
};

struct CaptionRow {
    const char* name;
    CaptionTarget target;
    std::initializer_list<int> texts;
};

// Every caption of the main window by text number, in the order the language switch writes them.
std::span<const CaptionRow> mainWindowCaptions();

}  // namespace app
