// What the tool palette needs of the tool objects: the tool core installs its
// side; until then every tool is null, so a palette button selects nothing
// and its hint is only its hot key.
#pragma once

#include <QString>

#include "app/services/tool_link.h"

namespace docking {
class TToolbarButtonEx;
}

namespace pixmora {

class TPaletteTools {
public:
  virtual ~TPaletteTools();

  // The global tool object of that name ("brush_crc_tool"); null when there
  // is none.
  virtual P_icon* ToolNamed(const QString& /*name*/) { return nullptr; }
  // The tool's IconName, the message key of its button hint.
  virtual QString IconName(P_icon* /*tool*/) { return {}; }
  // Gives the tool the palette button that shows it (its Button field).
  virtual void SetButton(P_icon* /*tool*/, docking::TToolbarButtonEx* /*button*/) {}
  // Whether the tool is the plug-in components' brush tool, whose hints name
  // the component instead of the tool.
  virtual bool IsComponentBrush(P_icon* /*tool*/) { return false; }
  // The display name of the component whose palette variant is variant. The
  // component scan records a component's variant before adding its glyph.
  virtual QString ComponentName(int /*variant*/) { return {}; }
};

}  // namespace pixmora
