/*
 * Measures a shown page for flaws in its layout: controls that reach outside their parent,
 * captions too wide for their control, scroll boxes that need scrolling and siblings that overlap.
 * finishFaults() starts a recursive walk in which containerFaults() checks the visible children of
 * one container and descends into tabs, scroll boxes and plain containers. The faults are gathered
 * as readable lines in one list passed down by reference. The remaining functions prepare a test
 * for that walk, by loading the shipped languages, choosing one and fixing the font, or save a
 * picture of the window.
 */
#include "tests/app/PageFinish.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "app/main/FormMain.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/painted/gauge/ZulGauge.h"

namespace page_finish {

namespace {

// Room a combo box keeps for its arrow.
constexpr int kComboArrow = 24;
// Room a group box keeps around its title.
constexpr int kGroupTitleMargins = 16;

// Falls back to the class name for a widget without a name, and puts a named parent in front: an
// unnamed label in "PanelA" becomes "PanelA/QLabel".
QString nameOf(const QWidget& widget) {
    QString name = widget.objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget.metaObject()->className());
    if (const QWidget* parent = widget.parentWidget(); parent && !parent->objectName().isEmpty())
        name = parent->objectName() + QLatin1Char('/') + name;
    return name;
}

// Widgets whose children are page controls: the rest are controls, whatever parts they hold.
bool holdsControls(const QWidget& widget) {
    // Compares the exact class and not the inheritance, because QLabel and other finished controls
    // also derive from QFrame and would otherwise be searched for children.
    const QMetaObject* kind = widget.metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QGroupBox::staticMetaObject ||
           kind == &QFrame::staticMetaObject;
}

// A skin's picture or shape lies under its field by design.
bool liesUnderItsField(const QWidget& widget) {
    return widget.objectName() == u"BackShape" || widget.objectName() == u"BackImage";
}

// The face of a dial: light, as its face gradient is; marks, numbers, the red band and the rim
// are darker or coloured.
bool isDialFace(QRgb pixel) {
    constexpr int kFace = 220;
    // The darkest channel decides: (230, 225, 221) counts as face, while a bright red (255, 40,
    // 40) does not.
    return qAlpha(pixel) == 255 && std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= kFace;
}

// The pixels of `box` (dial coordinates) that the needle covers somewhere in its travel: drawn at
// both ends and in the middle, where a needle sweeping past a box crosses it. The gauge shows its
// own value again afterwards.
int needlePixelsIn(controls::TZULGauge& gauge, const QRect& box) {
    const int shown = gauge.Value();
    const QImage dial = gauge.DialImage().Image().convertToFormat(QImage::Format_ARGB32);
    // Clipped to the dial so that pixel() is never asked for a point outside it; a box wholly
    // outside gives an empty rectangle and a count of 0.
    const QRect inside = box & dial.rect();
    int covered = 0;
    // For a maximum of 100 the needle is drawn at 0, 50 and 100. The counts are added up, so a
    // pixel covered in two positions counts twice; the caller only needs to know whether the sum
    // is above zero.
    for (const int value : {0, gauge.MaxValue() / 2, gauge.MaxValue()}) {
        gauge.SetValue(value);
        const QImage drawn = gauge.Picture().Image().convertToFormat(QImage::Format_ARGB32);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (drawn.pixel(x, y) != dial.pixel(x, y))
                    ++covered;
    }
    gauge.SetValue(shown);
    return covered;
}

// A number shown on a gauge lies over it by design: true, with the faults it makes, for a label
// over a gauge. Its text must lie on the dial's face and cover none of the dial's marks, and no
// needle position may reach into its box.
bool dialNumberFaults(const QWidget& first, const QWidget& second, QStringList& faults) {
    const auto* gauge = qobject_cast<const controls::TZULGauge*>(&first);
    const auto* label = qobject_cast<const QLabel*>(&second);
    // The pair comes in the order of the parent's children, so the gauge may be either of the two.
    if (!gauge) {
        gauge = qobject_cast<const controls::TZULGauge*>(&second);
        label = qobject_cast<const QLabel*>(&first);
    }
    // False tells the caller that this is an ordinary pair, whose overlap is then a fault.
    if (!gauge || !label)
        return false;
    const QImage dial =
        const_cast<controls::TZULGauge*>(gauge)->DialImage().Image().convertToFormat(
            QImage::Format_ARGB32);
    // Only the rectangle of the text itself is tested against the marks, placed within the label
    // by its alignment; the label's empty margin may lie over them.
    const QSize text(label->fontMetrics().horizontalAdvance(label->text()),
                     label->fontMetrics().height());
    const QRect onDial = QStyle::alignedRect(label->layoutDirection(), label->alignment(), text,
                                             label->contentsRect())
                             .translated(label->pos() - gauge->pos());
    int covered = 0;
    for (int y = onDial.top(); y <= onDial.bottom(); ++y)
        for (int x = onDial.left(); x <= onDial.right(); ++x)
            if (!dial.valid(x, y) || !isDialFace(dial.pixel(x, y)))
                ++covered;
    if (covered > 0)
        faults << QStringLiteral("%1: \"%2\" covers %3 pixels of %4's marks or rim")
                      .arg(nameOf(*label), label->text())
                      .arg(covered)
                      .arg(nameOf(*gauge));
    // The needle is tested against the label's whole box, which is stricter than the text
    // rectangle used for the marks.
    const int needle = needlePixelsIn(const_cast<controls::TZULGauge&>(*gauge),
                                      label->geometry().translated(-gauge->pos()));
    if (needle > 0)
        faults << QStringLiteral("%1: the needle of %2 covers %3 pixels of its box")
                      .arg(nameOf(*label), nameOf(*gauge))
                      .arg(needle);
    // True even when faults were added, so that the caller does not report the same pair again as
    // a plain overlap.
    return true;
}

int textWidth(const QWidget& widget, const QString& text) {
    return widget.fontMetrics().horizontalAdvance(text);
}

// Works out the width each kind of control needs for its text and reports those with less room. A
// text that needs exactly the room it has passes.
void captionFaults(const QWidget& control, QStringList& faults) {
    const auto tooWide = [&](const QString& text, int needed, int room) {
        if (needed > room)
            faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                          .arg(nameOf(control), text)
                          .arg(needed)
                          .arg(room);
    };
    if (const auto* button = qobject_cast<const controls::TButtonImage*>(&control)) {
        tooWide(button->Caption(), textWidth(control, button->Caption()), control.width());
    } else if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // A label that wraps can continue on another line, so its full text width says nothing
        // about whether it fits.
        if (!label->wordWrap() && !label->text().isEmpty())
            tooWide(label->text(), textWidth(control, label->text()),
                    label->contentsRect().width());
    } else if (const auto* check = qobject_cast<const QAbstractButton*>(&control)) {
        // The size hint includes what the style draws around the text, such as the box of a check
        // box, which the text width alone would miss.
        if (!check->text().isEmpty())
            tooWide(check->text(), check->sizeHint().width(), control.width());
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        tooWide(group->title(), textWidth(control, group->title()) + kGroupTitleMargins,
                control.width());
    } else if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        // Each item is measured, not just the current one, because the user can select any of
        // them.
        for (int i = 0; i < combo->count(); ++i)
            tooWide(combo->itemText(i), textWidth(control, combo->itemText(i)) + kComboArrow,
                    control.width());
    } else if (const auto* grid = qobject_cast<const controls::TZulGrid*>(&control)) {
        auto& cells = const_cast<controls::TZulGrid&>(*grid);
        for (int row = 0; row < cells.RowCount(); ++row) {
            for (int col = 0; col < cells.ColCount(); ++col) {
                // Only header cells are measured. With one fixed row and one fixed column, the
                // cell in row 0, column 3 is checked and the one in row 2, column 2 is skipped.
                if (row >= cells.FixedRows() && col >= cells.FixedCols())
                    continue;
                const QString text = cells.CellText(col, row);
                tooWide(text, textWidth(control, text), cells.CellRect(col, row).width());
            }
        }
    }
}

// Declared ahead because scrolledFaults() and containerFaults() call each other.
void containerFaults(const QWidget& container, QStringList& faults);

// A scroll box's content is part of the page: it must show whole without scrolling.
void scrolledFaults(const QScrollArea& scroll, QStringList& faults) {
    const QWidget* content = scroll.widget();
    if (!content)
        return;
    // This is the viewport size as it would be without scroll bars, so a bar that is already
    // showing does not reduce the room being compared.
    const QSize room = scroll.maximumViewportSize();
    if (content->width() > room.width() || content->height() > room.height())
        faults << QStringLiteral("%1 needs scrolling: %2 x %3 in %4 x %5")
                      .arg(nameOf(*content))
                      .arg(content->width())
                      .arg(content->height())
                      .arg(room.width())
                      .arg(room.height());
    containerFaults(*content, faults);
}

// Works in two passes: the first checks each visible child alone and descends into it where it
// holds further controls, the second compares the children collected in the first with one
// another. Overlaps are therefore looked for only between siblings, whose geometries share one
// coordinate system.
void containerFaults(const QWidget& container, QStringList& faults) {
    QList<const QWidget*> shown;
    for (const QObject* child : container.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // Separate windows are left out because their geometry is not relative to this container,
        // and hidden widgets because they may share a place with visible ones.
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        shown << widget;
        if (!container.rect().contains(widget->geometry()))
            faults << QStringLiteral("%1 reaches outside its parent").arg(nameOf(*widget));
        captionFaults(*widget, faults);
        // Only the page in front is searched; to check the other tabs a test has to select each
        // and run the walk again.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget);
            tabs && tabs->currentWidget())
            containerFaults(*tabs->currentWidget(), faults);
        else if (const auto* scroll = qobject_cast<const QScrollArea*>(widget))
            scrolledFaults(*scroll, faults);
        else if (holdsControls(*widget))
            containerFaults(*widget, faults);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a widget with itself.
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (liesUnderItsField(*shown[i]) || liesUnderItsField(*shown[j]))
                continue;
            if (shown[i]->geometry().intersects(shown[j]->geometry()) &&
                dialNumberFaults(*shown[i], *shown[j], faults))
                continue;
            // Neighbours that merely touch pass: a widget at x = 0 with width 10 and one at x = 10
            // have no pixel in common.
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults
                    << QStringLiteral("%1 overlaps %2").arg(nameOf(*shown[i]), nameOf(*shown[j]));
        }
    }
}

}  // namespace

// The page must be on screen when this is called, since widgets that are not visible are skipped
// and a hidden page would give an empty list whatever its layout.
QStringList finishFaults(const QWidget& page) {
    QStringList faults;
    containerFaults(page, faults);
    return faults;
}

platform::LanguageFile shippedLanguages() {
    const platform::LanguageFileReadResult read =
        platform::readLanguageFile(QStringLiteral(VELMOR_TEST_DEMO_DATA_DIR "/Languages.lng"));
    // A failed read is recorded as a test failure and the function still returns a catalogue
    // without texts; the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(read.file.has_value()) << read.error.toStdString();
    return read.file.value_or(platform::LanguageFile{});
}

void chooseLanguage(app::TFormMain& window, int language) {
    auto* button = window.component<QToolButton>(QStringLiteral("ButtonLingua%1").arg(language));
    // Ends only this function, so the calling test carries on after a missing button unless it
    // checks for the fatal failure.
    ASSERT_NE(button, nullptr) << "language " << language;
    button->click();
    // Lets events queued by the switch run, so that a measurement or picture taken next sees the
    // page after its update.
    QApplication::processEvents();
}

QString saveScreenshot(QWidget& window, const QString& name) {
    const QDir folder(QStringLiteral(VELMOR_TEST_SCREENSHOT_DIR));
    // Creates the folder with any missing parents, and also succeeds when it already exists. An
    // empty path is returned if this or the saving fails.
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    return window.grab().save(path) ? path : QString();
}

// Replaces the application's font for as long as the object lives, keeping the point size, so that
// text widths are measured with one chosen family. The font is global to the process, so the
// destructor must put the old one back for later tests.
PageFont::PageFont() : previous_(QApplication::font()) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(previous_.pointSizeF());
    QApplication::setFont(font);
}

PageFont::~PageFont() {
    QApplication::setFont(previous_);
}

}  // namespace page_finish
