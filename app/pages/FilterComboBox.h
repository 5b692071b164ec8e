#pragma once

#include <QComboBox>

namespace app::pages {

// A catalogue page's model filter. Opening a catalogue page blanks what every filter shows while
// each keeps its item: the filter still says which model the tree lists, and only the user or
// the identified module chooses another.
class FilterComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit FilterComboBox(QWidget* parent = nullptr);

    // Shows no text until the item index is set again.
    void blankText();
    // Sets the item index and shows its text again, even when the index stays the same.
    void setItemIndex(int index);
    // The text the combo shows.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool blank_ = false;
};

}  // namespace app::pages
