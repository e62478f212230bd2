#include "program/run.h"

#include "app/startup.h"
#include "program/undo_wiring.h"

namespace pixmora {

int RunPixmora(int argc, char** argv) {
  InstallUndoHooks();
  return WinMain(argc, argv);
}

}  // namespace pixmora
