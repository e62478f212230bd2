// The numbers the image windows and the tools share: click stages, the bits
// of the mouse-shift state, edge modes, the image window's status panels and
// the tool cross cursor. Qt-free, so the tool core and its tests use them too.
#pragma once

#include <cstdint>

namespace pixmora {

// The codes live in an inline namespace so the tools' namespace can take them
// whole (tools/core/tool.h).
inline namespace tool_codes {

// Where a tool's click sequence stands (ClickStage, an int so that a stage
// can be counted on): the clicks made so far. A tool of Clicks clicks waits
// for the next one at csOneClick .. Clicks - 1; at Clicks - 1 or past it the
// next stage ends the sequence.
enum ClickStageCode : int {
  csNone = 0,       // no sequence
  csOneClick = 1,   // one point is down
  csTwoClicks = 2,  // two points are down (the curves wait for their third)
  csPressHeld = 3,  // the first press is held: a drag or, released in place, a click
};

// The bits of MouseShift: the keys and buttons down at the last mouse event
// (the bits of the shell's shift state).
enum MouseShiftBit : unsigned char {
  ShiftKey = 0x01,
  AltKey = 0x02,
  CtrlKey = 0x04,
  LeftButton = 0x08,
  RightButton = 0x10,
  MiddleButton = 0x20,
};

// A tool's EdgeMode: when the pointer stays clamped to the image while it
// leaves the view.
enum EdgeModeCode : std::int16_t {
  emNeverClamped = 0,
  emClampedAwaitingClicks = 1,  // while the sequence waits for a click (csOneClick, csTwoClicks)
  emClampedInSequence = 2,      // in any stage of a sequence
};

// The image window's status panels.
enum StatusPanel : int {
  spBrushMode = 0,  // the brush's colour mode letter
  spPosition = 1,   // the pointer's image position
  spSizes = 2,      // sizes and values the tool shows
  spToolHint = 3,   // the tool's hint
};

// Group indexes of the tool palette's buttons: tools release each other, the
// grid toggles on its own, the clear command is a plain push button.
constexpr int PaletteToolGroup = 1;
constexpr int PaletteGridGroup = 2;
constexpr int PalettePushButton = 0;

// A palette group's hot key: the character in the low byte and these
// modifier bits.
constexpr int hkShift = 0x100;
constexpr int hkCtrl = 0x200;
constexpr int hkAlt = 0x400;

// The cursor of the idle tool and of most others ("CROSS" in the screen's
// cursor table; the arrow until the tool cursors are loaded).
constexpr std::int16_t crToolCross = -59;

}  // namespace tool_codes
}  // namespace pixmora
