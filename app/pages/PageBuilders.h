#pragma once

class QTabWidget;
class QWidget;

// One builder per page of the main window's page control. Each adds its page (named after the
// component) with the controls the frame knows by name, at their design places. Controls whose
// data-bound classes come with their own pages stand here as plain widgets of the nearest kind.
namespace app::pages {

struct PageContext;

void buildInfoPage(QTabWidget& pages);
// The four catalogue pages; the tree they share and its filter group are added to `treeHolder`.
void buildCataloguePages(QTabWidget& pages, QWidget& treeHolder);
void buildPage307(QTabWidget& pages, const PageContext& context);
void buildPage312(QTabWidget& pages, const PageContext& context);
void buildPage313(QTabWidget& pages, const PageContext& context);
void buildEmuPressPage(QTabWidget& pages, const PageContext& context);
// The level-emulator page and the US level-emulator page.
void buildLevelPages(QTabWidget& pages, const PageContext& context);

}  // namespace app::pages
