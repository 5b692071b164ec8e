/*
 * Checks that the texts on the window's pages come from the language catalogue. The test
 * catalogues turn a text number into a recognisable string, a prefix plus the number, so a caption
 * shows which text it received. The first three tests go through the rows of pageCaptions(), read
 * each row's first text back from its widget and compare it after construction, a language switch
 * and a restart. The last test ignores that table: it walks the visible widgets of a page and
 * matches every text found against a pattern.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

#include "app/pages/PageCaptions.h"
#include "controls/base/ChildLabel.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/files/settings/TZulRegistryData.h"
#include "tests/app/FormMainUnderTest.h"
#include "tests/app/WindowOnModule.h"

namespace {

using app::CaptionRow;
using app::CaptionTarget;

// The caption line of a dialog's "Name=text" lines.
std::optional<QString> dialogCaption(const QStringList& lines) {
    // The first matching line wins, and mid(8) skips the eight characters of the key:
    // "Caption=T12" gives "T12". A bare "Caption=" gives an empty string, which stays distinct
    // from no caption line at all.
    for (const QString& line : lines) {
        if (line.startsWith(u"Caption="))
            return line.mid(8);
    }
    return std::nullopt;
}

// What the row's target shows of its first text; null when the target cannot show that kind.
std::optional<QString> shownText(app::TFormMain& window, const CaptionRow& row) {
    QWidget* control = window.component(QString::fromLatin1(row.name));
    if (!control)
        return std::nullopt;
    switch (row.target) {
        case CaptionTarget::Caption:
            if (auto* button = qobject_cast<controls::TButtonImage*>(control))
                return button->Caption();
            if (auto* label = qobject_cast<QLabel*>(control))
                return label->text();
            // QAbstractButton covers check boxes, radio buttons, push buttons and tool buttons
            // alike.
            if (auto* check = qobject_cast<QAbstractButton*>(control))
                return check->text();
            if (auto* group = qobject_cast<QGroupBox*>(control))
                return group->title();
            return std::nullopt;
        case CaptionTarget::CaptionLabel:
            // The text sits on a separate label attached to the control, not on the control
            // itself.
            if (controls::TChildLabel* label = controls::childLabelOf(*control))
                return label->Caption();
            return std::nullopt;
        case CaptionTarget::TabCaption:
            // A tab's title belongs to the QTabWidget, and the page's direct parent is the stack
            // inside it, so the search climbs until it meets the nearest tab widget.
            for (QWidget* parent = control->parentWidget(); parent;
                 parent = parent->parentWidget()) {
                if (auto* tabs = qobject_cast<QTabWidget*>(parent))
                    return tabs->tabText(tabs->indexOf(control));
            }
            return std::nullopt;
        case CaptionTarget::GridDialog:
        case CaptionTarget::RowReferenceDialog:
        case CaptionTarget::ColumnReferenceDialog:
            // A grid has three separate dialog text lists, its own and one for each axis; the
            // row's target picks which is searched.
            if (auto* grid = qobject_cast<controls::TZulGrid*>(control))
                return dialogCaption(row.target == CaptionTarget::GridDialog ? grid->MsgStrings()
                                     : row.target == CaptionTarget::RowReferenceDialog
                                         ? grid->RowReferences().MsgStrings()
                                         : grid->ColReferences().MsgStrings());
            return std::nullopt;
        case CaptionTarget::ReferenceText:
            if (auto* grid = qobject_cast<controls::TZulGrid*>(control))
                return grid->ReferenceText();
            return std::nullopt;
        case CaptionTarget::RowHeaders:
        case CaptionTarget::ColumnHeaders:
            if (auto* grid = qobject_cast<controls::TZulGrid*>(control)) {
                const controls::TGridReference& axis = row.target == CaptionTarget::RowHeaders
                                                           ? grid->RowReferences()
                                                           : grid->ColReferences();
                // An axis without descriptions gives an empty string here, which then fails the
                // comparison instead of reading out of range.
                return axis.Descriptions().value(0);
            }
            return std::nullopt;
        // A target kind without a case above ends as null and fails the caller's assertion, so a
        // new kind used in the table needs its own reader here.
        default:
            return std::nullopt;
    }
}

// Expects the prefix followed by the row's first text number: "L1:" and number 62 give "L1:62".
// Each row must therefore hold at least one text. Later texts of a row are not compared.
void expectEveryPageRowReads(app::TFormMain& window, const QString& prefix) {
    for (const CaptionRow& row : app::pages::pageCaptions()) {
        SCOPED_TRACE(row.name);
        const std::optional<QString> shown = shownText(window, row);
        // The assertion protects the dereference below. It leaves only this helper, so the
        // remaining rows go unchecked while the calling test carries on.
        ASSERT_TRUE(shown.has_value()) << "no control of a class that shows this kind";
        EXPECT_EQ(*shown, prefix + QString::number(*row.texts.begin()));
    }
}

TEST(PageCaptions, EveryPageRowTakesItsNumberedTextAtConstruction) {
    FormMainUnderTest under;
    FormMainUnderTest::Options options;
    options.languages = numberedCatalogue();
    app::TFormMain& window = under.create(options);
    expectEveryPageRowReads(window, QStringLiteral("T"));
}

TEST(PageCaptions, ALanguageSwitchRewritesEveryPageRow) {
    FormMainUnderTest under;
    FormMainUnderTest::Options options;
    options.languages = switchingCatalogue();
    app::TFormMain& window = under.create(options);
    // Establishes language 0 first, so the later L1 texts must come from the click.
    expectEveryPageRowReads(window, QStringLiteral("L0:"));
    window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->click();
    expectEveryPageRowReads(window, QStringLiteral("L1:"));
}

// After a restart the window comes up in the language the user chose last time.
TEST(PageCaptions, TheStoredLanguageTakesEffectWhenTheRestartedWindowShows) {
    FormMainUnderTest under;
    FormMainUnderTest::Options options;
    options.languages = switchingCatalogue();
    // The first window serves only to make the choice. The second create() on the same fixture
    // stands for the restart.
    under.create(options).component<QToolButton>(QStringLiteral("ButtonLingua1"))->click();
    app::TFormMain& window = under.create(options);
    window.show();
    EXPECT_EQ(under.translator->CurrentLanguage(), 1);
    // Checks one caption against a literal number, independently of the table.
    EXPECT_EQ(
        window.component<controls::TButtonImage>(QStringLiteral("ButtonImageEmulatori"))->Caption(),
        QStringLiteral("L1:62"));
    expectEveryPageRowReads(window, QStringLiteral("L1:"));
    EXPECT_TRUE(window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->isChecked());
}

// The texts a page shows, each with where it stands: captions, titles, items, grid headers.
void collectTexts(const QWidget& widget, QStringList& texts) {
    // Qt counts a widget as invisible when an ancestor is hidden or its tab is not current, so a
    // whole subtree is skipped here. The caller must show the window and select the page first.
    if (!widget.isVisible())
        return;
    const QString where = widget.objectName() + QStringLiteral(": ");
    if (auto* button = qobject_cast<const controls::TButtonImage*>(&widget))
        texts << where + button->Caption();
    else if (auto* label = qobject_cast<const QLabel*>(&widget))
        texts << where + label->text();
    else if (auto* check = qobject_cast<const QAbstractButton*>(&widget))
        texts << where + check->text();
    else if (auto* group = qobject_cast<const QGroupBox*>(&widget))
        texts << where + group->title();
    else if (auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        // Takes every item, not just the selected one, so untranslated entries in a closed list
        // are found too.
        for (int i = 0; i < combo->count(); ++i)
            texts << where + combo->itemText(i);
    } else if (auto* tabs = qobject_cast<const QTabWidget*>(&widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << where + tabs->tabText(i);
    } else if (auto* grid = qobject_cast<const controls::TZulGrid*>(&widget)) {
        auto& cells = const_cast<controls::TZulGrid&>(*grid);
        for (int row = 0; row < cells.RowCount(); ++row) {
            for (int col = 0; col < cells.ColCount(); ++col)
                texts << where + cells.CellText(col, row);
        }
        // The cells have been read already, so the grid's child widgets are not walked.
        return;
    }
    for (const QObject* child : widget.children()) {
        // Children that are windows of their own, such as popups, are not part of the page's
        // surface.
        if (auto* childWidget = qobject_cast<const QWidget*>(child);
            childWidget && !childWidget->isWindow())
            collectTexts(*childWidget, texts);
    }
}

// With the numbered catalogue every word on an advance page is a numbered text: only units and
// values stay as they are, so no word escapes translation.
TEST(PageCaptions, TheAdvancePagesShowOnlyNumberedTextsUnitsAndValues) {
    const struct {
        std::uint8_t type;
        std::uint8_t subType;
        const char* page;
        const char* subPages;
        const char* subPage;
    } pages[] = {{40, 0, "TabSheet307_308", "PageControl307", "TabSheetAnticipi307308"},
                 {34, 3, "TabSheet312", "PageControl312N", "TabSheetAnticipi312N"},
                 {60, 1, "TabSheet313", "PageControlZul313N", "TabSheetConf313N"}};
    // The anchors make the whole text match: "T12", "-12.5°" and an empty text pass, while "T12
    // sec" or "12." do not.
    const QRegularExpression allowed(QStringLiteral(R"(^(T\d+|RPM|sec|V|-?\d+(\.\d+)?°?|)$)"));
    for (const auto& c : pages) {
        SCOPED_TRACE(c.page);
        // Each page gets a fresh window on a module of its own family.
        WindowOnModule on(moduleProfile(c.type, c.subType));
        app::TFormMain& window = on.window();
        window.show();
        window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
        window.PageControlModel().setCurrentWidget(window.component(QString::fromLatin1(c.page)));
        window.component<QTabWidget>(QString::fromLatin1(c.subPages))
            ->setCurrentWidget(window.component(QString::fromLatin1(c.subPage)));
        WindowOnModule::deliver();
        QStringList texts;
        collectTexts(*window.component(QString::fromLatin1(c.page)), texts);
        // With nothing collected, for instance because the page is not visible, the loop below
        // would pass without checking anything.
        ASSERT_FALSE(texts.isEmpty());
        for (const QString& text : texts) {
            // Cuts the widget name off at the first separator, so "Label1: T12" leaves "T12" and a
            // later ": " inside the text survives. The failure message keeps the full string to
            // show which widget is at fault.
            const QString shown = text.mid(text.indexOf(QStringLiteral(": ")) + 2);
            EXPECT_TRUE(allowed.match(shown).hasMatch()) << text.toStdString();
        }
    }
}

}  // namespace
