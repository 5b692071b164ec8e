/*
 * Places the main window's parts by hand and filters the events of the widgets it watches.
 * FormResize sets the button bar, pages, status bar and waiting panel from the central widget's
 * size, then hands over to layoutPageContents for the info page and the chart. eventFilter calls
 * the same methods when the central widget or one of those pages changes size. It also passes
 * events on to the catalogue and link handlers.
 */
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTabWidget>

#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"

namespace app {

namespace {

// Integer division that rounds toward zero, as the layout's centring always has.
int centred(int outer, int inner) {
    // For outer 101 and inner 200 this gives -99 / 2 = -49, where rounding down would give -50.
    return (outer - inner) / 2;
}

}  // namespace

void TFormMain::FormResize() {
    QWidget* client = centralWidget();
    const int clientWidth = client->width();
    const int clientHeight = client->height();
    panelButtons_->setGeometry(0, 0, clientWidth, kBarHeight);
    // isVisibleTo asks whether the bar would show along with the window, so the answer also holds
    // before the window itself is on screen.
    if (panelButtons_->isVisibleTo(this)) {
        // The tab strip slides up behind the bar. With a bar of 60 and tabs of 20, top is 37 and
        // the strip ends at 57. The height subtracts top again, so the lower edge stays at
        // clientHeight - 63 wherever top lies.
        const int top = panelButtons_->height() - kTabHeight - 3;
        pageControlModel_->setGeometry(0, top, clientWidth,
                                       clientHeight - (top + panelButtons_->height()) - 3);
    } else {
        // Without the bar to cover it, the tab strip is pushed above the client area, where it is
        // clipped.
        pageControlModel_->setGeometry(0, -kTabHeight - 3, clientWidth, clientHeight);
    }
    statusBarMain_->setGeometry(0, clientHeight - TStatusBarPanels::kHeight, clientWidth,
                                TStatusBarPanels::kHeight);
    const QRect pages = pageControlModel_->geometry();
    panelAttesa_->move(pages.left() + centred(pages.width(), panelAttesa_->width()),
                       pages.top() + centred(pages.height(), panelAttesa_->height()));
    // The bar must lie over the pages to cover their tabs, and the waiting panel is raised last to
    // lie over both.
    panelButtons_->raise();
    panelAttesa_->raise();
    layoutPageContents();
}

void TFormMain::layoutPageContents() {
    // Comes before the early return, so the chart is sized even while the info page is hidden.
    sizeOscilloscopeChart();
    // A page that never showed has no size of its own yet.
    if (!tabSheetInfo_->isVisible())
        return;
    const QWidget* info = tabSheetInfo_;
    for (const char* name :
         {"LabelTitle", "LabelVersion", "StaticTextInternet", "LabelUpgradeLink"}) {
        QWidget* label = component(QString::fromLatin1(name));
        label->move(centred(info->width(), label->width()), label->y());
    }
    QWidget* product = component(QStringLiteral("PageControlProduct"));
    // A product control at a negative x is left where it is, and the logo box is centred in its
    // place.
    if (product->x() >= 0) {
        product->move(centred(info->width(), product->width()), product->y());
    } else {
        QWidget* logo = component(QStringLiteral("GroupBoxLogo"));
        logo->move(centred(info->width(), logo->width()), logo->y());
    }
}

void TFormMain::sizeOscilloscopeChart() {
    QWidget* chartPanel = component(QStringLiteral("PanelChart"));
    chartPanel->resize(tabOscilloscopio_->width() - 12, chartPanel->height());
    for (const char* name : {"ChartDrt", "GroupBoxGraph"}) {
        QWidget* child = component(QString::fromLatin1(name));
        child->resize(chartPanel->width(), child->height());
    }
    // The box scrolls only where the page is lower than the panel with its margins.
    auto* scroll = component<QScrollArea>(QStringLiteral("ScrollBoxGraph"));
    scroll->setGeometry(tabOscilloscopio_->rect());
    // Adds the panel's offset on both sides as a margin. With the panel at x 6, the width is page
    // - 12 + 12, exactly the page, so nothing is left to scroll sideways.
    scroll->widget()->resize(chartPanel->width() + 2 * chartPanel->x(),
                             chartPanel->height() + 2 * chartPanel->y());
}

void TFormMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    // The catalogue goes first and can consume an event; the link handler only looks on and never
    // stops one.
    if (catalogueEvent(watched, event))
        return true;
    linkEvent(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // The window previews keys: left and right never reach a control, edits included.
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* widget = qobject_cast<QWidget*>(watched);
            // Keys for widgets in other windows pass through, since only this window's children
            // are meant.
            if ((key == Qt::Key_Left || key == Qt::Key_Right) && widget && widget->window() == this)
                return true;
            break;
        }
        case QEvent::Show:
            if (watched == tabSheet307_308_)
                TabSheet307_308Show();
            break;
        case QEvent::Hide:
            // A held arrow stops stepping when its page goes.
            if (watched == tabOscilloscopio_ && arrows_)
                arrows_->Stop();
            break;
        case QEvent::MouseButtonRelease:
            // A button says nothing of a release outside it unless the mouse left it first.
            if (watched == component(QStringLiteral("ButtonImageDecrease")) ||
                watched == component(QStringLiteral("ButtonImageIncrease")))
                ButtonImageReleased();
            break;
        case QEvent::Resize:
            // FormResize measures the central widget, so it has to run whenever that widget's own
            // size changes.
            if (watched == centralWidget())
                FormResize();
            else if (watched == tabSheetInfo_ || watched == tabOscilloscopio_)
                layoutPageContents();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace app
