#include "tools/core/tool_manager.h"

#include <algorithm>
#include <exception>

#include "app/document/undo.h"
#include "tools/core/feedback.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace tools {

namespace {

// Leaving a tool in the middle of its sequence takes back its unfinished step.
void TakeBackUnfinishedStep(ToolContext& c) {
  if (c.CurrentTool->TakesUndo && c.ClickStage != csNone) pixmora::UndoStep(c.CurImage, false);
}

// Runs the one-shot commands in a row starting at tool and returns the tool to
// go to after them, with its variant. CurrentTool is left at the last command.
// resumeTo: the suspended tool when SelectTool was called while suspended.
P_icon* RunCommands(ToolContext& c, P_icon* tool, int& variant, bool& hideFirst, P_icon* resumeTo,
                    std::exception_ptr& failure) {
  ToolHost& host = Host();
  // The tool to return to: the one current before the first command (a
  // command run while suspended returns to the suspended tool). Later
  // commands of a chain return there too, not to the command before them.
  P_icon* returnTo = nullptr;
  while (tool->Flags & tfCommand) {
    HideToolFeedback();
    TakeBackUnfinishedStep(c);
    c.CurrentTool->Deactivate(tool);
    // The old tool's sequence ends here, so a command that takes undo
    // (Clear) never has its own step taken back later.
    c.ClickStage = csNone;
    if (!returnTo) returnTo = c.CurrentTool == &idle_tool && resumeTo ? resumeTo : c.CurrentTool;
    c.CurrentTool = tool;
    try {
      tool->Activate();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (tool->Button) host.SetButtonHint(tool->Button, host.LangText(tool->IconName));
    P_icon* target;
    if (c.NextToolAfterCommand) {
      target = c.NextToolAfterCommand;
      c.NextToolAfterCommand = nullptr;
      variant = -1;
    } else {
      target = returnTo;
      variant = (returnTo->Flags & (tfTemporary | tfNotRemembered)) ? c.ReturnVariant : -1;
    }
    // The command stands as the previous tool from here on.
    hideFirst = false;
    tool = target;
  }
  return tool;
}

void Toggle(ToolContext& c, P_icon* tool) {
  ToolHost& host = Host();
  if (tool->Clicks == 0) {
    if (tool->Button) host.SetButtonDown(tool->Button, true);
    tool->Activate();
  } else {
    tool->Deactivate(c.CurrentTool);
    if (tool->Button) host.SetButtonDown(tool->Button, false);
  }
  tool->Clicks = tool->Clicks == 0 ? 1 : 0;
}

// The palette button of the tool's group shows the tool.
void ShowOnPalette(ToolContext& c, P_icon* tool, int variant) {
  ToolHost& host = Host();
  const int tag = tool->Button->Tag;
  if (tag < 0 || tag >= int(c.ToolGroups.size())) return;
  ToolGroup& group = c.ToolGroups[tag];
  if (tool != group.AlternateTool) {
    if (variant == -1) {
      // A tool missing from its group keeps the group's variant.
      variant = group.CurrentVariant;
      for (int i = group.FirstVariant; i < group.FirstVariant + group.VariantCount; ++i)
        if (i >= 0 && i < int(c.ToolVariants.size()) && c.ToolVariants[i].Tool == tool) {
          variant = i;
          break;
        }
    }
    group.CurrentVariant = variant;
    host.SetButtonGlyph(group.Button, variant, group.VariantCount > 1);
    P_icon* shown = variant >= 0 && variant < int(c.ToolVariants.size()) ? c.ToolVariants[variant].Tool : tool;
    std::string hint = shown ? shown->VariantHint(variant) : std::string();
    if (hint.empty()) hint = host.LangText(shown ? shown->IconName : tool->IconName);
    host.SetButtonHint(group.Button, host.AppendHotKeyText(hint, group.HotKey));
  }
  host.SetButtonDown(group.Button, true);
}

}  // namespace

void SelectTool(P_icon* tool, bool hideFirst, int variant) {
  if (!tool) return;
  ToolContext& c = Context();
  ToolHost& host = Host();
  host.CloseUndoForm();
  P_icon* resumeTo = c.ToolSuspendCount < 0 ? c.SuspendedTool : nullptr;
  c.ToolSuspendCount = 0;
  // The bar showing is that of the tool current before any command (a
  // suspended tool keeps its bar); a command has none of its own.
  P_icon* barTool = c.CurrentTool == &idle_tool && resumeTo ? resumeTo : c.CurrentTool;
  std::exception_ptr failure;
  tool = RunCommands(c, tool, variant, hideFirst, resumeTo, failure);
  if (tool->Flags & tfToggle) {
    Toggle(c, tool);
  } else {
    if (tool->Flags & (tfTemporary | tfNotRemembered)) c.ReturnVariant = variant;
    else if (tool != &idle_tool) c.LastTool = tool;
    if (hideFirst) HideToolFeedback();
    host.SetStatusText(spSizes, {});
    host.BeginBarUpdate();
    host.HideOptionBar(barTool, tool);
    TakeBackUnfinishedStep(c);
    c.CurrentTool->Deactivate(tool);
    c.CurrentTool = tool;
    if (tool->Button) ShowOnPalette(c, tool, variant);
    host.SetHelpContext(tool->HelpContext);
    c.ClickStage = csNone;
    host.ShowOptionBar(tool);
    tool->Activate();
    // The new tool's hint at once: the pointer may not cross an image (a
    // dialog opens, a palette button was used) before another tool's stays.
    // A tool that ended in its activation (a component without parameters)
    // selected the last one again: that one's hint and cursor.
    P_icon* now = c.CurrentTool;
    host.SetStatusText(spToolHint, now->StatusHint);
    host.SetViewCursors(now->Cursor);
    ShowToolFeedback();
    host.EndBarUpdate();
  }
  if (failure) std::rethrow_exception(failure);
}

void ReselectLastTool(bool hideFirst) {
  if (P_icon* last = Context().LastTool) SelectTool(last, hideFirst, -1);
}

void SuspendTool() {
  ToolContext& c = Context();
  if (c.ToolSuspendCount < 0) return;
  c.ToolSuspendCount -= 1;
  HideToolFeedback();
  c.CurrentTool->Deactivate(nullptr);
  c.FeedbackOutside = true;
  c.SuspendedTool = c.CurrentTool;
  c.CurrentTool = &idle_tool;
  c.ClickStage = csNone;
}

void ResumeTool() {
  ToolContext& c = Context();
  if (c.ToolSuspendCount >= 0 || !c.SuspendedTool) return;
  c.ToolSuspendCount += 1;
  c.CurrentTool = c.SuspendedTool;
  c.CurrentTool->Activate();
  Host().SetActiveViewCursor(c.CurrentTool->Cursor);
  ShowToolFeedback();
}

ToolSuspension::ToolSuspension() : suspended_(Context().ToolSuspendCount >= 0) {
  if (suspended_) SuspendTool();
}

ToolSuspension::~ToolSuspension() {
  if (suspended_) ResumeTool();
}

void ResetDirtyRect() { Context().DirtyRect = DirtyRectangle{}; }

void ExtendDirtyRect(int x1, int y1, int x2, int y2) {
  DirtyRectangle& d = Context().DirtyRect;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  d.left = std::min(d.left, x1);
  d.top = std::min(d.top, y1);
  d.right = std::max(d.right, x2);
  d.bottom = std::max(d.bottom, y2);
}

void FinishToolUndo(int left, int top, int right, int bottom) {
  ToolContext& c = Context();
  const int width = c.CurImage ? c.CurImage->Width() : 0;
  const int height = c.CurImage ? c.CurImage->Height() : 0;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width - 1);
  bottom = std::min(bottom, height - 1);
  if (right < left || bottom < top) pixmora::UndoStep(c.CurImage, false);
  else pixmora::TrimUndo(c.CurImage, left, top, right, bottom);
}

void MoveCursorTo(int x, int y) {
  ToolContext& c = Context();
  const ViewGeometry& v = c.View;
  const double z = v.Factor();
  const int xmin = int(v.ScrollX / z), xmax = int((v.ClientWidth + v.ScrollX - 1) / z);
  const int ymin = int(v.ScrollY / z), ymax = int((v.ClientHeight + v.ScrollY - 1) / z);
  if (x >= xmax) x = xmax - 1;
  else if (x < xmin) x = xmin;
  if (y >= ymax) y = ymax - 1;
  else if (y < ymin) y = ymin;
  // A visible part one pixel wide would put xmax - 1 left of it.
  x = std::max(x, xmin);
  y = std::max(y, ymin);
  c.ImageCursor = {x, y};
  Host().WarpPointer(int(x * z), int(y * z));
}

}  // namespace tools
