/*
 * Keeps the state of the font, brush and pen objects and turns it into the Qt types used for
 * painting. A setter or Assign compares with the stored value first, then stores, then calls
 * Changed, so OnChange sees the new value and does not run for an equal one. Point sizes are
 * worked out from the font's height through MulDiv.
 */
#include "platform/graphics.h"

#include <cstdlib>

namespace platform {

// Rounds on the magnitudes by adding half the divisor, then puts the sign back: -11, 72, 96 gives
// (792 + 48) / 96 = 8, so -8. The 64-bit product keeps a * b from overflowing; a zero divisor
// gives -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  const long long q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
  return int(((p < 0) != (c < 0)) ? -q : q);
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange();
}

TFont::TFont() = default;

void TFont::Assign(const TFont& s) {
  // Compared as a whole first, so several differing fields still cause a single OnChange.
  if (Equals(s)) return;
  charset_ = s.charset_;
  color_ = s.color_;
  height_ = s.height_;
  name_ = s.name_;
  style_ = s.style_;
  Changed();
}

bool TFont::Equals(const TFont& o) const {
  return charset_ == o.charset_ && color_ == o.color_ && height_ == o.height_ && name_ == o.name_ && style_ == o.style_;
}

void TFont::SetCharset(int v) {
  if (v != charset_) charset_ = v, Changed();
}
void TFont::SetColor(TColor v) {
  if (v != color_) color_ = v, Changed();
}
void TFont::SetHeight(int v) {
  if (v != height_) height_ = v, Changed();
}
void TFont::SetName(const QString& v) {
  if (v != name_) name_ = v, Changed();
}
// The height is what is stored: -11 reads as 8 points, and setting 8 gives (768 + 36) / 72 = 11,
// stored as -11.
int TFont::Size() const { return -MulDiv(height_, 72, PixelsPerInch); }
void TFont::SetSize(int v) { SetHeight(-MulDiv(v, PixelsPerInch, 72)); }
void TFont::SetStyle(TFontStyles v) {
  if (v != style_) style_ = v, Changed();
}

// Carries over neither colour nor charset; a height of 0 becomes 11 pixels.
QFont TFont::ToQFont() const {
  QFont f(name_);
  // A positive height counts the internal leading too; close enough to take
  // it as the pixel size, as no control here sets one.
  f.setPixelSize(height_ < 0 ? -height_ : (height_ > 0 ? height_ : 11));
  f.setBold(style_.testFlag(fsBold));
  f.setItalic(style_.testFlag(fsItalic));
  f.setUnderline(style_.testFlag(fsUnderline));
  f.setStrikeOut(style_.testFlag(fsStrikeOut));
  return f;
}

void TBrush::Assign(const TBrush& s) {
  if (s.color_ == color_ && s.style_ == style_) return;
  color_ = s.color_;
  style_ = s.style_;
  Changed();
}
void TBrush::SetColor(TColor v) {
  if (v != color_) color_ = v, Changed();
}
void TBrush::SetStyle(TBrushStyle v) {
  if (v != style_) style_ = v, Changed();
}

QBrush TBrush::ToQBrush() const {
  // Indexed by the style's numeric value, so the order must follow TBrushStyle's.
  static constexpr Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                              Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                              Qt::CrossPattern, Qt::DiagCrossPattern};
  return QBrush(ColorToQColor(color_), styles[style_]);
}

void TPen::Assign(const TPen& s) {
  if (s.color_ == color_ && s.style_ == style_ && s.width_ == width_) return;
  color_ = s.color_;
  style_ = s.style_;
  width_ = s.width_;
  Changed();
}
void TPen::SetColor(TColor v) {
  if (v != color_) color_ = v, Changed();
}
void TPen::SetStyle(TPenStyle v) {
  if (v != style_) style_ = v, Changed();
}
void TPen::SetWidth(int v) {
  if (v != width_) width_ = v, Changed();
}

QPen TPen::ToQPen() const {
  static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                            Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
  // Widths below 1 become 1, and the mitred join keeps corners sharp where Qt's default would
  // bevel them.
  QPen pen(ColorToQColor(color_), width_ < 1 ? 1 : width_, styles[style_]);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void GetSystemCaptionFont(TFont& Font, bool) {
  // Both caption fonts are the same face and size in the classic scheme.
  TFont f;
  f.SetCharset(0);  // ANSI_CHARSET, as the system's fonts carry
  f.SetName(QStringLiteral("MS Sans Serif"));
  f.SetHeight(-11);
  f.SetStyle(fsBold);
  // The caller's colour is kept; the other properties are replaced.
  f.SetColor(Font.Color());
  Font.Assign(f);
}

void GetSystemMessageFont(TFont& Font) {
  TFont f;
  f.SetCharset(0);
  f.SetName(QStringLiteral("MS Sans Serif"));
  f.SetHeight(-11);
  f.SetColor(clWindowText);
  Font.Assign(f);
}

}  // namespace platform

#include "moc_graphics.cpp"
