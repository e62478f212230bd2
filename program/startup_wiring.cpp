#include "program/startup_wiring.h"

#include "app/commands/palette_files.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "app/startup_link.h"
#include "program/activity_wiring.h"
#include "program/colour_wiring.h"
#include "program/filter_wiring.h"
#include "program/palette_wiring.h"
#include "program/qt_tool_host.h"
#include "program/saveoptim_wiring.h"
#include "tools/cut.h"
#include "tools/text.h"

namespace pixmora {

namespace {

// Each step's work is called from its one place here as its owner lands;
// until then the step does what a program without that part does.
class ProgramStartUp : public TStartUpLink {
public:
  void LoadToolCursors() override { pixmora::LoadToolCursors(); }
  void CreateTextFont() override { tools::CreateTextFont(); }
  // The tool palette's buttons (the palette's wiring).
  void BuildToolPalette() override {
    if (!MainForm || MainForm->Palette) return;
    InstallToolPalette(*MainForm);
    InstallActivityTick(*MainForm);
  }
  int LastToolGroup() const override { return MainForm && MainForm->Palette ? MainForm->Palette->LastToolGroup : -1; }
  // The palette bar (the colour tools' wiring).
  void BuildPaletteBar() override {
    if (!MainForm) return;
    InstallColourTools(*MainForm);
    if (!DefPal.empty() && !LoadPaletteFile(DefPal)) DefPal.clear();
  }
  // The tool core's start-up installs the option bars and hides them before
  // it chooses the first tool.
  void HideOptionBars() override {}
  void ApplyInstantBrushOption() override { Tools().ApplyInstantBrushOption(); }
  void SetFixedSelectionSize(int width, int height) override {
    tools::cut_resize_tool.SavedW = width;
    tools::cut_resize_tool.SavedH = height;
  }
};

}  // namespace

void InstallStartUpSteps() {
  static ProgramStartUp steps;
  SetStartUpLink(&steps);
  InstallFilterHosts();
  InstallSaveOptimiserHook();
}

}  // namespace pixmora
