#include "tools/brush_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "tools/core/brush.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/cut_region.h"
#include "tools/tool_table.h"

namespace tools {

using pixmora::RegionBit;
using pixmora::SelectionBit;
using rasteron::Buffer;
using rasteron::Pair;
using Command = pixmora::TBrushCommand;

namespace {

// Double refuses sides above this; the result would pass 32768.
constexpr int LargestDoubledSide = 16384;

// A step of the whole brush; false when the engine could not open it (it
// has said why).
bool OpenBrushStep(const char* name) { return pixmora::PushUndo(Context().UserBrush, name, nullptr, -1, 0, 0, 0); }

// The new brush could not be had: the step just opened goes without a redo
// step, so the previous brush stays.
void BrushTooBig(bool stepped) {
  Host().LangMessageBox("BrTooBig", "Err", ErrorIcon);
  if (stepped) pixmora::UndoStep(Context().UserBrush, false);
}

// Both brushes take new pixels (freshly allocated: rectangle at (0, 0),
// rows without gaps).
void ReplaceBrushes(Buffer& user, Buffer& paint) {
  ToolContext& c = Context();
  static_cast<Buffer&>(*c.UserBrush) = user;
  static_cast<Buffer&>(*c.PaintBrush) = paint;
}

bool Allocated(Buffer& a, Buffer& b, int w, int h) {
  a.Alloc(Pair<int>(w, h));
  b.Alloc(Pair<int>(w, h));
  return a.pixels && b.pixels;
}

std::size_t PixelCount(const Buffer& b) { return b.pixels ? std::size_t(b.Width()) * std::size_t(b.Height()) : 0; }

// The brush's pixels as PaintBrush's scratch copy, for LeastUsedColor.
bool BrushIntoPaintBrush() {
  ToolContext& c = Context();
  Buffer& paint = *c.PaintBrush;
  const Buffer& user = *c.UserBrush;
  if (paint.Width() != user.Width() || paint.Height() != user.Height()) paint.Alloc({user.Width(), user.Height()});
  if (!paint.pixels) return false;
  paint.Copy(user, Pair<int>(0, 0), NoKey);
  return true;
}

// Runs a brush change that keeps the brush's size or makes its own buffers,
// between SuspendTool and ResumeTool, after the brush step.
template <class F>
void SuspendedBrushChange(const char* name, F&& change) {
  ToolContext& c = Context();
  if (!c.UserBrush->pixels) return;
  ToolSuspension suspended;
  if (!OpenBrushStep(name)) return;
  if (!change()) {
    BrushTooBig(true);
    return;
  }
  UpdatePaintBrush(false);
}

bool HasSelectedPixel(const pixmora::UDBuffer& image) {
  if (image.SelectionBoxEmpty()) return false;
  const int top = std::max(image.SelTop, 0), bottom = std::min(image.SelBottom, image.Height() - 1);
  const int left = std::max(image.SelLeft, 0), right = std::min(image.SelRight, image.Width() - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (*image.PixelAt(x, y) & SelectionBit) return true;
  return false;
}

// The selected pixels inside the selection box lose their flag and get
// RegionBit; with transparentBackground only those not of the background
// colour.
void MarkSelection(pixmora::UDBuffer& image, bool transparentBackground, unsigned back) {
  const int top = std::max(image.SelTop, 0), bottom = std::min(image.SelBottom, image.Height() - 1);
  const int left = std::max(image.SelLeft, 0), right = std::min(image.SelRight, image.Width() - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      unsigned& p = *image.PixelAt(x, y);
      if (!(p & SelectionBit)) continue;
      p &= ~SelectionBit;
      if (!transparentBackground || p != back) p |= RegionBit;
    }
}

}  // namespace

std::uint32_t FreeBackColor(std::uint32_t back, int count) {
  const Buffer& paint = *Context().PaintBrush;
  const std::size_t n = std::min<std::size_t>(std::size_t(std::max(count, 0)), PixelCount(paint));
  for (std::size_t i = 0; i < n; ++i)
    if (paint.pixels[i] == back && back != TransparentPixel) return LeastUsedColor(count);
  return back;
}

void GetAllBrush() {
  ToolContext& c = Context();
  pixmora::UDBuffer* image = c.CurImage;
  if (!image || !image->pixels) return;
  HideToolFeedback();
  bool stepped = false;
  if (c.UserBrush->pixels) {
    if (!OpenBrushStep("GetAllBr")) {
      ShowToolFeedback();
      return;
    }
    stepped = true;
  }
  Buffer user, paint;
  if (!Allocated(user, paint, image->Width(), image->Height())) {
    BrushTooBig(stepped);
    ShowToolFeedback();
    return;
  }
  user.Copy(*image, Pair<int>(0, 0), NoKey);
  // All 32 bits compared before the selection flag goes: a selected pixel of
  // the background colour stays in the brush.
  user.ChColor(c.BackColor, TransparentPixel);
  user.Bool(1, ~SelectionBit);
  // Of the flags, only the brush's own transparency means anything in it.
  for (std::size_t i = 0, n = PixelCount(user); i < n; ++i)
    if (user.pixels[i] != TransparentPixel) user.pixels[i] &= ColourMask;
  ReplaceBrushes(user, paint);
  c.Brush.Extra.hot_x = 0;
  c.Brush.Extra.hot_y = 0;
  c.Brush.Extra.back_color = c.BackColor;
  c.Brush.Multicolor = 1;
  c.Brush.Handle = bhCentre;
  SetBrushModePaint();
  OptimizeBrush();
  SelectTool(&pen_disc_tool, false, -1);
}

void GetSelectionBrush(bool transparentBackground) {
  ToolContext& c = Context();
  pixmora::UDBuffer* image = c.CurImage;
  if (!image || !image->pixels) return;
  const bool instant = pixmora::InstBrush;
  // A brush preview hides the flags of the pixels under it.
  HideToolFeedback();
  if (!HasSelectedPixel(*image)) {
    ShowToolFeedback();
    return;
  }
  // FinishRegion takes the region's pixels from the newest image step, and
  // removes it: without this step it would use and drop an older one.
  if (!pixmora::PushUndo(image, "", nullptr, -1, 0, 0, 0)) {
    ShowToolFeedback();
    return;
  }
  MarkSelection(*image, transparentBackground, c.BackColor);
  const pixmora::UndoEntry* oldBrushStep = c.UserBrush->UndoSteps;
  // A menu command always copies: the right button of the last mouse event
  // in the view must not make it a cut.
  const unsigned char shift = c.MouseShift;
  c.MouseShift = shift & ~RightButton;
  pixmora::InstBrush = true;
  const bool taken = FinishRegion();
  c.MouseShift = shift;
  if (taken) SelectTool(&pen_disc_tool, false, -1);
  else ShowToolFeedback();
  pixmora::InstBrush = instant;
  pixmora::UndoEntry* step = c.UserBrush->UndoSteps;
  if (taken && step && step != oldBrushStep) step->name = transparentBackground ? "GetSelNoBackBr" : "GetCompSelBr";
}

void BrushIntoImage(Buffer& image) {
  const ToolContext& c = Context();
  image.Copy(*c.UserBrush, Pair<int>(0, 0), NoKey);
  image.ChColor(TransparentPixel, c.Brush.Extra.back_color & ColourMask);
}

void OutlineBrush() {
  ToolContext& c = Context();
  Buffer& brush = *c.UserBrush;
  if (!brush.pixels) return;
  const unsigned d = c.DrawColor;
  const int w = brush.Width(), h = brush.Height();
  const int W2 = w + 2, H2 = h + 2;
  ToolSuspension suspended;
  // Both buffers before the step: an outline that cannot be had leaves the
  // brush as it was, without a step and without a message.
  Buffer padded, grown;
  if (!Allocated(padded, grown, W2, H2)) return;
  padded.Box(padded.clip, TransparentPixel);
  padded.Copy(brush, Pair<int>(1, 1), NoKey);
  if (!OpenBrushStep("OutlineBr")) return;
  grown.Copy(padded, Pair<int>(0, 0), NoKey);
  const unsigned* src = padded.pixels;
  unsigned* dst = grown.pixels;
  const long n = long(W2) * H2;
  for (long i = 0; i < n; ++i) {
    if (src[i] == TransparentPixel) continue;
    const long x = i % W2;
    auto paint = [&](long j) {
      if (dst[j] == TransparentPixel) dst[j] = d;
    };
    if (i - W2 >= 0) paint(i - W2);
    if (x > 0) paint(i - 1);
    if (i + W2 < n) paint(i + W2);
    if (x < W2 - 1) paint(i + 1);
  }
  ReplaceBrushes(grown, padded);
  // The old pixels stay where they were on screen.
  static const int dx[] = {0, -1, 1, 1, -1}, dy[] = {0, -1, -1, 1, 1};
  const int handle = c.Brush.Handle < 5 ? c.Brush.Handle : 0;
  MoveCursorTo(c.ImageCursor.x() + dx[handle], c.ImageCursor.y() + dy[handle]);
  OptimizeBrush();
  UpdatePaintBrush(false);
}

bool ScaleBrush(double fx, double fy) {
  ToolContext& c = Context();
  Buffer& brush = *c.UserBrush;
  if (!brush.pixels) return false;
  ToolSuspension suspended;
  const int w = brush.Width(), h = brush.Height();
  const int sw = int(std::trunc(w * fx)), sh = int(std::trunc(h * fy));
  Buffer scaled, user;
  if (!Allocated(scaled, user, std::abs(sw), std::abs(sh))) return false;
  // The transparent colour must be one no opaque pixel has, or those pixels
  // would turn transparent (a black brush would halve to nothing).
  if (!BrushIntoPaintBrush()) return false;
  c.Brush.Extra.back_color = FreeBackColor(c.Brush.Extra.back_color, w * h);
  const unsigned back = c.Brush.Extra.back_color;
  scaled.Box(scaled.clip, back);
  scaled.Scale(brush, Pair<int>(sw, sh), Pair<int>(0, 0), TransparentPixel, ScaleMode());
  // A brush never shrinks to nothing.
  if (scaled.Width() == 1 && scaled.Height() == 1 && *scaled.pixels == back) *scaled.pixels = c.DrawColor;
  scaled.ChColor(back, TransparentPixel);
  user.Copy(scaled, Pair<int>(0, 0), NoKey);
  ReplaceBrushes(user, scaled);
  OptimizeBrush();
  UpdatePaintBrush(false);
  return true;
}

void HalveBrush(bool x, bool y) {
  const Buffer& brush = *Context().UserBrush;
  if (!brush.pixels || (x && brush.Width() <= 1) || (y && brush.Height() <= 1)) return;
  const char* name = x && y ? "HalveBr" : x ? "HalveXBr" : "HalveYBr";
  ToolSuspension suspended;
  if (!OpenBrushStep(name)) return;
  if (!ScaleBrush(x ? 0.5 : 1, y ? 0.5 : 1)) BrushTooBig(true);
}

void DoubleBrush(bool x, bool y) {
  const Buffer& brush = *Context().UserBrush;
  if (!brush.pixels || (x && brush.Width() > LargestDoubledSide) || (y && brush.Height() > LargestDoubledSide)) return;
  const char* name = x && y ? "DoubleBr" : x ? "DoubleXBr" : "DoubleYBr";
  ToolSuspension suspended;
  if (!OpenBrushStep(name)) return;
  if (!ScaleBrush(x ? 2 : 1, y ? 2 : 1)) BrushTooBig(true);
}

void MirrorBrushLeftRight() {
  SuspendedBrushChange("MirLRBr", [] {
    Buffer& b = *Context().UserBrush;
    for (int y = 0; y < b.Height(); ++y) {
      unsigned* row = b.PixelAt(0, y);
      for (int l = 0, r = b.Width() - 1; l < r; ++l, --r) std::swap(row[l], row[r]);
    }
    return true;
  });
}

void MirrorBrushTopBottom() {
  SuspendedBrushChange("MirTBBr", [] {
    Buffer& b = *Context().UserBrush;
    for (int t = 0, u = b.Height() - 1; t < u; ++t, --u)
      std::swap_ranges(b.PixelAt(0, t), b.PixelAt(0, t) + b.Width(), b.PixelAt(0, u));
    return true;
  });
}

void RotateBrush90() {
  SuspendedBrushChange("Rot90Br", [] {
    Buffer& b = *Context().UserBrush;
    const int w = b.Width(), h = b.Height();
    Buffer turned, paint;
    if (!Allocated(turned, paint, h, w)) return false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *turned.PixelAt(y, w - 1 - x) = *b.PixelAt(x, y);
    ReplaceBrushes(turned, paint);
    return true;
  });
}

void RotateBrush180() {
  SuspendedBrushChange("Rot180Br", [] {
    Buffer& b = *Context().UserBrush;
    std::reverse(b.pixels, b.pixels + PixelCount(b));
    return true;
  });
}

rasteron::Matrix2D BrushRotation(double angle) {
  const double c = std::cos(-angle), s = std::sin(-angle);
  const rasteron::Matrix2D& u = rasteron::Matrix2DUnit;
  return rasteron::Matrix2D(u.xx * c - u.xy * s, u.xx * s + u.xy * c, u.yx * c - u.yy * s, u.yx * s + u.yy * c);
}

int RotatedWidth(double angle, int w, int h) {
  return int(std::trunc(std::fabs(std::cos(angle)) * w + std::fabs(std::sin(angle)) * h));
}

int RotatedHeight(double angle, int w, int h) {
  return int(std::trunc(std::fabs(std::sin(angle)) * w + std::fabs(std::cos(angle)) * h));
}

bool RotateBrushBy(float angle) {
  ToolContext& c = Context();
  Buffer& brush = *c.UserBrush;
  if (!brush.pixels) return false;
  rotate_brush_tool.Angle = angle;
  const double a = angle;
  const int w = brush.Width(), h = brush.Height();
  // A turn near a right angle can round a side of one pixel down to none.
  const int rw = std::max(RotatedWidth(a, w, h), 1), rh = std::max(RotatedHeight(a, w, h), 1);
  Buffer turned, user;
  if (!Allocated(turned, user, rw, rh)) return false;
  turned.Box(turned.clip, TransparentPixel);
  const rasteron::Matrix2D m = BrushRotation(a);
  // The brush's centre pixel at (0, 0) while it is sampled.
  const rasteron::Rect clip = brush.clip;
  brush.clip = rasteron::Rect(clip.left - w / 2, clip.top - h / 2, clip.right - w / 2, clip.bottom - h / 2);
  turned.XFormLin(brush, m, Pair<int>(rw / 2, rh / 2), TransparentPixel, ScaleMode());
  brush.clip = clip;
  user.Copy(turned, Pair<int>(0, 0), NoKey);
  ReplaceBrushes(user, turned);
  return true;
}

void SetBrushHandle(int handle) {
  if (handle < 0 || handle >= BrushHandleCount) return;
  HideToolFeedback();
  Context().Brush.Handle = std::uint8_t(handle);
  ShowToolFeedback();
}

bool PrepareBrushSave(rasteron::GFXtra32& extra) {
  ToolContext& c = Context();
  if (!BrushIntoPaintBrush()) return false;
  Buffer& paint = *c.PaintBrush;
  const std::size_t n = PixelCount(paint);
  if (!c.Brush.Multicolor)
    for (std::size_t i = 0; i < n; ++i)
      if (paint.pixels[i] != TransparentPixel) paint.pixels[i] = c.DrawColor;
  // A transparent colour that an opaque pixel has would make that pixel
  // transparent in the file; the brush's own record keeps its colour.
  extra = c.Brush.Extra;
  extra.back_color = FreeBackColor(extra.back_color, int(std::min<std::size_t>(n, 0x7FFFFFFF)));
  paint.ChColor(TransparentPixel, extra.back_color);
  return true;
}

void BrushFileLoaded(const rasteron::GFXtra32& extra) {
  BrushInfo& brush = Context().Brush;
  brush.Extra.hot_x = extra.hot_x;
  brush.Extra.hot_y = extra.hot_y;
  brush.Extra.back_color = extra.back_color;
  brush.Multicolor = 1;
  SetBrushModePaint();
  SelectTool(&pen_disc_tool, false, -1);
  HideToolFeedback();
}

void RunBrushCommand(Command command) {
  switch (command) {
    case Command::GetAll: return GetAllBrush();
    case Command::CompleteSelection: return GetSelectionBrush(false);
    case Command::TranspBackground: return GetSelectionBrush(true);
    case Command::ToImage:
      if (pixmora::UDBuffer* image = Context().CurImage) {
        BrushIntoImage(*image);
        image->Modified += 1;
      }
      return;
    case Command::Outline: return OutlineBrush();
    case Command::HalveBoth: return HalveBrush(true, true);
    case Command::HalveWidth: return HalveBrush(true, false);
    case Command::HalveHeight: return HalveBrush(false, true);
    case Command::DoubleBoth: return DoubleBrush(true, true);
    case Command::DoubleWidth: return DoubleBrush(true, false);
    case Command::DoubleHeight: return DoubleBrush(false, true);
    case Command::StretchBoth: return SelectTool(&stretch_brush_tool, true, -1);
    case Command::StretchWidth: return SelectTool(&stretch_brush_X_tool, true, -1);
    case Command::StretchHeight: return SelectTool(&stretch_brush_Y_tool, true, -1);
    case Command::MirrorLeftRight: return MirrorBrushLeftRight();
    case Command::MirrorTopBottom: return MirrorBrushTopBottom();
    case Command::Rotate90: return RotateBrush90();
    case Command::Rotate180: return RotateBrush180();
    case Command::AnyAngle: return SelectTool(&rotate_brush_tool, true, -1);
    case Command::BendUpDown: return SelectTool(&bend_brush_UnD_tool, true, -1);
    case Command::BendLeftRight: return SelectTool(&bend_brush_LnR_tool, true, -1);
    case Command::ShearUpDown: return SelectTool(&shear_brush_UnD_tool, true, -1);
    case Command::ShearLeftRight: return SelectTool(&shear_brush_LnR_tool, true, -1);
  }
}

}  // namespace tools
