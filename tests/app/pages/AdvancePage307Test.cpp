#include <gtest/gtest.h>

#include <QApplication>

#include "controls/bound/ZulCheckBox.h"
#include "tests/app/PageOnModule.h"

namespace {

constexpr std::uint8_t kConfigurationCode = 64;
constexpr std::size_t kConfigurationAddress = 9;
constexpr int kWithMap = 0x2;

// The throttle breakpoints matter only while the module advances by map: their grid follows the
// (hidden) map box on identity, on a click and whenever the page is shown, even by code.
TEST(AdvancePage307, TheReferenceGridFollowsTheMapBoxOnIdentityClickAndShow) {
    for (const std::uint8_t stored : {0x0, kWithMap}) {
        SCOPED_TRACE(stored);
        PageOnModule page(moduleProfile(40, 0), "TabSheet307_308", "PageControl307",
                          "TabSheetAnticipi307308", [&](protozul::SimulatedModule& module) {
                              module.setImageByte(kConfigurationCode, kConfigurationAddress,
                                                  stored | 0x1);
                          });
        auto& box = page.control<controls::TZulCheckBox>("ZulCheckBoxAnticipoConMappa");
        QWidget& grid = page.control("ZulGridRiferimenti");
        const bool withMap = stored != 0;
        ASSERT_EQ(box.Checked(), withMap);
        EXPECT_EQ(!grid.isHidden(), withMap) << "after identity";

        box.SetChecked(!withMap);
        EXPECT_EQ(box.Checked(), !withMap);
        EXPECT_EQ(!grid.isHidden(), !withMap) << "after a click";
        EXPECT_EQ(page.on.module().imageByte(kConfigurationCode, kConfigurationAddress),
                  (withMap ? 0 : kWithMap) | 0x1)
            << "the click wrote its bit alone";

        // The module's state shown without a click leaves the grid until the page shows again.
        box.SetupCheckedState(stored);
        EXPECT_EQ(!grid.isHidden(), !withMap);
        app::TFormMain& window = page.on.window();
        window.PageControlModel().setCurrentWidget(
            window.component(QStringLiteral("TabSheetInfo")));
        QApplication::processEvents();
        window.PageControlModel().setCurrentWidget(
            window.component(QStringLiteral("TabSheet307_308")));
        QApplication::processEvents();
        EXPECT_EQ(!grid.isHidden(), withMap) << "after the page showed again";
    }
}

}  // namespace
