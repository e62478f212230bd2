/*
 * Fills the tool palette from the ordered groups of the tool table, one button for each variant,
 * resolving tools by name.
 */
#include "app/forms/palette_build.h"

#include "app/forms/palette_tools.h"
#include "app/forms/tool_palette.h"

namespace pixmora {

void BuildToolPalette(TToolPalette& palette, TPaletteTools& tools) {
  for (const TPaletteGroupEntry& group : tools.PaletteOrder()) {
    int columns = group.columns;
    for (const TPaletteVariantEntry& v : group.variants) {
      palette.AddToolButton(v.glyph, tools.ToolNamed(v.tool), group.hotKey, group.groupIndex, platform::HInstance,
                            columns);
      // Only a group's first variant passes the column count: three variants with 4 columns pass
      // 4, 0, 0.
      columns = 0;
    }
    // The group just added is the last one.
    if (!group.altTool.isEmpty()) palette.SetGroupAltTool(tools.ToolNamed(group.altTool), 0);
  }
}

}  // namespace pixmora
