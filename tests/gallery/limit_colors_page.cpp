// The "limitcolors" page: the Color menu's Limit Colors dialog as it opens
// in a fresh run: 234 colours, dithering on, "Put Colors to Fast Palette".
#include "components/kit/spin_edit.h"
#include "filters/limit_colors/limit_colors_form.h"
#include "platform/application.h"
#include "program/shell_tool_host.h"
#include "tests/gallery/pages.h"
#include "tools/core/tool_context.h"

namespace limit_colors_page {

using namespace platform;

namespace {

TCustomForm* LimitColorsPage() {
  // The caption's colours through the shell, as in the program.
  static pixmora::ShellToolHost host;
  tools::Context().Host = &host;
  filters::TLimitColorsForm::ForgetSettings();
  auto* form = new filters::TLimitColorsForm(Application());
  form->ColorLimit->SetFocus();
  return form;
}

const gallery::PageRegistrar registered("limitcolors", LimitColorsPage);

}  // namespace

}  // namespace limit_colors_page
