#include "program/run.h"

#include "app/forms/main_dialogs.h"
#include "app/forms/preferences_form.h"
#include "app/forms/tip_form.h"
#include "app/startup.h"
#include "program/startup_wiring.h"
#include "program/tool_wiring.h"
#include "program/undo_wiring.h"

namespace pixmora {

int RunPixmora(int argc, char** argv) {
  InstallUndoHooks();
  InstallToolCore();
  InstallStartUpSteps();
  InstallPreferencesDialog();
  SetTipDialogFactory(CreateTipForm);
  return WinMain(argc, argv);
}

}  // namespace pixmora
