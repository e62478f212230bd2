// The shell's tool link straight onto the tool core, as the program wires it,
// for tests that drive the real tools through the mouse sequencing.
#pragma once

#include <QPoint>

#include "app/services/tool_link.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/tool.h"
#include "tools/core/tool_attributes.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/grid.h"

namespace tools::testing {

// Passes the shell's calls on to the tool core's free functions, or to the current tool. It keeps
// no state of its own: the tool is looked up in Context() at every call, so a tool selected past
// the link is seen as well.
class CoreLink : public pixmora::TToolLink {
public:
  // The tools:: prefix is needed: inside the class the bare name finds this member, which would
  // call itself without end.
  void SuspendTool() override { tools::SuspendTool(); }
  void ResumeTool() override { tools::ResumeTool(); }
  void SelectTool(P_icon* tool, bool hideFirst, int variant) override { tools::SelectTool(tool, hideFirst, variant); }
  void ReselectLastTool(bool hideFirst) override { tools::ReselectLastTool(hideFirst); }
  void SetupClipView() override { tools::SetupClipView(); }
  void ShowToolFeedback() override { tools::ShowToolFeedback(); }
  void HideToolFeedback() override { tools::HideToolFeedback(); }
  void UpdateToolFeedback(bool hide, bool show) override { tools::UpdateToolFeedback(hide, show); }
  void RepaintFeedback() override { tools::RepaintCanvasFeedback(); }
  // Needs a selected tool, as CurrentTool is dereferenced without a null test.
  void Click() override { Context().CurrentTool->Click(); }
  void ResetDirtyRect() override { tools::ResetDirtyRect(); }
  QPoint SnapToGrid(QPoint p) const override {
    int x = p.x(), y = p.y();
    // Snaps the two locals in place, so they carry the result back.
    tools::SnapToGrid(x, y);
    return {x, y};
  }
  P_icon* CurrentTool() const override { return Context().CurrentTool; }
  pixmora::TToolAttributes CurrentToolAttributes() const override {
    return tools::AttributesOf(*Context().CurrentTool);
  }
};

}  // namespace tools::testing
