#include "program/filter_wiring.h"

#include "app/forms/main_form.h"
#include "filters/components/component_tools.h"
#include "filters/convolution/custom_filter.h"
#include "filters/filter_hosts.h"
#include "filters/formula/ff_filter.h"
#include "program/palette_wiring.h"
#include "tools/colour/colour_hooks.h"
#include "tools/tool_table.h"

namespace pixmora {

namespace {

// The component scan may add glyphs to the palette: the tool core's tables
// follow it.
class TWiredFilterHosts : public filters::TFilterHosts {
public:
  void ScanComponents() override {
    filters::TFilterHosts::ScanComponents();
    if (MainForm && MainForm->Palette) SyncToolPaletteTables(*MainForm->Palette);
  }
  // The filters' colour requests go through the hidden swatch, whose
  // caption the colour dialog takes from its Tag.
  void BindCommands(TMainForm& mainForm) override {
    filters::TFilterHosts::BindCommands(mainForm);
    tools::ColourHooks().AdobeCol = mainForm.AdobeCol;
  }
};

}  // namespace

void InstallFilterHosts() {
  static TWiredFilterHosts hosts;
  SetFilterHostLink(&hosts);
  // The filters' tools join the table by name (once; later calls find it there).
  tools::RegisterTool("custom_filter_tool", &filters::custom_filter_tool);
  tools::RegisterTool("ff_filter_tool", &filters::ff_filter_tool);
  tools::RegisterTool("component_tool", &filters::component_tool);
  tools::RegisterTool("component_brush_tool", &filters::component_brush_tool);
}

}  // namespace pixmora
