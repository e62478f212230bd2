// The drop shadow of the user brush: a copy of its shape in the drawing
// colour, cast east, south-east, south or south-west behind it, as one brush
// undo step ("ShadBr").
#pragma once

namespace rasteron {
class Buffer;
}

namespace tools {

// In the order of the dialog's list.
enum ShadowDirection { sdEast = 0, sdSouthEast = 1, sdSouth = 2, sdSouthWest = 3 };

// Makes out the brush with its shadow depth pixels away in colour: wider by
// depth except to the south, higher by depth except to the east, transparent
// where neither the brush nor the shadow falls. Transparent brush pixels cast
// nothing. A negative depth counts as 0. False, out empty, when the larger
// brush cannot be had.
bool CastShadow(const rasteron::Buffer& brush, ShadowDirection direction, int depth, unsigned colour,
                rasteron::Buffer& out);

enum class ShadowOutcome {
  Cast,     // the brush has its shadow, as one undo step
  TooBig,   // "BrTooBig" said; the brush and its undo list are as they were
  NoStep,   // the undo step could not be opened (the undo engine said so)
  NoBrush,  // there is no brush to shadow
};

// The dialog's OK: the shadow in the drawing colour added to UserBrush, then
// the brush trimmed and PaintBrush rebuilt. A brush too big for memory goes
// back to the last tool as well.
ShadowOutcome DropShadow(ShadowDirection direction, int depth);

}  // namespace tools
