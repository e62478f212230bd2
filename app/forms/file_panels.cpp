/*
 * Creates both panels under one owner and registers each one as soon as it exists.
 */
#include "app/forms/file_panels.h"

#include "app/forms/open_plus.h"
#include "app/forms/save_plus.h"

namespace pixmora {

void CreateFilePanels(platform::TComponent* owner) {
  OpenPlus = new TOpenPlus(owner);
  SetOpenDialog(OpenPlus);
  SavePlus = new TSavePlus(owner);
  SetSaveDialog(SavePlus);
}

}  // namespace pixmora
