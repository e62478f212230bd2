// The tool table: every tool object of the program with the values its
// definition gives, the tools by name, and the palette's order of groups and
// variants. It sits above the tool core, which knows no particular tool; a
// later layer adds its tools and palette variants by registering them here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/bend.h"
#include "tools/box.h"
#include "tools/brush_resize.h"
#include "tools/clone.h"
#include "tools/core/tool.h"
#include "tools/cut.h"
#include "tools/ellipse.h"
#include "tools/fill.h"
#include "tools/filled.h"
#include "tools/grid.h"
#include "tools/line.h"
#include "tools/move.h"
#include "tools/pen.h"
#include "tools/pick.h"
#include "tools/presets.h"
#include "tools/spray.h"
#include "tools/stretch.h"
#include "tools/text.h"

namespace tools {

struct PaletteVariant {
  std::string glyph;  // the button picture's resource name
  std::string tool;   // a name ToolNamed knows
};

struct PaletteGroup {
  std::vector<PaletteVariant> variants;
  int hotKey = 0;       // with the palette's hkShift, hkCtrl bits
  int groupIndex = 1;   // the palette's PaletteToolGroup, PaletteGridGroup or PalettePushButton
  int columns = 4;      // of the variant panel
  std::string altTool;  // the group's right-click tool, or empty
};

// The tools by name and the palette's order: built with the program's own,
// grown by what later layers register.
class ToolTable {
public:
  struct NamedTool {
    std::string name;
    P_icon* tool;
  };

  ToolTable();

  // A tool object by the name of its definition ("brush_crc_tool"), the
  // table's own or a registered one; null for a name no tool has.
  P_icon* ToolNamed(std::string_view name) const;
  // Adds a tool of a later layer under name. False, and nothing added, for a
  // null tool or a name the table already has.
  bool RegisterTool(std::string_view name, P_icon* tool);

  // The palette's groups in order.
  const std::vector<PaletteGroup>& PaletteOrder() const { return palette_; }
  // A group of its own at the end of the palette.
  void AddPaletteGroup(PaletteGroup group);
  // A variant at the end of the group that holds the tool named inGroup;
  // false when no group holds it.
  bool AddPaletteVariant(std::string_view inGroup, PaletteVariant variant);

private:
  std::vector<NamedTool> named_;
  std::vector<PaletteGroup> palette_;
};

// The program's table, and its calls on it.
ToolTable& TheToolTable();
P_icon* ToolNamed(std::string_view name);
bool RegisterTool(std::string_view name, P_icon* tool);
const std::vector<PaletteGroup>& PaletteOrder();
void AddPaletteGroup(PaletteGroup group);
bool AddPaletteVariant(std::string_view inGroup, PaletteVariant variant);

}  // namespace tools
