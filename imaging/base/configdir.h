// The per-user folder of Pixmora's settings files (win.ini and the registry
// store): $PIXMORA_CONFIG_DIR when set, else $XDG_CONFIG_HOME/pixmora, else
// ~/.config/pixmora.
#pragma once

#include <string>

#include "imaging/base/export.h"

namespace rasteron {

// The folder without a trailing '/'. It is not created here.
RASTERON_API std::string ConfigFolder();

}  // namespace rasteron
