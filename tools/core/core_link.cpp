/*
 * Passes the shell's calls straight on to the tool core and keeps no state of its own; the current
 * tool is read from Context() at each call.
 */
#include "tools/core/core_link.h"

#include "tools/core/feedback.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool.h"
#include "tools/core/tool_attributes.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"

namespace tools {

// The tools:: prefix is needed: inside the class the bare name would find this method again and
// recurse without end.
void CoreLink::SuspendTool() { tools::SuspendTool(); }
void CoreLink::ResumeTool() { tools::ResumeTool(); }
void CoreLink::SelectTool(P_icon* tool, bool hideFirst, int variant) { tools::SelectTool(tool, hideFirst, variant); }
void CoreLink::ReselectLastTool(bool hideFirst) { tools::ReselectLastTool(hideFirst); }
void CoreLink::SetupClipView() { tools::SetupClipView(); }
void CoreLink::ShowToolFeedback() { tools::ShowToolFeedback(); }
void CoreLink::HideToolFeedback() { tools::HideToolFeedback(); }
void CoreLink::UpdateToolFeedback(bool hide, bool show) { tools::UpdateToolFeedback(hide, show); }
void CoreLink::RepaintFeedback() { RepaintCanvasFeedback(); }
// Needs a selected tool, as CurrentToolAttributes does; CurrentTool merely hands the pointer out.
void CoreLink::Click() { Context().CurrentTool->Click(); }
void CoreLink::ResetDirtyRect() { tools::ResetDirtyRect(); }
P_icon* CoreLink::CurrentTool() const { return Context().CurrentTool; }
pixmora::TToolAttributes CoreLink::CurrentToolAttributes() const { return AttributesOf(*Context().CurrentTool); }

}  // namespace tools
