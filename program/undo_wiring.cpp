#include "program/undo_wiring.h"

#include "app/document/undo_hooks.h"
#include "app/forms/image_window.h"

namespace pixmora {

void InstallUndoHooks() {
  UndoHooks& hooks = CurrentUndoHooks();
  hooks.ImageDocuments = [] {
    std::vector<UDBuffer*> documents;
    for (TImageWindow* w : OpenImageWindows()) documents.push_back(&w->Doc);
    return documents;
  };
  hooks.CurImage = []() -> UDBuffer* {
    for (TImageWindow* w : OpenImageWindows())
      if (w->isActiveWindow()) return &w->Doc;
    return nullptr;
  };
  hooks.CurImageRestored = [](UDBuffer& document) {
    for (TImageWindow* w : OpenImageWindows())
      if (&w->Doc == &document) w->DocumentRestored();
  };
}

}  // namespace pixmora
