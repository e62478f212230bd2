/*
 * Holds only the destructor of TPaletteTools; its other virtual methods have inline defaults.
 */
#include "app/forms/palette_tools.h"

namespace pixmora {

TPaletteTools::~TPaletteTools() = default;

}  // namespace pixmora
