// The "undoform" page: the step list as the Undo button drops it down, with
// three named steps, newest first, the mouse over the second.
#include "app/forms/undo_form.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace undoform_page {

using namespace platform;

namespace {

TCustomForm* UndoFormPage() {
  auto* form = new pixmora::TUndoForm(Application());
  // The gallery activates its windows itself: the page stays open.
  form->OnDeactivate = nullptr;
  form->SetSteps({"Paste", "Invert Selection", "Cut"}, 0);
  form->UndoList->SetItemIndex(1);
  return form;
}

const gallery::PageRegistrar registered("undoform", UndoFormPage);

}  // namespace

}  // namespace undoform_page
