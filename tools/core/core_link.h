// The shell's tool link onto the tool core: selection, suspension, feedback,
// the clicks of a sequence and the current tool, each forwarded to the tool
// manager and the feedback. The program derives from it for what lies beyond
// the core (cursors, option bars, tool families, windows); tests install it as
// it is to drive the real tools through the mouse sequencing.
#pragma once

#include "app/services/tool_link.h"

namespace tools {

class CoreLink : public pixmora::TToolLink {
public:
  void SuspendTool() override;
  void ResumeTool() override;
  void SelectTool(P_icon* tool, bool hideFirst, int variant) override;
  void ReselectLastTool(bool hideFirst) override;
  void SetupClipView() override;
  void ShowToolFeedback() override;
  void HideToolFeedback() override;
  void UpdateToolFeedback(bool hide, bool show) override;
  void RepaintFeedback() override;
  void Click() override;
  void ResetDirtyRect() override;
  P_icon* CurrentTool() const override;
  pixmora::TToolAttributes CurrentToolAttributes() const override;
};

}  // namespace tools
