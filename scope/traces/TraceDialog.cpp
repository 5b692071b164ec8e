/*
 * Edits the stored parameters of the traces in a panel laid over its parent window. Opening it
 * reloads the settings and lists the traces; selecting one loads its values into the controls and
 * the preview line. Each edit updates the preview where it shows and goes at once into the
 * settings in memory, under the section kept in the selected list item. Only the OK button saves
 * the file and then has the settings applied, while Cancel just hides the panel. Mouse events
 * reach the colour swatch and the Ctrl drag of the panel through the event filter and the mouse
 * overrides at the end.
 */
#include "scope/traces/TraceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <optional>

#include "controls/painted/ProgramPictures.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "platform/gui/ColourConversion.h"
#include "platform/system/Dialogs.h"
#include "platform/text/NumberText.h"
#include "scope/chart/ScopeChart.h"
#include "scope/traces/TraceSettings.h"

namespace scope {

namespace {

namespace scopeTexts = ::texts::scopeWindow;

const QString kVisible = QStringLiteral("Visible");
// The item shows the trace's name, while its settings section is kept under this role. Edits thus
// reach the right section even when two traces show the same name.
constexpr int kSectionRole = Qt::UserRole;
constexpr QSize kPanelSize(470, 330);

// Image 1 marks a trace that is created, image 0 one that is not.
QIcon visibilityIcon(bool visible) {
    QPixmap picture(16, 16);
    // A new pixmap has undefined content, so it is filled before anything is painted on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(visible ? QColor(0, 140, 0) : QColor(128, 128, 128), 2));
    painter.setBrush(visible ? QColor(60, 200, 60) : QColor(Qt::transparent));
    painter.drawEllipse(QRect(3, 3, 10, 10));
    return QIcon(picture);
}

QIcon penIcon(Qt::PenStyle style) {
    QPixmap picture(48, 12);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 2, style));
    painter.drawLine(2, 6, 46, 6);
    return QIcon(picture);
}

// The parent owns the new widget, so the pointers the dialog keeps stay valid as long as the panel
// does. The geometry is relative to the panel.
template <typename Widget>
Widget* place(QWidget& parent, const QString& name, const QRect& geometry) {
    auto* widget = new Widget(&parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

}  // namespace

TraceDialog::TraceDialog(QWidget& window, Context context)
    : TPanelImage(&window), context_(std::move(context)) {
    setObjectName(QStringLiteral("PanelTracce"));
    SetAlphaBlend(true);
    controls::setPanelFrame(*this, QStringLiteral("frame-blend"), controls::TPicture::Kind::Bitmap);
    resize(kPanelSize);
    // Only the frame is drawn: the chart's black shows through, so the panel's own texts are
    // written in white to be read on it.
    QPalette onChart = palette();
    onChart.setColor(QPalette::WindowText, Qt::white);
    setPalette(onChart);

    LabelTitle = place<QLabel>(*this, QStringLiteral("LabelTitle"), QRect(12, 8, 440, 20));
    TreeView = place<QTreeWidget>(*this, QStringLiteral("TreeView"), QRect(12, 32, 200, 250));
    TreeView->setHeaderHidden(true);
    TreeView->setRootIsDecorated(false);
    ChartPreview =
        place<ScopeChart>(*this, QStringLiteral("ChartPreview"), QRect(222, 32, 236, 60));
    ChartPreview->SetLegendVisible(false);
    ChartPreview->xAxis->setVisible(false);
    ChartPreview->yAxis->setVisible(false);
    ChartPreview->SetRange(ScopeChart::Axis::Bottom, 0, 1);
    ChartPreview->SetRange(ScopeChart::Axis::Left, 0, 1);
    Series1 = &ChartPreview->AddSeries(ChartSeries::Kind::Line);
    // On axes from 0 to 1 the two points draw a level line at half height, leaving 5 % of the
    // width free at each end. It serves as a sample of the colour, style and width.
    Series1->Add(0.05, 0.5);
    Series1->Add(0.95, 0.5);
    LabelSeriesName =
        place<QLabel>(*this, QStringLiteral("LabelSeriesName"), QRect(222, 98, 236, 20));
    CheckBoxTraceVisible =
        place<QCheckBox>(*this, QStringLiteral("CheckBoxTraceVisible"), QRect(222, 122, 236, 20));
    CheckBoxTraceVisible->setText(QStringLiteral("Visibile"));
    PanelColor = place<QLabel>(*this, QStringLiteral("PanelColor"), QRect(222, 148, 78, 24));
    // Without this the label would not paint the Window colour that setSwatch gives its palette.
    PanelColor->setAutoFillBackground(true);
    PanelColor->setFrameShape(QFrame::Box);
    // A QLabel has no clicked signal, so eventFilter turns its mouse events into hover and click.
    PanelColor->installEventFilter(this);
    ButtonColor =
        place<QPushButton>(*this, QStringLiteral("ButtonColor"), QRect(306, 148, 152, 24));
    Labelwidth = place<QLabel>(*this, QStringLiteral("Labelwidth"), QRect(222, 182, 80, 20));
    UpDown1 = place<QSpinBox>(*this, QStringLiteral("UpDown1"), QRect(306, 180, 60, 24));
    // The spin box brings a value set outside these limits to the nearest one.
    UpDown1->setRange(kMinTraceWidth, kMaxTraceWidth);
    // Only the arrows change the width; typing is not offered.
    if (auto* text = UpDown1->findChild<QLineEdit*>())
        text->setReadOnly(true);
    LabelStyle = place<QLabel>(*this, QStringLiteral("LabelStyle"), QRect(222, 214, 80, 20));
    ComboBoxStyle =
        place<QComboBox>(*this, QStringLiteral("ComboBoxStyle"), QRect(306, 212, 152, 24));
    // The position of a name is the number stored under "Style" and passed to PenStyleOf. The
    // order must therefore match that function, and there must be a name for each of the
    // kTraceStyleCount styles.
    const char* styleNames[] = {"Solid", "Dash", "Dash Dot", "Dash Dot Dot", "Dot"};
    for (int style = 0; style < kTraceStyleCount; ++style)
        ComboBoxStyle->addItem(penIcon(PenStyleOf(style)), QString::fromLatin1(styleNames[style]));
    ComboBoxStyle->setCurrentIndex(0);
    LabelTraceNumber =
        place<QLabel>(*this, QStringLiteral("LabelTraceNumber"), QRect(12, 286, 60, 20));
    LabelGraphFactor =
        place<QLabel>(*this, QStringLiteral("LabelGraphFactor"), QRect(222, 244, 80, 20));
    EditGraphFactor =
        place<QLineEdit>(*this, QStringLiteral("EditGraphFactor"), QRect(306, 242, 70, 22));
    LabelFileFactor =
        place<QLabel>(*this, QStringLiteral("LabelFileFactor"), QRect(380, 244, 30, 20));
    EditFileFactor =
        place<QLineEdit>(*this, QStringLiteral("EditFileFactor"), QRect(410, 242, 48, 22));
    // The factors stay as the settings file has them: they are not offered for editing.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             LabelTraceNumber, LabelGraphFactor, EditGraphFactor, LabelFileFactor, EditFileFactor})
        hidden->hide();
    EditGraphFactor->installEventFilter(this);
    EditFileFactor->installEventFilter(this);
    ButtonOK = place<QPushButton>(*this, QStringLiteral("ButtonOK"), QRect(258, 290, 96, 28));
    ButtonCancel =
        place<QPushButton>(*this, QStringLiteral("ButtonCancel"), QRect(362, 290, 96, 28));

    // The signals are connected only once the controls are filled, so adding the styles and
    // choosing the first one does not run the change handlers.
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this] { TreeViewChange(); });
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { TreeViewDblClick(); });
    // The clicked signal comes from the user's action and not from setChecked, so TreeViewChange
    // can set the box without writing the settings.
    connect(CheckBoxTraceVisible, &QCheckBox::clicked, this,
            [this] { CheckBoxTraceVisibleClick(); });
    connect(ButtonColor, &QPushButton::clicked, this, [this] {
        if (const auto colour = platform::Seam<platform::Dialogs>::get().chooseColour(swatch_))
            setSwatch(*colour);
        // Runs after a cancelled dialog too; the swatch is then unchanged and its present colour
        // is written again.
        ButtonColorClick();
    });
    connect(ComboBoxStyle, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxStyleChange(); });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this] { UpDown1Click(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });

    setSwatch(platform::clWhite);
    ApplyLanguage();
    lower();
    hide();
}

// Sets captions only, so it can be called again for another language without touching the
// selection or the edited values.
void TraceDialog::ApplyLanguage() {
    TextSource& texts = context_.texts;
    LabelTitle->setText(texts.GetString(scopeTexts::kTraceSettings, 0));
    ButtonColor->setText(texts.GetString(scopeTexts::kColour, 0));
    Labelwidth->setText(texts.GetString(scopeTexts::kWidth, 0));
    LabelStyle->setText(texts.GetString(scopeTexts::kStyle, 0));
    LabelGraphFactor->setText(texts.GetString(scopeTexts::kScaleFactor, 0));
    ButtonOK->setText(texts.GetString(scopeTexts::kSave, 0));
    ButtonCancel->setText(texts.GetString(scopeTexts::kCancel, 0));
}

void TraceDialog::MenuGestioneTracceClick() {
    // Comes before Reload, so the settings are read again after this callback has run.
    if (context_.saveTraceChecks)
        context_.saveTraceChecks();
    raise();
    show();
    const QWidget& window = *parentWidget();
    // Centres the panel in its parent: in a window of 1000 by 700 the panel of 470 by 330 goes to
    // (265, 185).
    move((window.width() - width()) / 2, (window.height() - height()) / 2);
    context_.settings.Reload();
    // Clearing the list and choosing the first item would each announce a new current item. The
    // signals stay blocked to the end of the method, and TreeViewChange is called once by hand
    // instead.
    const QSignalBlocker quiet(TreeView);
    TreeView->clear();
    const QIcon icons[] = {visibilityIcon(false), visibilityIcon(true)};
    const QStringList sections = context_.traceNames();
    for (const QString& section : sections) {
        auto* node = new QTreeWidgetItem(TreeView);
        node->setText(0, context_.settings.Read(section).name);
        node->setIcon(0, icons[context_.settings.ListedVisible(section) ? 1 : 0]);
        node->setData(0, kSectionRole, section);
    }
    LabelTraceNumber->setText(QStringLiteral("(%1)").arg(sections.size()));
    // With no traces this sets a null item; selectedSection is then empty and TreeViewChange
    // returns without touching the controls.
    TreeView->setCurrentItem(TreeView->topLevelItem(0));
    TreeViewChange();
}

// An empty result means that no trace is selected; callers test for it before they read or write
// settings.
QString TraceDialog::selectedSection() const {
    const QTreeWidgetItem* node = TreeView->currentItem();
    return node ? node->data(0, kSectionRole).toString() : QString();
}

// Changes only the settings in memory, and nothing at all without a selection. The file is written
// by ButtonOKClick.
void TraceDialog::writeKey(const QString& key, const QString& value) {
    const QString section = selectedSection();
    if (!section.isEmpty())
        context_.settings.Ini().WriteString(section, key, value);
}

// Keeps swatch_ and the coloured label in step and writes no setting, so it also serves for merely
// showing a trace.
void TraceDialog::setSwatch(platform::TColor colour) {
    swatch_ = colour;
    QPalette colours = PanelColor->palette();
    colours.setColor(QPalette::Window, platform::gui::toQColor(colour));
    PanelColor->setPalette(colours);
}

void TraceDialog::showError(const QString& text) {
    platform::showMessage(text, context_.caption ? context_.caption() : QString(),
                          platform::MessageIcon::Stop);
}

void TraceDialog::TreeViewChange() {
    const QString section = selectedSection();
    if (section.isEmpty())
        return;
    const TMemIniData& ini = context_.settings.Ini();
    const TraceParameters parameters = context_.settings.Read(section);
    // Showing a trace is no edit of it.
    const QSignalBlocker quietStyle(ComboBoxStyle);
    // Unblocked, setValue would reach UpDown1Click and write "Width" just because a trace was
    // selected.
    const QSignalBlocker quietWidth(UpDown1);
    LabelSeriesName->setText(
        ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("???")));
    // A section without the key counts as visible.
    CheckBoxTraceVisible->setChecked(ini.ReadBool(section, kVisible, true));
    setSwatch(parameters.colour);
    ComboBoxStyle->setCurrentIndex(parameters.style);
    UpDown1->setValue(parameters.width);
    EditGraphFactor->setText(platform::floatToText(parameters.graphFactor));
    EditFileFactor->setText(QString::number(parameters.fileFactor));
    // The blocked controls do not run their handlers, so the preview has to be brought up to date
    // here.
    Series1->SetColour(parameters.colour);
    Series1->SetPen(PenStyleOf(parameters.style), parameters.width);
    ChartPreview->Replot();
}

void TraceDialog::TreeViewDblClick() {
    if (selectedSection().isEmpty())
        return;
    // setChecked emits no clicked signal, so the handler is called explicitly to change the icon
    // and store the new state.
    CheckBoxTraceVisible->setChecked(!CheckBoxTraceVisible->isChecked());
    CheckBoxTraceVisibleClick();
}

void TraceDialog::CheckBoxTraceVisibleClick() {
    const bool visible = CheckBoxTraceVisible->isChecked();
    if (QTreeWidgetItem* node = TreeView->currentItem())
        node->setIcon(0, visibilityIcon(visible));
    writeKey(kVisible, visible ? QStringLiteral("1") : QStringLiteral("0"));
}

// A click on the swatch takes the same path as the colour button: choose, keep the colour in
// swatch_, then preview and store it.
void TraceDialog::PanelColorClick() {
    if (const auto colour = platform::Seam<platform::Dialogs>::get().chooseColour(swatch_))
        setSwatch(*colour);
    ButtonColorClick();
}

void TraceDialog::ButtonColorClick() {
    Series1->SetColour(swatch_);
    ChartPreview->Replot();
    // Written as a signed 32-bit decimal, so a colour with its top bit set is stored as a negative
    // number: 0x80000005 becomes -2147483643.
    writeKey(QStringLiteral("Color"), QString::number(qint32(swatch_)));
}

void TraceDialog::ComboBoxStyleChange() {
    const int style = ComboBoxStyle->currentIndex();
    // SetPen takes style and width together, so the width is read back from the series to leave it
    // unchanged. UpDown1Click does the same with the style.
    Series1->SetPen(PenStyleOf(style), Series1->PenWidth());
    ChartPreview->Replot();
    writeKey(QStringLiteral("Style"), QString::number(style));
}

void TraceDialog::UpDown1Click() {
    Series1->SetPen(Series1->PenStyle(), UpDown1->value());
    ChartPreview->Replot();
    writeKey(QStringLiteral("Width"), QString::number(UpDown1->value()));
}

// Checks and stores both factors, whichever of the two fields received the Enter key.
void TraceDialog::EditGraphFactorKeyUp() {
    const std::optional<double> graphFactor = platform::textToFloat(EditGraphFactor->text());
    // The stand-by value -10 sends unreadable text the same way as a negative number: "abc" and
    // "-1" both give the error, while 0 is accepted. Past this test the optional holds a value, so
    // it can be dereferenced below.
    if (graphFactor.value_or(-10) < 0) {
        showError(QStringLiteral("Error: this value is not valid!"));
        return;
    }
    const QString section = selectedSection();
    if (!section.isEmpty())
        context_.settings.WriteGraphFactor(section, float(*graphFactor));
    bool readable = false;
    // Only a whole number reads here: "12" with blanks around it gives 12, while "1.5" or an empty
    // field leaves readable false.
    const int fileFactor = EditFileFactor->text().trimmed().toInt(&readable);
    if (!readable || fileFactor < 0) {
        showError(QStringLiteral("Error: this value is not valid!"));
        return;
    }
    writeKey(QStringLiteral("FileFactor"), QString::number(fileFactor));
}

void TraceDialog::ButtonOKClick() {
    // The settings are applied only after the file has been written; a failed save shows the error
    // and leaves the traces as they are.
    if (context_.settings.SaveEncryptedIni().ok) {
        // Without a callback the result counts as InPlace, so the confirmation still appears. Any
        // other result shows no message here.
        const Applied applied =
            context_.applyTraceSettings ? context_.applyTraceSettings() : Applied::InPlace;
        if (applied == Applied::InPlace)
            platform::showMessage(context_.texts.GetString(scopeTexts::kTraceSettingsSaved, 0),
                                  context_.caption ? context_.caption() : QString(),
                                  platform::MessageIcon::Information);
    } else {
        showError(QStringLiteral("Error: It's impossible to save the config file!"));
    }
    // Reached after success and failure alike. The callback above must leave this panel alive,
    // because it is still used here.
    lower();
    hide();
}

// Undoes nothing itself: the edits stay in the settings in memory, and the next opening calls
// Reload before it lists the traces.
void TraceDialog::ButtonCancelClick() {
    lower();
    hide();
}

// Only watches: every event still goes on to the base class, so the label and the fields handle it
// as usual.
bool TraceDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PanelColor) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            PanelColorMouseMove();
        else if (event->type() == QEvent::Leave)
            PanelColorMouseLeave();
        else if (event->type() == QEvent::MouseButtonRelease)
            PanelColorClick();
    } else if ((watched == EditGraphFactor || watched == EditFileFactor) &&
               event->type() == QEvent::KeyRelease) {
        // The cast is valid because the branch admits KeyRelease events only. Key_Return is the
        // main key and Key_Enter the one on the keypad.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            EditGraphFactorKeyUp();
    }
    return TPanelImage::eventFilter(watched, event);
}

// The result tells mousePressEvent whether the press was used; an unused one goes to the base
// class. The move and release handlers follow the same rule.
bool TraceDialog::PanelTracceMouseDown(const QMouseEvent& event) {
    // Only a press with Ctrl held picks the panel up, so a stray click never moves it.
    if (event.button() != Qt::LeftButton || !event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    draggingPanel_ = true;
    // Global coordinates are needed because the panel moves under the pointer, which would shift
    // local ones along with it.
    dragPoint_ = event.globalPosition().toPoint();
    // The grab keeps moves and the release coming even when the pointer leaves the panel.
    // PanelTracceMouseUp must give it back, or other widgets would get no mouse events.
    grabMouse();
    return true;
}

bool TraceDialog::PanelTracceMouseMove(const QMouseEvent& event) {
    if (!draggingPanel_)
        return false;
    setCursor(Qt::SizeAllCursor);
    const QPoint now = event.globalPosition().toPoint();
    // Adds the step since the last event: from (100, 80), a pointer going from (500, 300) to (512,
    // 295) moves the panel to (112, 75). Storing the new point afterwards keeps a step from being
    // counted twice.
    move(pos() + now - dragPoint_);
    dragPoint_ = now;
    return true;
}

// The release of any button ends a drag; without a drag nothing changes and the event is left to
// the base class.
bool TraceDialog::PanelTracceMouseUp() {
    if (!draggingPanel_)
        return false;
    releaseMouse();
    unsetCursor();
    draggingPanel_ = false;
    return true;
}

void TraceDialog::PanelColorMouseMove() {
    PanelColor->setCursor(Qt::PointingHandCursor);
}

void TraceDialog::PanelColorMouseLeave() {
    PanelColor->unsetCursor();
}

void TraceDialog::mousePressEvent(QMouseEvent* event) {
    if (!PanelTracceMouseDown(*event))
        TPanelImage::mousePressEvent(event);
}

void TraceDialog::mouseMoveEvent(QMouseEvent* event) {
    if (!PanelTracceMouseMove(*event))
        TPanelImage::mouseMoveEvent(event);
}

void TraceDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (!PanelTracceMouseUp())
        TPanelImage::mouseReleaseEvent(event);
}

}  // namespace scope
