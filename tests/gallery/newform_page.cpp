// The "newform" page: the New Picture dialog as File > New opens it, offering
// the start-up size; a second shot with the focus on the height.
#include "app/forms/new_form.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace newform_page {

using namespace platform;

namespace {

TCustomForm* NewFormPage() {
  pixmora::TNewForm::ForgetPlace();
  auto* form = new pixmora::TNewForm(Application());
  form->SizeX->SetAsInteger(384);
  form->SizeY->SetAsInteger(288);
  return form;
}

bool ShootNewForm(TCustomForm* form, const QString& dir, const QString& name) {
  auto* f = static_cast<pixmora::TNewForm*>(form);
  f->SizeX->SetFocus();
  gallery::WaitFor([] { return false; });
  bool ok = gallery::SaveShot(form, dir, name);
  f->SizeY->SetFocus();
  f->SizeY->selectAll();
  gallery::WaitFor([] { return false; });
  ok = gallery::SaveShot(form, dir, name + QStringLiteral("_height")) && ok;
  return gallery::SaveScreen(dir, name + QStringLiteral("_screen")) && ok;
}

const gallery::PageRegistrar registered("newform", NewFormPage, ShootNewForm);

}  // namespace

}  // namespace newform_page
