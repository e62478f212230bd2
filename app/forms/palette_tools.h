// What the tool palette needs of the tool objects: the tool table installs
// its side; until then the palette has no groups, every tool is null, so a
// palette button selects nothing and its hint is only its hot key.
#pragma once

#include <vector>

#include <QString>

#include "app/services/tool_link.h"

namespace docking {
class TToolbarButtonEx;
}

namespace pixmora {

// One variant of a palette group: its button picture and its tool's name.
struct TPaletteVariantEntry {
  QString glyph;
  QString tool;
};

// One palette group as the tool table orders it.
struct TPaletteGroupEntry {
  std::vector<TPaletteVariantEntry> variants;
  int hotKey = 0;      // with hkShift, hkCtrl, hkAlt
  int groupIndex = 1;  // PaletteToolGroup, PaletteGridGroup, PalettePushButton
  int columns = 4;     // of the variant panel
  QString altTool;     // the right-click tool's name, or empty
};

class TPaletteTools {
public:
  virtual ~TPaletteTools();

  // The palette's groups in order, with their variants.
  virtual std::vector<TPaletteGroupEntry> PaletteOrder() { return {}; }
  // The global tool object of that name ("brush_crc_tool"); null when there
  // is none.
  virtual P_icon* ToolNamed(const QString& /*name*/) { return nullptr; }
  // The tool's IconName, the message key of its button hint.
  virtual QString IconName(P_icon* /*tool*/) { return {}; }
  // Gives the tool the palette button that shows it (its Button field).
  virtual void SetButton(P_icon* /*tool*/, docking::TToolbarButtonEx* /*button*/) {}
  // The hint of the tool's palette variant when the tool names its variants
  // itself (a component brush names the component); empty: the translated
  // IconName. The component scan records a component's variant before adding
  // its glyph.
  virtual QString VariantHint(P_icon* /*tool*/, int /*variant*/) { return {}; }
};

}  // namespace pixmora
