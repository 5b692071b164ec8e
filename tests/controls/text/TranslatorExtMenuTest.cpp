/*
 * Checks the two ways to build a language menu: a new popup menu, and items added to a menu that
 * already exists. Both make one item per loaded language, with the language's own name as its text
 * and the availability flag from the language table deciding whether it is enabled. The shared
 * helper compares the items and their radio group with what is expected. The last test loads a
 * JSON resource and then a library on the same translator, to show which table the flags come
 * from.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <memory>
#include <vector>

#include "controls/text/TranslatorExt.h"
#include "platform/text/LanguageFile.h"
#include "tests/support/TempDataFolder.h"

// The language menus of the extended translator.
namespace {

// The parts that differ between languages; what all items have in common is checked in
// expectLanguageItems.
struct Item {
    QString text;
    bool enabled;
};

// The items `prefix`0, 1, ... after the first `skip` actions of `menu`, as a user sees them, and
// the radio group they share.
void expectLanguageItems(const QMenu& menu, qsizetype skip, const QString& prefix,
                         const std::vector<Item>& expected) {
    const QList<QAction*> actions = menu.actions();
    // Stops before the at() calls below could go past the end. The group is read from the first
    // language item, so `expected` must not be empty.
    ASSERT_EQ(actions.size(), skip + qsizetype(expected.size()));
    const QActionGroup* group = actions.at(skip)->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QAction* item = actions.at(skip + qsizetype(i));
        EXPECT_EQ(item->text(), expected[i].text) << i;
        // Names and data count from 0 at the first language item, whatever `skip` is, so the data
        // is the language number and not the position in the menu.
        EXPECT_EQ(item->objectName(), prefix + QString::number(i));
        EXPECT_EQ(item->data().toInt(), int(i));
        EXPECT_EQ(item->isEnabled(), expected[i].enabled) << i;
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
        EXPECT_EQ(item->actionGroup(), group);
        // The menu is the parent, so the items are deleted with it.
        EXPECT_EQ(item->parent(), &menu);
    }
}

bool loadJson(TTranslatorExt& translator, const std::vector<t_LanguageCode>& table) {
    translator.SetTranslatorType(TranslatorTypeJsonResource);
    translator.SetResName(QStringLiteral("ENTRIES"));
    return translator.LoadLanguageLibrary(table);
}

TEST(TranslatorExtMenus, OneRadioItemPerLanguageAndTheHandlerGetsTheClickedOne) {
    TTranslatorExt translator;
    // The flag is independent of the name: deu has no text of its own and shows the English one,
    // yet stays enabled, while eng is disabled.
    ASSERT_TRUE(loadJson(translator, {{QStringLiteral("ita"), true},
                                      {QStringLiteral("eng"), false},
                                      {QStringLiteral("deu"), true}}));
    std::vector<QAction*> clicked;
    // Keeps addresses, so that the comparison at the end is for the very item clicked and not for
    // one with the same text.
    const auto handler = [&clicked](QAction& item) { clicked.push_back(&item); };
    const std::vector<Item> expected{{QStringLiteral("Italiano"), true},
                                     {QStringLiteral("English"), false},
                                     {QStringLiteral("English"), true}};

    const std::unique_ptr<QMenu> popup = translator.CreatePopupMenu(handler);
    expectLanguageItems(*popup, 0, QStringLiteral("LangPopupMenuItem"), expected);

    QMenu parent;
    QAction* existing = parent.addAction(QStringLiteral("Existing"));
    translator.AddSubMenuItems(handler, parent);
    expectLanguageItems(parent, 1, QStringLiteral("LangSubMenuItem"), expected);
    // An item that was there before must not join the radio group, or choosing a language would
    // uncheck it.
    EXPECT_EQ(existing->actionGroup(), nullptr);
    // Each menu has a group of its own, so a choice in one does not uncheck an item in the other.
    EXPECT_NE(parent.actions().at(1)->actionGroup(), popup->actions().at(0)->actionGroup());

    QAction* german = popup->actions().at(2);
    german->trigger();
    QAction* italian = parent.actions().at(1);
    italian->trigger();
    EXPECT_EQ(clicked, (std::vector<QAction*>{german, italian}));
}

TEST(TranslatorExtMenus, WithoutLanguagesTheMenuIsEmpty) {
    TTranslatorExt translator;
    // Nothing is loaded, so there are no languages; the result is still a menu and not null, and
    // an empty handler is accepted.
    const std::unique_ptr<QMenu> popup = translator.CreatePopupMenu({});
    EXPECT_TRUE(popup->actions().isEmpty());
}

// The table is the caller's, who may free it after the load; a library load may then give more
// languages than it holds.
TEST(TranslatorExtMenus, KeepTheirOwnCopyOfTheLanguageTable) {
    testing_support::TempDataFolder data;
    TTranslatorExt translator;
    {
        // Held on the heap and freed at the end of this block, so the menu and the lookup below
        // work only if the translator has copied the table.
        auto table = std::make_unique<std::vector<t_LanguageCode>>(std::vector<t_LanguageCode>{
            {QStringLiteral("ita"), false}, {QStringLiteral("eng"), true}});
        ASSERT_TRUE(loadJson(translator, *table));
    }
    std::unique_ptr<QMenu> popup = translator.CreatePopupMenu({});
    expectLanguageItems(*popup, 0, QStringLiteral("LangPopupMenuItem"),
                        {{QStringLiteral("Italiano"), false}, {QStringLiteral("English"), true}});
    translator.SetCurrentLanguage(1);
    EXPECT_EQ(translator.GetString(1, 0), QStringLiteral("english"));

    // Three languages of 10 strings each, so ids 0, 10 and 20 are the first texts, which give the
    // menu its names.
    ASSERT_TRUE(platform::writeLanguageFile(
        data.filePath(QStringLiteral("Languages.lng")),
        {3,
         10,
         {{0, QStringLiteral("Uno")}, {10, QStringLiteral("Due")}, {20, QStringLiteral("Tre")}}}));
    translator.SetTranslatorType(TranslatorTypeDll);
    translator.SetDllName(QStringLiteral("Languages.dll"));
    // A library load ignores the table passed to it. If it were used, xx would make the first item
    // enabled.
    ASSERT_TRUE(
        translator.LoadLanguageLibrary(std::vector<t_LanguageCode>{{QStringLiteral("xx"), true}}));
    QMenu parent;
    translator.AddSubMenuItems({}, parent);
    // The flags still come from the JSON load: ita is false and eng is true. The third language
    // has no entry in that table and counts as available.
    expectLanguageItems(parent, 0, QStringLiteral("LangSubMenuItem"),
                        {{QStringLiteral("Uno"), false},
                         {QStringLiteral("Due"), true},
                         {QStringLiteral("Tre"), true}});
}

}  // namespace
