#include "tools/grid.h"

#include <algorithm>

#include "app/document/udbuffer.h"
#include "app/services/preference_values.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools {

namespace {

// The bar moved the view: the pointer goes back onto the same image pixel.
void KeepPointerOnPixel() {
  ToolContext& c = Context();
  if (!c.FeedbackOutside) MoveCursorTo(c.ImageCursor.x(), c.ImageCursor.y());
}

// One axis; a spacing below 1 counts as 1. Division and remainder truncate
// toward zero, so left of the first node positions round toward it.
int Snap(int v, int spacing, int node) {
  const long long d = std::max(spacing, 1);
  const long long origin = node % d;
  return int(origin + d * ((v + d / 2 - origin) / d));
}

}  // namespace

void P_grid::Activate() {
  OptionBarModel& m = Options();
  if (m.View) {
    m.View->ShowGridBar(pixmora::Level);
    m.View->FitHeight();
  }
  KeepPointerOnPixel();
}

void P_grid::Deactivate(P_icon*) {
  tools::HideOptionBar(this, nullptr);
  if (OptionBarView* view = Options().View) view->FitHeight();
  KeepPointerOnPixel();
}

void P_gridpos::Activate() { SetStatusHint("GridSet"); }

void P_gridpos::ShowFeedback() {
  const pixmora::TPoint p = Context().ShownCursor;
  PrintBrush(p.x(), p.y());
}

void P_gridpos::HideFeedback() {
  const pixmora::TPoint p = Context().ShownCursor;
  EraseBrushPreview(p.x(), p.y());
}

void P_gridpos::Click() {
  ToolContext& c = Context();
  OptionBarModel& m = c.Options;
  m.SetGrid(m.Grid.Px, c.ImageCursor.x(), 0);
  m.SetGrid(m.Grid.Py, c.ImageCursor.y(), 0);
}

bool GridOn() { return grid_tool.Clicks != 0; }

void SnapToGrid(int& x, int& y) {
  if (!GridOn()) return;
  const GridValues& g = Options().Grid;
  x = Snap(x, g.Dx, g.Px);
  y = Snap(y, g.Dy, g.Py);
}

void SetGridOrigin() { SelectTool(&gridpos_tool, true, -1); }

void SetGridDeltaFromBrush() {
  ToolContext& c = Context();
  OptionBarModel& m = c.Options;
  m.SetGrid(m.Grid.Dx, c.UserBrush->Width(), 1);
  m.SetGrid(m.Grid.Dy, c.UserBrush->Height(), 1);
}

}  // namespace tools
