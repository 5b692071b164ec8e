#include <QComboBox>
#include <QLabel>
#include <QPainter>

#include "app/learning/StepLabels.h"
#include "app/main/FormMain.h"
#include "controls/base/AutoSizeLabel.h"
#include "controls/bound/ZulCheckBox.h"
#include "controls/grid/ZulGrid.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulVector.h"

namespace app {

namespace {

constexpr int kTimingModule = 60;
constexpr double kFirstRpmBreakpoint = 400;
// The step row is aqua (0xFFFF00 as blue, green, red).
const QColor kStepRowColour(0, 255, 255);

}  // namespace

void TFormMain::connectAdvancePageHandlers() {
    component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"))->OnDrawCell =
        [this](controls::TZulGrid& grid, int col, int row, const QRect& rect,
               controls::GridDrawState state, QPainter& painter) {
            MappaAnticipi313DrawCell(grid, col, row, rect, state.testFlag(controls::gdSelected),
                                     painter);
        };
    component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"))->OnModifyGridColRef =
        [this](controls::TZulGrid&) { MappaAnticipi313ModifyGridColRef(); };
    auto* trimmer = component<controls::TZulCheckBox>(QStringLiteral("ZulCheckBoxNonUsareTrimemr"));
    trimmer->OnClick = [this](QWidget& sender) { ZulCheckBoxNonUsareTrimemrClick(&sender); };
    trimmer->OnKeyUp = [this](QWidget& sender, int& key, Qt::KeyboardModifiers shift) {
        ZulCheckBoxNonUsareTrimemrKeyUp(&sender, key, shift);
    };
    component<controls::AutoSizeLabel>(QStringLiteral("LabelUscitaFase5V"))->OnClick =
        [this](QWidget& sender) { LabelUscitaFase5VClick(&sender); };
    component<controls::AutoSizeLabel>(QStringLiteral("LabelUscitaFase12V"))->OnClick =
        [this](QWidget& sender) { LabelUscitaFase12VClick(&sender); };
    for (const char* name : {"AnticipoConMappa", "NonInterpolareAnticipo"}) {
        component<controls::TZulCheckBox>(QString::fromLatin1(name))->OnClick =
            [this](QWidget& sender) { AnticipoConMappaClick(&sender); };
    }
    // The step row follows the map mode however the box's tick changes: a click, a loaded
    // configuration or a read of the module.
    QObject::connect(component<controls::TZulCheckBox>(QStringLiteral("AnticipoConMappa")),
                     &QAbstractButton::toggled, this,
                     [this] { ShowStepRow(currentSwitchState()); });
    component<controls::TZulCheckBox>(QStringLiteral("ZulCheckBoxAnticipoConMappa"))->OnClick =
        [this](QWidget& sender) { ZulCheckBoxAnticipoConMappaClick(&sender); };
    // The user's choices only: code shows the module's count without writing it back.
    auto* cylinders = component<QComboBox>(QStringLiteral("ComboBoxNCilindri"));
    QObject::connect(cylinders, &QComboBox::activated, this, [this] { ComboBoxNCilindriChange(); });
}

void TFormMain::ComboBoxNCilindriChange() {
    const int index = component<QComboBox>(QStringLiteral("ComboBoxNCilindri"))->currentIndex();
    // Other families hold another parameter under the same code.
    if (serial_.Identity.ParameterFamily != 0 || index < 0)
        return;
    serial_.ValueAs<TZulNumber>(u"NUMERO_CILINDRI")->SetData(index == 4 ? 8 : index + 3);
}

void TFormMain::ZulCheckBoxAnticipoConMappaClick(QObject*) {
    component(QStringLiteral("ZulGridRiferimenti"))
        ->setVisible(
            component<controls::TZulCheckBox>(QStringLiteral("ZulCheckBoxAnticipoConMappa"))
                ->Checked());
}

void TFormMain::TabSheet307_308Show() {
    ZulCheckBoxAnticipoConMappaClick(nullptr);
}

void TFormMain::MappaAnticipi313ModifyGridColRef() {
    // The module's map starts at 400 rpm whatever breakpoints the user typed: written through
    // the datum, so that the module holds it too.
    auto* rpm = serial_.ValueAs<TZulVector>(u"RifGiri");
    if (rpm->GetDouble(0) > kFirstRpmBreakpoint)
        rpm->SetData(kFirstRpmBreakpoint, 0);
}

void TFormMain::ZulCheckBoxNonUsareTrimemrClick(QObject*) {
    // The reference matters only while the module ignores its trimmer.
    component(QStringLiteral("ValueEditExRifTrimmer"))
        ->setEnabled(component<controls::TZulCheckBox>(QStringLiteral("ZulCheckBoxNonUsareTrimemr"))
                         ->Checked());
}

void TFormMain::ZulCheckBoxNonUsareTrimemrKeyUp(QObject* sender, int&, Qt::KeyboardModifiers) {
    ZulCheckBoxNonUsareTrimemrClick(sender);
}

void TFormMain::LabelUscitaFase5VClick(QObject*) {
    auto* box = component<controls::TZulCheckBox>(QStringLiteral("ZulCheckBoxUscitaFase5V"));
    box->SetChecked(!box->Checked());
}

void TFormMain::LabelUscitaFase12VClick(QObject*) {
    auto* box = component<controls::TZulCheckBox>(QStringLiteral("ZulCheckBoxUscitaFase12V"));
    box->SetChecked(!box->Checked());
}

void TFormMain::AnticipoConMappaClick(QObject*) {
    // Either box may have sent it: the map mode is what matters.
    const bool withMap =
        component<controls::TZulCheckBox>(QStringLiteral("AnticipoConMappa"))->Checked();
    component(QStringLiteral("MappaAnticipi313"))->update();
    if (withMap) {
        showStepLabelsPlain(components_);
    } else {
        // The next status byte shows its step again, whatever it is.
        LastStatusByte = 255;
    }
}

int TFormMain::currentSwitchState() const {
    auto* state = serial_.ValueAs<TZulPacketData>(u"StatoSwitch");
    // The field has no refresher of its own: this keeps the value the poll decoded last.
    state->ForceReload();
    return state->GetInt();
}

bool TFormMain::stepRowShown(const controls::TZulGrid& map) const {
    return map.GridStyle() != controls::gsImage && serial_.Identity.DeviceOnline &&
           serial_.Identity.DeviceType == kTimingModule;
}

void TFormMain::ShowStepRow(int switchState) {
    auto* map = component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"));
    int row = 0;
    if (stepRowShown(*map) &&
        !component<controls::TZulCheckBox>(QStringLiteral("AnticipoConMappa"))->Checked()) {
        row = (switchState & 0x0F) + map->FixedRows();
        if (row >= map->RowCount())
            row = 0;
    }
    if (row == stepRow_)
        return;
    // Only the two rows' data cells: the map shares its 100 ms with the working point.
    for (const int changed : {stepRow_, row}) {
        if (changed <= 0)
            continue;
        const QRect first = map->CellRect(map->FixedCols(), changed);
        const QRect last = map->CellRect(map->ColCount() - 1, changed);
        map->InvalidateRect(first.united(last));
    }
    stepRow_ = row;
}

void TFormMain::MappaAnticipi313DrawCell(controls::TZulGrid& grid, int col, int row,
                                         const QRect& rect, bool selected, QPainter& painter) {
    // Headers keep the grid's own fill.
    if (!stepRowShown(grid) || col < grid.FixedCols() || row < grid.FixedRows())
        return;
    if (!selected)
        painter.fillRect(rect, row == stepRow_ ? kStepRowColour : grid.qColor(grid.Color()));
}

}  // namespace app
