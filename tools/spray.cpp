#include "tools/spray.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "app/document/stroke_driver.h"
#include "app/document/udbuffer.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_view.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/fill.h"
#include "tools/tool_table.h"

namespace tools {

namespace {

constexpr int HeldPress = 3;  // ClickStage while the press is held

// Densities beyond this would only make the numbers below overflow; the bar
// allows 100.
constexpr double DensityLimit = 1e6;
// The largest radius the resizer keeps.
constexpr double RadiusLimit = 32767;

std::mt19937& DefaultEngine() {
  static std::mt19937 engine(std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  return engine;
}

SprayRandom& Generators() {
  static SprayRandom random;
  return random;
}

std::int32_t Rand() {
  const SprayRandom& r = Generators();
  return r.Rand ? r.Rand() : std::int32_t(DefaultEngine()() >> 17);
}

std::int32_t LongRand() {
  const SprayRandom& r = Generators();
  return r.LongRand ? r.LongRand() : std::int32_t(DefaultEngine()() >> 1);
}

// The bar's density, or the tool's own without a bar.
double DensityOf(std::int32_t remembered) {
  const double d = OptionOr(sbDensity, remembered);
  return std::isnan(d) ? 0.0 : std::clamp(d, -DensityLimit, DensityLimit);
}

void ShowOptions(std::int32_t density) {
  SetToolOption(sbRadius, float(resize_spray_tool.SprayRadius));
  SetToolOption(sbDensity, float(density));
  BindToolOption(sbRadiusButton, ResizeSprayClick);
}

// The bar's values back into the fields, as the next tool may rebuild it.
void KeepOptions(std::int32_t& density) {
  if (Options().OptionControls(sbRadius)) resize_spray_tool.SprayRadius = std::int16_t(SprayRadius());
  if (Options().OptionControls(sbDensity)) density = std::int32_t(DensityOf(density));
}

// The end of a stroke: counted as a change when it changed something, and
// the undo step trimmed to it, or taken back when it changed nothing.
void EndStroke() {
  ToolContext& c = Context();
  const DirtyRectangle& d = c.DirtyRect;
  if (!d.IsEmpty()) c.MarkModified();
  FinishBrushUndo(d.left, d.top, d.right, d.bottom);
}

// A short press that the image window turned into a click (stage 1): the
// stroke takes its one burst, unless the press already had it, and ends.
template <class Tool, class Step>
void EndShortClick(Tool& tool, Step step) {
  Context().ClickStage = HeldPress;
  if (tool.Bursts == 0) step();
  tool.Click();
  pixmora::Strokes().NextClickStage();
}

// Rows and columns the airbrush may change: with "Clipping" the visible part,
// else the image; first inclusive, last exclusive.
struct Limits {
  int left, top, right, bottom;
};

Limits AirbrushLimits(const Buffer& image) {
  const int w = image.Width(), h = image.Height();
  if (!ToolContext::Clipping()) return {0, 0, w, h};
  const ViewGeometry& v = Context().View;
  const double z = v.Factor();
  return {std::max(int(v.ScrollX / z), 0), std::max(int(v.ScrollY / z), 0),
          std::min(w, int((v.ClientWidth + v.ScrollX) / z)), std::min(h, int((v.ClientHeight + v.ScrollY) / z))};
}

// Byte by byte: (old (256 - alpha) + colour alpha) div 256, alpha 0 .. 256,
// so no byte spills into the next; the flag bits go.
std::uint32_t Blend(std::uint32_t old, std::uint32_t colour, int alpha) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t a = (old >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
    out |= ((a * std::uint32_t(256 - alpha) + b * std::uint32_t(alpha)) >> 8) << shift;
  }
  return out;
}

}  // namespace

SprayRandom SetSprayRandom(SprayRandom random) {
  SprayRandom previous = std::move(Generators());
  Generators() = std::move(random);
  return previous;
}

int SprayRadius() {
  // The bar's field as it stands now, so a radius typed during a stroke
  // takes at the next burst; the resizer's without a bar. The resizer can
  // leave 0, and the spray takes a remainder by the radius.
  const double r = OptionOr(sbRadius, resize_spray_tool.SprayRadius);
  return std::isnan(r) ? 1 : int(std::clamp(std::trunc(r), 1.0, RadiusLimit));
}

void SprayTick() {
  P_icon* tool = Context().CurrentTool;
  if (tool == &spray_tool) spray_tool.SprayStep();
  else if (tool == &airbrush_tool) airbrush_tool.AirbrushStep();
}

// ---- the spray ----

void P_spray::Activate() {
  SetStatusHint("SprayIP");
  ShowOptions(Density);
}

void P_spray::Deactivate(P_icon* next) {
  KeepOptions(Density);
  ToolContext& c = Context();
  if (c.ClickStage == csNone) return;
  // Taken away in the middle of a stroke. Chosen away, the manager has taken
  // the step back already; suspended, the stroke ends here.
  UpdatePaintBrush(false);
  if (!next) EndStroke();
}

void P_spray::SprayStep() {
  ToolContext& c = Context();
  if (c.ClickStage != HeldPress) return;
  ++Bursts;
  const int r = SprayRadius();
  const int n = int(2 * DensityOf(Density));
  const Buffer& brush = *c.PaintBrush;
  if (n < 2 || !c.CurImage || !brush.pixels) return;
  SetupClipView();
  const Buffer& view = *c.ClipView;
  const rasteron::Pair<int> h = BrushHandleOffset();
  const pixmora::TPoint p = c.ShownCursor;
  rasteron::Rect touched;
  for (int k = n; k >= 2; --k) {
    // Triangular on -r .. r - 2; a negative distance mirrors through the centre.
    const int d = -r + Rand() % r + Rand() % r;
    const double theta = (Rand() % 360) * M_PI / 180.0;
    const int x = int(std::cos(theta) * d + p.x()), y = int(d * std::sin(theta) + p.y());
    PrintBrushAt(x, y);
    const rasteron::Rect f(x - h.x, y - h.y, x - h.x + brush.Width() - 1, y - h.y + brush.Height() - 1);
    const rasteron::Rect& clip = view.clip;
    // A print wholly outside the visible image changed nothing.
    if (!view.pixels || f.right < clip.left || f.left > clip.right || f.bottom < clip.top || f.top > clip.bottom)
      continue;
    ExtendDirtyRect(x, y, x, y);
    touched = touched.Empty() ? f
                              : rasteron::Rect(std::min(touched.left, f.left), std::min(touched.top, f.top),
                                               std::max(touched.right, f.right), std::max(touched.bottom, f.bottom));
  }
  if (touched.Empty()) return;
  const ViewRect v = ImageRectToView(touched.left, touched.top, touched.right, touched.bottom);
  Host().InvalidateView(v.left, v.top, v.right, v.bottom);
  Host().RepaintViewNow(v.left, v.top, v.right, v.bottom);
}

void P_spray::ShowFeedback() {
  const ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  switch (c.ClickStage) {
    case csNone: PrintBrush(p.x(), p.y()); break;
    case HeldPress: SprayStep(); break;
    case csOneClick: EndShortClick(*this, [this] { SprayStep(); }); break;
    default: break;
  }
}

void P_spray::HideFeedback() {
  const ToolContext& c = Context();
  if (c.ClickStage == csNone) EraseBrushPreview(c.ShownCursor.x(), c.ShownCursor.y());
}

void P_spray::Click() {
  ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    UpdatePaintBrush(c.MouseShift & RightButton);
    ResetDirtyRect();
    Bursts = 0;
    return;
  }
  UpdatePaintBrush(false);
  EndStroke();
}

// ---- the airbrush ----

void P_airbrush::Activate() {
  SetStatusHint("AirBrushIP");
  ShowOptions(Density);
}

void P_airbrush::Deactivate(P_icon* next) {
  KeepOptions(Density);
  if (Context().ClickStage != csNone && !next) EndStroke();
}

void P_airbrush::AirbrushStep() {
  ToolContext& c = Context();
  if (c.ClickStage != HeldPress) return;
  ++Bursts;
  Buffer* image = c.CurImage;
  if (!image || !image->pixels) return;
  const int cx = c.ShownCursor.x(), cy = c.ShownCursor.y();
  const int r = SprayRadius();
  const int f = int(DensityOf(Density) * 2.4 + 12);
  const std::uint32_t colour = (Background ? c.BackColor : c.DrawColor) & ColourMask;
  const Limits lim = AirbrushLimits(*image);
  rasteron::Rect changed;
  const auto write = [&](int x, int y, int alpha) {
    if (x < lim.left || x >= lim.right) return;
    std::uint32_t* px = image->PixelAt(x, y);
    const std::uint32_t blended = Blend(*px, colour, alpha);
    if (blended == *px) return;
    *px = blended;
    changed = changed.Empty() ? rasteron::Rect(x, y, x, y)
                              : rasteron::Rect(std::min(changed.left, x), std::min(changed.top, y),
                                               std::max(changed.right, x), std::max(changed.bottom, y));
  };
  CircleSpans(cy, r, [&](int y, int half) {
    if (y < lim.top || y >= lim.bottom) return;
    const double dy = double(cy) - y;
    const int x1 = cx - half;
    // The distance to the span's end, about r; at least 1 with r >= 1.
    const double rho = std::max(std::trunc(std::sqrt(dy * dy + double(half) * half)), 1.0);
    // Pairs (a, 2 cx - a) from both ends towards the middle, only those with
    // a partner inside the columns; the middle pixel is its own partner.
    const int from = std::max(x1, std::min(lim.left, 2 * cx - (lim.right - 1)));
    const int to = std::min(cx, std::max(lim.right - 1, 2 * cx - lim.left));
    for (int a = from; a <= to; ++a) {
      const double dx = double(cx) - a;
      const double delta = std::sqrt(dx * dx + dy * dy);
      const int alpha = std::clamp(f - int(std::sqrt(delta / rho) * f) + LongRand() % 5 - 2, 0, 256);
      const int b = 2 * cx - a;
      write(a, y, alpha);
      if (b != a) write(b, y, alpha);
    }
  });
  const ViewRect v = ImageRectToView(cx - r, cy - r, cx + r, cy + r);
  Host().InvalidateView(v.left, v.top, v.right, v.bottom);
  Host().RepaintViewNow(v.left, v.top, v.right, v.bottom);
  if (!changed.Empty()) ExtendDirtyRect(changed.left, changed.top, changed.right, changed.bottom);
}

void P_airbrush::ShowFeedback() {
  const ToolContext& c = Context();
  switch (c.ClickStage) {
    case csNone: FeedbackPixel(c.ShownCursor.x(), c.ShownCursor.y()); break;
    case HeldPress: AirbrushStep(); break;
    case csOneClick: EndShortClick(*this, [this] { AirbrushStep(); }); break;
    default: break;
  }
}

void P_airbrush::HideFeedback() {
  const ToolContext& c = Context();
  if (c.ClickStage == csNone) FeedbackPixel(c.ShownCursor.x(), c.ShownCursor.y());
}

void P_airbrush::Click() {
  ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    Background = c.MouseShift & RightButton;
    ResetDirtyRect();
    Bursts = 0;
    return;
  }
  EndStroke();
}

void ResizeSprayClick() { SelectTool(&resize_spray_tool, true, -1); }

}  // namespace tools
