// The image view: zoom ratios, the cells a repaint covers, the picture at a
// zoom, the empty picture, gamma tables, and the selection outline on top.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include "app/document/selection_outline.h"
#include "app/forms/view.h"
#include "platform/properties.h"

namespace view_test {

using namespace pixmora;

namespace {

// A view of w x h on no window, showing buffer at zoom.
std::unique_ptr<TBuffer> MakeView(int w, int h, rasteron::Buffer* buffer, std::uint32_t zoom = 1) {
  auto view = std::make_unique<TBuffer>(nullptr);
  view->SetBounds(0, 0, w, h);
  view->SetBuffer(buffer);
  view->SetZoom(zoom);
  return view;
}

QImage Grab(TBuffer& view) { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Pixel (x, y) of the test images: distinct colours, and flags in the top byte.
unsigned TestPixel(int x, int y) { return 0x06000000u | unsigned(x * 40) << 16 | unsigned(y * 40) << 8 | 0x11; }

void FillTest(rasteron::Buffer& b, int w, int h) {
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = TestPixel(x, y);
}

}  // namespace

TEST(TBuffer, SetZoomReduces) {
  const struct {
    std::uint32_t in, stored;
  } cases[] = {
      {MakeZoom(4, 2), 2},  // 2/1, the denominator 1 stored as 0
      {MakeZoom(3, 3), 1},
      {MakeZoom(6, 4), MakeZoom(3, 2)},
      {MakeZoom(15, 4), MakeZoom(15, 4)},  // already reduced
      {MakeZoom(12, 18), MakeZoom(2, 3)},
      {MakeZoom(4, 0), MakeZoom(4, 0)},  // denominator 0 means 1: as it stands
      {MakeZoom(0, 3), MakeZoom(1, 3)},  // numerator 0 means 1
      {MakeZoom(1, 10), MakeZoom(1, 10)},
  };
  TBuffer view(nullptr);
  EXPECT_EQ(view.GetZoom(), 1u);
  for (const auto& c : cases) {
    view.SetZoom(c.in);
    EXPECT_EQ(view.GetZoom(), c.stored) << std::hex << c.in;
  }
}

TEST(TBuffer, PublishedDefaults) {
  TBuffer view(nullptr);
  const struct {
    const char* name;
    QVariant value;
  } cases[] = {{"Zoom", 1u},           {"Refresh", true},    {"ICM", false},
               {"UseGlobalICM", true}, {"GammaCorr", false}, {"UseGlobalGammaCorr", true},
               {"ShowHint", false}};
  for (const auto& c : cases) EXPECT_EQ(platform::GetPropertyByName(&view, c.name), c.value) << c.name;
  EXPECT_EQ(view.GammaRed, 0x23333u);
  EXPECT_TRUE(platform::SetPropertyByName(&view, "zoom", MakeZoom(8, 4)));
  EXPECT_EQ(view.GetZoom(), 2u);
}

TEST(ZoomCells, WholeCellsOverTheUpdate) {
  const struct {
    QRect update;
    unsigned f, g;
    int w, h;
    int x0, y0, x1, y1;
    QRect screen;
    rasteron::Rect source;
  } cases[] = {
      // One pixel at (4, 4) at 3/2: the cell over screen 3..5 from image 2..3.
      {QRect(4, 4, 1, 1), 3, 2, 100, 100, 1, 1, 1, 1, QRect(3, 3, 3, 3), {2, 2, 3, 3}},
      {QRect(0, 0, 10, 5), 1, 1, 100, 100, 0, 0, 9, 4, QRect(0, 0, 10, 5), {0, 0, 9, 4}},
      {QRect(5, 0, 4, 1), 8, 1, 100, 100, 0, 0, 1, 0, QRect(0, 0, 16, 8), {0, 0, 1, 0}},
      // Cells at 1/3 of a 10 x 10 image: the last ones cover one pixel.
      {QRect(0, 0, 4, 4), 1, 3, 10, 10, 0, 0, 3, 3, QRect(0, 0, 4, 4), {0, 0, 9, 9}},
      // Cells past the image show none of it.
      {QRect(20, 0, 5, 5), 1, 1, 10, 10, 20, 0, 24, 4, QRect(20, 0, 5, 5), {0, 0, -1, -1}},
  };
  for (const auto& c : cases) {
    const TZoomCells cells = ZoomCells(c.update, c.f, c.g, c.w, c.h);
    EXPECT_EQ(cells.x0, c.x0);
    EXPECT_EQ(cells.y0, c.y0);
    EXPECT_EQ(cells.x1, c.x1);
    EXPECT_EQ(cells.y1, c.y1);
    EXPECT_EQ(cells.screen, c.screen);
    EXPECT_EQ(cells.source.Empty(), c.source.Empty());
    if (!c.source.Empty()) {
      EXPECT_EQ(cells.source, c.source);
    }
  }
}

// At 3/2 screen column X shows image column X * 2 / 3: 0 0 1 2 2 3.
TEST(TBuffer, PictureAtThreeHalves) {
  rasteron::Buffer image;
  FillTest(image, 4, 4);
  auto view = MakeView(6, 6, &image, MakeZoom(3, 2));
  const QImage got = Grab(*view);
  const int map[6] = {0, 0, 1, 2, 2, 3};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(got.pixel(x, y), 0xFF000000u | (TestPixel(map[x], map[y]) & 0xFFFFFF)) << x << "," << y;
}

TEST(TBuffer, PictureBeyondTheImageIsBackground) {
  rasteron::Buffer image;
  FillTest(image, 3, 2);
  auto view = MakeView(5, 4, &image);
  view->SetColor(platform::clRed);
  const QImage got = Grab(*view);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(got.pixel(x, y), x < 3 && y < 2 ? 0xFF000000u | (TestPixel(x, y) & 0xFFFFFF) : qRgb(255, 0, 0));
}

TEST(TBuffer, EmptyPicture) {
  for (bool withEmptyBuffer : {false, true}) {
    rasteron::Buffer empty;
    auto view = MakeView(9, 9, withEmptyBuffer ? &empty : nullptr);
    int painted = 0;
    view->OnPaint = [&](platform::TComponent*) { ++painted; };
    const QImage got = Grab(*view);
    EXPECT_EQ(painted, 1);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool white = x == 0 || y == 0 || x == 8 || y == 8 || x == y || x == 8 - y;
        EXPECT_EQ(got.pixel(x, y), white ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << "," << y;
      }
  }
}

TEST(TBuffer, WithoutRefreshNothingIsDrawn) {
  rasteron::Buffer image;
  FillTest(image, 4, 4);
  auto view = MakeView(4, 4, &image);
  view->SetRefresh(false);
  int painted = 0;
  view->OnPaint = [&](platform::TComponent*) { ++painted; };
  QImage target(4, 4, QImage::Format_RGB32);
  target.fill(Qt::green);
  view->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(painted, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.pixel(x, y), qRgb(0, 255, 0));
}

// A partial cell at the image's edge: the renderer reads only the buffer's own
// pixels (the block is exactly the image, so ASan sees any read past it).
TEST(RenderZoomed, ReadsNothingPastTheBuffer) {
  const struct {
    unsigned f, g;
    int cols[7];  // image column of screen columns 0..6; -1 background
  } cases[] = {
      {1, 3, {0, 3, 6, 9, -1, -1, -1}},
      {2, 3, {0, 1, 3, 4, 6, 7, 9}},
      {1, 1, {0, 1, 2, 3, 4, 5, 6}},
      {3, 1, {0, 0, 0, 1, 1, 1, 2}},
  };
  auto memory = std::make_unique<unsigned[]>(100);
  for (int i = 0; i < 100; ++i) memory[i] = TestPixel(i % 10, i / 10);
  rasteron::Buffer image;
  image.Alloc({10, 10}, memory.get(), 10);
  for (const auto& c : cases) {
    std::uint32_t out[8 * 8];
    RenderZoomed(image, c.f, c.g, QRect(0, 0, 7, 8), out, 8, 0x123456);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 7; ++x) {
        const int sy = int(std::int64_t(y) * c.g / c.f);
        const std::uint32_t expect =
            c.cols[x] < 0 || sy >= 10 ? 0xFF123456u : 0xFF000000u | (TestPixel(c.cols[x], sy) & 0xFFFFFF);
        EXPECT_EQ(out[y * 8 + x], expect) << c.f << "/" << c.g << " at " << x << "," << y;
      }
  }
  // At 1/2 the row's last pixel ends an odd width: nothing after it is read.
  for (int w : {7, 9, 11}) {
    auto row = std::make_unique<unsigned[]>(std::size_t(w));
    for (int x = 0; x < w; ++x) row[std::size_t(x)] = TestPixel(x, 0);
    rasteron::Buffer narrow;
    narrow.Alloc({w, 1}, row.get(), w);
    std::uint32_t out[6];
    RenderZoomed(narrow, 1, 2, QRect(0, 0, (w + 1) / 2, 1), out, 6, 0);
    for (int x = 0; x < (w + 1) / 2; ++x) EXPECT_EQ(out[x], 0xFF000000u | (TestPixel(2 * x, 0) & 0xFFFFFF)) << w;
  }
}

TEST(RenderZoomed, LargeZoomsStayInTheBuffer) {
  auto memory = std::make_unique<unsigned[]>(4);
  rasteron::Buffer image;
  image.Alloc({2, 2}, memory.get(), 2);
  memory[0] = 1, memory[1] = 2, memory[2] = 3, memory[3] = 4;
  std::uint32_t out[4 * 4];
  // 1/65535: only pixel (0, 0) shows; far out at 65535/1 only pixel (1, 1) or nothing.
  RenderZoomed(image, 1, 65535, QRect(0, 0, 4, 4), out, 4, 0);
  EXPECT_EQ(out[0], 0xFF000001u);
  EXPECT_EQ(out[1], 0xFF000000u);
  RenderZoomed(image, 65535, 1, QRect(65535, 65535, 4, 4), out, 4, 0);
  EXPECT_EQ(out[0], 0xFF000004u);
  EXPECT_EQ(out[15], 0xFF000004u);
  RenderZoomed(image, 65535, 1, QRect(131070, 0, 4, 4), out, 4, 0);
  EXPECT_EQ(out[0], 0xFF000000u);
}

TEST(Gamma, TablesPerChannel) {
  TGammaTable t;
  EXPECT_FALSE(MakeGammaTable(0x23333, 0x23333, 0x23333, t));  // the display's own: nothing to do
  ASSERT_TRUE(MakeGammaTable(0x10000, 0x23333, 0x46666, t));
  // Linear data brightens, 4.4 darkens; the ends stay.
  EXPECT_EQ(t.red[0], 0);
  EXPECT_EQ(t.red[255], 255);
  EXPECT_EQ(t.red[128], 186);
  EXPECT_EQ(t.green[128], 128);
  EXPECT_EQ(t.blue[128], 64);
}

TEST(Gamma, ViewAppliesItOnlyWithColourManagement) {
  rasteron::Buffer image;
  image.Alloc({1, 1});
  *image.pixels = 0x80808080;
  auto view = MakeView(1, 1, &image);
  TBuffer::GlobalGammaRed = 0x10000;
  for (bool icm : {false, true}) {
    TBuffer::GlobalICM = icm;
    TBuffer::GlobalGammaCorr = true;
    EXPECT_EQ(Grab(*view).pixel(0, 0), icm ? qRgb(186, 128, 128) : qRgb(128, 128, 128));
  }
  // The view's own choice and values when it does not follow the globals.
  view->SetUseGlobalGammaCorr(false);
  view->SetGammaCorr(true);
  view->GammaBlue = 0x10000;
  EXPECT_EQ(Grab(*view).pixel(0, 0), qRgb(128, 128, 186));
  TBuffer::GlobalICM = false;
  TBuffer::GlobalGammaCorr = false;
  TBuffer::GlobalGammaRed = 0x23333;
}

// The header follows colour management: 40 bytes without gamma, 108 with the
// colour space and gamma values, and with management off the last form stays.
TEST(TBuffer, HeaderFollowsColourManagement) {
  rasteron::Buffer whole, image;
  FillTest(whole, 9, 8);
  image.Alloc(whole, rasteron::Rect(1, 1, 4, 6), false);  // stride 9, width 4
  auto view = MakeView(8, 12, &image, MakeZoom(2, 1));
  view->SetUseGlobalICM(false);
  view->SetUseGlobalGammaCorr(false);
  view->GammaGreen = 0x10000;
  const platform::TBitmapV4Header& h = view->DIBHeader();
  EXPECT_EQ(h.Size, 40u);
  EXPECT_EQ(h.Planes, 1);
  EXPECT_EQ(h.BitCount, 32);

  const struct {
    bool icm, gamma;
    std::uint32_t size;
  } steps[] = {{true, true, 108}, {false, false, 108}, {true, false, 40}, {false, true, 40}, {true, true, 108}};
  for (const auto& s : steps) {
    view->SetICM(s.icm);
    view->SetGammaCorr(s.gamma);
    Grab(*view);
    EXPECT_EQ(h.Size, s.size) << s.icm << s.gamma;
    EXPECT_EQ(h.Width, 9);    // the stride
    EXPECT_EQ(h.Height, -6);  // 12 screen rows are 6 cell rows of one image row
  }
  EXPECT_EQ(h.CSType, platform::DIB_LCS_CALIBRATED_RGB);
  EXPECT_EQ(h.EndpointGreen.Y, TBuffer::ciexyzGreen[1]);
  EXPECT_EQ(h.GammaRed, 0x23333u);
  EXPECT_EQ(h.GammaGreen, 0x10000u);  // the view's own values
}

TEST(TBuffer, StretchPatchScalesWithTheLibrary) {
  rasteron::Buffer image;
  FillTest(image, 5, 4);
  auto view = MakeView(15, 12, &image, 3);
  const QImage own = Grab(*view);
  TBuffer::StretchPatch = true;
  const QImage patched = Grab(*view);
  TBuffer::StretchPatch = false;
  EXPECT_EQ(own, patched);
}

// Onto an RGB32 surface the zoomed pixels are written straight into its
// memory; the picture must be the one drawImage puts onto any other surface:
// the same pixels, the background past the image, and nothing outside the
// clip (a partly covered view, a smaller region, a scrolled view).
TEST(TBuffer, DirectPaintMatchesDrawImage) {
  rasteron::Buffer image;
  image.Alloc({23, 17});
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x) *image.PixelAt(x, y) = 0x06000000u | ((unsigned(x * 31 + y * 977) * 2654435761u) >> 8);
  QWidget parent;
  parent.resize(60, 50);
  TBuffer view(nullptr, &parent);
  view.SetBuffer(&image);
  view.SetColor(platform::clRed);
  QWidget cover(&parent);  // over part of the view: its clip is no rectangle
  cover.setGeometry(30, 20, 12, 40);
  cover.setAutoFillBackground(true);
  cover.setPalette(QPalette(Qt::blue));
  cover.raise();
  const QRegion smaller = QRegion(6, 4, 17, 9) + QRegion(12, 10, 30, 25);
  const struct { unsigned f, g; } zooms[] = {{1, 2}, {1, 3}, {3, 2}, {2, 1}, {8, 1}};
  for (const auto& z : zooms)
    for (const QPoint at : {QPoint(3, 2), QPoint(-13, -9)})
      for (const QRegion& region : {QRegion(), smaller}) {
        view.SetZoom(MakeZoom(z.f, z.g));
        view.SetBounds(at.x(), at.y(), 44, 40);
        QImage direct(60, 50, QImage::Format_RGB32), drawn(60, 50, QImage::Format_ARGB32_Premultiplied);
        direct.fill(0xFF00FF00u);
        drawn.fill(0xFF00FF00u);
        parent.render(&direct, QPoint(), region, QWidget::DrawChildren);
        parent.render(&drawn, QPoint(), region, QWidget::DrawChildren);
        drawn.convertTo(QImage::Format_RGB32);
        int differ = 0;
        for (int y = 0; y < 50; ++y)
          for (int x = 0; x < 60; ++x)
            differ += direct.constScanLine(y)[x * 4 + 3] != drawn.constScanLine(y)[x * 4 + 3] ||
                      direct.pixel(x, y) != drawn.pixel(x, y);
        EXPECT_EQ(differ, 0) << z.f << "/" << z.g << " at " << at.x() << "," << at.y() << " region "
                             << region.rectCount();
      }
}

namespace {
class NoticeParent : public platform::TCustomControl {
public:
  using TCustomControl::TCustomControl;
  void Dispatch(platform::TMessage& m) override {
    notices.push_back(m.Msg);
    TCustomControl::Dispatch(m);
  }
  std::vector<unsigned> notices;
};
}  // namespace

TEST(TBuffer, MouseEnterGoesToTheParentWithoutHandler) {
  NoticeParent parent(nullptr);
  TBuffer view(nullptr);
  view.SetParent(&parent);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(&view, &enter);
  QApplication::sendEvent(&view, &leave);
  EXPECT_EQ(parent.notices, (std::vector<unsigned>{CM_MOUSEENTER, CM_MOUSELEAVE}));
  int entered = 0;
  view.OnMouseEnter = [&](platform::TComponent*) { ++entered; };
  QApplication::sendEvent(&view, &enter);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(parent.notices.size(), 2u);
}

// The owner's paint handler draws the moving outline over the pixels.
TEST(TBuffer, SelectionOutlineOverlay) {
  UDBuffer doc;
  doc.Alloc({8, 8});
  for (int i = 0; i < 64; ++i) doc.pixels[i] = 0x00FF0000;  // red
  *doc.PixelAt(2, 2) |= SelectionBit;
  *doc.PixelAt(3, 2) |= SelectionBit;
  UpdateSelectionBox(doc);
  TraceSelection(doc, false);
  ZoomSelectionOutline(doc, 2u);
  auto view = MakeView(16, 16, &doc, 2);
  view->OnPaint = [&](platform::TComponent*) { DrawSelectionOutline(doc, false); };
  AntsPhase = 0;
  const QImage got = Grab(*view);
  // At zoom 2 the outline runs around view pixels (4..8, 4..6).
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool on = ((y == 4 || y == 6) && x >= 4 && x <= 8) || ((x == 4 || x == 8) && y >= 4 && y <= 6);
      const QRgb expect = !on ? qRgb(255, 0, 0) : (x + y) % 12 < 6 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      EXPECT_EQ(got.pixel(x, y), expect) << x << "," << y;
    }
  // The tick moves the phase on.
  DrawSelectionOutline(doc, true);
  EXPECT_EQ(AntsPhase, 1);
  AntsPhase = 0;
}

}  // namespace view_test
