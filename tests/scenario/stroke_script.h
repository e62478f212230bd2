// What a scenario uses to play the image window's part in a stroke: the
// mouse sequencing over the active image form (FormWindow, for a
// StrokeDriver of the script's own), and the installed tool link with the
// tool's click added (ClickingLink), so a script can press, move and release
// at exact image points without the pointer's travel.
#pragma once

#include "app/document/stroke_driver.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/services/tool_link.h"
#include "program/tool_wiring.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"

namespace scenario {

class FormWindow : public pixmora::TStrokeWindow {
public:
  QSize ImageSize() const override { return {Doc()->Width(), Doc()->Height()}; }
  bool DragTimerRuns() const override { return dragTimer; }
  void StartDragTimer(int) override { dragTimer = true; }
  void StopDragTimer() override { dragTimer = false; }
  pixmora::UDBuffer* Document() override { return Doc(); }
  static pixmora::UDBuffer* Doc() { return &pixmora::ImageForm->Doc; }
  bool dragTimer = false;
};

class ClickingLink : public pixmora::TToolLink {
public:
  explicit ClickingLink(pixmora::TToolLink& base) : base_(base) {}
  void SelectTool(tools::P_icon* t, bool hideFirst, int variant) override { base_.SelectTool(t, hideFirst, variant); }
  void ReselectLastTool(bool hideFirst) override { base_.ReselectLastTool(hideFirst); }
  void ShowToolFeedback() override { base_.ShowToolFeedback(); }
  void HideToolFeedback() override { base_.HideToolFeedback(); }
  void UpdateToolFeedback(bool hide, bool show) override { base_.UpdateToolFeedback(hide, show); }
  void Click() override {
    pixmora::ReadActiveView();
    tools::Context().CurrentTool->Click();
  }
  void ResetDirtyRect() override { tools::ResetDirtyRect(); }
  tools::P_icon* CurrentTool() const override { return base_.CurrentTool(); }
  pixmora::TToolAttributes CurrentToolAttributes() const override { return base_.CurrentToolAttributes(); }

private:
  pixmora::TToolLink& base_;
};

}  // namespace scenario
