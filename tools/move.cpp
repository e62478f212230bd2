#include "tools/move.h"

#include <algorithm>
#include <string>

#include "app/document/selection_outline.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/cut_region.h"

namespace tools {

namespace {

using pixmora::SelectionBit;
using rasteron::Rect;

bool Inside(const Rect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

std::string OffsetText(int dx, int dy) { return "[" + std::to_string(dx) + "," + std::to_string(dy) + "]"; }

}  // namespace

void P_move::Activate() { SetStatusHint("MoveDC"); }

void P_move::Deactivate(P_icon*) {
  // Taken away mid-drag: the move so far stands, as one finished step.
  if (!Dragging) return;
  FinishDrag();
  Host().SetStatusText(spSizes, "");
}

void P_move::Click() {
  ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    LastX = StartX = c.ShownCursor.x();
    LastY = StartY = c.ShownCursor.y();
    ResetDirtyRect();
    // Each drag is a step of its own, opened while the selection is whole,
    // so that undo and redo between drags keep their steps.
    pixmora::UDBuffer* image = c.CurImage;
    Dragging = image && image->Outline && OpenImageStep(*this);
    if (Dragging) ExtendDirtyRect(image->SelLeft, image->SelTop, image->SelRight, image->SelBottom);
    return;
  }
  FinishDrag();
  Host().SetStatusText(spSizes, "");
  c.ClickStage = csTwoClicks;  // NextClickStage ends the sequence
}

void P_move::ShowFeedback() {
  ToolContext& c = Context();
  switch (c.ClickStage) {
    case csPressHeld:
      if (!Dragging) break;
      MoveSelectionMask();
      Host().SetStatusText(spSizes, OffsetText(c.ShownCursor.x() - StartX, c.ShownCursor.y() - StartY));
      break;
    case csOneClick:
      // A short press the window turned into a click: the move ends here.
      FinishDrag();
      Host().SetStatusText(spSizes, "");
      c.ClickStage = csNone;
      break;
    default: break;
  }
}

void P_move::FinishDrag() {
  if (!Dragging) return;
  ToolContext& c = Context();
  pixmora::UDBuffer& image = *c.CurImage;
  MoveSelectionMask();
  Dragging = false;
  pixmora::UpdateSelectionBox(image);
  if (!image.SelectionBoxEmpty()) ExtendDirtyRect(image.SelLeft, image.SelTop, image.SelRight, image.SelBottom);
  const DirtyRectangle& d = c.DirtyRect;
  FinishToolUndo(d.left, d.top, d.right, d.bottom);
  image.Modified += 1;
}

void P_move::MoveSelectionMask() {
  ToolContext& c = Context();
  pixmora::UDBuffer* image = c.CurImage;
  const int dx = c.ShownCursor.x() - LastX, dy = c.ShownCursor.y() - LastY;
  if ((dx == 0 && dy == 0) || !image || !image->Outline) return;
  // The outline must not be drawn while mask and code disagree.
  Host().PauseActivityTimer(true);
  LastX = c.ShownCursor.x();
  LastY = c.ShownCursor.y();
  SetupClipView();
  const Rect view = c.ClipView->clip;
  const int w = image->Width(), h = image->Height();
  const Rect old(image->SelLeft, image->SelTop, image->SelRight, image->SelBottom);
  const Rect moved(std::max(old.left + dx, 0), std::max(old.top + dy, 0), std::min(old.right + dx, w - 1),
                   std::min(old.bottom + dy, h - 1));
  const Rect area(std::max(std::min(old.left, moved.left), view.left), std::max(std::min(old.top, moved.top), view.top),
                  std::min(std::max(old.right, moved.right), view.right),
                  std::min(std::max(old.bottom, moved.bottom), view.bottom));
  // Against the movement: every source is read before anything is written
  // over it. Only the selection moves; other flags stay with their pixels.
  const int ys = dy > 0 ? -1 : 1, xs = dx > 0 ? -1 : 1;
  const int y0 = dy > 0 ? area.bottom : area.top, y1 = dy > 0 ? area.top - 1 : area.bottom + 1;
  const int x0 = dx > 0 ? area.right : area.left, x1 = dx > 0 ? area.left - 1 : area.right + 1;
  if (!area.Empty())
    for (int y = y0; y != y1; y += ys)
      for (int x = x0; x != x1; x += xs) {
        unsigned& p = *image->PixelAt(x, y);
        if (Inside(moved, x, y)) {
          const int sx = x - dx, sy = y - dy;
          if (Inside(view, sx, sy)) p = (p & ~SelectionBit) | (*image->PixelAt(sx, sy) & SelectionBit);
        } else if (Inside(old, x, y)) {
          p &= ~SelectionBit;
        }
      }
  // The box grows towards the movement; it is made exact when the drag ends.
  const auto inX = [&](int x) { return x >= view.left && x <= view.right; };
  const auto inY = [&](int y) { return y >= view.top && y <= view.bottom; };
  if (dx < 0 && inX(image->SelLeft)) image->SelLeft = std::max(image->SelLeft + dx, 0);
  if (dy < 0 && inY(image->SelTop)) image->SelTop = std::max(image->SelTop + dy, 0);
  if (dx > 0 && inX(image->SelRight)) image->SelRight = std::min(image->SelRight + dx, w - 1);
  if (dy > 0 && inY(image->SelBottom)) image->SelBottom = std::min(image->SelBottom + dy, h - 1);
  pixmora::TraceSelection(*image, false);
  pixmora::ZoomSelectionOutline(*image);
}

}  // namespace tools
