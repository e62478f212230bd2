// The palette the program starts with, in the order the tool table gives
// through the palette link.
#pragma once

#include "app/document/tool_codes.h"

namespace pixmora {

class TPaletteTools;
class TToolPalette;

// The start-up palette: tools' groups in order, their tools found by name
// through tools; a group naming a right-click tool gets it.
void BuildToolPalette(TToolPalette& palette, TPaletteTools& tools);

}  // namespace pixmora
