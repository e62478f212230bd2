// The "mainform" page: the main window with its menu, the zoom control on the
// standard bar and the floating Tools and Palette bars, and below it an image
// window with a striped picture at zoom 2 (its caption in the active colours,
// the brush letter in the status bar) and a second, inactive one cascaded
// behind it showing progress with the Cancel button.
#include <QGuiApplication>
#include <QScreen>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/preferences.h"
#include "components/docking/docktlbr.h"
#include "components/kit/speed_button.h"
#include "platform/application.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"

namespace mainform_page {

using namespace pixmora;

namespace {

void Stripes(UDBuffer& doc) {
  for (int y = 0; y < doc.Height(); ++y)
    for (int x = 0; x < doc.Width(); ++x)
      *doc.PixelAt(x, y) = ((x / 8 + y / 8) % 2) ? 0x003070C0u : std::uint32_t(0x00F0C040 + x % 64);
}

platform::TCustomForm* MainFormPage() {
  AlwaysDock = false;
  Level = 1;
  auto* main = new TMainForm(platform::Application());
  main->SetBounds(0, 0, 420, 62);
  main->FitToolbars();
  main->Show();
  main->Toolbar->SetVisible(true);
  main->Palettebar->SetVisible(true);
  main->Toolbar->SetBounds(440, 0, main->Toolbar->Width(), main->Toolbar->Height());
  main->Palettebar->SetBounds(520, 0, main->Palettebar->Width(), main->Palettebar->Height());

  TImageForm* back = NewImageForm({200, 120}, {});
  Stripes(back->Doc);
  back->CancelProgressBtn->SetVisible(true);
  back->ShowProgressBar(100);
  back->SetProgressPosition(40);
  TImageForm* front = NewImageForm({160, 100}, {});
  Stripes(front->Doc);
  main->SetZoomPosition(2);
  ApplyZoom();
  front->SetStatusText(QStringLiteral("Ready"));
  return main;
}

// The shot is the screen, where the main window, its bars and the image
// windows stand as a user sees them.
bool ShootMainForm(platform::TCustomForm*, const QString& dir, const QString& name) {
  gallery::WaitFor([] { return false; });
  return gallery::SaveScreen(dir, name);
}

const gallery::PageRegistrar registered("mainform", MainFormPage, ShootMainForm);

}  // namespace

}  // namespace mainform_page
