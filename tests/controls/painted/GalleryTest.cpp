// Renders the painted widgets with the program's own pictures, as a window would place them,
// and writes the results as PNG files for a person to look at: gallery/ under the test's
// working folder, or the folder named by VELMOR_GALLERY_DIR.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/bound/ZulLabel.h"
#include "controls/entry/numeric/NumericEditEx.h"
#include "controls/entry/numeric/ZulLabeledEdit.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/entry/values/ValueEditEx1.h"
#include "controls/entry/values/ValueEditEx2.h"
#include "controls/grid/FormModMappa.h"
#include "controls/grid/ZulGrid.h"
#include "controls/grid/ZulVectorItems.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/painted/buttons/CheckImage.h"
#include "controls/painted/buttons/ZulRadioButton.h"
#include "controls/painted/buttons/ZulRadioGroup.h"
#include "controls/painted/gauge/ZulGauge.h"
#include "controls/painted/panels/PanelImage.h"
#include "controls/painted/panels/ZulGroupBox.h"
#include "controls/painted/panels/ZulScrollBox.h"
#include "device/modules/TextNumbers.h"
#include "device/values/TZulPacketData.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/controls/GalleryFolder.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/controls/bound/StatusFields.h"
#include "tests/controls/text/CatalogueResource.h"
#include "tests/support/ModuleOnSimulator.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

using namespace controls;
using Kind = TPicture::Kind;

// A window surface in the platform's button-face colour, with the tests' font.
class Surface : public QWidget {
public:
    // The widget fills its own background, so a grabbed image has the palette's colour wherever no
    // child paints.
    explicit Surface(QSize size) {
        setAutoFillBackground(true);
        setFont(painting_fixtures::testFont());
        resize(size);
    }
};

// An image of `size` shading from `from` at the top-left corner to `to` at `end`.
QImage gradientImage(QSize size, QPoint end, QColor from, QColor to) {
    // The shading runs from (0, 0) to `end`, and beyond it the last colour goes on. An end
    // straight below gives a vertical shade, an end at the far corner a diagonal one.
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient shading(0, 0, end.x(), end.y());
    shading.setColorAt(0, from);
    shading.setColorAt(1, to);
    painter.fillRect(image.rect(), shading);
    return image;
}

// Grabs the surface into a PNG in the gallery folder, then reads the file back to prove that it
// decodes at the surface's size. The assertion leaves only this function, so after a failed write
// the calling test runs on, though marked as failed.
void save(QWidget& surface, const QString& name) {
    const QString path = galleryFolder() + QLatin1Char('/') + name;
    ASSERT_TRUE(surface.grab().save(path)) << qPrintable(path);
    const QImage written(path);
    // The sizes agree only at a device pixel ratio of 1, since grab() renders in device pixels.
    EXPECT_EQ(written.size(), surface.size()) << qPrintable(path);
}

// Builds one button whose faces come from a picture family. The parent owns it, so the returned
// pointer is good only while the parent lives. The caption is centred and may wrap; a caller that
// wants it elsewhere changes that afterwards.
TButtonImage* barButton(QWidget* parent, const QString& family, QRect geometry,
                        const QString& caption) {
    auto* button = new TButtonImage(parent);
    button->setGeometry(geometry);
    setButtonFaces(*button, family);
    button->SetCaption(caption);
    button->SetCaptionCenter(true);
    // Buttons higher than 40, such as those of 51 and 64 used here, start the caption at 16; lower
    // ones start it at the top.
    button->SetCaptionTop(geometry.height() > 40 ? 16 : 0);
    button->SetWordWrap(true);
    return button;
}

TEST(Gallery, ButtonsInEveryState) {
    Surface surface(QSize(620, 330));
    QFont bold = painting_fixtures::testFont();
    bold.setBold(true);

    // The order matters: the index into this list is also the index of the button that is put into
    // the state further down.
    const QStringList states = {QStringLiteral("Normal"), QStringLiteral("Hovered"),
                                QStringLiteral("Focused"), QStringLiteral("Selected"),
                                QStringLiteral("Disabled")};
    QList<TButtonImage*> bar;
    for (int i = 0; i < states.size(); ++i) {
        TButtonImage* button =
            barButton(&surface, QStringLiteral("button-83x64"), QRect(10 + i * 84, 10, 83, 64),
                      states[i] + QStringLiteral(" bar button"));
        button->setFont(bold);
        bar.append(button);
    }
    bar[3]->SetSelected(true);
    bar[4]->SetSelected(true);
    bar[4]->setEnabled(false);

    const QRect wide(10, 84, 245, 64);
    TButtonImage* command = barButton(&surface, QStringLiteral("button-245x64"), wide,
                                      QStringLiteral("Program firmware from the catalogue"));
    // Replaces the centred caption set by barButton with one at a fixed place, 80 from the left
    // and 20 from the top.
    command->SetCaptionCenter(false);
    command->SetCaptionLeft(80);
    command->SetCaptionTop(20);
    barButton(&surface, QStringLiteral("button-150x64"), QRect(265, 84, 150, 64),
              QStringLiteral("Load configuration"))
        ->SetSelected(true);

    const QStringList cursors = {QStringLiteral("X1"), QStringLiteral("X2"),
                                 QStringLiteral("\u0394X")};
    for (int i = 0; i < cursors.size(); ++i) {
        TButtonImage* cursor = barButton(&surface, QStringLiteral("button-91x51"),
                                         QRect(10 + i * 92, 158, 91, 51), cursors[i]);
        cursor->SetSelected(i == 0);
    }
    int left = 300;
    for (const char* family : {"stepper-down", "stepper-up"}) {
        auto* stepper = new TButtonImage(&surface);
        stepper->setGeometry(left, 168, 32, 32);
        stepper->SetTransparent(true);
        setButtonFaces(*stepper, QLatin1String(family));
        left += 47;
    }
    // A button that gets no faces shows what is drawn when there are no pictures.
    auto* plain = new TButtonImage(&surface);
    plain->setGeometry(10, 220, 120, 40);
    plain->SetCaption(QStringLiteral("No pictures"));
    plain->SetCaptionCenter(true);
    plain->SetCaptionTop(12);

    // Hover and focus come last because they depend on a visible, active window. No real pointer
    // is moved, so an enter event is sent by hand, and the focus goes in with the Tab reason, as
    // from the keyboard. The events are then processed so that pending paints and state changes
    // are in before the grab.
    surface.show();
    QApplication::setActiveWindow(&surface);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(bar[1], &enter);
    bar[2]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    save(surface, QStringLiteral("buttons.png"));
}

// The language menu as the extended translator builds it from the catalogue, with the access keys
// a user presses.
// Both dialogs of a map grid with their Italian defaults and with the catalogue's English texts.
TEST(Gallery, MapGridDialogsInBothLanguages) {
    // Opens the value dialog and the breakpoint dialog of a grid, first with the texts they have
    // by default and then with texts from the catalogue, and saves a picture of each. The dialogs
    // are modal, so a scripted handler must be waiting before the grid is asked to open one.
    TTranslatorExt translator;
    ASSERT_TRUE(catalogue_resource::load(translator));
    translator.SetCurrentLanguage(1);
    const auto text = [&](qint32 number) { return translator.GetString(number, 0); };
    namespace g = texts::gridDialogs;
    TZulVector breakpoints;
    breakpoints.SetDataLength(2);
    breakpoints.SetDataMask(0xFFFF);
    breakpoints.SetArrayDimension(8);
    breakpoints.SetData(std::vector<double>{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000});
    TZulMatrix matrix;
    matrix.SetColCount(8);
    matrix.SetRowCount(8);
    // A new grid for each language keeps the two passes apart, and the pass that sets no strings
    // shows the built-in Italian.
    for (const bool english : {false, true}) {
        TZulGrid grid;
        grid.SetData(&matrix);
        grid.ColReferences().SetData(&breakpoints);
        if (english) {
            // Entries have the form key=text: the key names the part of the dialog, and the
            // catalogue supplies what follows the equals sign.
            grid.SetMsgStrings({"Caption=" + text(g::kEditMapValues), "ButtonOk=" + text(g::kOk),
                                "ButtonCancel=" + text(g::kCancel), "GroupMode=" + text(g::kMode),
                                "Mode1=" + text(g::kAbsolute), "Mode2=" + text(g::kRelative),
                                "Mode3=" + text(g::kPercentage)});
            grid.ColReferences().SetMsgStrings(
                {"Caption=" + text(g::kEditBreakpoints), "ButtonOk=" + text(g::kOk),
                 "ButtonCancel=" + text(g::kCancel), "RefLabel=" + text(g::kBreakpoint),
                 "RefTitle=" + text(g::kBreakpoints),
                 "SortError=" + text(g::kBreakpointsOutOfOrder)});
        }
        const QString language = english ? QStringLiteral("en") : QStringLiteral("it");
        testing_support::ScriptedModalDialogs modal;
        // The handlers are queued in the order the dialogs open below: values first, breakpoints
        // second. The name is captured by value because the loop variable is gone when the handler
        // runs; the language is captured by reference and lives until the end of the pass.
        // Rejecting the dialog ends its modal loop.
        for (const char* name : {"grid-value-dialog-", "grid-breakpoint-dialog-"})
            modal.then([&, name](QDialog& dialog) {
                save(dialog, QLatin1String(name) + language + QStringLiteral(".png"));
                dialog.reject();
            });
        // Both calls return only after the handler has closed the dialog, so the pictures are
        // saved one after the other.
        grid.EditValoriMappa();
        grid.EditRiferimentiMappa(true);
    }
}

TEST(Gallery, LanguageMenuOfTheCatalogue) {
    TTranslatorExt translator;
    ASSERT_TRUE(catalogue_resource::load(translator));
    const std::unique_ptr<QMenu> menu = translator.CreatePopupMenu({});
    menu->setFont(painting_fixtures::testFont());
    // popup() returns at once, whereas exec() would wait for a choice that no one makes here.
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QStringList texts = {menu->actions().at(0)->text(), menu->actions().at(1)->text()};
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Italiano"), QStringLiteral("&English")}));
    save(*menu, QStringLiteral("translator-ext-menu.png"));
    menu->hide();
}

TEST(Gallery, FramedPanelsInBothModes) {
    Surface surface(QSize(520, 200));
    auto* framed = new TPanelImage(&surface);
    framed->setGeometry(10, 10, 240, 120);
    framed->SetColor(toTColor(surface.palette().color(QPalette::Window)));
    setPanelFrame(*framed, QStringLiteral("frame"), Kind::PngImage);
    auto* label = new QLabel(QStringLiteral("Resolution (s)"), framed);
    label->move(20, 20);

    // The opacity mode shows what lies behind the panel, so give it something to show.
    auto* backdrop = new QLabel(&surface);
    backdrop->setGeometry(260, 10, 250, 180);
    backdrop->setPixmap(QPixmap::fromImage(gradientImage(
        QSize(250, 180), QPoint(250, 180), QColor(0x2B, 0x5F, 0x8C), QColor(0xE8, 0xEE, 0xF3))));
    // The panel is a child of the backdrop, not of the surface, so that the backdrop is what lies
    // behind it. The label in turn is a child of the panel and moves with it.
    auto* blended = new TPanelImage(backdrop);
    blended->setGeometry(20, 20, 210, 140);
    setPanelFrame(*blended, QStringLiteral("frame-blend"), Kind::Bitmap);
    blended->SetAlphaBlend(true);
    blended->SetAlphaValue(150);
    auto* traces = new QLabel(QStringLiteral("Trace settings"), blended);
    traces->move(24, 24);

    auto* transparent = new TPanelImage(&surface);
    transparent->setGeometry(10, 140, 240, 50);
    transparent->SetTransparent(true);
    setPanelFrame(*transparent, QStringLiteral("frame"), Kind::PngImage);
    surface.show();
    QApplication::processEvents();
    save(surface, QStringLiteral("panels.png"));
}

// A rounded backdrop for a field with a unit label, drawn here: the program ships no field
// pictures of its own, and a window that wants one loads it.
TPicture fieldBackdrop(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it to transparent leaves the corners outside
    // the rounded outline see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(0x4A, 0x7F, 0xB0));
    shade.setColorAt(1, QColor(0x1F, 0x3F, 0x66));
    QPainterPath outline;
    // Half a pixel of inset keeps the antialiased edge within the image; for a width of 100 the
    // outline spans 0.5 to 99.5.
    outline.addRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(outline, shade);
    return TPicture(image, Kind::PngImage);
}

// Sets the bounds first, then the caption label above the field, 4 pixels away, and the text last.
// The field brings its own labels, so callers just fill them in and never create one.
TValueEditEx* valueField(QWidget* parent, QRect bounds, const QString& caption,
                         const QString& text) {
    auto* field = new TValueEditEx(parent);
    field->setBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    field->EditLabel()->SetCaption(caption);
    field->EditLabel()->SetLabelSpacing(4);
    field->EditLabel()->SetLabelPosition(lpAbove);
    field->setText(text);
    return field;
}

void withUnit(TValueEditEx& field, const QString& unit) {
    field.SetUseUnitLabel(true);
    field.UnitLabel()->SetCaption(unit);
}

// The value fields as the pages place them: a caption above, then a unit label on the accent
// shape, on a picture, and the same fields disabled as an undefined datum leaves them.
TEST(Gallery, ValueEditsWithTheirSatellites) {
    Surface surface(QSize(560, 200));
    valueField(&surface, QRect(20, 40, 96, 24), QStringLiteral("Denti per eccitazione"),
               QStringLiteral("4"));
    TValueEditEx* shaped = valueField(&surface, QRect(200, 40, 96, 24),
                                      QStringLiteral("Giri eccitazione"), QStringLiteral("1500"));
    withUnit(*shaped, QStringLiteral("rpm"));
    shaped->SetSkinStyle(asShape);
    TValueEditEx* pictured = valueField(&surface, QRect(400, 40, 96, 24),
                                        QStringLiteral("Ritardo stacco"), QStringLiteral("2.5"));
    withUnit(*pictured, QStringLiteral("s"));
    pictured->SetSkinStyle(asImage);
    // The picture is drawn at the size the back image has by now, with bounds, unit and skin set,
    // so it need not be stretched.
    pictured->BackImage()->SetPicture(fieldBackdrop(pictured->BackImage()->size()));

    // The left field stays plain; the one at 200 gets a unit and the accent shape. Both are
    // disabled once they are set up.
    for (const int left : {20, 200}) {
        TValueEditEx* disabled = valueField(&surface, QRect(left, 130, 96, 24),
                                            QStringLiteral("Non definito"), QStringLiteral("0"));
        if (left == 200) {
            withUnit(*disabled, QStringLiteral("rpm"));
            disabled->SetSkinStyle(asShape);
        }
        disabled->setEnabled(false);
    }
    surface.show();
    QApplication::setActiveWindow(&surface);
    // One field has the focus, so the picture also shows how focus looks on the accent shape. The
    // window must be active first.
    shaped->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    save(surface, QStringLiteral("value-edits.png"));
}

// The dial picture, the full-scale value and the two end angles are what the engine-speed gauges
// differ in; the centre and the radii are shared. No size is set here, and the caller still has to
// place the gauge.
TZULGauge* engineSpeed(QWidget* parent, const QString& dial, int maxValue, int start, int end) {
    auto* gauge = new TZULGauge(parent);
    gauge->SetDialImage(programPicture(dial, Kind::Bitmap));
    gauge->SetAngoloWidthLancetta(30);
    gauge->SetRaggio(40);
    gauge->SetRaggioPallino(10);
    gauge->SetCentroX(100);
    gauge->SetCentroY(100);
    gauge->SetMaxValue(maxValue);
    gauge->SetStartAngle(start);
    gauge->SetEndAngle(end);
    return gauge;
}

TZULGauge* trimmer(QWidget* parent) {
    auto* gauge = new TZULGauge(parent);
    gauge->SetDialImage(programPicture(QStringLiteral("dial-trimmer"), Kind::Bitmap));
    gauge->SetAngoloWidthLancetta(22);
    gauge->SetRaggio(22);
    gauge->SetRaggioPallino(20);
    // The centre at 71 is the middle pixel of a dial 143 wide and high, the size the gauge is
    // checked to have below.
    gauge->SetCentroX(71);
    gauge->SetCentroY(71);
    gauge->SetColoreLancetta(clGray);
    gauge->SetColoreCerchioLancetta(clGray);
    gauge->SetMaxValue(255);
    gauge->SetStartAngle(0);
    gauge->SetEndAngle(315);
    gauge->setEnabled(false);
    return gauge;
}

TEST(Gallery, GaugesAtSeveralValues) {
    // Three columns and three rows, 210 pixels apart after a margin of 10, make 640 by 640.
    Surface surface(QSize(3 * 210 + 10, 3 * 210 + 10));
    // Each list holds zero, a middle value and one near or at full scale, so a wrong end angle
    // would show in the last column.
    const int rpm[] = {0, 3500, 8200};
    const int rpmOld[] = {0, 5000, 9900};
    const int trim[] = {0, 128, 255};
    for (int i = 0; i < 3; ++i) {
        const int x = 10 + i * 210;
        TZULGauge* giri = engineSpeed(&surface, QStringLiteral("dial-rpm-9000"), 9000, 45, 315);
        giri->move(x, 10);
        giri->SetValue(rpm[i]);
        TZULGauge* old = engineSpeed(&surface, QStringLiteral("dial-rpm-10000"), 10000, 90, 335);
        old->move(x, 220);
        old->SetValue(rpmOld[i]);
        TZULGauge* trimmerGauge = trimmer(&surface);
        // Moved 28 pixels in from the cell's corner at (x, 430), which roughly centres its 143
        // pixels in a space of 200.
        trimmerGauge->move(x + 28, 458);
        trimmerGauge->SetValue(trim[i]);
        EXPECT_EQ(trimmerGauge->size(), QSize(143, 143));
    }
    surface.show();
    QApplication::processEvents();
    save(surface, QStringLiteral("gauges.png"));
}

TValueEditEx1* labelledEdit(QWidget* parent, QRect bounds, const QString& caption,
                            const QString& unit) {
    auto* edit = new TValueEditEx1(parent);
    edit->setBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    edit->EditLabel()->SetCaption(caption);
    edit->UnitLabel()->SetCaption(unit);
    // An empty unit turns the unit label off, so callers need no separate flag.
    edit->SetUseUnitLabel(!unit.isEmpty());
    return edit;
}

// The labelled and vector element edits as a page lays them out: on a rounded shape with a unit
// label, on a picture, and plain with the caption above.
TEST(Gallery, LabelledValueEdits) {
    Surface surface(QSize(420, 240));
    TValueEditEx1* speed = labelledEdit(&surface, QRect(170, 20, 80, 24),
                                        QStringLiteral("Engine speed"), QStringLiteral("RPM"));
    speed->SetSkinStyle(asShape);
    TValueEditEx1* delay = labelledEdit(&surface, QRect(170, 70, 80, 24),
                                        QStringLiteral("Blind time"), QStringLiteral("msec"));
    delay->SetShapeLeftSpacing(12);
    delay->SetSkinStyle(asShape);
    delay->setText(QStringLiteral("2.5"));
    TValueEditEx1* pictured =
        labelledEdit(&surface, QRect(170, 120, 80, 24), QStringLiteral("On a picture"), QString());
    // The picture is 84 by 28, two pixels more than the 80 by 24 field on each side, so that it
    // can show as a border.
    pictured->BackImage()->SetPicture(
        TPicture(gradientImage(QSize(84, 28), QPoint(0, 28), QColor(0x5A, 0x6B, 0x7D),
                               QColor(0x22, 0x2C, 0x36)),
                 Kind::Bitmap));
    pictured->SetSkinStyle(asImage);
    TValueEditEx1* above =
        labelledEdit(&surface, QRect(300, 120, 100, 24), QStringLiteral("Threshold"), QString());
    above->SetAlignment(taCenter);
    above->SetLabelSpacing(4);
    above->SetLabelPosition(lpAbove);
    // loaded() is called by hand once the properties are set, because these widgets are built in
    // code and no window loader does it.
    for (TValueEditEx1* edit : {speed, delay, pictured, above})
        edit->loaded();
    auto* element = new TValueEditEx2(&surface);
    element->setBounds(170, 180, 80, 24);
    element->EditLabel()->SetCaption(QStringLiteral("Speed step 3"));
    element->EditLabel()->SetAlignment(taRightJustify);
    element->EditLabel()->SetLabelSpacing(40);
    element->UnitLabel()->SetCaption(QStringLiteral("RPM"));
    // Centres the label on the field's 24 pixels whatever its font height: a label 16 high lands
    // at 180 + (24 - 16) / 2 = 184. Its left edge at 260 is ten pixels past the field's right edge
    // at 250.
    element->UnitLabel()->move(260, 180 + (24 - element->UnitLabel()->height()) / 2);
    element->SetPrecision(0.5);
    element->setText(QStringLiteral("3000"));
    element->SetUseUnitLabel(true);
    element->SetSkinStyle(asShape);
    element->loaded();
    auto* offset = new TZulLabeledEdit(&surface);
    offset->setBounds(318, 180, 90, 24);
    offset->EditLabel()->SetCaption(QStringLiteral("Offset (mV)"));
    offset->SetPrecision(0.5);
    offset->SetDouble(12.5);
    offset->setAlignment(Qt::AlignRight);
    surface.show();
    QApplication::processEvents();
    save(surface, QStringLiteral("labelled-value-edits.png"));
}

// Free numeric entries whose owner vets each value, with their caption labels beside them, one
// on the accent shape with a unit label.
TEST(Gallery, VettedNumericEntries) {
    Surface surface(QSize(360, 110));
    // A null unit means a field without a unit label and without the accent shape.
    const struct {
        QPoint at;
        const char* caption;
        double value;
        const char* unit;
    } fields[] = {
        {QPoint(130, 20), "Soglia (V)", 2.5, nullptr},
        {QPoint(130, 65), "Ritardo", 120, "ms"},
    };
    for (const auto& f : fields) {
        auto* edit = new TNumericEditEx(&surface);
        edit->move(f.at);
        edit->Label()->SetCaption(QString::fromUtf8(f.caption));
        edit->Label()->SetLabelSpacing(110);
        // The upper limit goes in before the value; both 2.5 and 120 lie below 500.
        edit->SetLimit(controls::kMaxLimit, 500);
        edit->SetPrecision(0.5);
        edit->SetAutoHint(true);
        edit->SetDouble(f.value);
        if (f.unit) {
            edit->SetUseUnitLabel(true);
            edit->UnitLabel()->SetCaption(QString::fromUtf8(f.unit));
            edit->SetSkinStyle(asShape);
        }
    }
    surface.show();
    QApplication::processEvents();
    save(surface, QStringLiteral("vetted-numeric-entries.png"));
}

// The demo module's advance map, with the engine at a part-load point, in each style.
TEST(Gallery, MapGridInEveryStyle) {
    ModuleOnSimulator on(protozul::defaultProfile());
    ASSERT_TRUE(on.connect());
    TSerialDataModule& serial = on.serial();
    auto* map = serial.ValueAs<TZulMatrix>(u"MappaAnticipi");
    map->SetValueMin(0);
    map->SetValueMax(15);
    const QImage cell = [] {
        QImage image(QSize(48, 24), QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient shade(0, 0, 0, 24);
        shade.setColorAt(0, QColor(235, 240, 250));
        shade.setColorAt(1, QColor(170, 185, 215));
        painter.fillRect(image.rect(), shade);
        return image;
    }();
    const QImage header = [] {
        QImage image(QSize(48, 24), QImage::Format_ARGB32);
        image.fill(QColor(60, 70, 90));
        return image;
    }();
    // A shot names the file, the style and a last step for settings that go with that style alone;
    // half of them need none.
    struct Shot {
        const char* file;
        TGridStyle style;
        std::function<void(TZulGrid&)> more;
    };
    const Shot shots[] = {
        {"map-grid-plain.png", gsNone, [](TZulGrid&) {}},
        {"map-grid-thermography.png", gsThermography, [](TZulGrid&) {}},
        {"map-grid-thermography-relative.png", gsTermographyRelative, [](TZulGrid&) {}},
        {"map-grid-skin-red.png", gsSkin, [](TZulGrid& g) { g.SetSkinColor(scRed); }},
        {"map-grid-skin-green.png", gsSkin, [](TZulGrid& g) { g.SetSkinColor(scGreen); }},
        {"map-grid-skin-blue.png", gsSkin, [](TZulGrid& g) { g.SetSkinColor(scBlue); }},
        {"map-grid-pictures.png", gsImage, [](TZulGrid&) {}},
        {"map-grid-pictures-blended.png", gsImage,
         [](TZulGrid& g) {
             g.SetAlphaBlend(true);
             g.SetAlphaValue(160);
         }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        Surface surface(QSize(600, 282));
        // A new grid per shot keeps the skin colour and blending of one style out of the next; the
        // map and the breakpoints are shared and come from the module.
        auto* grid = new TZulGrid(&surface);
        grid->setBounds(20, 10, 560, 262);
        grid->SetData(map);
        grid->SetDataFormat(QStringLiteral("0°"));
        grid->ColReferences().SetData(serial.ValueAs<TZulVector>(u"RifGiri"));
        grid->ColReferences().SetDataFormat(QStringLiteral("0"));
        grid->RowReferences().SetData(serial.ValueAs<TZulVector>(u"RiferimentiTPS313"));
        grid->RowReferences().SetDataFormat(QStringLiteral("0.00"));
        grid->SetReferenceText(QStringLiteral("TPS/giri"));
        grid->WorkingPoint().SetVisible(true);
        grid->WorkingPoint().SetShowActiveRef(true);
        grid->SetGridCellImage(TPicture(cell, Kind::Bitmap));
        // mirrored() flips top to bottom by default, so a selected cell is shaded dark to light
        // instead of light to dark.
        grid->SetGridSelCellImage(TPicture(cell.mirrored(), Kind::Bitmap));
        grid->SetGridFixedCellImage(TPicture(header, Kind::Bitmap));
        grid->SetGridStyle(shot.style);
        // Runs after the style is set and before loaded(), so that the grid starts with its
        // complete settings.
        shot.more(*grid);
        grid->loaded();
        // The working point is given by hand, so the picture does not depend on live readings:
        // 2600 goes with the engine speed breakpoints and 1.9 with the throttle ones.
        grid->SetCursorPosition(1, 2600);
        grid->SetCursorPosition(2, 1.9);
        surface.show();
        QApplication::processEvents();
        save(surface, QString::fromLatin1(shot.file));
    }
}

// The vector editor in both layouts, labels on the button face, one value coloured by its owner
// and the selection shown in the focused one.
TEST(Gallery, VectorEditorInBothLayouts) {
    Surface surface(QSize(460, 200));
    // The size and the layout first: the grid grows to fit its items, never shrinks.
    auto* vertical = new TZulVectorItems(&surface);
    vertical->SetVectorSize(6);
    vertical->setBounds(20, 20, 170, 160);
    vertical->SetItemsStrings(
        {"Soglia 1", "Soglia 2", "Soglia 3", "Soglia 4", "Soglia 5", "Soglia 6"});
    vertical->SetFixedDimension(80);
    vertical->SetDataFormat(QStringLiteral("0.0"));
    auto* horizontal = new TZulVectorItems(&surface);
    // The layout is chosen before the size, because the size then counts items across instead of
    // down.
    horizontal->SetVectorType(viHorzVector);
    horizontal->SetVectorSize(5);
    horizontal->setBounds(210, 20, 230, 60);
    horizontal->SetFixedDimension(24);
    horizontal->SetAlignmentText(taCenter);
    for (TZulVectorItems* items : {vertical, horizontal}) {
        // Values rise by 1.5 per item, so the sixth is 9.0 and a value in the wrong cell is easy
        // to spot.
        for (int i = 0; i < items->VectorSize(); ++i)
            items->SetValues(i, 1.5 * (i + 1));
        // Changing the colour passed by reference overrides the cell; just the third item is
        // changed, in both editors.
        items->OnGetCellColor = [](TZulVectorItems&, int index, TColor& colour) {
            if (index == 2)
                colour = platform::clCream;
        };
    }
    surface.show();
    QApplication::setActiveWindow(&surface);
    // The selection is set on the vertical editor, which then takes the focus; the horizontal one
    // is left without either for comparison.
    vertical->SetSelection({1, 3, 1, 4});
    vertical->setFocus();
    QApplication::processEvents();
    save(surface, QStringLiteral("vector-editor.png"));
}

// A lamp picture for a check box face.
TPicture lamp(QColor colour) {
    QImage image(QSize(16, 16), QImage::Format_ARGB32);
    // The picture stays transparent outside the circle, so whatever is behind the toggle shows at
    // the corners.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The centre at (6, 6) lies up and left of the middle at (8, 8), which gives the lamp a
    // highlight there; the colour darkens towards a radius of 9.
    QRadialGradient shade(QPointF(6, 6), 9);
    shade.setColorAt(0, colour.lighter(170));
    shade.setColorAt(1, colour.darker(130));
    painter.setBrush(shade);
    painter.setPen(QColor(40, 40, 40));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // The painter must end before the image is handed on, since a QImage should not be copied
    // while it is being painted.
    painter.end();
    return TPicture(image, Kind::Bitmap);
}

// Bound labels in each style, check boxes with the system's and with picture faces, enabled and
// not, and combo boxes with their caption labels, as a page shows them.
TEST(Gallery, BoundLabelsCheckBoxesAndComboBoxes) {
    Surface surface(QSize(560, 300));
    auto volts = status_fields::statusField(2, true);
    auto flags = status_fields::statusField(1, false);
    auto mode = status_fields::statusField(1, false);
    // Two labels share the voltage field and two the flag, so a plain style and its labelled form
    // are seen on the same value.
    const struct {
        TLabelStyle style;
        TZulPacketData* field;
        const char* format;
        const char* unit;
    } labels[] = {
        {lsValue, volts.get(), "0.00", "V"}, {lsLabeledValue, volts.get(), "0.0", nullptr},
        {lsFlag, flags.get(), "", nullptr},  {lsLabeledFlag, flags.get(), "", nullptr},
        {lsEnum, mode.get(), "", nullptr},
    };
    // Kept so that the texts can be checked after the data has arrived.
    std::vector<TZulLabel*> shown;
    int top = 20;
    for (const auto& l : labels) {
        auto* label = new TZulLabel(&surface);
        label->setBounds(20, top, 150, 18);
        label->SetNumber(l.field);
        label->SetLabelStyle(l.style);
        label->SetDataFormat(QString::fromUtf8(l.format));
        label->SetUseUnitLabel(l.unit != nullptr);
        label->SetUnitLabel(QString::fromUtf8(l.unit ? l.unit : ""));
        label->SetStatusText(1, QStringLiteral("Attivo"));
        label->SetStatusText(2, QStringLiteral("Spento"));
        label->SetStatusColor(1, platform::rgbColour(200, 0, 0));
        label->SetStatusColor(2, platform::rgbColour(0, 90, 0));
        // The two lists are matched by position: the field value 2 is third in the first list and
        // goes with the third text, Toggling.
        label->SetEnumECUValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        label->SetEnumUserValues(
            {QStringLiteral("Riposo"), QStringLiteral("Attivo"), QStringLiteral("Toggling")});
        shown.push_back(label);
        top += 30;
    }
    // The values are fed after the labels are bound, so they reach them as a change in the data,
    // as they would from a module.
    status_fields::feed(*volts, 253);
    status_fields::feed(*flags, 1);
    status_fields::feed(*mode, 2);

    const struct {
        bool pictures, checked, enabled;
        const char* caption;
    } boxes[] = {
        {false, true, true, "Interpola anticipo"},  {false, false, false, "Non definito"},
        {true, true, true, "Relè attivo"},          {true, false, true, "Relè a riposo"},
        {true, true, false, "Relè (disabilitato)"},
    };
    top = 20;
    for (const auto& b : boxes) {
        auto* box = new TZulCheckBox(&surface);
        box->setText(QString::fromUtf8(b.caption));
        box->setBounds(210, top, 160, 22);
        // Picture boxes get one lamp per state and are transparent; the others keep the system's
        // box.
        if (b.pictures) {
            box->SetPictureChecked(lamp(QColor(220, 30, 30)));
            box->SetPictureNotChecked(lamp(QColor(130, 130, 130)));
            box->SetTransparent(true);
        }
        box->SetupCheckedState(b.checked ? 1 : 0);
        box->setEnabled(b.enabled);
        top += 30;
    }

    top = 40;
    for (const bool enabled : {true, false}) {
        auto* combo = new TZulComboBox(&surface);
        combo->setBounds(400, top, 140, 24);
        combo->addItems({QStringLiteral("Riposo"), QStringLiteral("Attivo"),
                         QStringLiteral("Riposo con ritardo")});
        combo->setCurrentIndex(enabled ? 1 : 2);
        combo->ComboLabel()->SetCaption(enabled ? QStringLiteral("Relè 1 a chiave on")
                                                : QStringLiteral("Relè 2"));
        combo->ComboLabel()->SetLabelPosition(lpAbove);
        combo->ComboLabel()->SetLabelSpacing(3);
        combo->setEnabled(enabled);
        top += 70;
    }
    surface.show();
    QApplication::processEvents();
    // An empty text would mean that a label never took up its field's value, so this is checked
    // after the events have run.
    for (TZulLabel* label : shown)
        EXPECT_FALSE(label->text().isEmpty());
    save(surface, QStringLiteral("bound-labels-checks-combos.png"));
}

// A switch face for a picture check box: a rounded plate with a lamp at its side.
TPicture switchFace(QColor lampColour) {
    QImage image(QSize(48, 24), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient plate(0, 0, 0, 24);
    plate.setColorAt(0, QColor(0x6A, 0x74, 0x80));
    plate.setColorAt(1, QColor(0x2E, 0x34, 0x3C));
    painter.setBrush(plate);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, 48, 24), 5, 5);
    // The lamp is 16 wide on a plate of 48, so 4 puts it at the left and 48 - 16 - 4 = 28 at the
    // right; grey counts as off. The 4 down centres it in the height of 24.
    painter.drawImage(QPoint(lampColour == Qt::gray ? 4 : 28, 4), lamp(lampColour).Image());
    return TPicture(image, Kind::Bitmap);
}

// The containers and toggles on a pictured panel: the transparent ones let the panel show
// behind them, the picture faces stand on it.
TEST(Gallery, ContainersAndToggles) {
    Surface surface(QSize(560, 260));
    auto* panel = new TPanelImage(&surface);
    panel->setGeometry(10, 10, 540, 240);
    panel->SetColor(platform::rgbColour(0x3A, 0x5F, 0x85));
    setPanelFrame(*panel, QStringLiteral("frame"), Kind::PngImage);
    // Children take over the panel's palette, so one change here turns their text white against
    // the dark blue.
    QPalette light = panel->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(light);

    for (const bool checked : {true, false}) {
        auto* check = new TCheckImage(panel);
        check->setGeometry(30, checked ? 30 : 64, 48, 24);
        check->SetPictureChecked(switchFace(QColor(40, 200, 60)));
        check->SetPictureNotChecked(switchFace(Qt::gray));
        check->setChecked(checked);
    }
    const char* choices[] = {"Benzina", "GPL", "Metano"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new TZulRadioButton(panel);
        radio->setText(QString::fromUtf8(choices[i]));
        radio->setGeometry(30, 110 + 28 * i, 120, 22);
        radio->SetPictureChecked(lamp(QColor(220, 30, 30)));
        radio->SetPictureNotChecked(lamp(QColor(130, 130, 130)));
        radio->SetTransparent(true);
        // The middle choice is checked and the last one disabled, which leaves the first as the
        // plain unchecked face.
        radio->setChecked(i == 1);
        radio->setEnabled(i != 2);
    }

    auto* group = new TZulRadioGroup(panel);
    group->setTitle(QStringLiteral("Mappa attiva"));
    group->setGeometry(170, 20, 150, 120);
    group->SetItems(
        {QStringLiteral("Mappa 1"), QStringLiteral("Mappa 2"), QStringLiteral("Mappa 3")});
    // The index refers to the items, so it is set after them.
    group->SetItemIndex(0);
    group->SetPictureChecked(lamp(QColor(40, 200, 60)));
    group->SetPictureNotChecked(lamp(QColor(130, 130, 130)));
    group->SetTransparent(true);
    // This group gets no pictures, to compare its buttons with the lamps of the group above.
    auto* plain = new TZulRadioGroup(panel);
    plain->setTitle(QStringLiteral("Sensore"));
    plain->setGeometry(170, 150, 150, 80);
    plain->SetItems({QStringLiteral("MAP"), QStringLiteral("TPS")});
    plain->SetItemIndex(1);
    plain->SetTransparent(true);

    auto* box = new TZulGroupBox(panel);
    box->setTitle(QStringLiteral("Iniettori"));
    box->setGeometry(340, 20, 180, 80);
    box->SetTransparent(true);
    auto* note = new QLabel(QStringLiteral("4 cilindri, sequenziale"), box);
    note->move(14, 34);

    auto* scroll = new TZulScrollBox(panel);
    scroll->setGeometry(340, 115, 180, 110);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent: setWidget() below hands it to the scroll box, which then owns it.
    auto* content = new QWidget;
    // 260 high in a box of 110, so there is something to scroll, while 160 fits into the width of
    // 180.
    content->resize(160, 260);
    for (int i = 0; i < 9; ++i) {
        // The number runs from 1 to 4 and starts again, so the ninth line reads cylinder 1; that
        // line sits at 6 + 28 * 8 = 230, inside the 260.
        auto* line = new QLabel(QStringLiteral("Cilindro %1: 2,4 ms").arg(i % 4 + 1), content);
        line->move(6, 6 + 28 * i);
    }
    scroll->setWidget(content);
    scroll->SetTransparent(true);

    surface.show();
    QApplication::processEvents();
    save(surface, QStringLiteral("containers-and-toggles.png"));
}

}  // namespace
