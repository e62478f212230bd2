/*
 * Fits the current image onto a black form that covers the screen and closes on the first key or
 * click. PreviewLayout does the arithmetic without touching any state, FormShow applies its result
 * to Buffer1, and the input handlers end the modal run. Buffer1 holds the document from FormShow
 * until the destructor detaches it.
 */
#include "app/forms/preview_form.h"

#include <algorithm>

#include "app/document/udbuffer.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "platform/colors.h"
#include "platform/screen.h"

namespace pixmora {

using namespace platform;

TPreviewLayout PreviewLayout(QSize screen, QSize image) {
  TPreviewLayout layout;
  if (image.width() < 1 || image.height() < 1) return layout;
  double z = std::min(double(screen.width()) / image.width(), double(screen.height()) / image.height());
  if (z > 1) z = 1;  // a small image keeps its own size
  // Both steps cut instead of rounding, so the view never outgrows the screen: 3000 x 1000 on a
  // 1000 x 1000 screen gives n = 3333 and a view of 999 x 333 at (0, 333).
  const int n = int(z * 10000);
  z = n / 10000.0;
  // The floor of 1 keeps a thin image visible: 4000 x 1 on a screen 1920 wide has z = 0.48, which
  // would cut its height to 0.
  const int w = std::max(1, int(image.width() * z)), h = std::max(1, int(image.height() * z));
  layout.view = QRect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
  // n is at most 10000 and so stays inside the low 16 bits; << binds tighter than |, so only 10000
  // moves to the high half.
  layout.zoom = std::uint32_t(n) | 10000u << 16;
  return layout;
}

TPreviewForm::TPreviewForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("PreviewForm");
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons());
  SetColor(clBlack);
  SetKeyPreview(true);
  // Nothing inside takes the focus: the form itself does, for its keys.
  setFocusPolicy(Qt::StrongFocus);
  Buffer1 = new TBuffer(this, this);
  Buffer1->SetName("Buffer1");
  auto down = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  Buffer1->OnMouseDown = down;
  OnMouseDown = down;
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  OnShow = [this](TComponent* s) { FormShow(s); };
}

// The view shows the document only while the preview lasts.
TPreviewForm::~TPreviewForm() { Buffer1->SetBuffer(nullptr); }

void TPreviewForm::FormShow(TComponent*) {
  const int W = Screen()->Width(), H = Screen()->Height();
  SetBounds(0, 0, W, H);
  setFocus(Qt::ActiveWindowFocusReason);
  // With no image the black form has still covered the screen and taken the focus, so a key can
  // end it.
  if (!CurImage || !CurImage->pixels) return;
  const TPreviewLayout layout = PreviewLayout({W, H}, {CurImage->Width(), CurImage->Height()});
  Buffer1->SetBuffer(CurImage);
  Buffer1->SetZoom(layout.zoom);
  Buffer1->SetBounds(layout.view.left(), layout.view.top(), layout.view.width(), layout.view.height());
}

void TPreviewForm::FormKeyDown(TComponent*, std::uint16_t&, TShiftState) { SetModalResult(mrOk); }

void TPreviewForm::FormMouseDown(TComponent*, TMouseButton, TShiftState, int, int) { SetModalResult(mrOk); }

}  // namespace pixmora

#include "moc_preview_form.cpp"
