// The "ffact" page: the Formula Filter's dialog over tests/data/tools/photo.jpg
// without the tool: a two-line red expression, a green one with a syntax
// error (its "!" shown), eight named sliders at various values, the instant
// preview of the photograph filtered, and the seven buttons.
#include "app/forms/view.h"
#include "filters/formula/ff_filter.h"
#include "filters/formula/ffact_form.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"
#include "tests/support/data.h"

namespace ffact_page {

using namespace filters;
using namespace platform;

namespace {

TCustomForm* FFactPage() {
  FFState = {};
  static const char* const names[FFControlCount] = {"Radius", "Angle", "Blue", "Gain",
                                                    "Offset", "Noise", "Mix",  "Last"};
  static const int values[FFControlCount] = {40, 128, 200, 16, 0, 255, 77, 3};
  for (int n = 0; n < FFControlCount; ++n) {
    FFState.ControlNames[std::size_t(n)] = names[n];
    FFState.ControlValues[std::size_t(n)] = values[n];
  }
  auto* form = new TFFactForm(Application());
  form->CreateRows();
  form->Category->SetText(QStringLiteral("Colour"));
  form->Title->SetText(QStringLiteral("Negative red"));
  form->Author->SetText(QStringLiteral("Pixmora"));
  form->Copyright->SetText(QStringLiteral("(c) 2026"));
  form->RedCh->SetText(QStringLiteral("255-r\n+ctl(0)/8"));
  form->GreenCh->SetText(QStringLiteral("g*(x>X/2"));
  form->BlueCh->SetText(QStringLiteral("scl(b,0,255,0,ctl(2))"));

  rasteron::Buffer loaded;
  if (rasteron::GFXFile::Load(loaded, test_support::DataPath("tools/photo.jpg"), nullptr, 0, nullptr)) {
    const FFPreviewBox box = FFPreviewPlace(loaded.Width(), loaded.Height());
    FFPreviewSource.Alloc({box.Width, box.Height});
    FFPreviewResult.Alloc({box.Width, box.Height});
    FFPreviewSource.Scale(loaded, {box.Width, box.Height}, {0, 0}, 0xFFFFFFFF, 0);
    FFPreviewResult.Copy(FFPreviewSource, {0, 0}, 0xFFFFFFFF);
    FFRun(FFPreviewSource, FFPreviewResult, false);
    form->InstPreviewBuf->SetBounds(box.Left, box.Top, box.Width, box.Height);
    form->InstPreviewBuf->SetBuffer(&FFPreviewResult);
  }
  return form;
}

const gallery::PageRegistrar registered("ffact", FFactPage);

}  // namespace

}  // namespace ffact_page
