// The brush under the cursor: a preview with the image pixels under it saved,
// and prints along lines and curves.
#pragma once

#include <vector>

#include "imaging/geometry.h"

namespace tools {

// Copies the image's pixels of the rectangle (corners in any order) into
// SaveUnder from (0, 0). False, with SaveUnder empty, when its memory cannot
// be had: the caller draws no preview then.
bool SaveBrushUnder(int x1, int y1, int x2, int y2);
// Puts SaveUnder back at the rectangle's top-left and invalidates it; the
// caller passes the rectangle it saved. False when SaveUnder is empty.
bool RestoreSaveUnder(int x1, int y1, int x2, int y2);

// The brush preview at (x, y): saves the footprint, prints PaintBrush through
// ClipView and repaints the footprint at once.
void PrintBrush(int x, int y);
// Takes the preview at (x, y) away again.
void EraseBrushPreview(int x, int y);
// One print through ClipView as it is set up; no save, no invalidation.
void PrintBrushAt(int x, int y);

// Prints along the line with the spacing rule of SpacedLine and returns the
// phase for the next segment; invalidates the union of the footprints.
float BrushLine(int x1, int y1, int x2, int y2, float spacing, float phase);
// The lines between consecutive points in turn, as BrushLine would print
// them, gap added to the phase between two lines; returns the last line's
// phase and invalidates the prints' bounds.
float BrushPath(const std::vector<rasteron::Pair<int>>& points, float spacing, float phase, float gap);
// The finished quadratic curve in prints, with arrow wings for arrow 1 .. 4;
// the newest undo step of the image is trimmed to what the prints covered.
void BrushCurve(int x0, int y0, int cx, int cy, int x2, int y2, float spacing, int arrow);
// Ends a brush tool's sequence: the undo step is trimmed to the rectangle of
// print positions (inclusive) widened by the PaintBrush footprint, or taken
// back when that leaves nothing inside the image.
void FinishBrushUndo(int left, int top, int right, int bottom);

}  // namespace tools
