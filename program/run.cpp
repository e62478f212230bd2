#include "program/run.h"

#include <malloc.h>

#include "app/forms/main_dialogs.h"
#include "app/forms/preferences_form.h"
#include "app/forms/tip_form.h"
#include "app/startup.h"
#include "program/startup_wiring.h"
#include "program/tool_wiring.h"
#include "program/undo_wiring.h"

namespace pixmora {

namespace {
// A window's frame picture and backing store are a few megabytes each: what
// a closed window gave back stays with the process for the next one, rather
// than going back to the system and being faulted in again page by page.
// Blocks of a large image's size still come from the system and go straight
// back. These are the values the allocator reaches by itself once a large
// block has been freed; the program starts with them.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}
}  // namespace

int RunPixmora(int argc, char** argv) {
  KeepFreedMemory();
  InstallUndoHooks();
  InstallToolCore();
  InstallStartUpSteps();
  InstallPreferencesDialog();
  SetTipDialogFactory(CreateTipForm);
  return WinMain(argc, argv);
}

}  // namespace pixmora
