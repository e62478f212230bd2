// Toolbar button pictures: cells of a strip, the images per state (the
// embossed and the supplied disabled look), the shared image lists, and the
// layout of picture, caption and arrow.
#include <gtest/gtest.h>

#include <QPainter>

#include "components/docking/button_glyph.h"
#include "platform/exceptions.h"

namespace button_glyph_test {

using namespace platform;
using namespace docking;

namespace {

constexpr QRgb Magenta = 0xFFFF00FF;
const QRgb Face = 0xFFC0C0C0, Highlight = 0xFFFFFFFF, Shadow = 0xFF808080;

// A strip of w x h filled with magenta (its bottom-left pixel, so the
// transparent colour), with the pixels given.
std::unique_ptr<TBitmap> Strip(int w, int h, std::initializer_list<std::pair<QPoint, QRgb>> pixels = {}) {
  // This format has no transparency of its own, so see-through pixels in a result come from the
  // colour or a mask.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Magenta);
  for (const auto& [p, c] : pixels) image.setPixel(p, c);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(image);
  return bitmap;
}

QImage StateImage(TButtonGlyph& glyph, TButtonStateEx state) {
  const TStateImage s = glyph.BuildStateImage(state);
  // A state without a picture gives a null image here, which has size 0 x 0 and fails the size
  // checks.
  return s.List && s.Index >= 0 ? s.List->Image(s.Index) : QImage();
}

TEST(ButtonGlyph, NumGlyphsCountsSquareCellsBelowSix) {
  struct Case {
    // The strip is split only when its width is a whole multiple of its height and the quotient is
    // below six. 80 / 16 = 5 gives five cells, while 96 / 16 = 6 and 40 / 16 = 2.5 each leave one.
    int w, h, cells;
  } cases[] = {{16, 16, 1}, {64, 16, 4}, {80, 16, 5}, {96, 16, 1}, {40, 16, 1}, {32, 16, 2}};
  for (const Case& c : cases) {
    TButtonGlyph glyph;
    auto strip = Strip(c.w, c.h);
    glyph.SetGlyph(strip.get());
    EXPECT_EQ(glyph.NumGlyphs(), c.cells) << c.w << " x " << c.h;
  }
}

TEST(ButtonGlyph, OneCellShowsTheUpImageWhenPressedDownOrHot) {
  TButtonGlyph glyph;
  auto strip = Strip(16, 16, {{{5, 5}, 0xFF0000FF}});
  glyph.SetGlyph(strip.get());
  const TStateImage up = glyph.BuildStateImage(bsUp);
  ASSERT_GE(up.Index, 0);
  for (TButtonStateEx s : {bsDown, bsExclusive, bsMouseIn}) {
    const TStateImage other = glyph.BuildStateImage(s);
    // The same list and index mean that the states share one stored image rather than equal
    // copies.
    EXPECT_EQ(other.List, up.List);
    EXPECT_EQ(other.Index, up.Index);
  }
  const QImage image = up.List->Image(up.Index);
  EXPECT_EQ(image.pixel(5, 5), 0xFF0000FFu);
  EXPECT_EQ(qAlpha(image.pixel(0, 15)), 0);  // the bottom-left colour is see-through
  const QImage disabled = StateImage(glyph, bsDisabled);
  // The disabled image is one pixel larger each way, to hold the highlight that embossing shifts
  // down and right.
  EXPECT_EQ(disabled.size(), QSize(17, 17));
}

TEST(ButtonGlyph, EmbossingDropsWhiteAndSilverAndShiftsTheHighlight) {
  TButtonGlyph glyph;
  auto strip = Strip(16, 16, {{{3, 4}, 0xFF000000}, {{8, 8}, 0xFFFFFFFF}, {{10, 2}, 0xFFC0C0C0}});
  glyph.SetGlyph(strip.get());
  const QImage image = StateImage(glyph, bsDisabled);
  ASSERT_EQ(image.size(), QSize(17, 17));
  // The black pixel at (3, 4) leaves a shadow in its place and a highlight one pixel down and
  // right of it.
  EXPECT_EQ(image.pixel(3, 4), Shadow);
  EXPECT_EQ(image.pixel(4, 5), Highlight);
  int opaque = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x) opaque += qAlpha(image.pixel(x, y)) != 0;
  EXPECT_EQ(opaque, 2);  // the white, silver and magenta pixels left nothing
}

TEST(ButtonGlyph, OldDisabledStyleEmbossesOnlyBlack) {
  TButtonGlyph glyph;
  glyph.SetOldDisabledStyle(true);
  auto strip = Strip(16, 16, {{{3, 4}, 0xFF000000}, {{6, 6}, 0xFF0000FF}});
  glyph.SetGlyph(strip.get());
  const QImage image = StateImage(glyph, bsDisabled);
  EXPECT_EQ(image.pixel(3, 4), Shadow);
  // Blue is neither white nor silver, so the normal style would emboss it; the old style leaves it
  // out.
  EXPECT_EQ(qAlpha(image.pixel(6, 6)), 0);
}

TEST(ButtonGlyph, AMaskDecidesTheShapeInsteadOfTheColour) {
  TButtonGlyph glyph;
  auto strip = Strip(16, 16, {{{2, 2}, 0xFF000000}});
  glyph.SetGlyph(strip.get());
  QImage m(16, 16, QImage::Format_RGB32);
  // White in the mask is see-through and black is opaque. The black glyph pixel at (2, 2)
  // therefore vanishes although its colour is not the transparent one.
  m.fill(0xFFFFFFFF);
  m.setPixel(7, 7, 0xFF000000);  // magenta, yet opaque by the mask
  TBitmap mask;
  mask.SetImage(m);
  glyph.SetGlyphMask(&mask);
  const QImage up = StateImage(glyph, bsUp);
  EXPECT_EQ(up.pixel(7, 7), Magenta);
  EXPECT_EQ(qAlpha(up.pixel(2, 2)), 0);
  const QImage disabled = StateImage(glyph, bsDisabled);
  EXPECT_EQ(disabled.pixel(7, 7), Shadow);
  EXPECT_EQ(qAlpha(disabled.pixel(2, 2)), 0);
}

TEST(ButtonGlyph, FourCellsSupplyTheDisabledImageAndHotShowsCellZero) {
  TButtonGlyph glyph;
  // Cell 1 (x 16..31): white, grey and red pixels.
  auto strip =
      Strip(64, 16, {{{0, 0}, 0xFF00FF00}, {{16, 0}, 0xFFFFFFFF}, {{17, 0}, 0xFF808080}, {{18, 0}, 0xFFFF0000}});
  glyph.SetGlyph(strip.get());
  ASSERT_EQ(glyph.NumGlyphs(), 4);
  const QImage disabled = StateImage(glyph, bsDisabled);
  ASSERT_EQ(disabled.size(), QSize(17, 17));
  // Cell 1 starts at x = 16, so strip pixel 16 is image pixel 0. White and mid grey become the
  // highlight and shadow colours, and other colours such as red stay as they are.
  EXPECT_EQ(disabled.pixel(0, 0), Highlight);
  EXPECT_EQ(disabled.pixel(1, 0), Shadow);
  EXPECT_EQ(disabled.pixel(2, 0), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(disabled.pixel(5, 5)), 0);   // magenta
  EXPECT_EQ(qAlpha(disabled.pixel(16, 0)), 0);  // the extra column
  EXPECT_EQ(qAlpha(disabled.pixel(0, 16)), 0);  // and row
  const TStateImage up = glyph.BuildStateImage(bsUp);
  const TStateImage hot = glyph.BuildStateImage(bsMouseIn);
  // Even with four cells there is no separate hot picture: both states share the image of cell 0.
  EXPECT_EQ(hot.List, up.List);
  EXPECT_EQ(hot.Index, up.Index);
  EXPECT_EQ(up.List->Image(up.Index).pixel(0, 0), 0xFF00FF00u);
}

TEST(ButtonGlyph, AnImageIndexOutsideTheListDrawsNothing) {
  TImageList images(nullptr);
  auto one = Strip(16, 16);
  images.Add(one.get(), nullptr);
  TButtonGlyph glyph;
  glyph.SetImages(&images);
  // The list holds one image, so 0 is the only valid index. Index 3 must give -1 and an empty
  // size, so that the layout leaves no room for a picture.
  glyph.SetImageIndex(3);
  EXPECT_EQ(glyph.BuildStateImage(bsUp).Index, -1);
  EXPECT_TRUE(glyph.GlyphSize().isEmpty());
  glyph.SetImageIndex(0);
  EXPECT_GE(glyph.BuildStateImage(bsUp).Index, 0);
  EXPECT_EQ(glyph.GlyphSize(), QSize(16, 16));
  EXPECT_EQ(glyph.NumGlyphs(), 1);
}

TEST(ButtonGlyph, AChangedImageListDropsTheImages) {
  TImageList images(nullptr);
  auto one = Strip(16, 16);
  images.Add(one.get(), nullptr);
  TButtonGlyph glyph;
  int changes = 0;
  glyph.OnChange = [&] { ++changes; };
  glyph.SetImages(&images);
  glyph.SetImageIndex(0);
  glyph.BuildStateImage(bsUp);
  // Shows that an image is held before the list changes; without it the -1 below would prove
  // nothing.
  ASSERT_NE(glyph.ImageIndexOf(1, 0), -1);
  // The setters above can report changes too, so counting starts again here.
  changes = 0;
  images.Add(one.get(), nullptr);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(glyph.ImageIndexOf(1, 0), -1);
}

// Follows one shared list through its life: two glyphs of equal size take a slot each, a released
// slot is reused, and the list goes when no slot is held. The cache itself stays until the last
// glyph is destroyed. The counts hold only while no other glyph in the process is holding images.
TEST(ButtonGlyph, EqualSizesShareAListThatLivesWhileAnImageIsHeld) {
  auto first = std::make_unique<TButtonGlyph>();
  auto second = std::make_unique<TButtonGlyph>();
  auto a = Strip(16, 16, {{{1, 1}, 0xFF000000}});
  auto b = Strip(16, 16, {{{2, 2}, 0xFF000000}});
  first->SetGlyph(a.get());
  second->SetGlyph(b.get());
  const TStateImage s1 = first->BuildStateImage(bsUp);
  const TStateImage s2 = second->BuildStateImage(bsUp);
  ASSERT_NE(GlyphCache(), nullptr);
  EXPECT_EQ(s1.List, s2.List);
  EXPECT_NE(s1.Index, s2.Index);
  EXPECT_EQ(GlyphCache()->ListCount(), 1);
  first->ReleaseImages();
  // The second glyph still holds its slot, so the list has to stay, now with one slot in use.
  EXPECT_EQ(GlyphCache()->ListCount(), 1);
  EXPECT_EQ(s2.List->UsedCount(), 1);
  // The freed slot is the next one handed out.
  EXPECT_EQ(first->BuildStateImage(bsUp).Index, s1.Index);
  // Destroying the glyph gives back the slot it has just taken again, which leaves the second
  // glyph's slot as the last one.
  first.reset();
  second->ReleaseImages();
  EXPECT_EQ(GlyphCache()->ListCount(), 0);
  second.reset();
  EXPECT_EQ(GlyphCache(), nullptr);  // gone with the last picture
}

TEST(ButtonGlyph, ASmallerImageIsRefused) {
  TGlyphList list(16, 16);
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(0);
  try {
    list.AddImageMasked(small, clDefault);
    // Reached only when nothing was thrown; it fails the test and returns.
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Invalid image size");
  }
  // The size is checked before a slot is taken, so a refused image leaves none in use.
  EXPECT_EQ(list.UsedCount(), 0);
}

TEST(ButtonGlyph, DrawingOnTheGlyphRebuildsTheImages) {
  TButtonGlyph glyph;
  auto strip = Strip(16, 16);
  glyph.SetGlyph(strip.get());
  glyph.BuildStateImage(bsUp);
  glyph.Glyph()->Canvas()->SetPixels(4, 4, clBlue);
  // Painting on the picture is enough to drop the stored image, with no new SetGlyph call; the
  // next request builds it from the changed pixels.
  EXPECT_EQ(glyph.ImageIndexOf(1, 0), -1);
  EXPECT_EQ(StateImage(glyph, bsUp).pixel(4, 4), 0xFF0000FFu);
}

// The measured caption is always 20 x 13; the width it was measured in is kept.
struct FixedText {
  // A pointer, so that the width reaches the test even when the layout code works on a copy of
  // this object.
  int* width;
  QSize operator()(int w, bool) const {
    *width = w;
    return QSize(20, 13);
  }
};

TEST(ButtonLayout, MarginFourCentresASixteenPixelPictureAtTopThree) {
  // The margin of 4 fixes x, and y is centred: (22 - 16) / 2 = 3. With no caption the measuring
  // function is not needed and is left empty.
  const TButtonContentLayout at =
      CalcButtonLayout(QRect(0, 0, 22, 22), QSize(16, 16), false, {}, 9, false, -1, 4, blGlyphLeft, false, QPoint());
  EXPECT_EQ(at.GlyphPos, QPoint(4, 3));

  // And drawn so: the picture's red pixel at its place.
  TButtonGlyph glyph;
  auto strip = Strip(16, 16, {{{0, 0}, 0xFFFF0000}});
  glyph.SetGlyph(strip.get());
  QImage canvas(22, 22, QImage::Format_RGB32);
  canvas.fill(Face);
  QPainter p(&canvas);
  TFont font;
  glyph.DrawContent(p, font, QRect(0, 0, 22, 22), bsUp, 9, false, -1, 4, blGlyphLeft, taCenter, false, "", true, true,
                    QPoint());
  p.end();
  EXPECT_EQ(canvas.pixel(4, 3), 0xFFFF0000u);
  EXPECT_EQ(canvas.pixel(5, 4), Face);  // magenta is see-through
}

TEST(ButtonLayout, FourLayoutsWithAndWithoutCaptionAndArrow) {
  struct Case {
    TButtonLayout layout;
    bool text, arrow;
    int margin, spacing;
    QPoint glyph, text_at, arrow_at;
  } cases[] = {
      {blGlyphLeft, true, false, -1, 4, {10, 12}, {30, 14}, {51, 20}},
      {blGlyphLeft, true, true, -1, 4, {6, 12}, {26, 14}, {47, 18}},
      {blGlyphLeft, false, false, -1, 4, {22, 12}, {38, 20}, {39, 20}},
      {blGlyphLeft, true, false, -1, -1, {8, 12}, {32, 14}, {53, 20}},
      {blGlyphLeft, true, false, 2, -1, {2, 12}, {29, 14}, {50, 20}},
      {blGlyphRight, true, false, -1, 4, {34, 12}, {10, 14}, {51, 20}},
      {blGlyphRight, true, true, -1, 4, {29, 12}, {5, 14}, {46, 18}},
      {blGlyphTop, true, false, -1, 4, {22, 4}, {20, 24}, {39, 12}},
      {blGlyphTop, true, true, -1, 4, {18, 4}, {20, 24}, {35, 10}},
      {blGlyphTop, false, false, -1, 4, {22, 12}, {30, 28}, {39, 20}},
      {blGlyphBottom, true, false, -1, 4, {22, 20}, {20, 3}, {39, 28}},
  };
  for (const Case& c : cases) {
    int width = 0;
    const TButtonContentLayout at = CalcButtonLayout(QRect(0, 0, 60, 40), QSize(16, 16), c.text, FixedText{&width}, 9,
                                                     c.arrow, c.spacing, c.margin, c.layout, false, QPoint());
    const auto name = testing::Message() << "layout " << c.layout << " text " << c.text << " arrow " << c.arrow
                                         << " margin " << c.margin << " spacing " << c.spacing;
    EXPECT_EQ(at.GlyphPos, c.glyph) << name;
    EXPECT_EQ(at.TextBounds.topLeft(), c.text_at) << name;
    EXPECT_EQ(at.ArrowPos, c.arrow_at) << name;
    if (c.text) {
      // A picture beside the caption shares the width with the arrow, leaving 60 - 9 = 51; above
      // or below it the full 60 is offered. The comparison relies on left and right coming before
      // top and bottom in the enumeration.
      EXPECT_EQ(width, c.layout <= blGlyphRight ? 60 - (c.arrow ? 9 : 0) : 60) << name;
    }
  }
}

TEST(ButtonLayout, AVerticalLayoutWithoutAPictureIsGlyphLeft) {
  int width = 0;
  const TButtonContentLayout at = CalcButtonLayout(QRect(0, 0, 60, 40), QSize(), true, FixedText{&width}, 9, false, 4,
                                                   -1, blGlyphTop, false, QPoint());
  // With no picture the spacing of 4 is not counted either, so the caption alone is centred: x =
  // (60 - 20) / 2 = 20, y = 13.5 rounded up to 14.
  EXPECT_EQ(at.TextBounds, QRect(20, 14, 20, 13));
}

TEST(ButtonLayout, TheClientOriginAndThePressOffsetMoveEverything) {
  int width = 0;
  const TButtonContentLayout at = CalcButtonLayout(QRect(2, 3, 60, 40), QSize(16, 16), true, FixedText{&width}, 9,
                                                   false, 4, -1, blGlyphLeft, false, QPoint(1, 1));
  // The same layout at the origin puts the picture at (10, 12); the client origin adds (2, 3) and
  // the press offset (1, 1).
  EXPECT_EQ(at.GlyphPos, QPoint(13, 16));
  EXPECT_EQ(at.TextBounds.topLeft(), QPoint(33, 18));
}

TEST(ButtonLayout, WordWrapMeasuresInTheRoomLeftBesideThePicture) {
  struct Case {
    TButtonLayout layout;
    int margin, spacing, width;
  } cases[] = {
      {blGlyphLeft, -1, 4, 60 - (16 + 4 + 8)},
      {blGlyphLeft, 3, -1, 60 - (16 + 4 + 6)},
      {blGlyphTop, -1, 4, 60 - 8},
  };
  for (const Case& c : cases) {
    int width = 0;
    CalcButtonLayout(QRect(0, 0, 60, 40), QSize(16, 16), true, FixedText{&width}, 9, false, c.spacing, c.margin,
                     c.layout, true, QPoint());
    EXPECT_EQ(width, c.width) << c.layout << " " << c.margin << " " << c.spacing;
  }
}

TEST(ButtonLayout, TheArrowIsAFiveThreeOneTriangle) {
  QImage canvas(20, 10, QImage::Format_RGB32);
  canvas.fill(Face);
  QPainter p(&canvas);
  DrawDropdownArrow(p, 0, 2, 9, false, clBlack);  // centre x = 4
  // Painting has to end before the pixels are read back.
  p.end();
  auto ink = [&](int x, int y) { return canvas.pixel(x, y) == 0xFF000000u; };
  // The top row spans two pixels each side of the centre, x 2 to 6; each row below loses one at
  // both ends, giving 3 to 5 and then 4 alone.
  for (int x = 2; x <= 6; ++x) EXPECT_TRUE(ink(x, 2)) << x;
  EXPECT_FALSE(ink(1, 2));
  EXPECT_FALSE(ink(7, 2));
  EXPECT_TRUE(ink(3, 3) && ink(5, 3) && !ink(2, 3) && !ink(6, 3));
  EXPECT_TRUE(ink(4, 4) && !ink(3, 4) && !ink(5, 4));
}

}  // namespace

}  // namespace button_glyph_test
