/*
 * Draws the live-values panel and keeps it in step with the device. The constructor creates the
 * gauges, numbers, panels and lamps once and gives them the horizontal places; after that, a
 * change of layout only moves and resizes what exists. Values arrive by three routes: the poll
 * calls the plain setters, bound labels take theirs from the serial module, and a Flags event goes
 * through event() and WMDeviceEvent() to the lamps. FormShow() runs at each show the program asks
 * for, fetches the captions anew and resets LastFlags so that the next event redraws the lamps.
 */
#include "app/live/FormVisualizza.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>

#include "controls/base/CallLoaded.h"
#include "controls/base/ChildLabel.h"
#include "controls/bound/ZulLabel.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/gauge/ZulGauge.h"
#include "device/link/DeviceEventCodes.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/Clock.h"
#include "platform/system/WindowMessages.h"

namespace app {

namespace {

constexpr QPoint kDesignedPosition(100, 200);
// The gauges and the speed keep these tops in both arrangements. The speed sits on the lower
// part of its dial, in the gap of the scale below the unit, where the needle never goes.
constexpr int kGaugeGiriTop = 8;
// buildGauges() uses this, but arrange() then sets the trimmer gauge's whole position. Both
// arrangements repeat 215, so a change made here alone moves nothing.
constexpr int kGaugeTrimmerTop = 215;
constexpr int kLabelGiriTop = kGaugeGiriTop + 158;
constexpr QSize kLabelGiriSize(56, 24);
constexpr QSize kLabelTrimmerSize(50, 18);
constexpr int kPanelWidth = 257;
constexpr int kPanelAnticipoHeight = 63;
constexpr int kPanelTpsHeight = 74;
constexpr int kPanelFlagsWidth = 230;
constexpr int kLampSize = 23;
// The lamps' captions are designed in 16 pixels; a language whose words are longer gets a
// smaller font for all four, down to one still easily read.
constexpr int kLampCaptionPixels = 16;
constexpr int kSmallestLampCaptionPixels = 11;
constexpr int kLampStep = 31;
// Off both arrangements' visible area; the poll still writes it.
constexpr int kAwayLeft = -20000;
// The closing notice the main window's scope-event handler knows as the panel's.
constexpr qint64 kPanelClosedCode = 7;

const QString kDegrees = QStringLiteral("##0 °");
const QString kVolts = QStringLiteral("0.00 V");

const QColor kBackground(32, 32, 32);
const QColor kCaptionColour(230, 230, 230);
const QColor kRpmColour(255, 128, 0);
const QColor kTrimmerColour(0, 255, 255);

// Sizes are in pixels, not points, because the labels have fixed pixel bounds: a point size would
// change with the screen's resolution and could outgrow them.
QFont pixelFont(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel& colouredNumber(QWidget& parent, const QString& name, const QRect& bounds,
                       const QColor& colour) {
    auto* label = new QLabel(&parent);
    label->setObjectName(name);
    label->setGeometry(bounds);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return *label;
}

QFrame& addPanel(QWidget& parent, const QString& name, const QSize& size) {
    auto* panel = new QFrame(&parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->resize(size);
    return *panel;
}

// The place depends on `top` alone, so the red and the gray picture of a lamp, added with the same
// top, cover each other exactly.
QLabel& addLampPicture(QWidget& parent, const QString& name, const QString& picture, int top) {
    auto* lamp = new QLabel(&parent);
    lamp->setObjectName(name);
    lamp->setGeometry(8, top, kLampSize, kLampSize);
    lamp->setPixmap(QPixmap::fromImage(
        controls::programPicture(picture, controls::TPicture::Kind::PngImage).Image()));
    return *lamp;
}

}  // namespace

TFormVisualizza::TFormVisualizza(TSerialDataModule& serial, QWidget& mainWindow)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      serial_(serial),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("FormVisualizza"));
    // A closed panel must live on: the poll keeps writing to its widgets, and the same object is
    // shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(pixelFont(QStringLiteral("Arial"), 21, true));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, kCaptionColour);
    setPalette(palette);
    setAutoFillBackground(true);
    build();
    controls::callLoaded(*this);
    move(kDesignedPosition);
    const LiveWindowArrangement& horizontal = liveWindowArrangement(false);
    resize(horizontal.window);
    // A Qt progress bar starts in its reset state, below its minimum; this gives it a real zero
    // before the first poll.
    progressBarTps_->setValue(0);
    // Registration comes last, because a device event reaches the lamps through pointers that are
    // null until build() has run.
    platform::registerReceiverWindow(this);
}

TFormVisualizza::~TFormVisualizza() {
    platform::unregisterReceiverWindow(this);
}

void TFormVisualizza::build() {
    buildGauges();
    buildPanels();
    // The builder's own arrangement is the horizontal one; the main window chooses at show.
    arrange(liveWindowArrangement(false));
}

// For the speed gauge and its two labels y() is read back, so buildGauges() must have set their
// tops first; the other parts take both coordinates from the arrangement.
void TFormVisualizza::arrange(const LiveWindowArrangement& arrangement) {
    gaugeGiri_->move(arrangement.gaugeGiriLeft, gaugeGiri_->y());
    labelRpm_->move(arrangement.labelRpmLeft, labelRpm_->y());
    labelGiri_->move(arrangement.labelGiriLeft, labelGiri_->y());
    gaugeTrimmer_->move(arrangement.gaugeTrimmer);
    labelTrimmer_->move(arrangement.labelTrimmer);
    panelTps_->move(arrangement.panelTps);
    panelAnticipo_->move(arrangement.panelAnticipo);
    panelFlags_->move(arrangement.panelFlags);
}

// Apart from the gauge parked at kAwayLeft, the left positions given here are provisional, since
// build() ends with arrange(). The tops of the speed gauge and its labels do count, as arrange()
// keeps them.
void TFormVisualizza::buildGauges() {
    gaugeGiri_ = new controls::TZULGauge(this);
    gaugeGiri_->setObjectName(QStringLiteral("GaugeGiri"));
    gaugeGiri_->SetDialImage(controls::programPicture(QStringLiteral("dial-rpm-9000"),
                                                      controls::TPicture::Kind::Bitmap));
    gaugeGiri_->SetMaxValue(9000);
    gaugeGiri_->SetAngoloWidthLancetta(30);
    gaugeGiri_->SetRaggio(40);
    gaugeGiri_->SetRaggioPallino(10);
    gaugeGiri_->SetCentroX(100);
    gaugeGiri_->SetCentroY(100);
    gaugeGiri_->move(0, kGaugeGiriTop);

    gaugeGiriOld_ = new controls::TZULGauge(this);
    gaugeGiriOld_->setObjectName(QStringLiteral("GaugeGiriOld"));
    gaugeGiriOld_->SetDialImage(controls::programPicture(QStringLiteral("dial-rpm-10000"),
                                                         controls::TPicture::Kind::Bitmap));
    gaugeGiriOld_->SetMaxValue(10000);
    gaugeGiriOld_->SetStartAngle(90);
    gaugeGiriOld_->SetEndAngle(335);
    gaugeGiriOld_->move(kAwayLeft, kGaugeGiriTop);
    // Out of sight in both arrangements: it takes its values, and is never seen.
    gaugeGiriOld_->hide();

    gaugeTrimmer_ = new controls::TZULGauge(this);
    gaugeTrimmer_->setObjectName(QStringLiteral("GaugeTrimmer"));
    gaugeTrimmer_->SetDialImage(
        controls::programPicture(QStringLiteral("dial-trimmer"), controls::TPicture::Kind::Bitmap));
    gaugeTrimmer_->SetMaxValue(255);
    gaugeTrimmer_->SetStartAngle(0);
    gaugeTrimmer_->SetEndAngle(315);
    gaugeTrimmer_->SetColoreLancetta(controls::clGray);
    gaugeTrimmer_->SetColoreCerchioLancetta(controls::clGray);
    gaugeTrimmer_->SetAngoloWidthLancetta(22);
    gaugeTrimmer_->SetRaggio(22);
    gaugeTrimmer_->SetRaggioPallino(20);
    gaugeTrimmer_->SetCentroX(71);
    gaugeTrimmer_->SetCentroY(71);
    gaugeTrimmer_->setEnabled(false);
    gaugeTrimmer_->move(0, kGaugeTrimmerTop);

    labelGiri_ = &colouredNumber(*this, QStringLiteral("LabelGiri"),
                                 QRect(QPoint(0, kLabelGiriTop), kLabelGiriSize), kRpmColour);
    labelGiri_->setFont(pixelFont(QStringLiteral("Tahoma"), 19, false));
    labelRpm_ = new QLabel(QStringLiteral("rpm"), this);
    labelRpm_->setObjectName(QStringLiteral("Labelrpm"));
    labelRpm_->setGeometry(0, kLabelGiriTop, 40, 24);
    labelRpm_->hide();
    labelTrimmer_ = &colouredNumber(*this, QStringLiteral("LabelTrimmer"),
                                    QRect(QPoint(), kLabelTrimmerSize), kTrimmerColour);
    labelTrimmer_->setFont(pixelFont(QStringLiteral("Tahoma"), 14, true));
}

// `name` is what FormShow() later looks the label up by, while `datum` picks the value shown.
// Automatic sizing is off so that the number stays right-aligned within the bounds given.
controls::TZulLabel& TFormVisualizza::addValueLabel(QWidget& parent, const QString& name,
                                                    QStringView datum, const QRect& bounds,
                                                    const QString& format) {
    auto* value = new controls::TZulLabel(&parent);
    value->setObjectName(name);
    value->SetAutoSize(false);
    value->SetAlignment(controls::taRightJustify);
    value->setBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    value->SetDataFormat(format);
    // Binding composes nothing: until the first decode the label says there is no value yet.
    value->SetCaption(value->FixedText());
    value->SetNumber(serial_.Value(datum));
    controls::TChildLabel* caption = value->ChildLabel();
    caption->setObjectName(name + QStringLiteral("Label"));
    // Right-justified, the caption ends at the spacing before the value, however long it is.
    caption->SetLabelAlignment(controls::taRightJustify);
    caption->SetLabelSpacing(6);
    caption->SetLabelPosition(controls::lpLeft);
    return *value;
}

// Everything inside a panel is placed relative to that panel, so arrange() can move it as a block.
void TFormVisualizza::buildPanels() {
    panelTps_ = &addPanel(*this, QStringLiteral("PanelTPS"), QSize(kPanelWidth, kPanelTpsHeight));
    progressBarTps_ = new QProgressBar(panelTps_);
    progressBarTps_->setObjectName(QStringLiteral("ProgressBarTPS"));
    progressBarTps_->setGeometry(16, 6, 225, 30);
    progressBarTps_->setRange(0, 100);
    progressBarTps_->setTextVisible(false);
    addValueLabel(*panelTps_, QStringLiteral("TPSReal"), u"TPSReal", QRect(150, 40, 95, 28),
                  kVolts);

    panelAnticipo_ =
        &addPanel(*this, QStringLiteral("PanelAnticipo"), QSize(kPanelWidth, kPanelAnticipoHeight));
    // Name and datum differ here: the label AnticipoFonica shows the datum AnticipoAttuale.
    addValueLabel(*panelAnticipo_, QStringLiteral("AnticipoFonica"), u"AnticipoAttuale",
                  QRect(150, 4, 95, 28), kDegrees);
    addValueLabel(*panelAnticipo_, QStringLiteral("AnticipoFase1"), u"AnticipoFase1",
                  QRect(150, 32, 95, 28), kDegrees);

    panelFlags_ =
        &addPanel(*this, QStringLiteral("PanelFlags"), QSize(kPanelFlagsWidth, kPanelFlagsHeight));
    static const std::array<const char*, kLampCount> lampLabels{
        "LabelSincronizzazione", "LabelApprendifase1", "LabelApprendifase2", "LabelAnticipo"};
    // Each turn makes one row: two pictures on the same spot and a caption to their right. The
    // order must match lampStates(): index 0 is lit by bit 2, index 3 by bit 1. Captions start at
    // 39 and are 183 wide, ending at 222 in the 230-pixel panel.
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        const int top = 6 + lamp * kLampStep;
        const QString led = QStringLiteral("Led%1").arg(lamp);
        redLamps_[lamp] = &addLampPicture(*panelFlags_, led + QStringLiteral("Red"),
                                          QStringLiteral("led-red"), top);
        redLamps_[lamp]->hide();
        grayLamps_[lamp] = &addLampPicture(*panelFlags_, led + QStringLiteral("Gray"),
                                           QStringLiteral("led-gray"), top);
        auto* caption = new QLabel(panelFlags_);
        caption->setObjectName(QString::fromLatin1(lampLabels[lamp]));
        caption->setGeometry(8 + kLampSize + 8, top, kPanelFlagsWidth - kLampSize - 24, kLampSize);
        caption->setFont(pixelFont(QStringLiteral("Arial"), kLampCaptionPixels, true));
        lampCaptions_[lamp] = caption;
    }
    // These two share the rows of the first and second lamp, at tops 6 and 37, and lie over their
    // captions from 150 on; FormShow() hides them.
    addValueLabel(*panelFlags_, QStringLiteral("Sfasamento1"), u"Sfasamento1",
                  QRect(150, 6, 70, 24), kDegrees);
    addValueLabel(*panelFlags_, QStringLiteral("Sfasamento2"), u"Sfasamento2",
                  QRect(150, 37, 70, 24), kDegrees);
}

void TFormVisualizza::Show() {
    // windowHandle() is null until the native window exists. It is created early so that the
    // transient parent is set before the window first appears.
    if (!windowHandle())
        create();
    // Kept above the main window, as a tool window of it.
    if (QWindow* owner = mainWindow_.windowHandle())
        windowHandle()->setTransientParent(owner);
    show();
}

// The check uses the current size, so the layout should be chosen before the place. On a screen
// 1080 high, a top of 500 is taken in the horizontal layout (500 + 390 = 890) but refused in the
// vertical one (500 + 655 = 1155).
void TFormVisualizza::PlaceOnScreen(int left, int top) {
    move(placeOnScreen(pos(), size(), QGuiApplication::primaryScreen()->geometry().size(), left,
                       top));
}

void TFormVisualizza::SetVerticalLayout(bool vertical) {
    panelFlags_->resize(panelFlags_->width(), kPanelFlagsHeight);
    const LiveWindowArrangement& arrangement = liveWindowArrangement(vertical);
    arrange(arrangement);
    resize(arrangement.window);
}

void TFormVisualizza::setGaugeGiriValue(int value) {
    gaugeGiri_->SetValue(value);
}

void TFormVisualizza::setGaugeGiriOldValue(int value) {
    gaugeGiriOld_->SetValue(value);
}

void TFormVisualizza::setGaugeTrimmerValue(int value) {
    gaugeTrimmer_->SetValue(value);
}

void TFormVisualizza::setLabelGiriCaption(const QString& caption) {
    if (labelGiri_->text() != caption)
        labelGiri_->setText(caption);
}

void TFormVisualizza::setLabelTrimmerCaption(const QString& caption) {
    if (labelTrimmer_->text() != caption)
        labelTrimmer_->setText(caption);
}

// With the range 0 to 100, a position of 130 shows as 100 and one of -5 as 0.
void TFormVisualizza::setProgressBarTPSPosition(int position) {
    // Qt's bar ignores a value outside its range; the panel's bar always showed it clamped.
    progressBarTps_->setValue(
        std::clamp(position, progressBarTps_->minimum(), progressBarTps_->maximum()));
}

// Device events end here whatever their code, even those WMDeviceEvent() ignores. The cast relies
// on messageOf() having just identified the event as a window message.
bool TFormVisualizza::event(QEvent* event) {
    if (platform::WindowMessage::messageOf(*event) == platform::WM_DEVICE_EVENT) {
        WMDeviceEvent(static_cast<const platform::WindowMessage&>(*event));
        return true;
    }
    return QWidget::event(event);
}

void TFormVisualizza::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from minimised, and
    // leaves captions and lamps as they are.
    if (!event->spontaneous())
        FormShow();
}

// Qt calls this before hiding the window, so the notice leaves while the panel still counts as
// visible. Accepting the event lets Qt hide it. Hide() does not pass here and sends no notice.
void TFormVisualizza::closeEvent(QCloseEvent* event) {
    platform::sendWindowMessage(&mainWindow_, platform::WM_SCOPE_EVENT, 0, kPanelClosedCode);
    event->accept();
}

// Texts are fetched at each show, so a changed language appears when the panel is next opened.
// Widgets are found by the object names given in buildPanels(); a name changed there has to change
// here too.
void TFormVisualizza::FormShow() {
    TextSource& texts = serial_.Translator();
    namespace live = texts::liveValues;
    setWindowTitle(texts.GetString(live::kCaption, 0));
    const std::pair<const char*, qint32> captions[] = {
        {"LabelSincronizzazione", live::kSynchronisation},
        {"LabelApprendifase1", live::kPhase1Learning},
        {"LabelApprendifase2", live::kPhase2Learning},
        {"LabelAnticipo", live::kAdvanceActive}};
    for (const auto& [name, number] : captions)
        component<QLabel>(QString::fromLatin1(name))->setText(texts.GetString(number, 0));
    // Fitting measures the captions, so it follows the loop that sets them.
    fitLampCaptions();
    const std::pair<const char*, qint32> valueCaptions[] = {{"Sfasamento1", live::kPhaseShift1},
                                                            {"Sfasamento2", live::kPhaseShift2},
                                                            {"AnticipoFonica", live::kAdvance},
                                                            {"AnticipoFase1", live::kPhase1Advance},
                                                            {"TPSReal", live::kThrottleVolts}};
    for (const auto& [name, number] : valueCaptions)
        component<controls::TZulLabel>(QString::fromLatin1(name))
            ->ChildLabel()
            ->SetCaption(texts.GetString(number, 0));
    // These labels stay bound and captioned but out of view; of the bound values only the throttle
    // voltage and AnticipoFonica are left showing.
    for (const char* name : {"Sfasamento1", "Sfasamento2", "AnticipoFase1"})
        component<controls::TZulLabel>(QString::fromLatin1(name))->SetVisible(false);
    // Makes the next event redraw the lamps even if its value equals the one from before this
    // show; until then they keep their last state.
    LastFlags = -1;
    gaugeGiri_->SetStartAngle(45);
    gaugeGiri_->SetEndAngle(315);
}

// Sizes 16 down to 12 are measured, and the first at which all four captions fit is kept. If 12 is
// still too wide the loop ends at 11, which is used without measuring.
void TFormVisualizza::fitLampCaptions() {
    QFont font = pixelFont(QStringLiteral("Arial"), kLampCaptionPixels, true);
    for (; font.pixelSize() > kSmallestLampCaptionPixels; font.setPixelSize(font.pixelSize() - 1)) {
        const QFontMetrics metrics(font);
        if (std::all_of(lampCaptions_.begin(), lampCaptions_.end(), [&](const QLabel* caption) {
                return metrics.horizontalAdvance(caption->text()) <=
                       caption->contentsRect().width();
            }))
            break;
    }
    for (QLabel* caption : lampCaptions_)
        caption->setFont(font);
}

void TFormVisualizza::WMDeviceEvent(const platform::WindowMessage& message) {
    if (message.code() != deFlagsChanged)
        return;
    platform::currentClock().sleep(std::chrono::milliseconds(1));
    auto* flags = serial_.ValueAs<TZulPacketData>(u"Flags");
    // The field has no refresher of its own: this keeps the value the poll decoded last.
    flags->ForceReload();
    const int value = flags->GetInt();
    // Only a changed value touches the lamps; the -1 set by FormShow() lets the first ordinary
    // value through.
    if (value != LastFlags)
        showLamps(value);
    LastFlags = value;
}

// One picture of each pair is visible at a time. A value of 6 has bits 1 and 2 set, so lamps 3 and
// 0 turn red while lamps 1 and 2 stay gray.
void TFormVisualizza::showLamps(int flags) {
    const std::array<bool, kLampCount> lit = lampStates(flags);
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        redLamps_[lamp]->setVisible(lit[lamp]);
        grayLamps_[lamp]->setVisible(!lit[lamp]);
    }
}

}  // namespace app
