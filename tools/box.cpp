/*
 * Turns two clicks into a rectangle or square, drawn as an outline or a filled area. The first
 * click stores the corner; until the second, feedback calls draw and remove a band from that
 * corner to the cursor. Band, size text and final painting all take the far corner from
 * OppositeCorner, whose virtual Constrain lets squares share the rectangle code. Bands are removed
 * by drawing them again, so ShownCursor, ClickStage and the stored corner must not change between
 * a show and its hide.
 */
#include "tools/box.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/document/udbuffer.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_view.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/fill.h"
#include "tools/tool_table.h"

namespace tools {

namespace {

// The rectangle between two corners, left <= right and top <= bottom.
rasteron::Rect Normalised(int x1, int y1, int x2, int y2) {
  return rasteron::Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// Both edges belong to the rectangle, hence the + 1: columns 10 to 14 show as 5. Needs ordered
// edges, or the difference turns negative.
void ShowSize(const rasteron::Rect& r) {
  Host().SetStatusText(spSizes,
                       "[" + std::to_string(r.right - r.left + 1) + "," + std::to_string(r.bottom - r.top + 1) + "]");
}

// The filled band: a XOR box through the drawing view.
void XorBox(const rasteron::Rect& r) {
  SetupClipView();
  Context().ClipView->Box(r, FeedbackColor);
  InvalidateImageRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

void ConstrainSquare(int cornerX, int cornerY, int& x, int& y) {
  // The shorter distance grows to the longer and keeps its direction: from corner (10, 10), a
  // cursor at (13, 18) gives dx 3 and dy 8, so x becomes 18. Equal distances leave the point
  // unchanged.
  const int dx = x - cornerX, dy = y - cornerY;
  if (std::abs(dx) < std::abs(dy)) x = cornerX + std::abs(dy) * Sign(dx);
  else y = cornerY + std::abs(dx) * Sign(dy);
}

// ---- the common sequence ----

void P_box::Activate() { SetStatusHint("BoxStr"); }

void P_box::ShowFeedback() {
  if (Context().ClickStage != csNone) ShowBand();
  else ShowMark();
}

void P_box::HideFeedback() {
  if (Context().ClickStage != csNone) HideBand();
  else HideMark();
}

void P_box::ShowMark() { ImageCrossHair(Context().ShownCursor.x(), Context().ShownCursor.y()); }
// The same cross-hair drawn a second time cancels the first.
void P_box::HideMark() { ImageCrossHair(Context().ShownCursor.x(), Context().ShownCursor.y()); }

void P_box::OppositeCorner(int& x, int& y) {
  x = Context().ShownCursor.x();
  y = Context().ShownCursor.y();
  Constrain(x, y);
}

void P_box::Click() {
  ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    SetStatusHint("Box2");
    CornerX = c.ShownCursor.x();
    CornerY = c.ShownCursor.y();
    // Nothing is painted yet, so the image is not marked modified.
    return;
  }
  int x, y;
  OppositeCorner(x, y);
  // Clears the size that ShowBand left in the status bar.
  Host().SetStatusText(spSizes, "");
  Paint(x, y);
  c.MarkModified();
}

// ---- outlines ----

void P_box_rect::HideBand() {
  int x, y;
  OppositeCorner(x, y);
  FeedbackRectangle(CornerX, CornerY, x, y);
}

void P_box_rect::ShowBand() {
  int x, y;
  OppositeCorner(x, y);
  FeedbackRectangle(CornerX, CornerY, x, y);
  ShowSize(Normalised(CornerX, CornerY, x, y));
}

void P_box_rect::Paint(int x, int y) {
  const bool right = Context().MouseShift & RightButton;
  // The brush is switched for the right button only while the four edges are drawn, then switched
  // back.
  if (right) UpdatePaintBrush(true);
  BrushLine(CornerX, CornerY, x, CornerY, 1, 1);
  BrushLine(x, CornerY, x, y, 1, 1);
  BrushLine(x, y, CornerX, y, 1, 1);
  BrushLine(CornerX, y, CornerX, CornerY, 1, 1);
  if (right) UpdatePaintBrush(false);
  ResetDirtyRect();
  ExtendDirtyRect(CornerX, CornerY, x, y);
  // Undo gets the recorded dirty rectangle, not the bare corners.
  const DirtyRectangle& d = Context().DirtyRect;
  FinishBrushUndo(d.left, d.top, d.right, d.bottom);
}

// ---- filled figures ----

void P_box_rectf::HideBand() {
  int x, y;
  OppositeCorner(x, y);
  XorBox(Normalised(CornerX, CornerY, x, y));
}

void P_box_rectf::ShowBand() {
  int x, y;
  OppositeCorner(x, y);
  const rasteron::Rect r = Normalised(CornerX, CornerY, x, y);
  XorBox(r);
  ShowSize(r);
}

void P_box_rectf::Paint(int x, int y) {
  ToolContext& c = Context();
  const rasteron::Rect r = Normalised(CornerX, CornerY, x, y);
  SetupClipView();
  Buffer& view = *c.ClipView;
  if (c.MouseShift & RightButton) {
    view.Box(r, c.BackColor);
  } else if (view.pixels) {
    // The mark joins the colour: a tint fill reads the brightness under it.
    const int left = std::max(r.left, view.clip.left), right = std::min(r.right, view.clip.right);
    // Pixels are written directly here, so the loop is cut to the view's clip; a figure wholly
    // outside it marks nothing.
    for (int row = std::max(r.top, view.clip.top); row <= std::min(r.bottom, view.clip.bottom); ++row)
      for (int col = left; col <= right; ++col) *view.PixelAt(col, row) |= pixmora::RegionBit;
  }
  // The fill the palette's fill button shows repaints the marks, as after a flood fill.
  ShownFillTool().FillRegion(c.DrawColor, r);
  InvalidateImageRect(r.left, r.top, r.right, r.bottom);
  ResetDirtyRect();
  ExtendDirtyRect(r.left, r.top, r.right, r.bottom);
  FinishToolUndo(r.left, r.top, r.right, r.bottom);
}

}  // namespace tools
