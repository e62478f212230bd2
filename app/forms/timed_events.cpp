/*
 * Does the main window's periodic work: while CurImage is active, a tick steps the tool, moves the
 * outline one time in three, refreshes Undo and Redo and rebuilds the glue lists if asked. The
 * other two handlers just switch off their own event.
 */
#include "app/forms/timed_events.h"

#include "app/document/tool_codes.h"
#include "app/services/tool_link.h"
#include "components/kit/timerlist.h"
#include "platform/controls.h"

namespace pixmora {

int ActivityTicks = 0;
bool GlueRebuildPending = true;

TActivityHost::~TActivityHost() = default;

namespace {

// Setting Enabled repaints; the tick only touches a button that changes.
void SetEnabledIfChanged(platform::TControl* button, bool enabled) {
  if (button && button->Enabled() != enabled) button->SetEnabled(enabled);
}

}  // namespace

void ActivateIconFunc(TActivityHost& host, platform::TControl* UndoBtn, platform::TControl* RedoBtn) {
  if (!host.CurImageIsActive()) return;
  host.ToolTick();
  const bool windows = host.ImageWindowExists();
  if (ActivityTicks == 0 && windows) host.AdvanceOutline();
  ActivityTicks = (ActivityTicks + 1) % 3;
  // Undo and Redo stay disabled while a tool is between clicks, whatever the document could undo.
  const bool idle = windows && ToolContext().ClickStage == csNone;
  SetEnabledIfChanged(UndoBtn, idle && host.CurImageHasUndo());
  SetEnabledIfChanged(RedoBtn, idle && host.CurImageHasRedo());
  if (GlueRebuildPending) {
    // Cleared before the call, so a request made during RebuildGlue survives for the next tick.
    GlueRebuildPending = false;
    host.RebuildGlue();
  }
}

void DragIsSure(kit::TKitTimerEvent& DragTimer) { DragTimer.SetEnabled(false); }

void ImageChangeTimerTimer(kit::TKitTimerEvent& ImageChangeTimer) { ImageChangeTimer.SetEnabled(false); }

}  // namespace pixmora
