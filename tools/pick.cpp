#include "tools/pick.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/document/udbuffer.h"
#include "app/services/preference_values.h"
#include "tools/core/feedback_view.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/fill.h"

namespace tools {
namespace {

// Further than any two colours lie apart: a pixel under a tool's region
// mark is never replaced.
constexpr int MarkedDistance = 1024;

int Distance(std::uint32_t a, std::uint32_t b) {
  if ((a | b) & pixmora::RegionBit) return MarkedDistance;
  return std::abs(int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF)) + std::abs(int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF)) +
         std::abs(int(a & 0xFF) - int(b & 0xFF));
}

// The pixel of ClipView at the shown cursor, when the cursor lies inside its
// rectangle; nothing outside is ever read.
bool PixelUnderCursor(std::uint32_t* pixel) {
  const ToolContext& c = Context();
  const rasteron::Buffer& view = *c.ClipView;
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  const rasteron::Rect& r = view.clip;
  if (!view.pixels || x < r.left || x > r.right || y < r.top || y > r.bottom) return false;
  *pixel = *view.PixelAt(x, y);
  return true;
}

void ShowReadout() {
  SetupClipView();
  std::uint32_t pixel = 0;
  if (PixelUnderCursor(&pixel)) Host().SetStatusText(spSizes, ColourReadout(pixel));
}

}  // namespace

std::string ColourReadout(std::uint32_t pixel) {
  const unsigned r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  char text[32];
  std::snprintf(text, sizeof text, pixmora::ColorInHex ? "r:%02X g:%02X b:%02X" : "r:%u g:%u b:%u", r, g, b);
  return text;
}

rasteron::Rect ReplaceColour(rasteron::Buffer& view, std::uint32_t reference, std::uint32_t colour, int tolerance,
                             bool selected) {
  colour &= ColourMask;
  const std::uint32_t selectedColour = colour | pixmora::SelectionBit;
  rasteron::Rect changed;
  if (!view.pixels) return changed;
  const rasteron::Rect& r = view.clip;
  for (int y = r.top; y <= r.bottom; ++y) {
    std::uint32_t* row = view.PixelAt(r.left, y);
    for (int x = r.left; x <= r.right; ++x, ++row) {
      const std::uint32_t p = *row;
      if (Distance(p, reference) > tolerance) continue;
      std::uint32_t q;
      if (!selected) q = colour;
      // Only selected pixels change; another flag (a pasted image's
      // transparency) does not make a pixel part of the selection.
      else if (p & pixmora::SelectionBit) q = selectedColour;
      else continue;
      if (q == p) continue;
      *row = q;
      if (changed.Empty()) changed = {x, y, x, y};
      changed.left = std::min(changed.left, x);
      changed.right = std::max(changed.right, x);
      changed.bottom = y;
    }
  }
  return changed;
}

void P_get_col::Activate() { SetStatusHint("GetColor"); }

void P_get_col::ShowFeedback() { ShowReadout(); }

void P_get_col::Click() {
  SetupClipView();
  std::uint32_t pixel = 0;
  if (!PixelUnderCursor(&pixel)) return;
  Host().SetSwatchColour((Context().MouseShift & RightButton) != 0, pixel & ColourMask);
}

void P_ch_col::Activate() {
  SetStatusHint("ChangeColor");
  SetToolOption(rbTolerance, float(Tolerance));
}

void P_ch_col::Deactivate(P_icon* /*next*/) { Tolerance = int(OptionOr(rbTolerance, Tolerance)); }

void P_ch_col::ShowFeedback() { ShowReadout(); }

void P_ch_col::Click() {
  ToolContext& c = Context();
  SetupClipView();
  ResetDirtyRect();
  std::uint32_t reference = 0;
  // Outside the image nothing is read or replaced; the window's step goes back.
  if (!c.CurImage || !PixelUnderCursor(&reference)) {
    FinishToolUndo(0, 0, -1, -1);
    return;
  }
  const std::uint32_t colour = (c.MouseShift & RightButton) ? c.BackColor : c.DrawColor;
  const int tolerance = int(OptionOr(rbTolerance, Tolerance));
  const bool selected = bool(c.CurImage->Outline);
  const rasteron::Rect d = ReplaceColour(*c.ClipView, reference, colour, tolerance, selected);
  if (d.Empty()) {
    // Nothing matched, or every match had that colour already: no step.
    FinishToolUndo(0, 0, -1, -1);
    return;
  }
  ExtendDirtyRect(d.left, d.top, d.right, d.bottom);
  FinishToolUndo(d.left, d.top, d.right, d.bottom);
  Host().SetStatusText(spSizes, "");
  c.CurImage->Modified += 1;
  InvalidateImageRect(d.left, d.top, d.right, d.bottom);
}

}  // namespace tools
