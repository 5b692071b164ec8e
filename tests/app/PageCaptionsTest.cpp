/*
 * Checks that the controls named in the page caption table show the text whose number the table
 * gives them. The catalogues used here make a text spell out its own number, so a control wired to
 * the wrong number shows a wrong caption. shownText() reads back what a control displays, and
 * expectEveryPageRowReads() compares that with the table. The tests run this comparison after
 * construction, after a language switch and after a restart.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include "app/pages/PageCaptions.h"
#include "controls/base/ChildLabel.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/files/TZulRegistryData.h"
#include "tests/app/FormMainUnderTest.h"

namespace {

using app::CaptionRow;
using app::CaptionTarget;

// The caption line of a dialog's "Name=text" lines.
std::optional<QString> dialogCaption(const QStringList& lines) {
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
    // Each case asks only for control classes that can display that kind of caption. A row that
    // names a control of another class ends in null, which the caller reports as a failure instead
    // of comparing an empty text.
    switch (row.target) {
        case CaptionTarget::Caption:
            if (auto* button = qobject_cast<controls::TButtonImage*>(control))
                return button->Caption();
            if (auto* label = qobject_cast<QLabel*>(control))
                return label->text();
            if (auto* check = qobject_cast<QAbstractButton*>(control))
                return check->text();
            if (auto* group = qobject_cast<QGroupBox*>(control))
                return group->title();
            return std::nullopt;
        case CaptionTarget::CaptionLabel:
            if (controls::TChildLabel* label = controls::childLabelOf(*control))
                return label->Caption();
            return std::nullopt;
        case CaptionTarget::TabCaption:
            // A tab page is not a direct child of its QTabWidget, which keeps its pages in an
            // inner stack, so the search climbs until it meets the tab widget.
            for (QWidget* parent = control->parentWidget(); parent;
                 parent = parent->parentWidget()) {
                if (auto* tabs = qobject_cast<QTabWidget*>(parent))
                    return tabs->tabText(tabs->indexOf(control));
            }
            return std::nullopt;
        case CaptionTarget::GridDialog:
        case CaptionTarget::RowReferenceDialog:
        case CaptionTarget::ColumnReferenceDialog:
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
                // value(0) gives an empty text when there are no descriptions, so the comparison
                // fails without an index out of range.
                return axis.Descriptions().value(0);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Compares the first text number of each row with the caption shown: with prefix "L1:" and number
// 62 the control must read "L1:62". A row whose control is missing or of the wrong class ends the
// loop, while a wrong text is recorded and the loop goes on.
void expectEveryPageRowReads(app::TFormMain& window, const QString& prefix) {
    for (const CaptionRow& row : app::pages::pageCaptions()) {
        // Adds the control's name to any failure in this pass, since the messages below do not
        // contain it.
        SCOPED_TRACE(row.name);
        const std::optional<QString> shown = shownText(window, row);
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
    // Checking the first language before the click proves that the texts seen afterwards were
    // rewritten by the switch.
    expectEveryPageRowReads(window, QStringLiteral("L0:"));
    window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->click();
    expectEveryPageRowReads(window, QStringLiteral("L1:"));
}

// After a restart the window comes up in the language the user chose last time.
TEST(PageCaptions, TheStoredLanguageTakesEffectWhenTheRestartedWindowShows) {
    FormMainUnderTest under;
    FormMainUnderTest::Options options;
    options.languages = switchingCatalogue();
    // The click happens in a first window, which the next create() destroys. Folder and settings
    // stay the same, so the choice must reach the second window through what was stored.
    under.create(options).component<QToolButton>(QStringLiteral("ButtonLingua1"))->click();
    app::TFormMain& window = under.create(options);
    // The stored language is expected only once the window shows, so the checks have to follow
    // this call.
    window.show();
    EXPECT_EQ(under.translator->CurrentLanguage(), 1);
    EXPECT_EQ(
        window.component<controls::TButtonImage>(QStringLiteral("ButtonImageEmulatori"))->Caption(),
        QStringLiteral("L1:62"));
    expectEveryPageRowReads(window, QStringLiteral("L1:"));
    EXPECT_TRUE(window.component<QToolButton>(QStringLiteral("ButtonLingua1"))->isChecked());
}

}  // namespace
