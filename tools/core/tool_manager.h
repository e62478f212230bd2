// The tool manager: which tool gets the image window's input, and the dirty
// rectangle a tool grows while it paints.
#pragma once

namespace tools {

class P_icon;

// Makes tool current. variant: the palette variant the caller chose, -1 to
// look it up. hideFirst: hide the old feedback before the switch. A one-shot
// command runs and returns to the previous tool; a toggle switches itself.
void SelectTool(P_icon* tool, bool hideFirst, int variant);
// Back to the last ordinary tool; nothing when there is none.
void ReselectLastTool(bool hideFirst);

// Take input away from the current tool while a command or dialog works on
// the image, and give it back. Suspension does not nest: a second
// SuspendTool does nothing and the first ResumeTool ends it. ResumeTool does
// nothing unless suspended (and with no SuspendedTool).
void SuspendTool();
void ResumeTool();

// Suspends for a scope; resumes at its end, also when an exception leaves
// it, unless the suspension was not its own (already suspended).
class ToolSuspension {
public:
  ToolSuspension();
  ~ToolSuspension();
  ToolSuspension(const ToolSuspension&) = delete;
  ToolSuspension& operator=(const ToolSuspension&) = delete;

private:
  bool suspended_;
};

void ResetDirtyRect();
// Corners in any order.
void ExtendDirtyRect(int x1, int y1, int x2, int y2);

// The end of a tool's sequence for its whole-image undo step: trims the step
// to the rectangle (inclusive), or takes it back when the rectangle has no
// pixel inside the image: nothing was changed.
void FinishToolUndo(int left, int top, int right, int bottom);

// Puts the mouse pointer on image pixel (x, y) of the active view, kept
// within its visible part, and ImageCursor there.
void MoveCursorTo(int x, int y);

}  // namespace tools
