// The "limitcolors" page: the Color menu's Limit Colors dialog as it opens
// in a fresh run: 234 colours, dithering on, "Put Colors to Fast Palette".
#include "components/kit/spin_edit.h"
#include "filters/limit_colors/limit_colors_form.h"
#include "platform/application.h"
#include "tests/gallery/pages.h"

namespace limit_colors_page {

using namespace platform;

namespace {

TCustomForm* LimitColorsPage() {
  filters::TLimitColorsForm::ForgetSettings();
  auto* form = new filters::TLimitColorsForm(Application());
  form->ColorLimit->SetFocus();
  return form;
}

const gallery::PageRegistrar registered("limitcolors", LimitColorsPage);

}  // namespace

}  // namespace limit_colors_page
