#include "app/startup.h"
#include "program/tool_wiring.h"
#include "program/undo_wiring.h"

int main(int argc, char** argv) {
  pixmora::InstallUndoHooks();
  pixmora::InstallToolCore();
  return pixmora::WinMain(argc, argv);
}
