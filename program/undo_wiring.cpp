#include "program/undo_wiring.h"

#include "app/document/undo_hooks.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"

namespace pixmora {

void InstallUndoHooks() {
  UndoHooks& hooks = CurrentUndoHooks();
  hooks.ImageDocuments = [] {
    std::vector<UDBuffer*> documents;
    for (int i = 0; i < ImgFormCount; ++i) documents.push_back(&ImgForms[i]->Doc);
    return documents;
  };
  hooks.CurImage = []() -> UDBuffer* { return CurImage; };
  hooks.CurImageRestored = [](UDBuffer& document) {
    for (int i = 0; i < ImgFormCount; ++i)
      if (&ImgForms[i]->Doc == &document) ImgForms[i]->DocumentRestored();
  };
}

}  // namespace pixmora
