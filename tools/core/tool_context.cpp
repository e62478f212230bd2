/*
 * Owns the state behind Context() and Host(). A context set with SetContext is used until it is
 * replaced; with none set, a default one is built on first use. Host() asks the current context
 * each time, so switching contexts switches the host too.
 */
#include "tools/core/tool_context.h"

#include "app/document/udbuffer.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool.h"
#include "tools/core/tool_host.h"

namespace tools {

ToolHost::~ToolHost() = default;

const char* const ToolCursorNames[ToolCursorCount] = {
    "CROSS", "CROSSPLU", "CROSSMIN", "CROSSOK", "FILL",    "HAND",    "MHAND",    "ROTATE",
    "SPRAY", "AIRBRUSH", "WAND",     "WANDPLU", "WANDMIN", "PIPETTE", "OPENHAND", "CLOSHAND",
};

// CurrentTool starts at idle_tool, not null, because the tool manager dereferences it without a
// check.
ToolContext::ToolContext(pixmora::TToolContext& shared)
    : CurrentTool(&idle_tool),
      ClickStage(shared.ClickStage),
      ImageCursor(shared.ImageCursor),
      ViewMouse(shared.ViewMouse),
      MouseShift(shared.MouseShift),
      MouseButtonDown(shared.MouseButtonDown),
      FeedbackOutside(shared.FeedbackOutside),
      FeedbackOnCanvas(shared.FeedbackOnCanvas),
      ClipView(&pixmora::ClipView),
      UserBrush(&pixmora::UserBrush),
      PaintBrush(&pixmora::PaintBrush),
      SaveUnder(*new pixmora::UDBuffer),
      Options(*new OptionBarModel) {}

// Both references were bound to objects created with new in the constructor, so they are deleted
// here through their addresses.
ToolContext::~ToolContext() {
  delete &Options;
  delete &SaveUnder;
}

void ToolContext::MarkModified() {
  if (CurImage) ++CurImage->Modified;
}

namespace {
ToolContext* g_context = nullptr;

ToolContext& DefaultContext() {
  static ToolContext context;
  return context;
}
}  // namespace

ToolContext& Context() { return g_context ? *g_context : DefaultContext(); }

ToolHost& Host() {
  // Stands in while no host is installed, so callers need no null check.
  static ToolHost none;
  ToolHost* host = Context().Host;
  return host ? *host : none;
}

ToolContext* SetContext(ToolContext* context) {
  ToolContext* previous = g_context;
  g_context = context;
  return previous;
}

}  // namespace tools
