#include "program/run.h"

#include "app/startup.h"
#include "program/colour_wiring.h"
#include "program/tool_wiring.h"
#include "program/undo_wiring.h"

namespace pixmora {

int RunPixmora(int argc, char** argv) {
  InstallUndoHooks();
  InstallToolCore();
  OnMainFormReady = InstallColourTools;
  return WinMain(argc, argv);
}

}  // namespace pixmora
