/*
 * Keeps two brushes in step: UserBrush holds the source pixels, and PaintBrush is the copy made
 * from it in the colours of the current mode. Reset and trim put new pixels into both, the mode
 * commands change only how the copy is coloured, and UpdatePaintBrush then rebuilds the copy.
 * Handle offsets are measured on PaintBrush, so it must have its new size before an offset is
 * asked for.
 */
#include "tools/core/brush.h"

#include "app/document/undo.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace tools {

using rasteron::Buffer;
using rasteron::Pair;

namespace {

// Every pixel that is not transparent becomes colour; the brush's rows follow
// each other without gaps.
void Recolour(Buffer& brush, unsigned colour) {
  if (!brush.pixels) return;
  unsigned* p = brush.pixels;
  unsigned* const end = p + static_cast<std::ptrdiff_t>(brush.Width()) * brush.Height();
  for (; p != end; ++p)
    if (*p != TransparentPixel) *p = colour;
}

bool RowHasPixel(const Buffer& b, int y, int left, int right) {
  const unsigned* p = b.PixelAt(left, y);
  for (int x = left; x <= right; ++x, ++p)
    if (*p != TransparentPixel) return true;
  return false;
}

// Bounds are inclusive. Each row's pixel is looked up afresh, so nothing is assumed about the
// distance between rows.
bool ColumnHasPixel(const Buffer& b, int x, int top, int bottom) {
  for (int y = top; y <= bottom; ++y)
    if (*b.PixelAt(x, y) != TransparentPixel) return true;
  return false;
}

// The box of the pixels that are not transparent, scanned as the trim always
// has: a brush without any keeps its bottom-right pixel.
rasteron::Rect OpaqueBox(const Buffer& b) {
  const int W = b.Width() - 1, H = b.Height() - 1;
  rasteron::Rect box(0, 0, W, H);
  // The last row needs no test here: top already stands at H if no earlier row has a pixel. A 5 x
  // 4 brush whose one opaque pixel is at (2, 1) gives top 1, bottom 1, left 2, right 2.
  if (H > 0) {
    box.top = H;
    for (int y = 0; y < H; ++y)
      if (RowHasPixel(b, y, 0, W)) {
        box.top = y;
        break;
      }
  }
  if (H > box.top)
    for (int y = H; y >= box.top; --y)
      if (RowHasPixel(b, y, 0, W)) {
        box.bottom = y;
        break;
      }
  // Rows outside top .. bottom are known to be empty, so columns are searched only between them;
  // the rows must therefore be settled first.
  if (W > 0) {
    box.left = W;
    for (int x = 0; x < W; ++x)
      if (ColumnHasPixel(b, x, box.top, box.bottom)) {
        box.left = x;
        break;
      }
  }
  if (box.left < W)
    for (int x = W; x >= box.left; --x)
      if (ColumnHasPixel(b, x, box.top, box.bottom)) {
        box.right = x;
        break;
      }
  return box;
}

// New pixels for both brushes, or none: a brush is never left half made.
bool ReplaceBrushPixels(Buffer& user, Buffer& paint) {
  ToolContext& c = Context();
  if (!user.pixels || !paint.pixels) return false;
  static_cast<Buffer&>(*c.UserBrush) = user;
  static_cast<Buffer&>(*c.PaintBrush) = paint;
  return true;
}

void SetBrushMode(std::uint8_t mode, const char* letter, const char* menuItem) {
  ToolContext& c = Context();
  if (mode != bmColor && !c.Brush.Multicolor) return;
  c.Brush.ColorMode = mode;
  Host().SetStatusText(spBrushMode, letter);
  UpdatePaintBrush(false);
  Host().CheckMenuItem(menuItem, true);
}

}  // namespace

// A 5 x 4 brush gives (2, 2) for the centre and (4, 3) for right-bottom. Left-top and any unknown
// handle give (0, 0).
Pair<int> BrushHandleOffset(int w, int h, int handle) {
  switch (handle) {
    case bhCentre: return Pair<int>(w >> 1, h >> 1);
    case bhRightTop: return Pair<int>(w - 1, 0);
    case bhRightBottom: return Pair<int>(w - 1, h - 1);
    case bhLeftBottom: return Pair<int>(0, h - 1);
    default: return Pair<int>(0, 0);
  }
}

Pair<int> BrushHandleOffset() {
  const ToolContext& c = Context();
  return BrushHandleOffset(c.PaintBrush->Width(), c.PaintBrush->Height(), c.Brush.Handle);
}

void UpdatePaintBrush(bool useBackground) {
  ToolContext& c = Context();
  Buffer& paint = *c.PaintBrush;
  const Buffer& user = *c.UserBrush;
  if (paint.Width() != user.Width() || paint.Height() != user.Height())
    paint.Alloc(Pair<int>(user.Width(), user.Height()));
  if (!paint.pixels) return;
  paint.Copy(user, Pair<int>(0, 0), NoKey);
  const std::uint8_t mode = c.Brush.ColorMode;
  if (useBackground) {
    // Replace prints the whole rectangle, so its transparent pixels take the background colour
    // too; the other modes keep the brush's shape.
    if (mode == bmReplace) paint.Box(paint.clip, c.BackColor);
    else Recolour(paint, c.BackColor);
  } else if (mode == bmColor) {
    Recolour(paint, c.DrawColor);
  } else if (mode == bmReplace) {
    paint.ChColor(TransparentPixel, c.Brush.Extra.back_color);
  }
}

void SetBrushModePaint() { SetBrushMode(bmPaint, "P", "&Paint"); }
void SetBrushModeColor() { SetBrushMode(bmColor, "C", "&Color"); }
void SetBrushModeReplace() { SetBrushMode(bmReplace, "R", "&Replace"); }

void ResetBrushToPixel() {
  ToolContext& c = Context();
  // A brush preview is erased over the footprint of the present size and handle, so it must go
  // before either changes.
  HideToolFeedback();
  if (c.UserBrush->pixels) pixmora::PushUndo(c.UserBrush, "ResetBr", nullptr, -1, 0, 0, 0);
  Buffer user, paint;
  user.Alloc(Pair<int>(1, 1));
  paint.Alloc(Pair<int>(1, 1));
  if (ReplaceBrushPixels(user, paint)) {
    c.Brush.Handle = bhCentre;
    c.Brush.Multicolor = 0;
    *c.UserBrush->pixels = c.DrawColor;
  }
  SetBrushModeColor();
  ShowToolFeedback();
}

void OptimizeBrush() {
  ToolContext& c = Context();
  if (!ToolContext::OptimBrush()) return;
  Buffer& user = *c.UserBrush;
  if (!user.pixels) return;
  const Pair<int> handle = BrushHandleOffset();
  const Pair<int> origin(c.ImageCursor.x() - handle.x, c.ImageCursor.y() - handle.y);
  const rasteron::Rect box = OpaqueBox(user);
  if (box == rasteron::Rect(0, 0, user.Width() - 1, user.Height() - 1)) return;

  const Pair<int> size(box.right - box.left + 1, box.bottom - box.top + 1);
  Buffer trimmed, paint;
  trimmed.Alloc(size);
  paint.Alloc(size);
  if (!trimmed.pixels || !paint.pixels) return;
  trimmed.Copy(Buffer(user, box, false), Pair<int>(0, 0), NoKey);
  ReplaceBrushPixels(trimmed, paint);

  // This offset comes from the trimmed PaintBrush. With a 10 x 10 brush, centre handle and cursor
  // at 20, origin is 15; a box from 2 to 5 leaves 4 pixels with offset 2, so the cursor goes to 15
  // + 2 + 2 = 19 and the left column stays on image column 17.
  const Pair<int> moved = BrushHandleOffset();
  MoveCursorTo(origin.x + box.left + moved.x, origin.y + box.top + moved.y);
  UpdatePaintBrush(false);
}

int ScaleMode() { return ToolContext::AntiAlias() ? 1 : 0; }

void CycleBrushHandle() {
  HideToolFeedback();
  ToolContext& c = Context();
  c.Brush.Handle = static_cast<std::uint8_t>((c.Brush.Handle + 1) % BrushHandleCount);
  ShowToolFeedback();
}

bool BrushRestored() {
  ToolContext& c = Context();
  OptimizeBrush();
  // OptimizeBrush can return without touching PaintBrush, for instance when the option is off, so
  // the size is set here in either case.
  c.PaintBrush->Alloc(Pair<int>(c.UserBrush->Width(), c.UserBrush->Height()));
  if (!c.PaintBrush->pixels) return false;
  UpdatePaintBrush(false);
  return true;
}

}  // namespace tools
