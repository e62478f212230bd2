/*
 * Decides whether the current tool may draw or erase its feedback. Showing records the cursor and
 * whether it lay outside the image in the shared context, and hiding relies on that record.
 */
#include "tools/core/feedback.h"

#include "app/document/udbuffer.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace tools {

namespace {
// Tools with EdgeMode 1 draw their feedback outside the image while a sequence runs.
bool DrawsOutside(const ToolContext& c) {
  return c.CurrentTool->EdgeMode == emClampedAwaitingClicks && c.ClickStage != csNone;
}

bool OutsideImage(const ToolContext& c, pixmora::TPoint p) {
  const pixmora::UDBuffer* image = c.CurImage;
  // Without an image every point counts as outside.
  if (!image) return true;
  return p.x() < 0 || p.x() >= image->Width() || p.y() < 0 || p.y() >= image->Height();
}
}  // namespace

void ShowToolFeedback() {
  ToolContext& c = Context();
  c.ShownCursor = c.ImageCursor;
  c.FeedbackOutside = OutsideImage(c, c.ShownCursor);
  if (c.FeedbackOutside && !DrawsOutside(c)) return;
  c.CurrentTool->ShowFeedback();
}

void HideToolFeedback() {
  ToolContext& c = Context();
  // Tests the position of the last show, not the present cursor, which may have left the image
  // since the figure was drawn.
  if (c.FeedbackOutside && !DrawsOutside(c)) return;
  c.CurrentTool->HideFeedback();
}

void UpdateToolFeedback(bool hide, bool show) {
  ToolContext& c = Context();
  Host().SetStatusText(spToolHint, c.CurrentTool->StatusHint);
  if (c.ClickStage == csOneClick && c.MouseButtonDown) return;
  if (hide) HideToolFeedback();
  if (show) ShowToolFeedback();
}

}  // namespace tools
