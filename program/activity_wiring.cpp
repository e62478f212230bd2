/*
 * Feeds the main window's activity tick with live answers. The handler put on the form passes one
 * stateless adapter to ActivateIconFunc, together with that form's Undo and Redo buttons. The
 * adapter reads CurImage, ImageForm and the tool context afresh at each question, so a change of
 * image or tool needs no new wiring.
 */
#include "program/activity_wiring.h"

#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/image_glue.h"
#include "app/forms/main_form.h"
#include "app/forms/timed_events.h"
#include "components/docking/toolbar_button.h"
#include "program/tool_wiring.h"
#include "tools/core/tool_context.h"
#include "tools/filled.h"
#include "tools/spray.h"
#include "tools/tool_table.h"

namespace pixmora {

namespace {

class ProgramActivity : public TActivityHost {
public:
  // With no image window the comparison is against null, so the answer is then true only if
  // CurImage is null too.
  bool CurImageIsActive() override { return CurImage == (ImageForm ? &ImageForm->Doc : nullptr); }
  bool ImageWindowExists() override { return ImgFormCount > 0; }
  void ToolTick() override {
    const tools::P_icon* tool = tools::Context().CurrentTool;
    if (tool == &tools::spray_tool || tool == &tools::airbrush_tool) {
      tools::SprayTick();
    }
    tools::PolygonCursorTick();
  }
  void AdvanceOutline() override {
    if (CurImage) DrawSelectionOutline(*CurImage, true);
  }
  bool CurImageHasUndo() override { return CurImage && CurImage->UndoSteps; }
  bool CurImageHasRedo() override { return CurImage && CurImage->RedoSteps; }
  void RebuildGlue() override { pixmora::RebuildGlue(); }
};

}  // namespace

void InstallActivityTick(TMainForm& form) {
  static ProgramActivity activity;
  TMainForm* f = &form;
  form.OnActivityTick = [f] { ActivateIconFunc(activity, f->UndoBtn, f->RedoBtn); };
}

}  // namespace pixmora
