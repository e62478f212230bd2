// The shell's small panels: "infoform" (Image > Info after both counts),
// "about" (the About panel), "asklevel" (the first run's level question) and
// "preview" (the full-screen preview of a wide image between black bands).
#include <cmath>

#include "app/document/udbuffer.h"
#include "app/forms/about_panel.h"
#include "app/forms/ask_level_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/info_form.h"
#include "app/forms/preview_form.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace small_forms_page {

using namespace platform;

namespace {

// A document a page describes or shows: colour bands over the width.
void Paint(pixmora::UDBuffer& doc, int w, int h) {
  doc.Free();
  doc.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int r = 255 * x / w, g = 128 + int(100 * std::sin(y * 0.02)), b = 255 - 255 * y / h;
      doc.pixels[std::size_t(y) * doc.stride + x] = unsigned(r << 16 | g << 8 | b);
    }
  doc.FileName.clear();
}

pixmora::UDBuffer infoImage, previewImage;

TCustomForm* InfoPage() {
  Paint(infoImage, 640, 400);
  pixmora::CurImage = &infoImage;
  pixmora::UserBrush.Free();
  pixmora::UserBrush.Alloc({32, 24});
  for (int i = 0; i < 32 * 24; ++i) pixmora::UserBrush.pixels[i] = i % 5 * 0x203040u;
  pixmora::TInfoForm::ForgetPlace();
  return new pixmora::TInfoForm(Application());
}

bool ShootInfo(TCustomForm* form, const QString& dir, const QString& name) {
  auto* f = static_cast<pixmora::TInfoForm*>(form);
  f->ImgColCnt->Click();
  f->BrshColCnt->Click();
  gallery::WaitFor([] { return false; });
  return gallery::SaveShot(form, dir, name);
}

TCustomForm* AboutPage() {
  auto* panel = new pixmora::TAboutPanel(Application());
  // The gallery shows other pages beside it: it must not close on them.
  panel->OnDeactivate = nullptr;
  return panel;
}

TCustomForm* AskLevelPage() { return new pixmora::TAskLevelForm(Application()); }

TCustomForm* PreviewPage() {
  Paint(previewImage, 3840, 1080);
  pixmora::CurImage = &previewImage;
  return new pixmora::TPreviewForm(Application());
}

bool ShootPreview(TCustomForm* form, const QString& dir, const QString& name) {
  gallery::WaitFor([] { return false; });
  return gallery::SaveShot(form, dir, name) && gallery::SaveScreen(dir, name + QStringLiteral("_screen"));
}

const gallery::PageRegistrar info("infoform", InfoPage, ShootInfo);
const gallery::PageRegistrar about("about", AboutPage);
const gallery::PageRegistrar askLevel("asklevel", AskLevelPage);
const gallery::PageRegistrar preview("preview", PreviewPage, ShootPreview);

}  // namespace

}  // namespace small_forms_page
