#include "tools/pen.h"

#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"

namespace tools {

namespace {}  // namespace

void P_pen::Activate() {
  SetStatusHint("Pen");
  ResetDirtyRect();
}

void P_pen::EndStroke() {
  ToolContext& c = Context();
  c.MarkModified();
  UpdatePaintBrush(false);
  const DirtyRectangle& d = c.DirtyRect;
  FinishBrushUndo(d.left, d.top, d.right, d.bottom);
}

void P_pen::Click() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  if (c.ClickStage == csNone) {
    // The image window has opened the step; the press prints once.
    UpdatePaintBrush(c.MouseShift & RightButton);
    LastX = p.x();
    LastY = p.y();
    Finished = Segment(p.x(), p.y(), p.x(), p.y());
    if (Finished) ResetDirtyRect();
    // The step must cover every print, also one where no move showed the cursor.
    ExtendDirtyRect(p.x(), p.y(), p.x(), p.y());
    if (!Finished) return;  // the window holds the press as stage 3
    EndStroke();
    c.ClickStage = csTwoClicks;
    return;
  }
  // The release after a drag.
  Segment(p.x(), p.y(), p.x(), p.y());
  ExtendDirtyRect(p.x(), p.y(), p.x(), p.y());
  EndStroke();
  c.ClickStage = csTwoClicks;
}

void P_pen::ShowFeedback() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  switch (c.ClickStage) {
    case csNone: PrintBrush(p.x(), p.y()); break;
    case csPressHeld:
      // The button is held: every move paints the next piece of the stroke.
      if (p.x() != LastX || p.y() != LastY) {
        Segment(LastX, LastY, p.x(), p.y());
        LastX = p.x();
        LastY = p.y();
      }
      ExtendDirtyRect(p.x(), p.y(), p.x(), p.y());
      break;
    case csOneClick:
      // A short press the window turned into a click: the stroke ends here.
      EndStroke();
      PrintBrush(p.x(), p.y());
      c.ClickStage = csNone;
      Activate();
      break;
    default: break;
  }
}

void P_pen::HideFeedback() {
  const ToolContext& c = Context();
  if (c.ClickStage == csNone) EraseBrushPreview(c.ShownCursor.x(), c.ShownCursor.y());
}

bool P_pen_cont::Segment(int x1, int y1, int x2, int y2) {
  BrushLine(x1, y1, x2, y2, 1, 1);
  return false;
}

bool P_pen_disc::Segment(int, int, int x2, int y2) {
  BrushLine(x2, y2, x2, y2, 1, 1);
  return false;
}

bool P_pen_one::Segment(int, int, int x2, int y2) {
  BrushLine(x2, y2, x2, y2, 1, 1);
  return true;
}

}  // namespace tools
