/*
 * Paints a button on a canvas: the face and two frames directly, then the glyph and caption
 * through glyph_. Draw is DrawEx without an image list, and nothing is kept between calls but the
 * painter and the public settings.
 */
#include "components/kit/button_image.h"

#include "platform/colors.h"
#include "platform/drawing.h"

using namespace platform;

namespace kit {

TButtonImage::TButtonImage() { glyph_.SetNumGlyphs(1); }

void TButtonImage::Draw(TCanvas* Canvas, int X, int Y, int Margin, int Spacing, TButtonLayout Layout, TFont* Font,
                        unsigned Flags) {
  DrawEx(Canvas, X, Y, Margin, Spacing, Layout, Font, nullptr, -1, Flags);
}

void TButtonImage::DrawEx(TCanvas* Canvas, int X, int Y, int Margin, int Spacing, TButtonLayout Layout, TFont* Font,
                          TImageList* Images, int Index, unsigned Flags) {
  const TColor brush = Canvas->Brush()->Color();
  TFont saved;
  // A copy is needed because the canvas font is changed in place below; it is put back after the
  // caption is drawn.
  saved.Assign(*Canvas->Font());
  QRect r(X, Y, ButtonSize.x(), ButtonSize.y());
  Canvas->Paint([&](QPainter& p) {
    p.fillRect(r, ColorToQColor(clBtnFace));
    Frame3D(p, r, clBtnShadow, clWindowFrame, 1);
    Frame3D(p, r, clBtnHighlight, clBtnShadow, 1);
  });
  if (Font) Canvas->Font()->Assign(*Font);
  glyph_.DrawEx(Canvas, r, QPoint(0, 0), Caption, Layout, Margin, Spacing, false, Images, Index, rbsUp, Flags);
  Canvas->Brush()->SetColor(brush);
  Canvas->Font()->Assign(saved);
}

}  // namespace kit
