// The "toolpalette" page: the start-up tool palette on the Tools bar docked
// left of a main-window mock, its 17 buttons in two columns, the groups with
// variants marked in the corner and the rectangle button down; beside it the
// variant panels of the brush and rectangle groups as their layout places
// the buttons.
#include <memory>

#include "app/forms/palette_build.h"
#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"
#include "components/docking/docktlbr.h"
#include "components/docking/dockwin.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/timerlist.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/startup_palette.h"

namespace toolpalette_page {

using namespace platform;
using namespace pixmora;

namespace {

// The table's order without the tools: every button selects nothing.
class TOrderOnly : public TPaletteTools {
public:
  std::vector<TPaletteGroupEntry> PaletteOrder() override { return StartupPaletteOrder(); }
};
TOrderOnly noTools;
std::unique_ptr<TToolPalette> palette;

TLabel* Heading(TCustomForm* form, int x, int y, const QString& text) {
  auto* label = new TLabel(form, form);
  label->SetCaption(text);
  label->SetBounds(x, y, 300, 16);
  return label;
}

// A variant panel as the long press would open it, on the page.
void VariantPanel(TCustomForm* form, int x, int y, int group) {
  const TToolGroup& g = palette->ToolGroups[group];
  const TIconPanelLayout layout = IconPanelLayout(g.count, g.columns, QPoint(0, 0), 1280);
  auto* panel = new TPanel(form, form);
  panel->SetBounds(x, y, layout.Bounds.width(), layout.Bounds.height());
  for (int i = 0; i < g.count; ++i) {
    auto* b = new docking::TToolbarButtonEx(form, panel);
    b->SetGlyph(palette->ToolVariants[g.first + i].glyph.get());
    b->SetBounds(layout.Buttons[i].x(), layout.Buttons[i].y(), IconPanelButtonSize, IconPanelButtonSize);
  }
}

TCustomForm* ToolPalettePage() {
  auto* form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Tool palette");
  form->SetBounds(40, 40, 520, 360);

  Heading(form, 12, 8, "Tools bar (start-up palette)");
  auto* main = new TPanel(form, form);
  main->SetBounds(12, 28, 150, 316);
  main->SetColor(clAppWorkSpace);
  auto* dock = new docking::TDockEx(form, main);
  dock->SetPosition(docking::dpLeft);
  auto* tools = new docking::TToolbarEx(form);
  tools->SetCaption("Tools");
  tools->SetHideWhenInactive(false);
  auto* toolPanel = new TPanel(form);
  toolPanel->SetBevelOuter(bvNone);
  toolPanel->SetBounds(0, 0, 2 * ToolButtonSize, 9 * ToolButtonSize);
  toolPanel->SetParent(tools);
  auto* timers = new kit::TKitTimerList(form);
  auto* iconTimer = new kit::TKitTimerEvent(form);
  iconTimer->SetParentComponent(timers);
  iconTimer->SetInterval(500);
  iconTimer->SetEnabled(false);
  palette = std::make_unique<TToolPalette>(toolPanel, noTools, iconTimer);
  BuildToolPalette(*palette, noTools);
  tools->SetDockedTo(dock);
  palette->ToolGroups[4].button->SetDown(true);

  Heading(form, 190, 8, "Variant panel of the brushes");
  VariantPanel(form, 190, 28, 0);
  Heading(form, 190, 110, "Variant panel of the rectangles");
  VariantPanel(form, 190, 130, 4);
  Heading(form, 190, 180, "Variant panel of the selections");
  VariantPanel(form, 190, 200, 10);
  return form;
}

const gallery::PageRegistrar registered("toolpalette", ToolPalettePage);

}  // namespace

}  // namespace toolpalette_page
