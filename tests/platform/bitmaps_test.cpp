// Bitmaps, canvases, image lists, the screen object and module resources.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTest>

#include "platform/bitmaps.h"
#include "platform/canvas.h"
#include "platform/comctrls.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/support/data.h"

namespace bitmaps_test {

using namespace platform;

namespace {

// Masks off the alpha byte, so tests can compare with plain 0xRRGGBB values whatever the image
// stores there.
QRgb Px(const TBitmap& b, int x, int y) { return b.Image().pixel(x, y) & 0xFFFFFF; }

TEST(Bitmap, GrowsWhiteAndTellsOfChanges) {
  TBitmap bitmap;
  int changes = 0;
  bitmap.OnChange = [&](TGraphic*) { ++changes; };
  bitmap.SetSize(4, 3);
  EXPECT_EQ(Px(bitmap, 3, 2), 0xFFFFFFu);
  bitmap.Canvas()->SetPixels(0, 0, clRed);
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
  // A read outside the 4 x 3 bitmap gives -1, which no real colour equals.
  EXPECT_EQ(bitmap.Canvas()->Pixels(9, 9), -1);
  bitmap.SetWidth(6);
  EXPECT_EQ(Px(bitmap, 0, 0), 0xFF0000u);  // kept
  // One change for each of SetSize, SetPixels and SetWidth; reading pixels adds none.
  EXPECT_EQ(changes, 3);
  bitmap.Dormant();
  EXPECT_EQ(bitmap.Width(), 6);
}

TEST(Bitmap, TransparentColorIsTheBottomLeftPixelUntilSet) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  bitmap.Canvas()->SetPixels(0, 1, clLime);
  // y grows downwards, so in a 2 x 2 bitmap the bottom-left pixel is (0, 1), the one painted lime.
  EXPECT_EQ(bitmap.TransparentColor(), clLime);
  bitmap.SetTransparentColor(clRed);
  EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
  EXPECT_EQ(bitmap.TransparentColor(), clRed);
  // Going back to tmAuto drops the fixed red, and the colour is read from the pixel again.
  bitmap.SetTransparentMode(tmAuto);
  EXPECT_EQ(bitmap.TransparentColor(), clLime);
}

TEST(Bitmap, MonochromeKeepsBlackAndWhite) {
  TBitmap bitmap;
  bitmap.SetSize(2, 1);
  bitmap.Canvas()->SetPixels(0, 0, RGB(40, 40, 40));
  bitmap.Canvas()->SetPixels(1, 0, RGB(200, 200, 200));
  // Each pixel goes to the nearer end: grey 40 becomes black and grey 200 white.
  bitmap.SetMonochrome(true);
  EXPECT_EQ(Px(bitmap, 0, 0), 0u);
  EXPECT_EQ(Px(bitmap, 1, 0), 0xFFFFFFu);
}

TEST(Canvas, LinesLeaveOutTheirEndAndRectanglesTheirFarEdges) {
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  TCanvas* c = bitmap.Canvas();
  c->Pen()->SetColor(clBlack);
  c->MoveTo(0, 0);
  // Covers x = 0 to 3. The pen still moves to 4, so a following LineTo would start on the pixel
  // left out here.
  c->LineTo(4, 0);
  EXPECT_EQ(Px(bitmap, 3, 0), 0u);
  EXPECT_EQ(Px(bitmap, 4, 0), 0xFFFFFFu);
  EXPECT_EQ(c->PenPos(), QPoint(4, 0));
  c->Brush()->SetColor(clBlue);
  // The pen draws the outline and the brush fills inside it. With far edges 6, 6 the last row and
  // column drawn are 5, so (6, 6) stays white.
  c->Rectangle(2, 2, 6, 6);
  EXPECT_EQ(Px(bitmap, 2, 2), 0u);
  EXPECT_EQ(Px(bitmap, 5, 5), 0u);
  EXPECT_EQ(Px(bitmap, 3, 3), 0x0000FFu);
  EXPECT_EQ(Px(bitmap, 6, 6), 0xFFFFFFu);
}

TEST(Canvas, StraightLinesCoverTheSamePixelsAsTheirPoints) {
  // Each line from a fresh pen position, in every direction, also through a
  // painter moved by whole pixels: the pixels equal those of its points.
  const struct {
    QPoint from, to;
  } lines[] = {{{1, 3}, {7, 3}}, {{7, 3}, {1, 3}}, {{4, 0}, {4, 6}}, {{4, 6}, {4, 0}},
               {{2, 2}, {3, 2}}, {{2, 2}, {2, 1}}, {{5, 5}, {5, 5}}, {{0, 0}, {6, 3}}};
  // The largest coordinate in the table is 7, so a shift of 1 reaches 8, the last pixel of the 9 x
  // 9 images.
  for (const QPoint shift : {QPoint(0, 0), QPoint(1, 1)}) {
    for (const auto& line : lines) {
      QImage drawn(9, 9, QImage::Format_RGB32), expected(9, 9, QImage::Format_RGB32);
      drawn.fill(Qt::white);
      expected.fill(Qt::white);
      {
        // The inner scope matters: the canvas goes before the painter lent to it, and the painter
        // ends before the image is compared.
        QPainter lent(&drawn);
        lent.translate(shift);
        TCanvas canvas;
        canvas.SetPainter(&lent);
        canvas.Pen()->SetColor(clRed);
        canvas.MoveTo(line.from.x(), line.from.y());
        canvas.LineTo(line.to.x(), line.to.y());
      }
      {
        QPainter p(&expected);
        p.setPen(QPen(QColor(255, 0, 0), 1));
        // Here the shift is added to the end points before the pixels are worked out, while the
        // canvas leaves it to the painter; both ways must agree.
        p.drawPoints(LinePoints(line.from + shift, line.to + shift));
      }
      EXPECT_EQ(drawn, expected) << line.from.x() << "," << line.from.y() << " to " << line.to.x() << "," << line.to.y()
                                 << " shifted by " << shift.x();
    }
  }
}

TEST(DrawText, MeasuresWithoutThePrefixAndByLines) {
  TCanvas canvas;
  const int w = canvas.TextWidth("Size X"), h = canvas.TextHeight("X");
  QRect r(5, 5, 1, 1);
  // With DT_CALCRECT the rectangle keeps its top-left corner and takes the size of the text; the 1
  // x 1 size passed in does not limit it. The return value is the height, and the single & adds no
  // width.
  EXPECT_EQ(DrawText(canvas, "Size &X", r, DT_CALCRECT), h);
  EXPECT_EQ(r, QRect(5, 5, w, h));
  r = QRect(0, 0, 1, 1);
  // A doubled & stands for one literal &, so three characters are measured; with DT_NOPREFIX below
  // all four are.
  DrawText(canvas, "a&&b", r, DT_CALCRECT);
  EXPECT_EQ(r.width(), canvas.TextWidth("a&b"));
  r = QRect(0, 0, 1, 1);
  DrawText(canvas, "a&&b", r, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(r.width(), canvas.TextWidth("a&&b"));
  r = QRect(0, 0, 1, 1);
  EXPECT_EQ(DrawText(canvas, "one\ntwo", r, DT_CALCRECT), 2 * h);
}

TEST(ImageList, CutsAMaskedStripIntoImages) {
  TBitmap strip;
  strip.SetSize(32, 16);
  strip.Canvas()->Brush()->SetColor(clFuchsia);
  strip.Canvas()->FillRect(QRect(0, 0, 32, 16));
  strip.Canvas()->SetPixels(3, 4, clBlack);
  TImageList list(nullptr);
  // The result is the index of the first image added, not how many there were: the 32 pixel strip
  // gives two images, 0 and 1.
  EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(qAlpha(list.Image(0).pixel(3, 4)), 255);
  EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0);
  // The mask is the reverse of the alpha: black where the image is opaque, white where the fuchsia
  // became see-through.
  EXPECT_EQ(list.MaskImage(0).pixel(3, 4) & 0xFFFFFF, 0u);
  EXPECT_EQ(list.MaskImage(0).pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Screen, KnowsTheFormsAndTheCursors) {
  // Forms left by other code may already be counted, so the test works relative to this number. A
  // new form goes last, which makes its index equal to the old count.
  const int before = Screen()->FormCount();
  auto* form = new TForm(nullptr);
  EXPECT_EQ(Screen()->FormCount(), before + 1);
  EXPECT_EQ(Screen()->Forms(before), form);
  delete form;
  EXPECT_EQ(Screen()->FormCount(), before);
  EXPECT_EQ(Screen()->PixelsPerInch(), 96);
  EXPECT_TRUE(Screen()->IsDefaultCursor(500));
  Screen()->SetCursors(500, QCursor(Qt::CrossCursor));
  EXPECT_EQ(Screen()->Cursors(500).shape(), Qt::CrossCursor);
  // Takes the cursor out again, as the screen object outlives this test.
  Screen()->ClearCursor(500);
  EXPECT_EQ(Screen()->Cursors(crHourGlass).shape(), Qt::WaitCursor);
}

TEST(DialogChar, AButtonsAcceleratorClicksIt) {
  TForm form(nullptr);
  auto* button = new TButton(&form, &form);
  button->SetCaption("&Apply");
  int clicks = 0;
  button->OnClick = [&](TComponent*) { ++clicks; };
  form.Show();
  EXPECT_TRUE(form.DialogChar(u'A'));
  // The caption contains a p, but only the letter after the & is the accelerator.
  EXPECT_FALSE(form.DialogChar(u'p'));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(IsAccel(u'x', "Size &X"));
  // The && is a literal ampersand, so the x after it marks nothing.
  EXPECT_FALSE(IsAccel(u'x', "a&&x"));
}

TEST(UpDown, StepsWithinItsRangeOrAround) {
  TCustomUpDown ud(nullptr);
  std::vector<TUDBtnType> clicks;
  ud.OnClick = [&](TComponent*, TUDBtnType b) { clicks.push_back(b); };
  ud.SetMax(2);
  ud.Press(btNext);
  ud.Press(btNext);
  // Already at the maximum of 2, this press leaves the position alone but still calls OnClick,
  // hence four clicks in the end.
  ud.Press(btNext);
  EXPECT_EQ(ud.Position(), 2);
  ud.SetWrap(true);
  ud.Press(btNext);
  EXPECT_EQ(ud.Position(), 0);
  EXPECT_EQ(clicks.size(), 4u);
  // The upper half of the control is btNext and the lower half btPrev.
  EXPECT_EQ(ud.ButtonAt(QPoint(2, 2)), btNext);
  EXPECT_EQ(ud.ButtonAt(QPoint(2, ud.height() - 2)), btPrev);
}

// A 32 x 32 one-bit cursor: black top-left quarter, the rest see-through.
QByteArray MakeCursor(int hotX, int hotY) {
  // The image is built before the file header because the directory entry has to state its size.
  QByteArray image;
  // Writes the low byte first, as the format asks: 40 becomes 28 00 00 00 in hex.
  auto put32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  put32(image, 40);
  put32(image, 32);
  // Twice the real height of 32, since the colour rows and the mask rows are counted together.
  put32(image, 64);
  put16(image, 1);
  put16(image, 1);
  put32(image, 0);
  // A row of 32 one-bit pixels takes 4 bytes, so 32 rows take 128, and colour plus mask make 256.
  put32(image, 256);
  put32(image, 0);
  put32(image, 0);
  put32(image, 2);
  put32(image, 0);
  // The two palette entries, black then white; a zero bit in the colour rows therefore means
  // black.
  put32(image, 0x000000);
  put32(image, 0xFFFFFF);
  image.append(QByteArray(128, 0));  // colour rows: all black
  // Bytes 0 and 1 of a row hold x = 0 to 15. They are cleared only for y below 16, which leaves
  // (2, 2) opaque and (20, 20) see-through.
  for (int y = 31; y >= 0; --y)      // mask rows, bottom-up: set is see-through
    for (int byte = 0; byte < 4; ++byte) image.append(char(y < 16 && byte < 2 ? 0x00 : 0xFF));
  QByteArray file;
  put16(file, 0);
  // Type 2 marks a cursor, where 1 would be an icon.
  put16(file, 2);
  put16(file, 1);
  file.append(char(32)).append(char(32)).append(char(0)).append(char(0));
  // In a cursor's entry these two fields hold the hot spot.
  put16(file, quint16(hotX));
  put16(file, quint16(hotY));
  put32(file, quint32(image.size()));
  // The image starts at 22: 6 bytes of header and 16 of the single directory entry.
  put32(file, 22);
  return file + image;
}

TEST(Resources, ReadsCursorsAndTheFirstFrameOfAnAnimatedOne) {
  const QByteArray cur = MakeCursor(3, 7);
  const auto icon = IconFromResourceData(cur);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->HotSpot, QPoint(3, 7));
  EXPECT_EQ(icon->Image.size(), QSize(32, 32));
  EXPECT_EQ(icon->Image.pixel(2, 2), 0xFF000000u);
  EXPECT_EQ(qAlpha(icon->Image.pixel(20, 20)), 0);

  // Builds a RIFF chunk: a four-letter id, the length with its low byte first, and the body. An
  // odd body gets a padding byte that the length does not count.
  auto chunk = [](const char* id, const QByteArray& body) {
    QByteArray c(id, 4);
    const quint32 n = quint32(body.size());
    for (int i = 0; i < 4; ++i) c.append(char((n >> (8 * i)) & 0xFF));
    return c + body + (body.size() % 2 ? QByteArray(1, 0) : QByteArray());
  };
  // A different hot spot makes the second frame differ from the first, so the comparison below
  // shows which one was returned.
  const QByteArray second = MakeCursor(9, 9);
  const QByteArray list = chunk("LIST", QByteArray("fram") + chunk("icon", cur) + chunk("icon", second));
  QByteArray body = QByteArray("ACON") + chunk("anih", QByteArray(36, 0)) + list;
  const QByteArray ani = chunk("RIFF", body);
  EXPECT_EQ(FirstAniFrame(ani), cur);
  // The RIFF header and form type take 12 bytes and the anih chunk 44, so a cut at 40 falls before
  // any frame.
  EXPECT_TRUE(FirstAniFrame(ani.left(40)).isEmpty());  // cut short
  EXPECT_TRUE(FirstAniFrame("RIFF....WAVE").isEmpty());
  // Thirty bytes hold the 22 of the directory and just 8 of the 40-byte image header.
  EXPECT_FALSE(IconFromResourceData(cur.left(30)));
}

// A bitmap resource holds a device-independent bitmap: it reads as one
// (the pixels of the file), and anything else is refused.
TEST(Resources, ABitmapResourceReadsAsABitmapOnly) {
  QFile bmp(QString::fromStdString(test_support::DataPath("bmp/im_info_24.bmp")));
  ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
  const QByteArray data = bmp.readAll();
  const QImage image = BitmapFromResourceData(data);
  ASSERT_FALSE(image.isNull());
  // Qt's own BMP reader gives the expected pixels.
  EXPECT_EQ(image, QImage::fromData(data, "BMP"));
  QFile png(QString::fromStdString(test_support::DataPath("png/good/rgb8.png")));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  // The PNG is a valid image that Qt could decode, so refusing it shows that the format is checked
  // and not merely whether the data can be read.
  for (const QByteArray& other : {png.readAll(), data.left(40), QByteArray()})
    EXPECT_TRUE(BitmapFromResourceData(other).isNull()) << other.size();
}

TEST(Resources, LookupsComeBeforeTheProgramsOwn) {
  EXPECT_FALSE(FindResourceData(HInstance, RT_BITMAP, "NOTHING_HERE"));
  // The test does not remove this lookup, so it answers for one exact module, type and id and
  // passes on everything else with nullopt.
  AddResourceLookup([](HINSTANCE module, int type, const TResID& id) -> std::optional<QByteArray> {
    if (module == 77 && type == RT_BITMAP && id.Text() == "7") return QByteArray("seven");
    return std::nullopt;
  });
  // A numeric id reaches the lookup as its decimal text, "7".
  EXPECT_EQ(FindResourceData(77, RT_BITMAP, TResID(7)).value_or(""), "seven");
  EXPECT_FALSE(FindResourceData(77, RT_ICON, TResID(7)));
  TBitmap bitmap;
  EXPECT_THROW(bitmap.LoadFromResourceName(77, "MISSING"), EResNotFound);
}

}  // namespace

namespace {

TEST(Focus, CanFocusNeedsAShownEnabledChainAndTabStopOnlyTab) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form, &form);
  auto* label = new TLabel(&form, &form);
  EXPECT_TRUE(edit->TabStop());
  EXPECT_FALSE(label->TabStop());
  EXPECT_FALSE(edit->CanFocus());  // the form is hidden
  form.Show();
  EXPECT_TRUE(edit->CanFocus());
  EXPECT_FALSE(label->CanFocus());
  edit->SetTabStop(false);
  EXPECT_FALSE(edit->TabStop());
  EXPECT_TRUE(edit->CanFocus());  // a click still focuses it
  // The edit itself stays enabled; a disabled parent is enough to refuse the focus.
  form.SetEnabled(false);
  EXPECT_FALSE(edit->CanFocus());
}

}  // namespace

}  // namespace bitmaps_test
