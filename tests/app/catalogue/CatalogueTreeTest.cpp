/*
 * Drives the catalogue pages of the main window, with scripted dialogs and encrypted catalogue
 * files in a data folder. Showing a page or picking a filter item may reload the one tree the
 * pages share; several tests rewrite the file beforehand, so that the captions tell whether a
 * reload took place. The other tests cover failed loads, layout, font, caption widths, the program
 * button and the Enter key. An answer to a message box has to be queued before the action that
 * opens the box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "app/main/StatusBarPanels.h"
#include "app/pages/FilterComboBox.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/files/catalogue/CatalogFile.h"
#include "tests/app/FormMainUnderTest.h"
#include "tests/device/EncryptedStreams.h"

namespace {

using app::pages::FilterComboBox;
using platform::MessageAnswer;

// Two brands and three entries, so a full load gives five captions. Corvel stands first here, but
// the tree lists Alvora before it, which makes Corvel top-level item 1 in the tests below.
const char kTap[] =
    "[Corvel]\nC 1.6=Zul313N\nC 2.0=Zul307N-01\n"
    "[Alvora]\nA 1.2=Zul315N-3H\n";
// QUARNEL does not become a brand of the tree: it pairs a firmware name with the customer's own
// name for it, which shows up with edition 2.
const char kObd[] =
    "[QUARNEL]\nZul281-01=QN-281\n"
    "[Felmont]\nF 1.9=Zul281-01 + 2 ECU\n";

// The main window with the numbered texts on a data folder holding the catalogues given.
class Catalogues {
public:
    explicit Catalogues(int edition = 0) {
        FormMainUnderTest::Options options;
        options.languages = numberedCatalogue();
        options.edition = edition;
        under.create(options);
        write("HeaderTAP.clf", kTap);
        write("Header.clf", kObd);
    }

    app::TFormMain& window() { return *under.window; }
    // A failed ASSERT_TRUE returns from this function alone, so the test runs on with the failure
    // recorded.
    void write(const char* name, const char* text) {
        ASSERT_TRUE(writeCatalogue(path(name), QByteArray(text)));
    }
    QString path(const char* name) { return under.dataFolder() + QString::fromLatin1(name); }
    QWidget* page(const char* name) { return window().component(QString::fromLatin1(name)); }
    void show(const char* name) { window().ShowCatalogPage(page(name)); }
    QTreeWidget& tree() {
        return *window().component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    }
    FilterComboBox& filter(const char* name) {
        return *window().component<FilterComboBox>(QString::fromLatin1(name));
    }
    // The user picks a filter item.
    void choose(const char* name, int index) {
        // In Qt, setCurrentIndex() called from code does not emit activated(), which is kept for
        // the user's own choice, so the signal is emitted by hand.
        filter(name).setCurrentIndex(index);
        emit filter(name).activated(index);
    }
    // The tree's captions, entries behind two blanks, their padding gone.
    QStringList captions() {
        QStringList lines;
        for (int b = 0; b < tree().topLevelItemCount(); ++b) {
            const QTreeWidgetItem* brand = tree().topLevelItem(b);
            lines << brand->text(0);
            for (int e = 0; e < brand->childCount(); ++e)
                lines << QStringLiteral("  ") + brand->child(e)->text(0).simplified();
        }
        return lines;
    }
    // The texts of the dialogs shown so far, oldest first, so back() is the latest.
    std::vector<QString> messages() {
        std::vector<QString> texts;
        for (const auto& shown : under.dialogs.shown())
            texts.push_back(shown.text);
        return texts;
    }

    FormMainUnderTest under;
};

TEST(CatalogueTree, ReloadsWhenItComesFromAnotherCatalogueOrAFilterChangesOnly) {
    Catalogues c;
    c.show("TabSheetTAP");
    EXPECT_EQ(c.tree().parentWidget(), c.page("TabSheetTAP"));
    EXPECT_EQ(c.captions(), QStringList({"Alvora", "  A 1.2 -> Zul315N-3H", "Corvel",
                                         "  C 1.6 -> Zul313N", "  C 2.0 -> Zul307N-01"}));
    EXPECT_TRUE(c.window().BarButtons()[1]->Selected());

    // The new file would give two captions against the five on show, so a reload could not go
    // unnoticed.
    c.write("HeaderTAP.clf", "[Bressan]\nB=Zul313N\n");
    c.window().PageControlModel().setCurrentWidget(c.page("TabSheet313"));
    c.show("TabSheetTAP");
    EXPECT_EQ(c.captions().size(), 5) << "back from a model page, the tree stays";

    // Item 3 is Zul313N, which the one entry of the rewritten file matches.
    c.choose("ComboBoxFiltraTAP", 3);
    EXPECT_EQ(c.captions(), QStringList({"Bressan", "  B -> Zul313N"}));

    c.show("TabSheetEmuOBD");
    EXPECT_EQ(c.captions(), QStringList({"Felmont", "  F 1.9 -> Zul281-01 + 2 ECU"}));
    EXPECT_EQ(c.filter("ComboBoxFiltraTAP").currentIndex(), 3) << "blanked, not reset";
    EXPECT_EQ(c.filter("ComboBoxFiltraTAP").shownText(), QString());
    EXPECT_FALSE(c.filter("ComboBoxFiltraTAP").isVisibleTo(&c.window()));
    EXPECT_TRUE(c.filter("ComboBoxFiltraEmuOBD").isVisibleTo(&c.window()));

    // The index still stands at 3, and filtering this file by it would leave just Corvel and C
    // 1.6. Five captions prove that the filter was not applied.
    c.write("HeaderTAP.clf", kTap);
    c.show("TabSheetTAP");
    EXPECT_EQ(c.captions().size(), 5) << "from another catalogue page, a reload without filter";
    EXPECT_TRUE(c.messages().empty());
}

TEST(CatalogueTree, TheIdentifiedModulesModelChoosesTheFilterAndOnlyAChangeReloads) {
    Catalogues c;
    c.show("TabSheetTAP");
    DeviceIdentity& id = c.under.serial->Identity;
    id.DeviceModelIndex = 3;
    id.DeviceCatalogKind = 2;
    // Blanked first, so that the name expected below must have been put there by the next show().
    c.filter("ComboBoxFiltraTAP").blankText();
    c.show("TabSheetTAP");
    EXPECT_EQ(c.filter("ComboBoxFiltraTAP").currentIndex(), 3);
    EXPECT_EQ(c.filter("ComboBoxFiltraTAP").shownText(), QStringLiteral("Zul313N"));
    EXPECT_EQ(c.captions(), QStringList({"Corvel", "  C 1.6 -> Zul313N"}));

    // The same model on the active page: nothing happens, not even the blanking.
    c.write("HeaderTAP.clf", "[Bressan]\nB=Zul313N\n");
    c.show("TabSheetTAP");
    EXPECT_EQ(c.filter("ComboBoxFiltraTAP").shownText(), QStringLiteral("Zul313N"));
    EXPECT_EQ(c.captions(), QStringList({"Corvel", "  C 1.6 -> Zul313N"}));

    // Another kind's module leaves the filter alone.
    id.DeviceCatalogKind = 1;
    // If the kind were not compared, model 4 would move the index away from 3, and a reload would
    // bring up Bressan from the rewritten file.
    id.DeviceModelIndex = 4;
    c.show("TabSheetTAP");
    EXPECT_EQ(c.filter("ComboBoxFiltraTAP").currentIndex(), 3);
    EXPECT_EQ(c.captions(), QStringList({"Corvel", "  C 1.6 -> Zul313N"}));

    // A model without an item still filters through the table.
    c.write("HeaderTAP.clf", "[Bressan]\nB=TAP_CAN_IND\n[Corvel]\nC=Zul313N\n");
    id.DeviceCatalogKind = 2;
    id.DeviceModelIndex = 8;
    c.show("TabSheetTAP");
    EXPECT_EQ(c.filter("ComboBoxFiltraTAP").currentIndex(), -1);
    // An unfiltered load would list Corvel and its entry too, four captions in all. That is how
    // the test sees the filter at work although the index is -1.
    EXPECT_EQ(c.captions(), QStringList({"Bressan", "  B -> TAP_CAN_IND"}));
}

// Changing the page and loading its catalogue are separate steps. Busy holds back the second, so
// the tree has no items although a good file lies ready.
TEST(CatalogueTree, ABusyWindowMovesThePageButLoadsNothing) {
    Catalogues c;
    c.window().Busy = true;
    c.show("TabSheetTAP");
    EXPECT_EQ(c.window().PageControlModel().currentWidget(), c.page("TabSheetTAP"));
    EXPECT_EQ(c.tree().topLevelItemCount(), 0);
    c.window().Busy = false;
}

// The cases run on one file, each replacing what the one before left behind, while the tree goes
// on holding the five captions of the first load.
TEST(CatalogueTree, AMissingOrUndecryptableFileIsReportedAndTheTreeStays) {
    Catalogues c;
    c.show("TabSheetTAP");
    ASSERT_EQ(c.captions().size(), 5);
    const struct {
        const char* what;
        std::function<void()> damage;
        QString text;
    } rows[] = {
        {"missing", [&] { QFile::remove(c.path("HeaderTAP.clf")); },
         QStringLiteral("Il file ") + c.path("HeaderTAP.clf") + QStringLiteral(" non esiste!")},
        {"not encrypted",
         [&] {
             // Plain text where an encrypted stream is expected. WriteOnly creates the file again,
             // since the case before removed it.
             QFile file(c.path("HeaderTAP.clf"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[Corvel]\nC=Zul313N\n");
         },
         QStringLiteral("Decrypt error!")},
        {"larger than a catalogue can be",
         [&] {
             // The text by itself would be a good catalogue, so the refusal has to come from the
             // size, one above kMaxCatalogFileSize.
             ASSERT_TRUE(testing_support::writeEncryptedFile(
                 c.path("HeaderTAP.clf"), "[Corvel]\r\nC=Zul313N\r\n", kMaxCatalogFileSize + 1));
         },
         QStringLiteral("Decrypt error!")},
    };
    for (const auto& row : rows) {
        row.damage();
        c.under.dialogs.answerMessage(MessageAnswer::Ok);
        // Picking an item loads the file even when the index is 0 already, as it is from the
        // second case on.
        c.choose("ComboBoxFiltraTAP", 0);
        EXPECT_EQ(c.messages().back(), row.text) << row.what;
        EXPECT_EQ(c.under.dialogs.shown().back().icon, platform::MessageIcon::Stop) << row.what;
        EXPECT_EQ(c.captions().size(), 5) << row.what;
        EXPECT_TRUE(c.tree().isEnabled()) << row.what;
    }
}

TEST(CatalogueTree, EntriesWithoutFirmwareAreAnnouncedOneBoxEach) {
    Catalogues c;
    // E1 names a text instead of a firmware, so it raises a box and stays in the tree without an
    // arrow. E3 has a firmware and raises none.
    c.write("HeaderGal.clf", "[Estrava]\nE1=T27\nE2=T27 #x\nE3=741300009\n");
    c.under.dialogs.answerMessage(MessageAnswer::Ok);
    c.show("TabSheetEmuGalList");
    EXPECT_EQ(c.messages(), std::vector<QString>({"T27"})) << "the # entry is TAP-only, so one box";
    EXPECT_EQ(c.captions(), QStringList({"Estrava", "  E1", "  E3 -> 741300009"}));
    EXPECT_FALSE(
        c.window().component(QStringLiteral("LabelFiltraPerModello"))->isVisibleTo(&c.window()));
}

// Edition 2 shows QN-281, the name from the QUARNEL section, in place of Zul281-01. The tail + 2
// ECU is kept.
TEST(CatalogueTree, TheKitsCustomerNamesShowOnTheObdCatalogue) {
    Catalogues c(2);
    c.show("TabSheetEmuOBD");
    EXPECT_EQ(c.captions(), QStringList({"Felmont", "  F 1.9 -> QN-281 + 2 ECU"}));
}

class CatalogueLayout : public ::testing::TestWithParam<QSize> {};

TEST_P(CatalogueLayout, TheGroupKeepsToTheRightAndTheTreeFillsTheRest) {
    Catalogues c;
    // The constructor writes no file for these two pages. An empty catalogue keeps their load from
    // opening the box for a missing file.
    c.write("HeaderEMU.clf", "");
    c.write("HeaderGal.clf", "");
    c.window().show();
    c.window().resize(GetParam());
    // One group serves the four pages and is moved to the page being shown, which is why its
    // parent is checked again on each.
    const QWidget& group = *c.window().component(QStringLiteral("GroupBoxButtons"));
    const int statusHeight = c.window().StatusBarMain().height();
    for (const char* name :
         {"TabSheetEmuOBD", "TabSheetTAP", "TabSheetEmuPressList", "TabSheetEmuGalList"}) {
        c.show(name);
        QApplication::processEvents();
        const QWidget* page = c.page(name);
        // The tree's left edge serves as the margin. It counts twice in the tree's width, once to
        // its left and once between tree and group: with a margin of 8 and the group at 700, the
        // tree is 684 wide and ends at 692.
        const int margin = c.tree().x();
        EXPECT_EQ(group.parentWidget(), page) << name;
        EXPECT_EQ(group.x() + group.width(), page->width() - margin) << name;
        EXPECT_EQ(group.height(), page->height() - statusHeight + 10) << name;
        EXPECT_EQ(c.tree().width(), group.x() - 2 * margin) << name;
        EXPECT_EQ(c.tree().height(), group.height()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CatalogueLayout,
                         ::testing::Values(QSize(1024, 768), QSize(1260, 1000)));

TEST(CatalogueTree, TheFontFollowsTheSpinEditAndASmallWindowMakesItTwelve) {
    Catalogues c;
    c.window().showNormal();
    c.window().resize(1260, 1000);
    QApplication::processEvents();
    c.show("TabSheetTAP");
    auto* size = c.window().component<QSpinBox>(QStringLiteral("SpinEditDimFont"));
    EXPECT_EQ(size->minimum(), 1);
    EXPECT_EQ(size->maximum(), 28);
    size->setValue(20);
    EXPECT_EQ(c.tree().font().pointSize(), 20);
    // Still a wide window: a resize by itself must not disturb the size picked in the spin edit.
    c.window().resize(1270, 1000);
    QApplication::processEvents();
    EXPECT_EQ(c.tree().font().pointSize(), 20) << c.window().width();
    // Here the small window wins over the 20 that was picked.
    c.window().resize(1024, 768);
    QApplication::processEvents();
    EXPECT_EQ(c.tree().font().pointSize(), 12);
    EXPECT_TRUE(c.tree().font().bold());
    // Either mark of a fixed-width font is accepted.
    EXPECT_TRUE(c.tree().font().fixedPitch() || c.tree().font().styleHint() == QFont::Monospace);
}

// Where the widest entry of the expanded tree ends, and whether every entry's whole caption fits
// its column, as the tree lays them out scrolled to its left edge.
struct EntryWidths {
    int widest = 0;
    QStringList cut;
};

EntryWidths entryWidths(QTreeWidget& tree) {
    tree.expandAll();
    QApplication::processEvents();
    // visualItemRect() counts from the visible left edge, so a scroll offset would shift every end
    // measured below.
    tree.horizontalScrollBar()->setValue(0);
    const QFontMetrics metrics(tree.font());
    EntryWidths widths;
    for (int b = 0; b < tree.topLevelItemCount(); ++b) {
        for (int e = 0; e < tree.topLevelItem(b)->childCount(); ++e) {
            const QTreeWidgetItem* entry = tree.topLevelItem(b)->child(e);
            const int logo = entry->icon(0).isNull() ? 0 : tree.iconSize().width();
            // Left edge of the item, plus logo, plus text: 40 + 32 + 700 ends at 772, and a column
            // 750 wide would cut that caption.
            const int end = tree.visualItemRect(entry).left() + logo +
                            metrics.horizontalAdvance(entry->text(0));
            widths.widest = std::max(widths.widest, end);
            if (end > tree.columnWidth(0))
                widths.cut << entry->text(0);
        }
    }
    return widths;
}

// At the smallest window the user reads every entry to its firmware: none is cut short, and the
// tree scrolls as far as the widest, with or without a model filter.
TEST(CatalogueTree, EveryEntryOfTheDemoCatalogueReadsWholeAndCanBeScrolledTo) {
    Catalogues c;
    // QFile::copy() does not overwrite, so the file written by the fixture has to go first.
    QFile::remove(c.path("HeaderTAP.clf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMOR_TEST_DEMO_DATA_DIR "/HeaderTAP.clf"),
                            c.path("HeaderTAP.clf")));
    c.window().showNormal();
    c.window().resize(1024, 768);
    QApplication::processEvents();
    c.show("TabSheetTAP");
    QApplication::processEvents();
    // What follows is about the smallest window, so the test stops if that width was not granted.
    ASSERT_EQ(c.window().width(), 1024);
    // -1 keeps the unfiltered load, 3 picks Zul313N.
    for (const int filter : {-1, 3}) {
        SCOPED_TRACE(filter);
        if (filter >= 0)
            c.choose("ComboBoxFiltraTAP", filter);
        // An empty tree would pass the check for cut captions without a single one being measured.
        ASSERT_GT(c.tree().topLevelItemCount(), 0);
        const EntryWidths widths = entryWidths(c.tree());
        EXPECT_TRUE(widths.cut.isEmpty()) << widths.cut.join(u'\n').toStdString();
        EXPECT_GT(widths.widest, c.tree().viewport()->width()) << "the demo entries are long";
        // The scroll maximum plus the visible width is the rightmost point the user can reach: an
        // entry ending at 900 in a viewport of 600 needs a maximum of at least 300.
        EXPECT_GE(c.tree().horizontalScrollBar()->maximum() + c.tree().viewport()->width(),
                  widths.widest);
    }
}

// The button needs both halves: an entry as the current item, and a module that is online or in
// its boot loader. A brand or a silent module leaves it disabled.
TEST(CatalogueTree, ProgrammaIsEnabledOnAnEntryWithAModuleOnlineOrInItsBootLoader) {
    Catalogues c;
    c.show("TabSheetTAP");
    auto* program = c.window().component<QPushButton>(QStringLiteral("ButtonProgramma"));
    DeviceIdentity& id = c.under.serial->Identity;
    const struct {
        bool entry;
        bool online;
        bool bootLoader;
        bool enabled;
    } rows[] = {
        {true, true, false, true},   {true, false, true, true},   {true, false, false, false},
        {false, true, false, false}, {false, false, true, false},
    };
    for (const auto& row : rows) {
        id.DeviceOnline = row.online;
        id.BootloaderMode = row.bootLoader;
        // Selecting the item that is current already signals no change, and the first three rows
        // use the same entry. Clearing the selection makes each choice a new one, made after the
        // identity flags are set.
        c.tree().setCurrentItem(nullptr);
        QTreeWidgetItem* brand = c.tree().topLevelItem(1);
        c.tree().setCurrentItem(row.entry ? brand->child(0) : brand);
        EXPECT_EQ(program->isEnabled(), row.enabled) << row.entry << row.online << row.bootLoader;
    }
    id.DeviceOnline = false;
    id.BootloaderMode = false;
}

TEST(CatalogueTree, EnterOnABrandOpensOrClosesItAndIsConsumed) {
    Catalogues c;
    c.show("TabSheetTAP");
    QTreeWidgetItem* brand = c.tree().topLevelItem(1);
    c.tree().setCurrentItem(brand);
    ASSERT_FALSE(brand->isExpanded());
    bool expanded = false;
    // In this order each key opens the brand once and closes it once: Return opens, Enter closes,
    // Enter opens, Return closes.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Enter, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&c.tree(), &press);
        expanded = !expanded;
        EXPECT_EQ(brand->isExpanded(), expanded) << key;
    }
    // No box means that Enter went no further than the brand.
    EXPECT_TRUE(c.messages().empty());
}

}  // namespace
