/*
 * Ties image coordinates to the active view. One part aims ClipView at the image or its visible
 * part; the other scales image rectangles by the view factor and passes them to the host for
 * repainting.
 */
#include "tools/core/feedback_view.h"

#include <algorithm>
#include <utility>

#include "app/document/udbuffer.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace tools {

void SetupClipView() {
  ToolContext& c = Context();
  if (!c.CurImage) {
    c.ClipView->Free();
    return;
  }
  rasteron::Rect r = rasteron::WholeParent;
  if (ToolContext::Clipping()) {
    const ViewGeometry& v = c.View;
    const double z = v.Factor();
    // The - 1 picks the last visible view pixel: 100 pixels wide, unscrolled, at factor 2 ends at
    // image column 49.
    r = rasteron::Rect(static_cast<int>(v.ScrollX / z), static_cast<int>(v.ScrollY / z),
                       static_cast<int>((v.ClientWidth + v.ScrollX - 1) / z),
                       static_cast<int>((v.ClientHeight + v.ScrollY - 1) / z));
  }
  // Kept in the image's coordinates, so tools draw through it at image positions.
  c.ClipView->Alloc(*c.CurImage, r, true);
}

ViewRect ImageRectToView(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const double z = Context().View.Factor();
  // The + 1 takes in the whole last image pixel. At factor 2, column 3 covers view pixels 6 and 7
  // and gives 5 .. 9, right exclusive.
  return ViewRect{static_cast<int>(x1 * z - 1), static_cast<int>(y1 * z - 1), static_cast<int>((x2 + 1) * z + 1),
                  static_cast<int>((y2 + 1) * z + 1)};
}

void InvalidateImageRect(int x1, int y1, int x2, int y2) {
  const ViewRect r = ImageRectToView(x1, y1, x2, y2);
  Host().InvalidateView(r.left, r.top, r.right, r.bottom);
}

}  // namespace tools
