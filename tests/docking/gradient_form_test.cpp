/*
 * Checks how a gradient form computes its colour tables, fills its caption, places buttons, text
 * and logo in it, and publishes its properties. Some tests paint straight into a QImage through
 * FillRectGradient or PaintCaptionButtons; others have the form draw its frame and read pixels
 * from FrameImage. GradientTableColor gives the reference colours against which the painted bands
 * are matched. Expected positions are literal pixels that assume a caption 18 pixels high, so a
 * change of the frame metrics moves them. The activation test shows real windows and needs a
 * window system that lets them become active.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QMetaEnum>
#include <QTest>

#include "components/docking/gradient_form.h"
#include "platform/drawing.h"
#include "platform/properties.h"

namespace gradient_form_test {

using namespace platform;
using docking::TGradientForm;

namespace {

// The result is opaque, as is what QImage::pixel returns for an RGB32 image, so the two can be
// compared directly. System colours such as clBtnText are resolved on the way.
QRgb Rgb(TColor c) { return ColorToQColor(c).rgb(); }

// Activation arrives asynchronously from the window system, so this waits up to two seconds and
// returns false if it never comes.
bool Activate(QWidget* w) {
  w->activateWindow();
  return QTest::qWaitForWindowActive(w, 2000);
}

// The caption as the form draws it now.
QImage DrawnCaption(TGradientForm& form, bool active) {
  // Draw has to come first, since the copy is taken from the frame image it paints. The result's
  // (0, 0) is the caption's top-left corner, not the window's.
  form.Draw(active);
  return form.FrameImage().copy(form.GetCaptionRect());
}

// Both ends are inclusive, as QRect::right() and bottom() name the last column and row inside the
// rectangle. The rectangle must lie within the image, because pixel() does not clip.
bool HasColour(const QImage& image, const QRect& within, QRgb colour) {
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (image.pixel(x, y) == colour) return true;
  return false;
}

const char* Name(TFormBorderStyle s) { return QMetaEnum::fromType<TFormBorderStyle>().valueToKey(s); }

}  // namespace

TEST(GradientForm, ColourTablesRoundEachStepTiesToEven) {
  TGradientForm form(nullptr);
  form.SetGradientStartColor(clBlack);
  form.SetGradientStopColor(RGB(255, 0, 0));
  // The integer formula is 255 * d / 63 rounded to nearest. For d = 1 it gives (510 + 63) / 126 =
  // 4. No entry falls on an exact half here, so ties need the second table below.
  for (int d = 0; d < 64; ++d) ASSERT_EQ(form.GradientTableColor(true, d), RGB((2 * d * 255 + 63) / 126, 0, 0)) << d;
  EXPECT_EQ(form.GradientTableColor(true, 1), RGB(4, 0, 0));
  EXPECT_EQ(form.GradientTableColor(true, 63), RGB(255, 0, 0));

  // Steps of one half: the halves go to the even neighbour.
  form.SetGradientColors(19);
  // Red rises by 9 over 18 steps, one half each: 0.5 goes to 0, 1.5 to 2 and 2.5 to 2 again. Green
  // falls by 180 over the same steps, exactly 10 each, and ends at 20.
  form.SetGradientInactiveStartColor(RGB(0, 200, 0));
  form.SetGradientInactiveStopColor(RGB(9, 20, 0));
  const int red[19] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5, 6, 6, 6, 7, 8, 8, 8, 9};
  for (int d = 0; d < 19; ++d) EXPECT_EQ(GetRValue(form.GradientTableColor(false, d)), red[d]) << d;
  EXPECT_EQ(form.GradientTableColor(false, 0), RGB(0, 200, 0));
  EXPECT_EQ(form.GradientTableColor(false, 18), RGB(9, 20, 0));
  EXPECT_EQ(GetRValue(form.GradientTableColor(true, 18)), 255);  // the active table too
}

TEST(GradientForm, GradientColorsOutsideEightTo512AreIgnored) {
  TGradientForm form(nullptr);
  // One form serves all the cases in order, so a refused value shows as the previous one: 4 and
  // 600 leave the default 64, and 7 leaves the 512 set just before. Both bounds, 8 and 512, are
  // accepted.
  for (const auto& [set, result] : {std::pair{4, 64}, {600, 64}, {8, 8}, {512, 512}, {7, 512}}) {
    form.SetGradientColors(set);
    EXPECT_EQ(form.GradientColors(), result) << set;
  }
}

TEST(GradientForm, GradientBandsOverTheWidth) {
  TGradientForm form(nullptr);
  form.SetGradientStartColor(clBlack);
  form.SetGradientStopColor(clWhite);  // 64 distinct entries
  // Neighbouring entries lie about four grey levels apart, so a pixel matches one index at most. A
  // result of -1 means that the colour is not in the table.
  auto entryOf = [&](QRgb c) {
    for (int i = 0; i < 64; ++i)
      if (Rgb(form.GradientTableColor(true, i)) == c) return i;
    return -1;
  };
  struct Case {
    int width;
    std::vector<std::pair<int, int>> pixelEntry;  // x, table entry
  };
  // Where the width exceeds the table, the entry is x * 64 / width cut to a whole number: at width
  // 100, x = 98 gives 62.72 and so entry 62, and x = 2 gives 1.28 and so entry 1.
  const Case cases[] = {
      {640, {{0, 0}, {9, 0}, {10, 1}, {329, 32}, {639, 63}}},  // ten pixels a band
      {100, {{0, 0}, {1, 0}, {2, 1}, {50, 32}, {98, 62}, {99, 63}}},
      // Narrower than the table: band by band, some of no width (band 3
      // ends at round(2.5) = 2, where it starts); the last ends at the edge.
      {40, {{0, 0}, {1, 2}, {2, 4}, {3, 5}, {4, 7}, {39, 63}}},
  };
  for (const Case& c : cases) {
    // A margin of ten pixels at each side and two rows above and below holds a marker colour that
    // is not in the grey table, so painting outside the rectangle shows up.
    QImage image(c.width + 20, 6, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QPainter p(&image);
    form.FillRectGradient(p, QRect(10, 2, c.width, 2), true, false);
    p.end();
    for (const auto& [x, entry] : c.pixelEntry) {
      EXPECT_EQ(entryOf(image.pixel(10 + x, 2)), entry) << c.width << " at " << x;
      EXPECT_EQ(image.pixel(10 + x, 3), image.pixel(10 + x, 2));
    }
    for (const QPoint outside : {QPoint(9, 2), QPoint(10 + c.width, 2), QPoint(10, 1), QPoint(10, 4)})
      EXPECT_EQ(image.pixel(outside), qRgb(1, 2, 3)) << c.width;
  }
}

// Dithered, each tile-wide column dissolves from the previous step's colour
// into its own in an ordered pattern: more of the new colour to the right,
// rows repeating with the tile, the start and stop colours at the ends. Too
// narrow a rectangle for two tiles is drawn plain.
TEST(GradientForm, ADitheredGradientBlendsNeighbouringStepsInAPattern) {
  TGradientForm form(nullptr);
  struct Case {
    TColor stop;
    int tileW, tileH;
  } cases[] = {{RGB(200, 200, 200), 14, 28}, {RGB(60, 0, 0), 69, 30}};
  for (const Case& c : cases) {
    form.SetGradientStartColor(clBlack);
    form.SetGradientStopColor(c.stop);
    // Ten tiles across leave room for several colour steps, and two tiles down allow each sampled
    // column to be compared with its repeat.
    const int wd = 10 * c.tileW, h = 2 * c.tileH;
    QImage image(wd, h, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QPainter p(&image);
    form.FillRectGradient(p, image.rect(), true, true);
    p.end();
    // The tile's last column stands for the finished colour. The fewer pixels differ from it, the
    // further the dissolve has gone, so the count must fall from the column's start to its middle
    // without yet reaching zero.
    auto shareOfOthers = [&](int x) {
      // Of the column's pixels, those unlike its rightmost neighbour in the tile.
      const int tileStart = x - x % c.tileW, last = std::min(tileStart + c.tileW - 1, wd - 1);
      int n = 0;
      for (int y = 0; y < c.tileH; ++y) n += image.pixel(x, y) != image.pixel(last, y);
      return n;
    };
    const int second = c.tileW;  // the second column: from step 1 to step 2
    EXPECT_GT(shareOfOthers(second), shareOfOthers(second + c.tileW / 2)) << c.tileW;
    EXPECT_GT(shareOfOthers(second + c.tileW / 2), 0) << c.tileW << ": two colours mix";
    // ASSERT_EQ ends the test at the first mismatch, where EXPECT_EQ could print a message for
    // every row.
    for (int x : {0, second + 3, wd / 2})
      for (int y = 0; y < c.tileH; ++y) ASSERT_EQ(image.pixel(x, y), image.pixel(x, y + c.tileH)) << x << "," << y;
    EXPECT_TRUE(HasColour(image, QRect(0, 0, 1, c.tileH), qRgb(0, 0, 0))) << "the start colour at the left";
    EXPECT_EQ(image.pixel(wd - 1, 0), Rgb(c.stop));
    EXPECT_FALSE(HasColour(image, image.rect(), qRgb(1, 2, 3))) << "every pixel drawn";
  }
  // The form still has the second case's colours, whose tile is 69 pixels wide. Two such tiles
  // cannot fit into 27 pixels, nor could two of the 14-pixel ones, which need 28. Asking for
  // dithering must therefore give the same pixels as not asking.
  QImage narrow(27, 1, QImage::Format_RGB32), plain(27, 1, QImage::Format_RGB32);
  QPainter pn(&narrow), pp(&plain);
  form.FillRectGradient(pn, narrow.rect(), true, true);
  form.FillRectGradient(pp, plain.rect(), true, false);
  pn.end();
  pp.end();
  EXPECT_EQ(narrow, plain);
}

// Traced for a 300-pixel caption: close covers 284 to 297 and leaves two pixels at the right. The
// next button covers 266 to 279, four before close, and the third 250 to 263, two before that.
// PaintCaptionButtons also shortens the rectangle passed in, so that the caller knows where the
// text must stop: its right becomes 246, or 296 when no button is drawn.
TEST(GradientForm, CaptionButtonsOfEachBorderStyle) {
  struct Case {
    TFormBorderStyle border;
    TBorderIcons icons;
    std::vector<int> buttonsAt;  // left edges, right to left
    int roomRight;               // the rectangle's right afterwards
  };
  const TBorderIcons all(biSystemMenu | biMinimize | biMaximize | biHelp);
  const Case cases[] = {
      // 14-pixel buttons 2 inside the caption, 4 apart after close, 2 after.
      {bsSizeable, TBorderIcons(biSystemMenu | biMinimize | biMaximize), {284, 266, 250}, 246},
      {bsSingle, all, {284, 266, 250}, 246},  // help gives way to the boxes
      {bsDialog, all, {284, 266}, 262},       // close and help
      {bsSingle, TBorderIcons(biSystemMenu | biHelp), {284, 266}, 262},
      {bsToolWindow, all, {288}, 282},  // the small close button only
      {bsSizeable, TBorderIcons(biMinimize | biMaximize), {}, 296},
  };
  for (const Case& c : cases) {
    TGradientForm form(nullptr);
    form.SetBorderStyle(c.border);
    form.SetBorderIcons(c.icons);
    QImage image(300, 18, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    QPainter p(&image);
    QRect r(0, 0, 300, 18);
    form.PaintCaptionButtons(p, r);
    p.end();
    EXPECT_EQ(r.right(), c.roomRight) << Name(c.border);
    std::vector<int> found;
    // A button's left edge is a light pixel in row 2 with a different one before it. Scanning from
    // the right yields the order used in buttonsAt, and the test for x == 0 avoids reading column
    // -1.
    for (int x = 299; x >= 0; --x)
      if (image.pixel(x, 2) == Rgb(cl3DLight) && (x == 0 || image.pixel(x - 1, 2) != Rgb(cl3DLight)))
        found.push_back(x);
    EXPECT_EQ(found, c.buttonsAt) << Name(c.border);
  }
}

TEST(GradientForm, ADisabledMaximiseButtonIsDrawnInactive) {
  // The checked columns 268 to 277 lie within the middle button, which covers 266 to 279, so the
  // glyphs beside it cannot count. The image starts black like the button text, so the disabled
  // case would also fail if nothing were drawn there.
  for (const bool maximize : {true, false}) {
    TGradientForm form(nullptr);
    form.SetBorderIcons(maximize ? TBorderIcons(biSystemMenu | biMinimize | biMaximize)
                                 : TBorderIcons(biSystemMenu | biMinimize));
    QImage image(300, 18, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    QPainter p(&image);
    QRect r(0, 0, 300, 18);
    form.PaintCaptionButtons(p, r);
    p.end();
    // The glyph inside the maximise button's edges: black ink or grey.
    EXPECT_EQ(HasColour(image, QRect(268, 4, 10, 10), Rgb(clBtnText)), maximize);
  }
}

TEST(GradientForm, CaptionPaintHandlerGetsTheRoomForTheText) {
  TGradientForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  // Forty wide letters overfill the caption, so text shows up wherever the room given to it
  // reaches.
  form.SetCaptionText(QString(40, u'W'));
  form.SetCaptionTextColor(RGB(255, 255, 0));
  std::vector<QRect> rooms;
  int left = -1;
  // The handler gets the rectangle by reference, and what it writes there bounds the text. It
  // captures left by reference too: -1 leaves the first drawing alone, and setting 150 later moves
  // the start of the second.
  form.OnCaptionPaint = [&](TComponent* sender, QPainter&, QRect& r) {
    EXPECT_EQ(sender, &form);
    rooms.push_back(r);
    if (left >= 0) r.setLeft(left);
  };
  const QImage full = DrawnCaption(form, true);
  // After the icon (1 + 16 + 1) and the three buttons (from 242, less 3).
  ASSERT_EQ(rooms.size(), 1u);
  // The caption is 292 wide, so the third button starts at 242. Less 3, the room ends at 238, and
  // from 18 to 238 there are 221 columns.
  EXPECT_EQ(rooms[0], QRect(18, 0, 221, 18));
  left = 150;
  const QImage narrowed = DrawnCaption(form, true);
  const QRgb text = qRgb(255, 255, 0);
  EXPECT_TRUE(HasColour(full, QRect(20, 0, 100, 18), text));
  EXPECT_FALSE(HasColour(narrowed, QRect(20, 0, 130, 18), text));
  EXPECT_TRUE(HasColour(narrowed, QRect(152, 0, 80, 18), text));
}

// Under gfpActive an inactive caption falls back to the solid system colour instead of the form's
// inactive gradient, and under gfpNever even the active one is solid.
TEST(GradientForm, PaintGradientChoosesGradientOrSolid) {
  struct Case {
    docking::TGFPaintWhen when;
    bool active;
    TColor left, right;  // the caption's ends at the bottom row
  };
  const TColor start = RGB(0, 0, 200), stop = RGB(0, 200, 0);
  const TColor inactiveStart = RGB(100, 0, 0), inactiveStop = RGB(0, 0, 100);
  const Case cases[] = {
      {docking::gfpAlways, true, start, stop},
      {docking::gfpAlways, false, inactiveStart, inactiveStop},
      {docking::gfpActive, true, start, stop},
      {docking::gfpActive, false, clInactiveCaption, clInactiveCaption},
      {docking::gfpNever, true, clActiveCaption, clActiveCaption},
  };
  for (const Case& c : cases) {
    TGradientForm form(nullptr);
    // Without border icons neither the icon nor the buttons cover the two ends of the caption,
    // where the pixels are read.
    form.SetBorderIcons({});
    form.SetBounds(0, 0, 300, 100);
    form.SetGradientStartColor(start);
    form.SetGradientStopColor(stop);
    form.SetGradientInactiveStartColor(inactiveStart);
    form.SetGradientInactiveStopColor(inactiveStop);
    form.SetPaintGradient(c.when);
    const QImage caption = DrawnCaption(form, c.active);
    EXPECT_EQ(caption.pixel(0, 17), Rgb(c.left)) << c.when << c.active;
    EXPECT_EQ(caption.pixel(caption.width() - 1, 17), Rgb(c.right)) << c.when << c.active;
  }
}

TEST(GradientForm, ActivationSwitchesTheColours) {
  TGradientForm a(nullptr);
  TForm b(nullptr);
  a.SetBounds(0, 0, 300, 100);
  b.SetBounds(320, 0, 300, 100);
  a.SetGradientStartColor(RGB(0, 0, 200));
  a.SetGradientInactiveStartColor(RGB(100, 0, 0));
  a.Show();
  b.Show();
  const QPoint start(4, 21);  // the caption's bottom-left pixel
  ASSERT_TRUE(Activate(&a));
  a.UpdateFrame();
  EXPECT_EQ(a.FrameImage().pixel(start), qRgb(0, 0, 200));
  ASSERT_TRUE(Activate(&b));
  // No UpdateFrame comes before this check, unlike the first one: losing the activation must by
  // itself be enough to bring the frame image to the inactive colour.
  EXPECT_EQ(a.FrameImage().pixel(start), qRgb(100, 0, 0));
}

TEST(GradientForm, CaptionTextThroughTheWindowText) {
  TGradientForm form(nullptr);
  form.SetCaption("Picture");  // through WM_SETTEXT
  EXPECT_EQ(form.Caption(), "Picture");
  EXPECT_EQ(form.windowTitle(), "Picture");
  char16_t buffer[5] = {u'x', u'x', u'x', u'x', u'x'};
  // The size passed counts the terminating null, so room for 5 takes 4 characters of "Picture",
  // and the return value leaves the null out.
  EXPECT_EQ(form.Perform(WM_GETTEXT, 5, reinterpret_cast<std::intptr_t>(buffer)), 4);
  EXPECT_EQ(QString::fromUtf16(buffer), "Pict");
  form.SetCaptionText("Image 2");  // the property's setter
  // The qualified call bypasses any override in the form and shows that the text reached the base
  // class as well as the window title.
  EXPECT_EQ(form.TControl::Caption(), "Image 2");
  EXPECT_EQ(form.windowTitle(), "Image 2");
}

TEST(GradientForm, UseWin98GradientLetsTheFrameDrawTheTitle) {
  TGradientForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  form.SetCaptionText("Picture");
  form.UpdateFrame();
  // The form is never shown and so draws as inactive. Its default inactive start colour is black,
  // which differs from clInactiveCaption and tells the two painters apart.
  EXPECT_EQ(form.FrameImage().pixel(4, 21), Rgb(clBlack));  // its own inactive start
  form.SetUseWin98Gradient(true);
  EXPECT_TRUE(form.InhibitGradient());
  form.UpdateFrame();
  EXPECT_EQ(form.FrameImage().pixel(4, 21), Rgb(clInactiveCaption));  // the frame's
  // Setting the text must still work once the form no longer draws the title itself.
  form.SetCaptionText("Picture");
  EXPECT_EQ(form.TControl::Caption(), "Picture");
  // The frame's title shows the text in its inactive text colour.
  form.RedrawFrame();
  form.UpdateFrame();
  EXPECT_TRUE(HasColour(form.FrameImage(), QRect(24, 4, 60, 18), Rgb(clInactiveCaptionText)));
}

TEST(GradientForm, LogoAtTheRightKeepsTheTextOffUnlessLayered) {
  for (const bool layered : {false, true}) {
    TGradientForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    form.SetCaptionText(QString(40, u'W'));
    form.SetCaptionTextColor(RGB(255, 255, 0));
    // A logo 120 wide in a 292-pixel caption starts at 292 - 120 = 172, and its 8 rows are centred
    // in 18, starting at (18 - 8) / 2 = 5. The text room ends at 238, so 67 of its columns are
    // visible.
    QImage logo(120, 8, QImage::Format_RGB32), inactiveLogo(120, 8, QImage::Format_RGB32);
    logo.fill(qRgb(255, 0, 0));
    inactiveLogo.fill(qRgb(0, 255, 0));
    form.SetLogo(logo);
    form.SetInactiveLogo(inactiveLogo);
    form.SetLogoLayered(layered);
    const QImage active = DrawnCaption(form, true);
    // The logo starts its width from the right end, up to the buttons.
    const QRect shown(172, 5, 67, 8);
    EXPECT_EQ(active.pixel(shown.topLeft()), qRgb(255, 0, 0));
    EXPECT_NE(active.pixel(171, 1), qRgb(255, 0, 0));
    // Yellow inside the logo means that the text runs across it, which is expected when layered
    // and forbidden otherwise.
    EXPECT_EQ(HasColour(active, shown, qRgb(255, 255, 0)), layered) << layered;
    EXPECT_EQ(DrawnCaption(form, false).pixel(shown.topLeft()), qRgb(0, 255, 0));
  }
}

TEST(GradientForm, PublishedDefaultsAndStopColoursStoredOnlyWhenTheirOwn) {
  TGradientForm form(nullptr);
  const struct {
    const char* name;
    QVariant value;
  } defaults[] = {
      {"Version", "TGradientForm v2.00"},
      {"UseSystemCaptionFont", true},
      {"GradientColors", 64},
      {"CaptionTextColor", QVariant::fromValue(TColor(0xFFFFFF))},
      {"InactiveCaptionTextColor", QVariant::fromValue(TColor(0xFFFFFF))},
      {"GradientStartColor", QVariant::fromValue(TColor(0))},
      {"GradientStopColor", QVariant::fromValue(TColor(clActiveCaption))},
      {"GradientInactiveStartColor", QVariant::fromValue(TColor(0))},
      {"GradientInactiveStopColor", QVariant::fromValue(TColor(clInactiveCaption))},
      {"PaintGradient", QVariant::fromValue(docking::gfpAlways)},
      {"UseWin98Gradient", false},
      {"UseDithering", true},
      {"LogoAlign", QVariant::fromValue(docking::laRight)},
      {"LogoLayered", false},
  };
  // These values have to hold on a freshly built form, before any setter below has run.
  for (const auto& d : defaults) EXPECT_EQ(GetPropertyByName(&form, d.name), d.value) << d.name;

  auto stored = [&](const char* name) { return IsStoredProperty(&form, FindPublishedProperty(&form, name)); };
  // Following the system's colours, the stop colours are not stored; the
  // other colours always are.
  EXPECT_FALSE(stored("GradientStopColor"));
  EXPECT_FALSE(stored("GradientInactiveStopColor"));
  // The start colour counts as stored although it still has its default value, so equality with
  // the default does not decide it here.
  EXPECT_TRUE(stored("GradientStartColor"));
  EXPECT_TRUE(stored("CaptionTextColor"));
  form.SetGradientStopColor(RGB(16, 132, 208));
  EXPECT_TRUE(stored("GradientStopColor"));
  // The two stop colours are judged separately: giving the active one a value of its own leaves
  // the inactive one following the system.
  EXPECT_FALSE(stored("GradientInactiveStopColor"));
  // Set through the property as the storage reads it back.
  EXPECT_TRUE(SetPropertyByName(&form, "GradientInactiveStopColor", QVariant::fromValue(TColor(clSilver))));
  EXPECT_TRUE(stored("GradientInactiveStopColor"));
  // The system's colour again: it follows the system once more.
  form.SetGradientStopColor(clActiveCaption);
  EXPECT_FALSE(stored("GradientStopColor"));
  form.SetGradientInactiveStopColor(clInactiveCaption);
  EXPECT_FALSE(stored("GradientInactiveStopColor"));
}

}  // namespace gradient_form_test
