// A marked region made selection or brush, and what the selection tools
// share: the mode, the modifier keys and the image step the outline tools
// open themselves in instant-brush mode.
#pragma once

#include <cstdint>

namespace tools {

class P_icon;

// Turns the pixels of CurImage that carry RegionBit into the selection or,
// with "InstBrush" on, into the user brush (copied, or cut with the right
// button). The image's newest undo step is the one opened for the region:
// the brush reads the pixels from it. False when nothing was taken (no mark,
// or no memory for the brush): the region's step is taken back then and the
// image is as before.
bool FinishRegion();

// The colour the cut brush uses least, one colour byte at a time, over the
// first count pixels of PaintBrush; the background colour when every blue
// of the chosen red and green is used.
std::uint32_t LeastUsedColor(int count);

// The modifier keys of the last mouse event.
bool AltHeld();
bool CtrlHeld();
bool RightButtonHeld();

// A whole-image step of CurImage named after the tool; false when it could
// not be opened (the engine has said why).
bool OpenImageStep(const P_icon& tool);

// The end of an outline tool's region in instant-brush mode: the cut step
// trimmed to what it changed, and the dotted pen takes over with the brush.
// taken: what FinishRegion answered.
void EndInstantCut(bool taken);

}  // namespace tools
