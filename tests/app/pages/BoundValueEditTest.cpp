#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTabWidget>
#include <QTest>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/pages/PageWidgets.h"
#include "controls/entry/values/ValueEditEx.h"
#include "device/values/TZulNumber.h"
#include "tests/app/WindowOnModule.h"

namespace {

// A value field on the connected window's page, bound to one of the module's numbers: what is
// typed reaches the module through the number, and what the module holds comes back through the
// number's notice.
TEST(BoundValueEdit, TypedTeethAreClampedWrittenAndShownAsTheModuleHoldsThem) {
    WindowOnModule on(moduleProfile(60, 1));
    app::TFormMain& window = on.window();
    window.show();
    window.activateWindow();
    window.ActionConnectExecute(nullptr);
    WindowOnModule::deliver();
    ASSERT_TRUE(on.serial().ZulConnection().libLoaded());
    window.PageControlModel().setCurrentWidget(window.component(QStringLiteral("TabSheet313")));
    QWidget* page = window.component(QStringLiteral("TabSheetConf313N"));
    window.component<QTabWidget>(QStringLiteral("PageControlZul313N"))->setCurrentWidget(page);
    auto& field = app::pages::place<controls::TValueEditEx>(
        *page, QStringLiteral("ValueEditNumeroDentiFase2"), QRect(420, 300, 96, 24));
    field.show();
    auto* teeth = on.serial().ValueAs<TZulNumber>(u"NumeroDentiFase2");
    ASSERT_NE(teeth, nullptr);
    field.SetValue(teeth);
    // The text when the commit ends, before leaving the field shows the value again.
    QString shownAtCommit;
    double written = 0;
    field.OnAfterSetData = [&](controls::TValueEditEx& sender, double, double, double value, bool) {
        shownAtCommit = sender.text();
        written = value;
    };
    QApplication::processEvents();

    field.setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), &field);
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("25"));
    ASSERT_EQ(field.text(), u"25");
    on.log().clear();
    QTest::keyClick(&field, Qt::Key_Return);

    EXPECT_EQ(on.module().entryValues("NumeroDentiFase2"), std::vector<std::int32_t>{19});
    EXPECT_EQ(written, 20);
    EXPECT_EQ(shownAtCommit, u"20");
    EXPECT_EQ(field.text(), u"20");
    EXPECT_NE(QApplication::focusWidget(), &field);
    field.SetValue(nullptr);
}

}  // namespace
