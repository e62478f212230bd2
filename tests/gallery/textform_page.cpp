// The "textform" page: the text tool's Write Text dialog with two lines of
// bold, shadowed, centred text, at the expert level and at the novice level,
// which hides the outline and shadow buttons and the four boxes.
#include "app/services/preferences.h"
#include "platform/application.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"
#include "tools/text.h"
#include "tools/text_fonts.h"
#include "tools/text_form.h"

namespace textform_page {

using namespace platform;

namespace {

TCustomForm* TextFormPage() {
  tools::TTextForm::ForgetPlace();
  tools::P_text& t = tools::text_tool;
  t.Text = "Pixmora\nWrites text";
  t.FontIndex = int(tools::SystemFontFamilies().indexOf(QStringLiteral("DejaVu Sans")));
  t.FontSize = 24;
  t.Style = tools::tsBold | tools::tsShadow;
  t.Alignment = tools::taCentre;
  t.Anchor = 8;
  t.PosX = 192, t.PosY = 144;
  t.LineSpacing = 30;
  t.ShadowColor = 0x808080;
  pixmora::Level = 1;
  return new tools::TTextForm(Application());
}

bool ShootTextForm(TCustomForm* form, const QString& dir, const QString& name) {
  auto* f = static_cast<tools::TTextForm*>(form);
  gallery::WaitFor([] { return false; });
  bool ok = gallery::SaveShot(form, dir, name + QStringLiteral("_expert"));
  pixmora::Level = 0;
  f->FormShow(f);
  gallery::WaitFor([] { return false; });
  ok = gallery::SaveShot(form, dir, name + QStringLiteral("_novice")) && ok;
  pixmora::Level = 1;
  return ok;
}

const gallery::PageRegistrar registered("textform", TextFormPage, ShootTextForm);

}  // namespace

}  // namespace textform_page
