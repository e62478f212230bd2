/*
 * Checks the classic control drawing routines by painting onto small images and reading single
 * pixels back. Each canvas starts in a marker colour that shows where nothing was painted, and
 * expected colours go through the same conversion from system colours. The tests cover edges and
 * frames, caption button glyphs, and the pattern and transparency helpers.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/drawing.h"

namespace drawing_test {

using namespace platform;

namespace {

// The fill 1,2,3 marks untouched pixels: a pixel that still has it was not painted.
QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(1, 2, 3));
  return image;
}

// rgb() gives an opaque value, and so does pixel() on an RGB32 image, so the two compare equal
// without masking the alpha.
QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

using Pixels = std::set<std::pair<int, int>>;

// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops.
// A 14 by 14 rectangle at 2,2 covers 2 to 15.
Pixels Find(const QImage& image, QRgb color, const QRect& within) {
  Pixels found;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (image.pixel(x, y) == color) found.insert({x, y});
  return found;
}

}  // namespace

TEST(Drawing, RaisedEdgeRingsAndCorners) {
  QImage image = Canvas(6, 6);
  QPainter p(&image);
  QRect r(0, 0, 6, 6);
  DrawEdge(p, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  p.end();
  // The edge is two rings of one pixel each, so BF_ADJUST takes 2 off every side: 6 - 4 leaves a 2
  // by 2 middle.
  EXPECT_EQ(r, QRect(2, 2, 2, 2));
  EXPECT_EQ(image.pixel(0, 0), Rgb(cl3DLight));
  EXPECT_EQ(image.pixel(4, 0), Rgb(cl3DLight));
  EXPECT_EQ(image.pixel(5, 0), Rgb(cl3DDkShadow));  // top-right: the dark side's
  EXPECT_EQ(image.pixel(0, 5), Rgb(cl3DDkShadow));  // bottom-left too
  EXPECT_EQ(image.pixel(5, 5), Rgb(cl3DDkShadow));
  EXPECT_EQ(image.pixel(1, 1), Rgb(clBtnHighlight));
  EXPECT_EQ(image.pixel(4, 1), Rgb(clBtnShadow));
  EXPECT_EQ(image.pixel(1, 4), Rgb(clBtnShadow));
  EXPECT_EQ(image.pixel(2, 2), Rgb(clBtnFace));  // the middle
  EXPECT_EQ(image.pixel(3, 3), Rgb(clBtnFace));
}

TEST(Drawing, SunkenEdgeOnTwoSidesAndFrame3D) {
  QImage image = Canvas(5, 5);
  QPainter p(&image);
  QRect r(0, 0, 5, 5);
  DrawEdge(p, r, EDGE_SUNKEN, BF_TOPLEFT | BF_ADJUST);
  // Only the top and left are drawn, so the rectangle loses 2 once on each axis, 5 to 3. Without
  // BF_MIDDLE the inside stays unpainted.
  EXPECT_EQ(r, QRect(2, 2, 3, 3));
  QRect f(0, 0, 5, 5);
  QImage frame = Canvas(5, 5);
  QPainter q(&frame);
  Frame3D(q, f, clWhite, clBlack, 2);
  p.end();
  q.end();
  EXPECT_EQ(image.pixel(4, 0), Rgb(clBtnShadow));  // no right side: the top runs through
  EXPECT_EQ(image.pixel(1, 1), Rgb(cl3DDkShadow));
  EXPECT_EQ(image.pixel(4, 4), QColor(1, 2, 3).rgb());
  // A frame of width 2 on all sides leaves 5 - 4 = 1 pixel. In its second ring, columns 1 to 3,
  // the top-right corner takes the second colour.
  EXPECT_EQ(f, QRect(2, 2, 1, 1));
  EXPECT_EQ(frame.pixel(1, 1), qRgb(255, 255, 255));
  EXPECT_EQ(frame.pixel(3, 1), qRgb(0, 0, 0));
  EXPECT_EQ(frame.pixel(2, 2), QColor(1, 2, 3).rgb());
}

TEST(Drawing, CaptionButtonGlyphs) {
  const QRect button(0, 0, 18, 18);
  auto draw = [&](unsigned state) {
    QImage image = Canvas(18, 18);
    QPainter p(&image);
    EXPECT_TRUE(DrawFrameControl(p, button, DFC_CAPTION, state));
    return image;
  };
  // Leaves out the button's two outer pixels on each side. The edge uses clBtnShadow too, and
  // would otherwise be counted as part of the grey glyph.
  const QRect inside(2, 2, 14, 14);
  const Pixels normal = Find(draw(DFCS_CAPTIONCLOSE), Rgb(clBtnText), inside);
  EXPECT_EQ(normal.size(), 26u);  // the cross, pixel for pixel
  // Pushed: the same cross one pixel down and right, on a sunken face.
  const QImage pushedImage = draw(DFCS_CAPTIONCLOSE | DFCS_PUSHED);
  Pixels moved;
  for (auto [x, y] : normal) moved.insert({x + 1, y + 1});
  // The sets must match exactly, so a glyph pixel that failed to move, or moved out of the
  // searched area, fails here.
  EXPECT_EQ(Find(pushedImage, Rgb(clBtnText), inside), moved);
  EXPECT_EQ(pushedImage.pixel(0, 0), Rgb(clBtnShadow));
  // Inactive: grey with a white shadow, nothing black.
  const QImage inactive = draw(DFCS_CAPTIONCLOSE | DFCS_INACTIVE);
  EXPECT_EQ(Find(inactive, Rgb(clBtnShadow), inside), normal);
  EXPECT_TRUE(Find(inactive, Rgb(clBtnText), inside).empty());
  EXPECT_FALSE(Find(inactive, Rgb(clBtnHighlight), inside.adjusted(1, 1, 0, 0)).empty());

  // Every glyph draws something different, and nothing outside its button.
  std::set<std::vector<QRgb>> looks;
  for (unsigned g : {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP}) {
    QImage image = Canvas(20, 20);
    QPainter p(&image);
    // The button covers 1 to 18 of a 20 by 20 canvas, leaving a one-pixel margin that must keep
    // the marker colour.
    DrawFrameControl(p, QRect(1, 1, 18, 18), DFC_CAPTION, g);
    p.end();
    EXPECT_EQ(image.pixel(0, 0), QColor(1, 2, 3).rgb());
    EXPECT_EQ(image.pixel(19, 19), QColor(1, 2, 3).rgb());
    const auto* bits = reinterpret_cast<const QRgb*>(image.constBits());
    // 400 is 20 by 20. RGB32 uses four bytes a pixel, so the rows have no padding and the image
    // reads as one run. Two glyphs that looked alike would collapse into one set entry.
    looks.insert(std::vector<QRgb>(bits, bits + 400));
  }
  EXPECT_EQ(looks.size(), 5u);
  QImage image = Canvas(4, 4);
  QPainter p(&image);
  // A control kind that is not drawn is reported by the return value.
  EXPECT_FALSE(DrawFrameControl(p, QRect(0, 0, 4, 4), DFC_BUTTON, 0));
}

TEST(Drawing, CheckerAndTransparency) {
  const QImage checker = CheckerPattern(clBtnFace, clBtnHighlight);
  ASSERT_EQ(checker.size(), QSize(8, 8));
  // Pixels whose x + y is even take the second colour and odd ones the first: 7 + 7 = 14 is
  // highlight, 6 + 7 = 13 is face.
  EXPECT_EQ(checker.pixel(0, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(checker.pixel(1, 0), Rgb(clBtnFace));
  EXPECT_EQ(checker.pixel(7, 7), Rgb(clBtnHighlight));
  EXPECT_EQ(checker.pixel(6, 7), Rgb(clBtnFace));

  QImage glyph(3, 2, QImage::Format_RGB32);
  glyph.fill(qRgb(255, 0, 255));
  glyph.setPixel(1, 0, qRgb(0, 0, 0));
  // The bottom-left pixel names the see-through colour.
  const QImage masked = MakeTransparent(glyph, clDefault);
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(1, 0)), 255);
  EXPECT_EQ(qAlpha(MakeTransparent(glyph, clNone).pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(MakeTransparent(glyph, clBlack).pixel(1, 0)), 0);

  QImage target = Canvas(3, 2);
  QPainter p(&target);
  DrawTransparent(p, QRect(0, 0, 3, 2), glyph, clFuchsia);
  p.end();
  // The fuchsia pixel lets the canvas show through, while the black one is copied.
  EXPECT_EQ(target.pixel(0, 0), QColor(1, 2, 3).rgb());
  EXPECT_EQ(target.pixel(1, 0), qRgb(0, 0, 0));

  const QImage recoloured = ReplaceColor(glyph, clBlack, clBtnShadow);
  EXPECT_EQ(recoloured.pixel(1, 0), Rgb(clBtnShadow));
  EXPECT_EQ(recoloured.pixel(0, 0), qRgb(255, 0, 255));
}

}  // namespace drawing_test
