// The selection as the document keeps it: SelectionBit in the pixels, the
// box around them, and the outline traced from them that the view draws as a
// moving dashed line.
//
// Calling order for a changed selection: UpdateSelectionBox (unless the box
// is known), TraceSelection, ZoomSelectionOutline. The tracer stops the
// activity timer and only the zoom starts it again, so that no draw runs over
// a half-built code.
#pragma once

#include <vector>

#include <QRect>

#include "app/document/udbuffer.h"

class QPainter;

namespace pixmora {

// Rebuilds Outline from the pixels inside the selection box that carry
// SelectionBit: one clockwise outline per 4-connected region, holes and the
// islands in them as outlines of their own. No selected pixel: no outlines.
void TraceSelection(UDBuffer& buffer, bool showHourglass);

// Rebuilds ZoomedOutline from Outline at the shell's current zoom (or at the
// packed ratio given), then has the active view repainted and starts the
// activity timer.
void ZoomSelectionOutline(UDBuffer& buffer);
void ZoomSelectionOutline(UDBuffer& buffer, std::uint32_t zoomRatio);

// The moving outline on the view that shows the buffer. Inside the view's
// paint it draws every point of ZoomedOutline in the paint rectangle in its
// colour for AntsPhase. Outside a paint (the activity tick, with advance) it
// moves AntsPhase on by one and asks the view to repaint the outline.
void DrawSelectionOutline(UDBuffer& buffer, bool advance);

// Drops the selection: outlines, SelectionBit in every pixel, the box. With
// undo, first opens a "DelSel" step over the box. Nothing without Outline.
void ClearSelection(UDBuffer& buffer, bool undo);

// Sets the selection box to the bounds of the selected pixels (empty for none).
void UpdateSelectionBox(UDBuffer& buffer);

// Widens the selection box to take in the rectangle (becomes it when empty).
void UnionSelectionBox(UDBuffer& buffer, int left, int top, int right, int bottom);

// Draws the points of an outline code that lie in clip: the point (x, y) is
// black when (x + y + phase) mod 12 is below 6, else white.
void PaintOutline(QPainter& painter, const TOutlineCode& code, int phase, const QRect& clip);

// The rectangles of the outline's runs that meet visible; their bounding
// rectangle instead when there are more than ten.
std::vector<QRect> OutlineUpdateRects(const TOutlineCode& code, const QRect& visible);

}  // namespace pixmora
