// The surface tools draw through and the view rectangles they invalidate.
#pragma once

namespace tools {

// A rectangle of the active view in view pixels, right and bottom exclusive.
struct ViewRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend constexpr bool operator==(const ViewRect&, const ViewRect&) = default;
};

// Points ClipView at the current image: with "Clipping" only at the part the
// active view shows, else at the whole image. Empty without an image.
void SetupClipView();

// The view rectangle of the image pixels (x1, y1) .. (x2, y2), both corners
// inclusive and in any order, as a tool's Rect and DirtyRect hold them: every
// view pixel those image pixels cover at any zoom, with one view pixel of
// margin on each side. Every tool invalidates by this one rule.
ViewRect ImageRectToView(int x1, int y1, int x2, int y2);
// Invalidates that rectangle of the active view, without erasing.
void InvalidateImageRect(int x1, int y1, int x2, int y2);

}  // namespace tools
