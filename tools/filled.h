// Filled shapes whose outline the user draws: the freehand shape and the
// polygon. The outline is written into the image as it is collected, each
// crossing of a row toggles RegionBit to its right (even-odd), and the
// palette's fill repaints what stays marked once the outline is closed.
#pragma once

#include <cstdint>

#include "tools/core/tool.h"

namespace tools {

class P_filled : public P_icon {
public:
  using P_icon::P_icon;

  void Deactivate(P_icon* next) override;

  std::int32_t FirstX = -1, FirstY = 0;  // FirstX -1: no shape started
  std::int32_t FirstDir = -5;            // -1 up, 1 down, -5 not yet known
  std::int32_t LastDir = 0;              // -1, 0, 1
  std::int32_t LastX = 0, LastY = 0;

protected:
  // Starts a shape at (x, y).
  void Start(int x, int y);
  // The closing segment and the start vertex's toggle.
  void CloseOutline();
  // The closed outline, the fill and the end of the undo step.
  void CloseAndFill();
};

class P_fill_draw : public P_filled {
public:
  using P_filled::P_filled;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;
};

class P_fill_poly : public P_filled {
public:
  using P_filled::P_filled;

  void ShowFeedback() override;
  void HideFeedback() override;
  void Click() override;
  void Activate() override;

private:
  void PreviewLine();
};

extern P_fill_draw fill_draw_tool;
extern P_fill_poly fill_poly_tool;

// Outline pixels carry both flag bits: row toggling never clears them.
constexpr std::uint32_t OutlineBits = 0x3000000;

// Draws the outline segment with the drawing colour (the background colour for
// the right button) and toggles the rows it crosses.
void OutlineSegment(P_filled& tool, int x1, int y1, int x2, int y2);
// Toggles RegionBit from column x to the right edge of row y of ClipView.
void ToggleRow(int x, int y);
// A shape is started and the mouse is less than 10 view pixels from the
// middle of its first vertex's view square.
bool NearPolygonStart(const P_filled& tool);
// The activity tick's share: over the polygon tools the active view shows the
// closing cursor while the mouse is near the first vertex.
void PolygonCursorTick();

}  // namespace tools
