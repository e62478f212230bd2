/*
 * Links the tool core, which knows a palette button only as a small record, with the palette's
 * widgets. Installing builds the palette through an adapter that turns the core's table into the
 * palette's own types, then copies the resulting groups and variants back into the tool context.
 * The group index ties the two sides together: a widget's Tag selects its record, and a record's
 * Tag selects the group whose widget is returned.
 */
#include "program/palette_wiring.h"

#include <array>

#include "app/forms/main_form.h"
#include "app/forms/palette_build.h"
#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"
#include "components/docking/docktlbr.h"
#include "components/docking/toolbar_button.h"
#include "platform/extctrls.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/tool_table.h"

namespace pixmora {

namespace {

// The tool core sees each palette button as its group index.
std::array<tools::ToolButton, MaxToolGroups> CoreButtons;
TToolPalette* InstalledPalette = nullptr;

// A null button counts as tag -1, so it gives null like a tag outside 0 to MaxToolGroups - 1. The
// records live in a static array, so the pointers kept by tools and groups survive a refill of the
// core's tables.
tools::ToolButton* CoreButton(docking::TToolbarButtonEx* button) {
  const qintptr tag = button ? button->Tag() : -1;
  if (tag < 0 || tag >= MaxToolGroups) return nullptr;
  tools::ToolButton& b = CoreButtons[std::size_t(tag)];
  b.Tag = int(tag);
  return &b;
}

class CoreTools : public TPaletteTools {
public:
  std::vector<TPaletteGroupEntry> PaletteOrder() override {
    std::vector<TPaletteGroupEntry> order;
    for (const tools::PaletteGroup& g : tools::PaletteOrder()) {
      TPaletteGroupEntry& e = order.emplace_back();
      for (const tools::PaletteVariant& v : g.variants)
        e.variants.push_back({QString::fromStdString(v.glyph), QString::fromStdString(v.tool)});
      e.hotKey = g.hotKey;
      e.groupIndex = g.groupIndex;
      e.columns = g.columns;
      e.altTool = QString::fromStdString(g.altTool);
    }
    return order;
  }
  P_icon* ToolNamed(const QString& name) override { return tools::ToolNamed(name.toStdString()); }
  QString IconName(P_icon* tool) override { return tool ? QString::fromStdString(tool->IconName) : QString(); }
  void SetButton(P_icon* tool, docking::TToolbarButtonEx* button) override {
    if (tool) tool->Button = CoreButton(button);
  }
  QString VariantHint(P_icon* tool, int variant) override {
    return tool ? QString::fromStdString(tool->VariantHint(variant)) : QString();
  }
};

}  // namespace

void SyncToolPaletteTables(TToolPalette& palette) {
  tools::ToolContext& c = tools::Context();
  // ToolVariantCount is a count but LastToolGroup is the last index, hence the + 1 for the groups.
  c.ToolVariants.assign(std::size_t(palette.ToolVariantCount), {});
  for (int i = 0; i < palette.ToolVariantCount; ++i) c.ToolVariants[std::size_t(i)].Tool = palette.ToolVariants[i].tool;
  c.ToolGroups.assign(std::size_t(palette.LastToolGroup + 1), {});
  for (int i = 0; i <= palette.LastToolGroup; ++i) {
    const TToolGroup& g = palette.ToolGroups[std::size_t(i)];
    tools::ToolGroup& core = c.ToolGroups[std::size_t(i)];
    core.Button = CoreButton(g.button);
    core.FirstVariant = g.first;
    core.CurrentVariant = g.current;
    core.VariantCount = g.count;
    core.HotKey = g.hotKey;
    core.AlternateTool = g.altTool;
  }
}

void InstallToolPalette(TMainForm& form) {
  // Static because the palette is constructed with this adapter and lives on after this function
  // returns.
  static CoreTools coreTools;
  // The variant panel is the one the program installs (SetPaletteWindows).
  form.Palette = std::make_unique<TToolPalette>(form.ToolPanel, coreTools, form.IconTimer);
  TToolPalette& palette = *form.Palette;
  BuildToolPalette(palette, coreTools);
  InstalledPalette = &palette;
  SyncToolPaletteTables(palette);

  // Rounds up to whole rows of two: a last index of 14 means 15 buttons, and (14 + 2) / 2 gives 8
  // rows.
  const int rows = (palette.LastToolGroup + 2) / 2;
  form.ToolPanel->SetBounds(0, 0, 2 * ToolButtonSize, rows * ToolButtonSize);
  // The bar takes the panel's new size.
  form.Toolbar->ArrangeControls();
}

docking::TToolbarButtonEx* PaletteButton(tools::ToolButton* button) {
  // InstalledPalette does not own the palette, so it is used only while the main form still holds
  // that same one.
  if (!button || !InstalledPalette || !MainForm || MainForm->Palette.get() != InstalledPalette) return nullptr;
  if (button->Tag < 0 || button->Tag > InstalledPalette->LastToolGroup) return nullptr;
  return InstalledPalette->ToolGroups[std::size_t(button->Tag)].button;
}

}  // namespace pixmora
