// The "dropshadow" page: the Brush menu's Drop Shadow dialog as it opens,
// with "East" and depth 1; a second shot of the screen with the direction
// list dropped down.
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"
#include "tools/drop_shadow_form.h"

namespace drop_shadow_page {

using namespace platform;

namespace {

TCustomForm* DropShadowPage() {
  tools::TDropShForm::ForgetPlace();
  return new tools::TDropShForm(Application());
}

bool ShootDropShadow(TCustomForm* form, const QString& dir, const QString& name) {
  auto* f = static_cast<tools::TDropShForm*>(form);
  f->ShDir->SetFocus();
  gallery::WaitFor([] { return false; });
  bool ok = gallery::SaveShot(form, dir, name);
  f->ShDir->showPopup();
  gallery::WaitFor([] { return false; });
  ok = gallery::SaveScreen(dir, name + QStringLiteral("_list")) && ok;
  f->ShDir->hidePopup();
  return ok;
}

const gallery::PageRegistrar registered("dropshadow", DropShadowPage, ShootDropShadow);

}  // namespace

}  // namespace drop_shadow_page
