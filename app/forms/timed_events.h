// The main window's timed events other than the palette's long press: the
// activity tick (spray steps, the marching selection outline, the Undo and
// Redo buttons, the glue lists) and the two events that only run out.
#pragma once

namespace platform {
class TControl;
}

namespace kit {
class TKitTimerEvent;
}

namespace pixmora {

// The activity tick's count, mod 3: the outline moves on every third tick.
extern int ActivityTicks;
// Set when image windows moved or sized; the next activity tick rebuilds
// their glue lists. Set at start.
extern bool GlueRebuildPending;

// What the activity tick asks of the program around it. The defaults answer
// as a program without image windows.
class TActivityHost {
public:
  virtual ~TActivityHost();
  // Whether CurImage is the active image window's document.
  virtual bool CurImageIsActive() { return false; }
  virtual bool ImageWindowExists() { return false; }
  // The current tool's share: a spray or airbrush step, the polygon tools'
  // cursor near the first point.
  virtual void ToolTick() {}
  // Moves the dashes of CurImage's selection outline.
  virtual void AdvanceOutline() {}
  virtual bool CurImageHasUndo() { return false; }
  virtual bool CurImageHasRedo() { return false; }
  virtual void RebuildGlue() {}
};

// ActivityTimer's handler. UndoBtn and RedoBtn may be null.
void ActivateIconFunc(TActivityHost& host, platform::TControl* UndoBtn, platform::TControl* RedoBtn);

// DragTimer's and ImageChangeTimer's handlers: they only stop their event;
// the image window reads whether it still runs.
void DragIsSure(kit::TKitTimerEvent& DragTimer);
void ImageChangeTimerTimer(kit::TKitTimerEvent& ImageChangeTimer);

}  // namespace pixmora
