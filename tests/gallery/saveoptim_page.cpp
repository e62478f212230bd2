// The "saveoptim" page: the save optimiser over the test photograph with its
// four slots previewed at JPEG quality 75, 65, 55 and 45 (saveoptim.png, and
// saveoptim_slotN.png with each slot's size shown), then in two-slot mode
// (saveoptim2.png).
#include "app/commands/file_io.h"
#include "app/document/udbuffer.h"
#include "app/forms/image_forms.h"
#include "app/services/lang.h"
#include "app/startup.h"
#include "filters/saveoptim/save_optim_form.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "program/shell_tool_host.h"
#include "tests/gallery/pages.h"
#include "tests/support/data.h"
#include "tests/support/gallery_shot.h"
#include "tools/core/tool_context.h"

namespace saveoptim_page {

using namespace platform;

namespace {

pixmora::UDBuffer photo;

void ShowSlot(filters::TSaveOptimForm& form, int slot) {
  form.TabControl->SetTabIndex(slot);
  form.PageChange(form.TabControl);
}

TCustomForm* SaveOptimPage() {
  // The English texts beside the program.
  pixmora::ProgramDir = PIXMORA_PROGRAM_DIR;
  static pixmora::TLang english;
  english.Load(QStringLiteral("English"));
  pixmora::Lang = &english;
  pixmora::LoadImageFile(&photo, test_support::DataPath("tools/photo.jpg"), 0, true);
  tools::Context().CurImage = &photo;
  // Texts and caption colours through the shell, as in the program.
  static pixmora::ShellToolHost host;
  tools::Context().Host = &host;
  for (filters::TSaveOptimSlot& s : filters::SaveOptimSlot) s = filters::TSaveOptimSlot{};
  filters::TSaveOptimForm::ForgetPlace();
  auto* form = new filters::TSaveOptimForm(Application());
  for (int slot = filters::SlotCount - 1; slot >= 0; --slot) {
    ShowSlot(*form, slot);
    form->PreviewBtnClick(form->PrevBtn);
  }
  return form;
}

bool ShootSaveOptim(TCustomForm* f, const QString& dir, const QString& name) {
  auto* form = static_cast<filters::TSaveOptimForm*>(f);
  gallery::WaitFor([] { return false; });
  bool ok = gallery::SaveShot(form, dir, name);
  for (int slot = 0; slot < filters::SlotCount; ++slot) {
    ShowSlot(*form, slot);
    gallery::WaitFor([] { return false; });
    ok = gallery::SaveShot(form, dir, name + QStringLiteral("_slot%1").arg(slot + 1)) && ok;
  }
  ShowSlot(*form, 0);
  form->ExpandBtnClick(form->ExpandBtn);
  gallery::WaitFor([] { return false; });
  ok = gallery::SaveShot(form, dir, name + QStringLiteral("2")) && ok;
  return ok;
}

const gallery::PageRegistrar registered("saveoptim", SaveOptimPage, ShootSaveOptim);

}  // namespace

}  // namespace saveoptim_page
