#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdint>
#include <vector>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/grid/FormRiferimenti.h"
#include "controls/grid/GridReference.h"
#include "controls/grid/ZulGrid.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/app/PageOnModule.h"
#include "tests/app/ShippedScenario.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

// One breakpoint axis of an advance map, on the module a new user meets it on: the demo module
// or a shipped scenario.
struct AxisCase {
    const char* name;
    // None: the demo module.
    const char* scenario;
    const char* page;
    const char* subPages;
    const char* subPage;
    const char* grid;
    bool columns;
};

class AdvanceBreakpoints : public ::testing::TestWithParam<AxisCase> {
protected:
    platform::ScopedFormatSettings pinned{platform::FormatSettings{u'.', u','}};
};

// The breakpoint dialog with only its third field changed, to a value between its neighbours:
// every other breakpoint reaches the module exactly as the dialog showed it, and the header shows
// what the module holds, read anew. The conversions between the shown and the raw values go both
// ways without a step lost, and the shipped breakpoints lie inside the limits the program sets
// for their axis, the 313 page's 400 rpm cap on the first one included, so neither moves one.
TEST_P(AdvanceBreakpoints, OkWithOneFieldChangedWritesTheOthersBackAsShown) {
    const AxisCase& c = GetParam();
    PageOnModule page(c.scenario ? shippedScenario(c.scenario) : protozul::defaultProfile(), c.page,
                      c.subPages, c.subPage);
    auto& map = page.control<controls::TZulGrid>(c.grid);
    controls::TGridReference& axis = c.columns ? map.ColReferences() : map.RowReferences();
    const controls::TGridReference& across = c.columns ? map.RowReferences() : map.ColReferences();
    TZulVector* breakpoints = axis.Data();
    ASSERT_NE(breakpoints, nullptr);
    const std::vector<std::int32_t> rawBefore(breakpoints->RawValues().begin(),
                                              breakpoints->RawValues().end());
    constexpr std::size_t kChanged = 2;
    std::vector<QString> shown;
    testing_support::ScriptedModalDialogs modal;
    modal.then([&](QDialog& dialog) {
        auto& form = static_cast<controls::TFormRiferimenti&>(dialog);
        ASSERT_GT(form.Fields().size(), kChanged + 1);
        for (const controls::TNumericEdit* field : form.Fields())
            shown.push_back(field->text());
        controls::TNumericEdit& field = *form.Fields()[kChanged];
        field.SetValue((field.GetValue() + form.Fields()[kChanged + 1]->GetValue()) / 2);
        ASSERT_NE(field.text(), shown[kChanged]) << "the neighbours leave room for a change";
        form.ButtonOk().click();
    });
    map.EditRiferimentiMappa(c.columns);
    ASSERT_EQ(modal.pendingSteps(), 0u);
    EXPECT_TRUE(page.on.under.dialogs.shown().empty()) << "the order holds";

    breakpoints->ForceReload();
    ASSERT_EQ(shown.size(), std::size_t(breakpoints->ArrayDimension()));
    // The header cells follow the corner when the other axis shows its breakpoints.
    const int first = across.Visible() ? 1 : 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "breakpoint " << i << " shown as " << shown[i].toStdString());
        double held = 0;
        ASSERT_TRUE(breakpoints->GetData(held, int(i)));
        if (i != kChanged) {
            const double value = platform::textToFloat(shown[i]).value_or(-1);
            EXPECT_EQ(platform::floatToText(held), platform::floatToText(value));
            EXPECT_EQ(breakpoints->RawValues()[i], rawBefore[i]) << "not even one raw step off";
        }
        const int header = first + int(i);
        const QString cell = c.columns ? map.CellText(header, 0) : map.CellText(0, header);
        EXPECT_NEAR(platform::textToFloat(cell).value_or(-1), held, 1e-9) << cell.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, AdvanceBreakpoints,
    ::testing::Values(AxisCase{"Demo313Rpm", nullptr, "TabSheet313", "PageControlZul313N",
                               "TabSheetConf313N", "MappaAnticipi313", true},
                      AxisCase{"Demo313Throttle", nullptr, "TabSheet313", "PageControlZul313N",
                               "TabSheetConf313N", "MappaAnticipi313", false},
                      AxisCase{"Tap307Rpm", "Tap307-40", "TabSheet307_308", "PageControl307",
                               "TabSheetAnticipi307308", "MappaAnticipi307", true},
                      AxisCase{"Tap308Rpm", "Tap308-21", "TabSheet307_308", "PageControl307",
                               "TabSheetAnticipi307308", "MappaAnticipi307", true},
                      AxisCase{"Tap312Rpm", "Tap312-34", "TabSheet312", "PageControl312N",
                               "TabSheetAnticipi312N", "MappaAnticipi312", true},
                      AxisCase{"Tap312Throttle", "Tap312-34", "TabSheet312", "PageControl312N",
                               "TabSheetAnticipi312N", "MappaAnticipi312", false}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

}  // namespace
