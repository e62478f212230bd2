// The speed button and its glyph painter: how a glyph bitmap is split into
// images, the derived looks, groups, flat faces, layout, repeat and menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "components/kit/button_image.h"
#include "components/kit/speed_button.h"
#include "platform/actions.h"
#include "platform/forms.h"
#include "platform/properties.h"
#include "platform/screen.h"
#include "tests/support/published_defaults.h"

namespace speed_button_test {

using namespace platform;
using namespace kit;

namespace {

// Alpha is forced to 255, so the result can be compared with pixels that were OR-ed with
// 0xFF000000 in the same way.
QRgb Rgb(TColor c) { return ColorToQColor(c).rgb() | 0xFF000000u; }

// A glyph of n square cells of size s, cell k filled with colour k, a
// fuchsia bottom-left pixel as the transparent colour.
std::unique_ptr<TBitmap> MakeGlyph(int w, int h, std::vector<QRgb> cells = {}) {
  // Cells are as wide as the bitmap is high, and the last one is cut off at the right edge.
  // Without cells the whole bitmap keeps the one fill colour.
  auto bmp = std::make_unique<TBitmap>();
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(qRgb(200, 40, 10));
  for (std::size_t k = 0; k < cells.size(); ++k)
    for (int y = 0; y < h; ++y)
      for (int x = int(k) * h; x < int(k + 1) * h && x < w; ++x) img.setPixel(x, y, cells[k]);
  // This has to come after the cells are filled, or cell 0 would paint over the corner.
  img.setPixel(0, h - 1, qRgb(255, 0, 255));
  bmp->SetImage(img);
  return bmp;
}

// A popup menu that records where it was asked to show instead of showing.
class RecordingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  void Popup(int X, int Y) override {
    ++shown;
    at = QPoint(X, Y);
  }
  int shown = 0;
  QPoint at;
};

// An image list of 16 x 16 images: image k is filled with colours[k], its
// top row see-through.
std::unique_ptr<TImageList> MakeImages(std::vector<QRgb> colours) {
  auto list = std::make_unique<TImageList>(nullptr);
  for (QRgb c : colours) {
    // The format needs an alpha channel, or the see-through top row would be lost.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(c);
    for (int x = 0; x < 16; ++x) img.setPixel(x, 0, qRgba(0, 0, 0, 0));
    list->AddImage(img);
  }
  return list;
}

// Buttons from Make share one click counter, and they belong to the form, so deleting the form
// removes those a test has not deleted itself. The foreground source always answers true, which
// keeps hot tracking independent of which window is active on the machine running the tests.
class SpeedButtonTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 200);
    // The source outlives the test, so the previous one is kept for TearDown to put back.
    oldForeground = SetForegroundSource([] { return true; });
  }
  void TearDown() override {
    SetForegroundSource(oldForeground);
    // Some tests install a source that captures a button, so it is dropped before the form takes
    // that button with it.
    SetCursorPosSource(nullptr);
    delete form;
  }
  TKitSpeedButton* Make(int group = 0) {
    auto* b = new TKitSpeedButton(form, form);
    b->SetGroupIndex(group);
    b->OnClick = [this](TComponent*) { ++clicks; };
    return b;
  }

  TForm* form = nullptr;
  TForegroundSource oldForeground;
  int clicks = 0;
};

TEST_F(SpeedButtonTest, GlyphWidthDecidesTheNumberOfImages) {
  TKitButtonGlyph glyph;
  // One painter goes through all the rows, so their order matters. 64 / 16 gives 4 images; 96 / 16
  // would give 6, too many, and the count becomes 1. 40 is no multiple of 16 and leaves the count
  // as it was: 1 after the 96, but 2 after the 32.
  struct Case {
    int width, expected;
  } cases[] = {{64, 4}, {96, 1}, {40, 1}, {32, 2}, {40, 2}};
  for (const Case& c : cases) {
    auto bmp = MakeGlyph(c.width, 16);
    glyph.SetGlyph(bmp.get());
    EXPECT_EQ(glyph.NumGlyphs(), c.expected) << c.width;
  }
  EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
}

TEST_F(SpeedButtonTest, OneImageDerivesEmbossedDisabledAndGreyInactiveLooks) {
  TKitButtonGlyph glyph;
  auto bmp = MakeGlyph(16, 16);
  QImage img = bmp->Image();
  // One pixel in the face colour, to show that the grey look leaves it alone.
  img.setPixel(5, 5, Rgb(clBtnFace));
  for (int y = 8; y < 11; ++y)
    for (int x = 8; x < 11; ++x) img.setPixel(x, y, qRgb(0, 0, 0));  // the outline the emboss follows
  bmp->SetImage(img);
  glyph.SetGlyph(bmp.get());
  const int i = glyph.CreateButtonGlyph(rbsInactive);
  ASSERT_GE(i, 0);
  const QImage look = glyph.GlyphList()->Image(i);
  // The weights add up to 256: (15400 + 6000 + 290) / 256 = 84 after the division drops the rest.
  const int g = (77 * 200 + 150 * 40 + 29 * 10) / 256;
  EXPECT_EQ(look.pixel(3, 3) & 0xFFFFFF, QRgb(qRgb(g, g, g)) & 0xFFFFFF);
  EXPECT_EQ(look.pixel(5, 5) & 0xFFFFFF, Rgb(clBtnFace) & 0xFFFFFF);  // the face colour stays
  EXPECT_EQ(qAlpha(look.pixel(0, 15)), 0);                            // transparent stays see-through
  const int d = glyph.CreateButtonGlyph(rbsDisabled);
  ASSERT_GE(d, 0);
  EXPECT_NE(d, i);
  const QImage dis = glyph.GlyphList()->Image(d);
  bool sawHighlight = false, sawShadow = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // See-through pixels are skipped, since their colour bits say nothing about what is visible.
      if (qAlpha(dis.pixel(x, y)) == 0) continue;
      const QRgb p = dis.pixel(x, y) | 0xFF000000u;
      sawHighlight |= p == Rgb(clBtnHighlight);
      sawShadow |= p == Rgb(clBtnShadow);
    }
  EXPECT_TRUE(sawHighlight && sawShadow);
  // The black square covers 8 to 10 both ways. Its shadow stays in place and its highlight is
  // moved one pixel right and down, so (11, 11), just outside the square, shows the highlight.
  EXPECT_EQ(dis.pixel(8, 8) | 0xFF000000u, Rgb(clBtnShadow));
  EXPECT_EQ(dis.pixel(11, 11) | 0xFF000000u, Rgb(clBtnHighlight));
  EXPECT_EQ(glyph.CreateButtonGlyph(rbsDown), glyph.CreateButtonGlyph(rbsUp));  // fewer than 3 images
}

TEST_F(SpeedButtonTest, MapColorKeepsFaceAndTransparentAndGreysTheRest) {
  EXPECT_EQ(MapColor(clFuchsia, clFuchsia), clFuchsia);
  EXPECT_EQ(MapColor(clBtnFace, clFuchsia), clBtnFace);
  // The face colour is recognised both as the system constant and as its resolved RGB value, and
  // comes back in the form it was given.
  EXPECT_EQ(MapColor(ColorToRGB(clBtnFace), clFuchsia), ColorToRGB(clBtnFace));
  EXPECT_EQ(MapColor(TColor(0x0000FF), clFuchsia), TColor(0x4C4C4C));  // red: 77*255/256 = 76
}

TEST_F(SpeedButtonTest, GlyphListsReuseFreedSlotsAndLeaveTheCacheWhenEmpty) {
  // Held by pointer so that it can be destroyed in the middle of the test, while the second
  // painter still uses the shared list.
  auto a = std::make_unique<TKitButtonGlyph>();
  auto bmp = MakeGlyph(16, 16);
  a->SetGlyph(bmp.get());
  a->CreateButtonGlyph(rbsUp);
  TGlyphList* list = a->GlyphList();
  TKitButtonGlyph b;
  b.SetGlyph(bmp.get());
  b.CreateButtonGlyph(rbsUp);
  EXPECT_EQ(b.GlyphList(), list);  // one list per size
  // This gives back the slot of the up look. The inactive look then takes that slot, so the list
  // stays at 2 entries, one for each painter, where a list that merely grew would have 3.
  a->Invalidate();
  a->CreateButtonGlyph(rbsInactive);
  EXPECT_EQ(a->GlyphList()->UsedCount(), 2);
  EXPECT_EQ(list->Count(), 2);  // the freed slot was taken again
  // Destroying one painter and invalidating the other are two ways to release images. Once both
  // have happened the list has left the cache, so the list pointer is not used again. The cache is
  // shared, so a painter elsewhere that still held images would also make this check fail.
  a.reset();
  b.Invalidate();
  EXPECT_TRUE(GlyphCache()->Empty());
}

TEST_F(SpeedButtonTest, AGroupKeepsOneButtonDownUnlessAllowAllUp) {
  for (bool allowAllUp : {false, true}) {
    TKitSpeedButton* b[3] = {Make(1), Make(1), Make(1)};
    // Set on the first button alone, yet the second and third are the ones checked below: the
    // setting applies to the whole group.
    b[0]->SetAllowAllUp(allowAllUp);
    b[0]->SetDown(true);
    b[1]->SetDown(true);
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[1]->Down());
    EXPECT_EQ(b[1]->State(), rbsExclusive);
    b[1]->SetDown(false);
    EXPECT_EQ(b[1]->Down(), !allowAllUp) << allowAllUp;
    // A click through the mouse does the same.
    b[2]->SetDown(true);
    // The button is already down, so the click tries to release it, which the group permits just
    // when all may be up.
    QTest::mouseClick(b[2], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b[2]->Down(), !allowAllUp) << allowAllUp;
    // Both rounds use group 1, so buttons left over from the first would join the group of the
    // second.
    for (auto* x : b) delete x;
  }
}

TEST_F(SpeedButtonTest, FlatButtonShowsNoFrameAndAGreyGlyphUntilHot) {
  auto* b = Make();
  b->SetBounds(0, 0, 24, 24);
  b->SetFlat(true);
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  // The bottom-left pixel decides the transparent colour. Left red, it would make the whole glyph
  // see-through.
  red.setPixel(0, 15, qRgb(255, 0, 255));
  TBitmap bmp;
  bmp.SetImage(red);
  b->SetGlyph(&bmp);
  // PaintFace draws into the image that FaceImage returns, so it is called again after each change
  // and before the pixels are read.
  b->PaintFace();
  QImage face = b->FaceImage();
  EXPECT_EQ(face.pixel(0, 0) | 0xFF000000u, Rgb(clBtnFace));        // no frame
  // The source is pure red, so equal red and green parts can come only from the grey look.
  EXPECT_EQ(qRed(face.pixel(12, 12)), qGreen(face.pixel(12, 12)));  // grey glyph
  b->SetGrayedInactive(false);
  b->PaintFace();
  EXPECT_EQ(b->FaceImage().pixel(12, 12) | 0xFF000000u, qRgb(255, 0, 0));
  b->SetGrayedInactive(true);
  // UpdateTracking takes the cursor position from this source, so the button turns hot without the
  // real mouse being moved.
  SetCursorPosSource([b] { return b->ClientToScreen(QPoint(5, 5)); });
  form->Show();
  b->UpdateTracking();
  ASSERT_TRUE(b->MouseInside());
  b->PaintFace();
  face = b->FaceImage();
  EXPECT_EQ(face.pixel(0, 0) | 0xFF000000u, Rgb(clBtnHighlight));
  EXPECT_EQ(face.pixel(23, 23) | 0xFF000000u, Rgb(clBtnShadow));
  EXPECT_EQ(face.pixel(12, 12) | 0xFF000000u, qRgb(255, 0, 0));
}

TEST_F(SpeedButtonTest, FrameColoursOfEachLook) {
  // The button is alone in its group, so SetDown affects no other button.
  auto* b = Make(1);
  b->SetBounds(0, 0, 20, 20);
  struct Case {
    TButtonStyle style;
    bool flat, down;
    TColor topLeft, bottomRight, innerTopLeft;
  } cases[] = {
      {bsNew, false, false, clBtnHighlight, clWindowFrame, clBtnFace},
      {bsNew, false, true, clWindowFrame, clBtnHighlight, clBtnShadow},
      {bsWin31, false, false, clWindowFrame, clWindowFrame, clBtnHighlight},
      {bsWin31, true, false, clBtnHighlight, clWindowFrame, clBtnFace},
  };
  // A flat button draws its frame only while hot, so the last row needs the cursor over the
  // button.
  SetCursorPosSource([b] { return b->ClientToScreen(QPoint(5, 5)); });
  form->Show();
  b->UpdateTracking();
  for (const Case& c : cases) {
    b->SetStyle(c.style);
    b->SetFlat(c.flat);
    // Without this the button, alone in its group, would stay down after the second row, and the
    // third row could not raise it.
    b->SetAllowAllUp(true);
    b->SetDown(c.down);
    b->PaintFace();
    const QImage& f = b->FaceImage();
    EXPECT_EQ(f.pixel(0, 0) | 0xFF000000u, Rgb(c.topLeft)) << c.style << c.flat << c.down;
    EXPECT_EQ(f.pixel(19, 19) | 0xFF000000u, Rgb(c.bottomRight)) << c.style << c.flat << c.down;
    if (!c.down) {
      EXPECT_EQ(f.pixel(1, 1) | 0xFF000000u, Rgb(c.innerTopLeft)) << c.style << c.flat;
    }
  }
}

TEST_F(SpeedButtonTest, LayoutPlacesGlyphAndCaptionByMarginAndSpacing) {
  TKitButtonGlyph glyph;
  auto bmp = MakeGlyph(16, 16);
  glyph.SetGlyph(bmp.get());
  TCanvas canvas;
  QImage dev(10, 10, QImage::Format_RGB32);
  canvas.SetDevice(&dev);
  // A caption 23 pixels wide: find a text of that width in this font.
  QString caption = "i";
  while (canvas.TextWidth(caption) < 23) caption += "i";
  const int tw = canvas.TextWidth(caption);
  // Worked for a caption 23 wide. With margin and spacing both -1 the free 75 - 16 - 23 = 36 is
  // split in three, giving 12 and 40. Margin 4 and spacing 2 give 4 and 22. With only the margin
  // -1, the block of 16 + 5 + 23 = 44 is centred: 37 - 22 = 15, text at 36. With only the spacing
  // -1, the caption is centred in what is left beside the glyph: 19 + 28 - 11 = 36. On the right,
  // the glyph is at 55 and the text at 30.
  struct Case {
    TButtonLayout layout;
    int margin, spacing, glyphX, textX;
  } cases[] = {
      {blGlyphLeft, -1, -1, (75 - 16 - tw) / 3, (75 - 16 - tw) / 3 * 2 + 16},
      {blGlyphLeft, 4, 2, 4, 22},
      {blGlyphLeft, -1, 5, 75 / 2 - (16 + 5 + tw) / 2, 75 / 2 - (16 + 5 + tw) / 2 + 21},
      {blGlyphLeft, 3, -1, 3, 3 + 16 + ((75 - 19) / 2 - tw / 2)},
      {blGlyphRight, 4, 2, 75 - 4 - 16, 75 - 4 - 16 - 2 - tw},
  };
  for (const Case& c : cases) {
    // The caption is passed by reference and may come back shortened, so each row starts from a
    // fresh copy.
    QString cap = caption;
    QPoint g;
    QRect t;
    glyph.CalcButtonLayout(&canvas, QRect(0, 0, 75, 30), QPoint(0, 0), cap, c.layout, c.margin, c.spacing, false, g, t,
                           0);
    EXPECT_EQ(g.x(), c.glyphX) << c.layout << c.margin << c.spacing;
    EXPECT_EQ(t.left(), c.textX) << c.layout << c.margin << c.spacing;
    EXPECT_EQ(g.y(), 15 - 8);
  }
  // The plain numbers hold just for a caption of exactly 23 pixels, so fonts that miss that width
  // skip this part.
  if (tw == 23) {
    QString cap = caption;
    QPoint g;
    QRect t;
    glyph.CalcButtonLayout(&canvas, QRect(0, 0, 75, 30), QPoint(0, 0), cap, blGlyphLeft, -1, -1, false, g, t, 0);
    EXPECT_EQ(g.x(), 12);
    EXPECT_EQ(t.left(), 12 + 16 + 12);
  }
  // The top layout stacks along y.
  QString cap = caption;
  QPoint g;
  QRect t;
  // Here the margin and spacing count downwards, while the glyph is centred across: (40 - 16) / 2
  // = 12.
  glyph.CalcButtonLayout(&canvas, QRect(0, 0, 40, 60), QPoint(0, 0), cap, blGlyphTop, 2, 3, false, g, t, 0);
  EXPECT_EQ(g, QPoint(12, 2));
  EXPECT_EQ(t.top(), 2 + 16 + 3);
}

TEST_F(SpeedButtonTest, LongCaptionIsShortenedUnlessWordWrap) {
  TKitButtonGlyph glyph;
  TCanvas canvas;
  QImage dev(10, 10, QImage::Format_RGB32);
  canvas.SetDevice(&dev);
  const QString caption = "A caption far too wide for its button";
  QString cap = caption;
  QPoint g;
  QRect t;
  // No glyph is set, so the caption has the width to itself: 60 less 2 on each side is 56, and the
  // text is cut until it fits with its dots.
  glyph.CalcButtonLayout(&canvas, QRect(0, 0, 60, 20), QPoint(0, 0), cap, blGlyphLeft, 2, 2, false, g, t, 0);
  EXPECT_TRUE(cap.endsWith("...")) << cap.toStdString();
  EXPECT_LE(canvas.TextWidth(cap), 56);
  glyph.SetWordWrap(true);
  // The call before replaced the text with the shortened one, so the full caption has to be put
  // back first.
  cap = caption;
  glyph.CalcButtonLayout(&canvas, QRect(0, 0, 60, 80), QPoint(0, 0), cap, blGlyphLeft, 2, 2, false, g, t, 0);
  EXPECT_EQ(cap, caption);
}

TEST_F(SpeedButtonTest, AllowTimerRepeatsTheClickWhileHeld) {
  auto* b = Make();
  b->SetBounds(0, 0, 20, 20);
  b->SetAllowTimer(true);
  // The press starts the timer with the long first pause but does not click yet.
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_NE(b->RepeatTimer(), nullptr);
  EXPECT_EQ(b->RepeatTimer()->Interval(), 500);
  EXPECT_EQ(clicks, 0);
  b->RepeatTimer()->Timer();  // fired by hand
  EXPECT_EQ(clicks, 1);
  // After the first repeat the timer changes from the initial pause to the shorter repeat
  // interval.
  EXPECT_EQ(b->RepeatTimer()->Interval(), 100);
  b->RepeatTimer()->Timer();
  EXPECT_EQ(clicks, 2);
  // The timer may still fire while the mouse is held outside, but the click is left out until the
  // mouse is back.
  QTest::mouseMove(b, QPoint(50, 50));  // off the button: no repeat
  b->RepeatTimer()->Timer();
  EXPECT_EQ(clicks, 2);
  QTest::mouseMove(b, QPoint(5, 5));
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 3);  // once more on release
  EXPECT_FALSE(b->RepeatTimer()->Enabled());
}

TEST_F(SpeedButtonTest, AutomaticMenuOpensOnPressWithoutAClick) {
  auto* b = Make();
  b->SetBounds(10, 10, 30, 20);
  RecordingMenu menu(nullptr);
  b->SetDropDownMenu(&menu);
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(menu.shown, 1);
  // The menu opens at the button's lower edge, 20 down, and one pixel left of it, converted to
  // screen coordinates.
  EXPECT_EQ(menu.at, b->ClientToScreen(QPoint(-1, 20)));
  EXPECT_EQ(menu.PopupComponent, b);
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 0);
  // With an automatic menu, ButtonClick neither clicks nor opens the menu: shown is 2 further
  // down, one for the press and one for CheckBtnMenuDropDown.
  b->ButtonClick();
  EXPECT_EQ(clicks, 0);
  menu.SetAutoPopup(false);
  b->ButtonClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b->CheckBtnMenuDropDown());  // asked for, it opens anyway
  EXPECT_EQ(menu.shown, 2);
  b->SetMenuPosition(dmpRight);
  menu.SetAlignment(paLeft);
  // This position is relative to the button: x is its width of 30, y one pixel above its top.
  EXPECT_EQ(b->GetDropDownMenuPos(), QPoint(30, -1));
  // The menu is a local and goes before TearDown deletes the button, so the button must let go of
  // it here.
  b->SetDropDownMenu(nullptr);
}

TEST_F(SpeedButtonTest, PopupMarkIsADownwardTriangle) {
  TCanvas canvas;
  QImage dev(20, 20, QImage::Format_RGB32);
  dev.fill(Qt::white);
  canvas.SetDevice(&dev);
  // The top row lies at y 4, one above the y passed in, and runs from x 5 to 11. Each row below
  // loses a pixel at both ends, down to the single pixel (8, 7).
  TKitButtonGlyph::DrawPopupMark(&canvas, 5, 5, rbsUp);
  const QRgb t = Rgb(clBtnText);
  for (int row = 0; row < 4; ++row)
    for (int x = 0; x < 20; ++x) {
      const bool in = x >= 5 + row && x <= 11 - row;
      EXPECT_EQ((dev.pixel(x, 4 + row) | 0xFF000000u) == t, in) << x << "," << row;
    }
  EXPECT_EQ(dev.pixel(8, 8) | 0xFF000000u, qRgb(255, 255, 255));
}

TEST_F(SpeedButtonTest, ButtonClickClicksAndGroupedToggles) {
  auto* plain = Make();
  plain->ButtonClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(plain->State(), rbsUp);
  auto* grouped = Make(2);
  // Allows the group to have no button down, so the toggle could also go back up.
  grouped->SetAllowAllUp(true);
  grouped->ButtonClick();
  EXPECT_TRUE(grouped->Down());
  EXPECT_EQ(clicks, 2);
  plain->SetEnabled(false);
  plain->ButtonClick();
  EXPECT_EQ(clicks, 2);
}

TEST_F(SpeedButtonTest, ClickGivesTheFormTheModalResult) {
  auto* b = Make();
  b->SetModalResult(mrOk);
  // Click is called directly, without mouse events, and the result arrives although the form is
  // not shown modally.
  b->Click();
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(SpeedButtonTest, ImageListImagesStandForTheGlyph) {
  auto images = MakeImages({qRgb(200, 40, 10), qRgb(0, 0, 200)});
  TKitButtonGlyph glyph;
  QImage dev(40, 40, QImage::Format_RGB32);
  dev.fill(Rgb(clBtnFace));
  TCanvas canvas;
  canvas.SetDevice(&dev);
  // 16 x 16 image centred in 40 x 40 without caption: at (12, 12).
  glyph.DrawEx(&canvas, QRect(0, 0, 40, 40), QPoint(0, 0), QString(), blGlyphTop, -1, -1, false, images.get(), 0, rbsUp,
               DT_CENTER);
  // Row 12 is the image's see-through top row, so the first coloured pixel is one further down.
  EXPECT_EQ(dev.pixel(12, 13), qRgb(200, 40, 10));
  EXPECT_EQ(dev.pixel(12, 12), Rgb(clBtnFace));  // the see-through row
  EXPECT_EQ(dev.pixel(11, 13), Rgb(clBtnFace));
  // Inactive: grey, made once and kept in the glyph lists.
  const int inactive = glyph.CreateImageGlyph(rbsInactive, images.get(), 0);
  ASSERT_GE(inactive, 0);
  const int g = (77 * 200 + 150 * 40 + 29 * 10) / 256;
  EXPECT_EQ(glyph.GlyphList()->Image(inactive).pixel(3, 3) | 0xFF000000u, qRgb(g, g, g));
  EXPECT_EQ(qAlpha(glyph.GlyphList()->Image(inactive).pixel(3, 0)), 0);
  // Asking again gives the same index, which shows that the look was kept and not drawn a second
  // time.
  EXPECT_EQ(glyph.CreateImageGlyph(rbsInactive, images.get(), 0), inactive);
  EXPECT_EQ(glyph.CreateImageGlyph(rbsDown, images.get(), 0), glyph.CreateImageGlyph(rbsUp, images.get(), 0));
  // Disabled: embossed in highlight and shadow through the image's mask.
  const int disabled = glyph.CreateImageGlyph(rbsDisabled, images.get(), 0);
  ASSERT_GE(disabled, 0);
  const QImage dis = glyph.GlyphList()->Image(disabled);
  // The image is opaque below its top row, so the shadow fills it up to (15, 15). The shifted
  // highlight would show first at column or row 16, outside the stored 16 x 16 picture.
  EXPECT_EQ(dis.pixel(3, 3) | 0xFF000000u, Rgb(clBtnShadow));
  EXPECT_EQ(dis.pixel(15, 15) | 0xFF000000u, Rgb(clBtnShadow));
  // Another image gets looks of its own, not the first one's.
  const int other = glyph.CreateImageGlyph(rbsInactive, images.get(), 1);
  // The second image has only blue: 29 * 200 / 256 = 22, well apart from the 84 of the first.
  const int b = (29 * 200) / 256;
  EXPECT_EQ(glyph.GlyphList()->Image(other).pixel(3, 3) | 0xFF000000u, qRgb(b, b, b));
  // An index outside the list draws nothing and leaves the layout a glyph
  // of 0 x 0.
  dev.fill(Rgb(clBtnFace));
  // The list holds two images, so index 7 is out of range. The canvas was refilled just before, so
  // the centre shows the face colour only if nothing was drawn.
  glyph.DrawEx(&canvas, QRect(0, 0, 40, 40), QPoint(0, 0), QString(), blGlyphTop, -1, -1, false, images.get(), 7, rbsUp,
               DT_CENTER);
  EXPECT_EQ(dev.pixel(20, 20), Rgb(clBtnFace));
}

TEST_F(SpeedButtonTest, DisabledImageListImageIsEmbossedDirectly) {
  auto images = MakeImages({qRgb(200, 40, 10)});
  TKitButtonGlyph glyph;
  QImage dev(40, 40, QImage::Format_RGB32);
  dev.fill(Rgb(clBtnFace));
  TCanvas canvas;
  canvas.SetDevice(&dev);
  // Drawn straight onto the canvas, the emboss is not cut to 16 x 16, so the highlight beside the
  // image is visible. The image starts at 12, which puts it at 12 + 16 = 28.
  glyph.DrawEx(&canvas, QRect(0, 0, 40, 40), QPoint(0, 0), QString(), blGlyphTop, -1, -1, false, images.get(), 0,
               rbsDisabled, DT_CENTER);
  EXPECT_EQ(dev.pixel(14, 14), Rgb(clBtnShadow));
  EXPECT_EQ(dev.pixel(28, 28), Rgb(clBtnHighlight));  // one pixel right of and below the image
}

TEST_F(SpeedButtonTest, ButtonImageDrawsFaceFramesAndKeepsTheCanvas) {
  TButtonImage image;
  EXPECT_EQ(image.ButtonSize, QPoint(24, 23));
  auto bmp = MakeGlyph(8, 8, {qRgb(0, 160, 0)});
  image.SetGlyph(bmp.get());
  QImage dev(40, 40, QImage::Format_RGB32);
  // A colour used nowhere else here, so that any drawing outside the button would show.
  dev.fill(qRgb(1, 2, 3));
  TCanvas canvas;
  canvas.SetDevice(&dev);
  // Brush and font get colours that differ from those Draw works with, so the checks below can
  // tell that it put both back.
  canvas.Brush()->SetColor(clRed);
  canvas.Font()->SetColor(clBlue);
  TFont font;
  font.SetColor(clGreen);
  // The two frames take 2 pixels on each side, so the inside starts at (7, 8). The glyph is then
  // at 7 + (20 - 8) / 2 = 13 across and 8 + (19 - 8) / 2 = 13 down.
  image.Draw(&canvas, 5, 6, -1, -1, blGlyphTop, &font, DT_CENTER);
  EXPECT_EQ(dev.pixel(5, 6), Rgb(clBtnShadow));              // outer frame, top-left
  EXPECT_EQ(dev.pixel(5 + 23, 6 + 22), Rgb(clWindowFrame));  // outer frame, bottom-right
  EXPECT_EQ(dev.pixel(6, 7), Rgb(clBtnHighlight));           // inner frame
  EXPECT_EQ(dev.pixel(5 + 22, 6 + 21), Rgb(clBtnShadow));
  EXPECT_EQ(dev.pixel(8, 9), Rgb(clBtnFace));
  EXPECT_EQ(dev.pixel(4, 6), qRgb(1, 2, 3));  // nothing outside the button
  // The 8 x 8 glyph centred in the 20 x 19 inside the frames: at (13, 13).
  EXPECT_EQ(dev.pixel(12 + 3, 13 + 3), qRgb(0, 160, 0));
  EXPECT_EQ(canvas.Brush()->Color(), clRed);
  EXPECT_EQ(canvas.Font()->Color(), clBlue);
  // An image of an image list in place of the glyph.
  auto images = MakeImages({qRgb(200, 40, 10)});
  image.ButtonSize = QPoint(30, 30);
  // Inside the frames 26 x 26 are left, so the 16 x 16 image starts at 2 + 5 = 7; row 7 is
  // see-through, and (8, 10) lies in the coloured part.
  image.DrawEx(&canvas, 0, 0, -1, -1, blGlyphTop, nullptr, images.get(), 0, DT_CENTER);
  EXPECT_EQ(dev.pixel(8, 10), qRgb(200, 40, 10));
}

TEST_F(SpeedButtonTest, ActionImageBecomesTheGlyphOfAButtonWithout) {
  auto images = MakeImages({qRgb(0, 0, 200), qRgb(0, 150, 0)});
  TActionList list(nullptr);
  list.SetImages(images.get());
  TAction action(nullptr);
  action.SetActionList(&list);
  action.SetImageIndex(1);
  auto* b = Make(1);
  b->SetAction(&action);
  ASSERT_FALSE(b->Glyph()->Empty());
  EXPECT_EQ(b->Glyph()->Width(), 16);
  EXPECT_EQ(b->Glyph()->Image().pixel(5, 5), qRgb(0, 150, 0));
  EXPECT_EQ(b->Glyph()->Image().pixel(5, 0), qRgb(255, 0, 255));  // see-through becomes fuchsia
  // The bottom-left pixel of the action's image is opaque green, so fuchsia here comes from
  // turning the image into a glyph, not from the image's own corner.
  EXPECT_EQ(b->GlyphPainter()->TransparentColor(), clFuchsia);
  // A button with a glyph keeps it; the checked state still goes to Down.
  auto* other = Make(2);
  auto bmp = MakeGlyph(16, 16, {qRgb(9, 9, 9)});
  other->SetGlyph(bmp.get());
  action.SetChecked(true);
  other->SetAction(&action);
  EXPECT_EQ(other->Glyph()->Image().pixel(5, 5), qRgb(9, 9, 9));
  EXPECT_TRUE(other->Down());
  // The action is destroyed at the end of the test, before TearDown deletes the buttons, so both
  // are detached first.
  b->SetAction(nullptr);
  other->SetAction(nullptr);
}

// Sends the press that closes the menu and queues the copy Qt would hand on
// to the control under it.
class ClosingMenu : public TPopupMenu {
public:
  ClosingMenu(QWidget* target, QPoint at) : TPopupMenu(nullptr), target_(target), at_(at) {}
  void Popup(int, int) override {
    // Acts on the first popup alone, so a menu opened again by one of these presses cannot send
    // more of them.
    if (shown_++) return;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at_), target_->mapToGlobal(QPointF(at_)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Delivered at once, while Popup is still running, as a press is that closes an open menu.
    QApplication::sendEvent(target_, &press);
    // Delivered later, when processEvents runs; the event queue owns the event and deletes it.
    QCoreApplication::postEvent(
        target_, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), target_->mapToGlobal(QPointF(5, 5)),
                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  }

private:
  QWidget* target_;
  QPoint at_;
  int shown_ = 0;
};

TEST_F(SpeedButtonTest, ThePressThatClosesTheMenuOnTheButtonDoesNotPressItAgain) {
  // The points are relative to the 30 x 20 button, so (200, 5) is outside it. One press is the
  // press that opened the menu; the second is the queued one.
  struct Case {
    QPoint closingPress;
    int expectedPresses;
  } cases[] = {{{5, 5}, 1}, {{200, 5}, 2}};  // on the button; elsewhere the queued press stays
  for (const Case& c : cases) {
    auto* b = Make();
    b->SetBounds(10, 10, 30, 20);
    ClosingMenu menu(b, c.closingPress);
    b->SetDropDownMenu(&menu);
    int presses = 0;
    b->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++presses; };
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    b->SetDropDownMenu(nullptr);  // the queued press must not open it again
    // The queued press has to be delivered before the button is deleted, since Qt drops the
    // pending events of a destroyed object.
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, c.expectedPresses) << c.closingPress.x();
    delete b;
  }
}

TEST_F(SpeedButtonTest, PublishesItsDefaults) {
  const test_support::TPublishedDefault defaults[] = {{"Alignment", int(taCenter)},
                                                      {"AllowAllUp", false},
                                                      {"AllowTimer", false},
                                                      {"GroupIndex", 0},
                                                      {"Down", false},
                                                      {"MenuPosition", int(dmpBottom)},
                                                      {"Flat", false},
                                                      {"GrayedInactive", true},
                                                      {"InitPause", 500},
                                                      {"Layout", int(blGlyphTop)},
                                                      {"Margin", -1},
                                                      {"MarkDropDown", true},
                                                      {"ModalResult", 0},
                                                      {"NumGlyphs", 1},
                                                      {"ParentShowHint", false},
                                                      {"RepeatInterval", 100},
                                                      {"ShowHint", true},
                                                      {"Spacing", 1},
                                                      {"Style", int(bsAutoDetect)},
                                                      {"Transparent", false},
                                                      {"WordWrap", false},
                                                      {"Caption", QString()},
                                                      {"Width", 25},
                                                      {"Height", 25}};
  // Built without owner or parent, so what is read are the values the constructor leaves.
  TKitSpeedButton fresh(nullptr);
  test_support::ExpectPublishedDefaults(&fresh, defaults);
  // These two properties hold objects, so the test checks just that they are published.
  EXPECT_TRUE(GetPropertyByName(&fresh, "Glyph").isValid());
  EXPECT_TRUE(GetPropertyByName(&fresh, "DropDownMenu").isValid());
}

// Qt takes a plain function pointer as message handler. A lambda converts to one only if it
// captures nothing, so the counter cannot be a local of the test.
int qtWarnings = 0;

TEST_F(SpeedButtonTest, ClearingTheGlyphLeavesNoGlyphAndNoWarning) {
  qtWarnings = 0;
  const QtMessageHandler old = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtWarningMsg) ++qtWarnings;
  });
  auto* b = Make();
  auto bmp = MakeGlyph(16, 16);
  b->SetGlyph(bmp.get());
  b->SetGlyph(nullptr);
  // The handler is global to the process, so the old one is put back before the checks.
  qInstallMessageHandler(old);
  EXPECT_EQ(qtWarnings, 0);
  EXPECT_TRUE(b->Glyph()->Empty());
  // -1 stands for no image; the other tests check for an index of 0 or more before they use it.
  EXPECT_EQ(b->GlyphPainter()->CreateButtonGlyph(rbsUp), -1);
}

}  // namespace

}  // namespace speed_button_test
