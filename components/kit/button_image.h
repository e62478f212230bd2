// A picture of a button - face, frame, glyph and caption - drawn anywhere on
// a canvas by the speed button's glyph painter.
#pragma once

#include "components/kit/kit_glyphs.h"
#include "platform/graphics.h"

namespace kit {

class TButtonImage {
public:
  TButtonImage();

  TKitNumGlyphs NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(TKitNumGlyphs Value) { glyph_.SetNumGlyphs(Value); }
  bool WordWrap() const { return glyph_.WordWrap(); }
  void SetWordWrap(bool Value) { glyph_.SetWordWrap(Value); }
  platform::TBitmap* Glyph() const { return glyph_.Glyph(); }
  void SetGlyph(platform::TBitmap* Value) { glyph_.SetGlyph(Value); }
  platform::TAlignment Alignment() const { return glyph_.Alignment(); }
  void SetAlignment(platform::TAlignment Value) { glyph_.SetAlignment(Value); }
  TKitButtonGlyph* GlyphPainter() { return &glyph_; }
  // Drops the painter's made looks.
  void Invalidate() { glyph_.Invalidate(); }

  QPoint ButtonSize = QPoint(24, 23);
  QString Caption;

  // Draws the button with its top-left corner at (X, Y); Font (when given)
  // for the caption. The canvas keeps its brush colour and font.
  void Draw(platform::TCanvas* Canvas, int X, int Y, int Margin, int Spacing, TButtonLayout Layout,
            platform::TFont* Font, unsigned Flags);
  // Draw with an image of an image list in place of the glyph.
  void DrawEx(platform::TCanvas* Canvas, int X, int Y, int Margin, int Spacing, TButtonLayout Layout,
              platform::TFont* Font, platform::TImageList* Images, int Index, unsigned Flags);

private:
  TKitButtonGlyph glyph_;
};

}  // namespace kit
