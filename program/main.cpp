#include "app/startup.h"
#include "program/undo_wiring.h"

int main(int argc, char** argv) {
  pixmora::InstallUndoHooks();
  return pixmora::WinMain(argc, argv);
}
