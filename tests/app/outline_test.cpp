// The selection outline: its code, the tracer, the zoomed copy, the box and
// the clearing of the selection.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "app/document/selection_outline.h"
#include "app/document/undo_hooks.h"
#include "app/forms/view.h"
#include "app/shell.h"

namespace outline_test {

using namespace pixmora;

namespace {

struct Step {
  int dir, length;
  bool operator==(const Step&) const = default;
};
struct Outline {
  int x, y;
  std::vector<Step> runs;
};

std::vector<Outline> Decode(const TOutlineCode& code) {
  std::vector<Outline> list;
  TOutlineReader reader(code);
  Outline o;
  while (reader.NextOutline(o.x, o.y)) {
    o.runs.clear();
    Step r;
    while (reader.NextRun(r.dir, r.length)) o.runs.push_back(r);
    list.push_back(o);
  }
  return list;
}

std::vector<std::uint8_t> Bytes(const TOutlineCode& code) {
  return std::vector<std::uint8_t>(code.Data(), code.Data() + code.Size());
}

// A document of the picture's size, '#' selected; other pixels get colour
// bits so that the tests see the tracer leave them alone.
void MakeDoc(UDBuffer& doc, const std::vector<std::string>& picture) {
  const int h = int(picture.size()), w = int(picture[0].size());
  doc.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      *doc.PixelAt(x, y) = (0x00123456u + unsigned(x * 7 + y)) | (picture[y][x] == '#' ? SelectionBit : 0);
}

void SelectAndTrace(UDBuffer& doc) {
  UpdateSelectionBox(doc);
  TraceSelection(doc, false);
}

// Even-odd fill of every outline: a pixel is in when an odd number of
// vertical edges lie to its right in its row.
std::vector<std::vector<bool>> Fill(const std::vector<Outline>& list, int w, int h) {
  std::vector<std::vector<bool>> in(h, std::vector<bool>(w, false));
  for (const Outline& o : list) {
    int x = o.x, y = o.y;
    for (const Step& r : o.runs) {
      if (r.dir == odDown || r.dir == odUp)
        for (int k = 0; k < r.length; ++k) {
          const int row = r.dir == odDown ? y + k : y - k - 1;
          for (int i = 0; i < x; ++i) in[row][i] = !in[row][i];
        }
      x += OutlineDX(r.dir) * r.length;
      y += OutlineDY(r.dir) * r.length;
    }
  }
  return in;
}

// Every unit edge between a selected and an unselected pixel (outside counts
// as unselected) lies on exactly one outline, and no other edge does.
void ExpectEdgesAreTheBoundary(const std::vector<Outline>& list, const std::vector<std::vector<bool>>& mask, int iter) {
  const int h = int(mask.size()), w = int(mask[0].size());
  auto sel = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[y][x]; };
  // Horizontal edge (x, y): above pixel (x, y); vertical edge (x, y): left of it.
  std::vector<int> hor((w + 2) * (h + 2), 0), ver((w + 2) * (h + 2), 0);
  auto at = [&](int x, int y) { return (y + 1) * (w + 2) + x + 1; };
  for (const Outline& o : list) {
    int x = o.x, y = o.y;
    for (const Step& r : o.runs)
      for (int k = 0; k < r.length; ++k) {
        const int nx = x + OutlineDX(r.dir), ny = y + OutlineDY(r.dir);
        if (ny == y) ++hor[at(std::min(x, nx), y)];
        else ++ver[at(x, std::min(y, ny))];
        x = nx, y = ny;
      }
  }
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x) {
      ASSERT_EQ(hor[at(x, y)], sel(x, y - 1) != sel(x, y) ? 1 : 0) << "iteration " << iter;
      ASSERT_EQ(ver[at(x, y)], sel(x - 1, y) != sel(x, y) ? 1 : 0) << "iteration " << iter;
    }
}

// Records what the selection code asks of the shell.
class RecordingShell : public TShellServices {
public:
  // The undo engine's requests are recorded, and refused so that no step is made.
  RecordingShell() : previous_(SetShellServices(this)), pushing_(CurrentUndoHooks().Pushing) {
    CurrentUndoHooks().Pushing = [this](UDBuffer&, const std::string& name, int l, int t, int r, int b) {
      undo.push_back(name + " " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                     std::to_string(b));
      return false;
    };
  }
  ~RecordingShell() override {
    SetShellServices(previous_);
    CurrentUndoHooks().Pushing = pushing_;
  }
  void SetActivityTimer(bool enabled) override { timer.push_back(enabled); }
  std::uint32_t ZoomRatio() override { return zoom; }
  std::vector<bool> timer;
  std::vector<std::string> undo;
  std::uint32_t zoom = 1;

private:
  TShellServices* previous_;
  std::function<bool(UDBuffer&, const std::string&, int, int, int, int)> pushing_;
};

}  // namespace

TEST(OutlineCode, OnePixelIsExactBytes) {
  std::vector<std::string> pic(10, std::string(10, '.'));
  pic[5][5] = '#';
  UDBuffer doc;
  MakeDoc(doc, pic);
  SelectAndTrace(doc);
  const std::vector<std::uint8_t> expect = {0x05, 0,    0,    0,    0x05, 0,    0,    0,   0x20,
                                            0x40, 0x60, 0x00, 0x10, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(doc.Outline), expect);
  // The tracer's marker is gone and nothing else changed.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(*doc.PixelAt(x, y), (0x00123456u + unsigned(x * 7 + y)) | (x == 5 && y == 5 ? SelectionBit : 0));
}

TEST(OutlineCode, LongEdgeSplitsAt4111) {
  UDBuffer doc;
  MakeDoc(doc, {std::string(5000, '#')});
  SelectAndTrace(doc);
  // 4111 = 0x8F 0xFF; 889 = 16 + 0x369 -> 0x83 0x69; right is 0x20, left 0x60.
  const std::vector<std::uint8_t> expect = {0,    0,    0,    0,    0,    0,    0,    0,    0xAF, 0xFF, 0xA3, 0x69,
                                            0x40, 0xEF, 0xFF, 0xE3, 0x69, 0x00, 0x10, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(doc.Outline), expect);
}

TEST(OutlineCode, RunLengthForms) {
  // Short form up to 16, long form from 17, 4111 the longest single run.
  const struct {
    int length;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {1, {0x40}},
      {16, {0x4F}},
      {17, {0xC0, 0x01}},
      {272, {0xC1, 0x00}},
      {4111, {0xCF, 0xFF}},
      {4112, {0xCF, 0xFF, 0x40}},
      {8222, {0xCF, 0xFF, 0xCF, 0xFF}},
  };
  for (const auto& c : cases) {
    TOutlineCode code;
    ASSERT_TRUE(code.Start());
    ASSERT_TRUE(code.PutRun(odDown, c.length));
    EXPECT_EQ(Bytes(code), c.bytes) << c.length;
    int dir = 0, length = 0, total = 0;
    TOutlineReader reader(code);
    while (reader.NextRun(dir, length)) total += length;
    EXPECT_EQ(total, c.length);
  }
}

TEST(TraceSelection, RingAndDotInItsHole) {
  UDBuffer doc;
  MakeDoc(doc, {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."});
  SelectAndTrace(doc);
  std::vector<Outline> list = Decode(doc.Outline);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].x, 1);
  EXPECT_EQ(list[0].y, 1);
  EXPECT_EQ(list[0].runs, (std::vector<Step>{{odRight, 5}, {odDown, 5}, {odLeft, 5}, {odUp, 5}}));
  // The hole is traced clockwise around itself, from its own first pixel.
  EXPECT_EQ(list[1].x, 2);
  EXPECT_EQ(list[1].y, 2);
  EXPECT_EQ(list[1].runs, (std::vector<Step>{{odRight, 3}, {odDown, 3}, {odLeft, 3}, {odUp, 3}}));

  *doc.PixelAt(3, 3) |= SelectionBit;
  SelectAndTrace(doc);
  list = Decode(doc.Outline);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].x, 3);
  EXPECT_EQ(list[2].y, 3);
  EXPECT_EQ(list[2].runs, (std::vector<Step>{{odRight, 1}, {odDown, 1}, {odLeft, 1}, {odUp, 1}}));
}

TEST(TraceSelection, CornerTouchingPixelsAreTwoOutlines) {
  for (const std::vector<std::string>& pic :
       {std::vector<std::string>{"#.", ".#"}, std::vector<std::string>{".#", "#."}}) {
    UDBuffer doc;
    MakeDoc(doc, pic);
    SelectAndTrace(doc);
    const std::vector<Outline> list = Decode(doc.Outline);
    ASSERT_EQ(list.size(), 2u);
    for (const Outline& o : list) EXPECT_EQ(o.runs.size(), 4u);
  }
}

TEST(TraceSelection, NothingSelectedLeavesNoOutline) {
  UDBuffer doc;
  MakeDoc(doc, {"....", "...."});
  ASSERT_TRUE(doc.ZoomedOutline.Start());
  doc.SelLeft = 0, doc.SelRight = 3, doc.SelTop = 0, doc.SelBottom = 1;
  TraceSelection(doc, true);
  EXPECT_FALSE(doc.Outline);
  EXPECT_FALSE(doc.ZoomedOutline);
}

TEST(TraceSelection, PixelsOutsideTheBoxCountAsOutside) {
  UDBuffer doc;
  MakeDoc(doc, {"####", "####", "####"});
  doc.SelLeft = 1, doc.SelRight = 2, doc.SelTop = 1, doc.SelBottom = 5;  // past the bottom, too
  TraceSelection(doc, false);
  const std::vector<Outline> list = Decode(doc.Outline);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].x, 1);
  EXPECT_EQ(list[0].y, 1);
  EXPECT_EQ(list[0].runs, (std::vector<Step>{{odRight, 2}, {odDown, 2}, {odLeft, 2}, {odUp, 2}}));
}

// Tracing random masks and filling the outlines again gives back the mask;
// the outlines run along the mask's boundary edges, each edge once; the
// marker bit is gone and nothing else changed.
TEST(TraceSelection, FillingTheOutlinesGivesBackTheMask) {
  std::mt19937 rng(20);
  for (int iter = 0; iter < 300; ++iter) {
    const int w = 1 + int(rng() % 24), h = 1 + int(rng() % 24);
    const unsigned density = 20 + rng() % 60;
    std::vector<std::string> pic(h, std::string(w, '.'));
    std::vector<std::vector<bool>> mask(h, std::vector<bool>(w, false));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (rng() % 100 < density) pic[y][x] = '#', mask[y][x] = true;
    UDBuffer doc;
    MakeDoc(doc, pic);
    SelectAndTrace(doc);

    const std::vector<Outline> list = Decode(doc.Outline);
    EXPECT_EQ(Fill(list, w, h), mask) << "iteration " << iter;
    ExpectEdgesAreTheBoundary(list, mask, iter);
    for (const Outline& o : list) {
      // Closed, with runs that change direction each time.
      int x = o.x, y = o.y;
      for (std::size_t i = 0; i < o.runs.size(); ++i) {
        if (i > 0) {
          EXPECT_NE(o.runs[i].dir, o.runs[i - 1].dir);
        }
        x += OutlineDX(o.runs[i].dir) * o.runs[i].length;
        y += OutlineDY(o.runs[i].dir) * o.runs[i].length;
      }
      EXPECT_EQ(x, o.x);
      EXPECT_EQ(y, o.y);
      ASSERT_FALSE(o.runs.empty());
      EXPECT_EQ(o.runs.front().dir, odRight);
      EXPECT_EQ(o.runs.back().dir, odUp);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(*doc.PixelAt(x, y), (0x00123456u + unsigned(x * 7 + y)) | (mask[y][x] ? SelectionBit : 0));
  }
}

TEST(TraceSelection, FullBlockEndsTheCodeCleanly) {
  // 1000 dots need 13 bytes each; a block that cannot grow past 8192 bytes
  // ends the code early, well formed, with the marker bits cleared.
  std::vector<std::string> pic(40, std::string(100, '.'));
  for (int y = 0; y < 40; y += 2)
    for (int x = 0; x < 100; x += 2) pic[y][x] = '#';
  UDBuffer doc;
  MakeDoc(doc, pic);
  const std::size_t old = TOutlineCode::SetMaxBlock(8192);
  SelectAndTrace(doc);
  TOutlineCode::SetMaxBlock(old);
  ASSERT_TRUE(doc.Outline);
  EXPECT_LE(doc.Outline.Size(), 8192u);
  const std::vector<Outline> list = Decode(doc.Outline);
  EXPECT_GT(list.size(), 500u);
  EXPECT_LT(list.size(), 1000u);
  const std::uint8_t* end = doc.Outline.Data() + doc.Outline.Size();
  EXPECT_EQ(std::vector<std::uint8_t>(end - 5, end), (std::vector<std::uint8_t>{0x10, 0xFF, 0xFF, 0xFF, 0xFF}));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(*doc.PixelAt(x, y) & RegionBit, 0u);
}

TEST(ZoomSelectionOutline, CarriesRoundingOnAcrossRuns) {
  UDBuffer doc;
  doc.Alloc({16, 16});
  // Two outlines of one run to the right each (not closed; only the scaling counts).
  ASSERT_TRUE(doc.Outline.Start());
  doc.Outline.PutStart(5, 7);
  doc.Outline.PutRun(odRight, 3);
  doc.Outline.PutEnd();
  doc.Outline.PutStart(0, 0);
  doc.Outline.PutRun(odRight, 3);
  doc.Outline.PutEnd();
  doc.Outline.PutTerminator();
  RecordingShell shell;
  shell.zoom = MakeZoom(1, 2);
  ZoomSelectionOutline(doc);
  const std::vector<Outline> list = Decode(doc.ZoomedOutline);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].x, 2);
  EXPECT_EQ(list[0].y, 3);
  EXPECT_EQ(list[0].runs, (std::vector<Step>{{odRight, 1}}));  // 1.5: carry 0.5
  EXPECT_EQ(list[1].runs, (std::vector<Step>{{odRight, 2}}));  // 1.5 + 0.5
  EXPECT_EQ(shell.timer, (std::vector<bool>{false, true}));
}

TEST(ZoomSelectionOutline, ScalesAClosedOutline) {
  UDBuffer doc;
  MakeDoc(doc, {"....", ".##.", ".##.", "...."});
  SelectAndTrace(doc);
  const struct {
    std::uint32_t zoom;
    int x;
    std::vector<Step> runs;
  } cases[] = {
      {3, 3, {{odRight, 6}, {odDown, 6}, {odLeft, 6}, {odUp, 6}}},
      {1, 1, {{odRight, 2}, {odDown, 2}, {odLeft, 2}, {odUp, 2}}},
      // 4/3 each way: the thirds carried over close the outline.
      {MakeZoom(2, 3), 0, {{odRight, 1}, {odDown, 1}, {odLeft, 1}, {odUp, 1}}},
      {MakeZoom(1, 10), 0, {}},  // every run rounds to nothing
  };
  for (const auto& c : cases) {
    ZoomSelectionOutline(doc, c.zoom);
    const std::vector<Outline> list = Decode(doc.ZoomedOutline);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].x, c.x) << c.zoom;
    EXPECT_EQ(list[0].y, c.x) << c.zoom;
    EXPECT_EQ(list[0].runs, c.runs) << c.zoom;
  }
}

TEST(ClearSelection, WithoutOutlineChangesNothing) {
  UDBuffer doc;
  MakeDoc(doc, {"#.", ".#"});
  RecordingShell shell;
  ClearSelection(doc, true);
  EXPECT_EQ(*doc.PixelAt(0, 0) & SelectionBit, SelectionBit);  // stray flags stay
  EXPECT_TRUE(shell.undo.empty());
  EXPECT_TRUE(shell.timer.empty());
}

TEST(ClearSelection, DropsOutlinesBitsAndBox) {
  UDBuffer doc;
  MakeDoc(doc, {"....", ".##.", "..#.", "...."});
  SelectAndTrace(doc);
  ZoomSelectionOutline(doc, 2u);
  RecordingShell shell;
  ClearSelection(doc, true);
  EXPECT_EQ(shell.undo, (std::vector<std::string>{"DelSel 1,1,2,2"}));
  EXPECT_FALSE(doc.Outline);
  EXPECT_FALSE(doc.ZoomedOutline);
  EXPECT_TRUE(doc.SelectionBoxEmpty());
  EXPECT_EQ(doc.SelLeft, 0x10000);
  EXPECT_EQ(doc.SelBottom, -1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(*doc.PixelAt(x, y), 0x00123456u + unsigned(x * 7 + y));
  EXPECT_EQ(shell.timer, (std::vector<bool>{false, true}));
}

TEST(UpdateSelectionBox, BoundsOfTheSelectedPixels) {
  const struct {
    std::vector<std::string> pic;
    int l, r, t, b;
  } cases[] = {
      {{"......", "...#..", ".#....", "....#.", "......"}, 1, 4, 1, 3},
      {{"#....", ".....", "....#"}, 0, 4, 0, 2},
      {{"...", ".#.", "..."}, 1, 1, 1, 1},
      {{"...", "..."}, 0x10000, -1, 0x10000, -1},
  };
  for (const auto& c : cases) {
    UDBuffer doc;
    MakeDoc(doc, c.pic);
    UpdateSelectionBox(doc);
    EXPECT_EQ(doc.SelLeft, c.l);
    EXPECT_EQ(doc.SelRight, c.r);
    EXPECT_EQ(doc.SelTop, c.t);
    EXPECT_EQ(doc.SelBottom, c.b);
  }
}

TEST(PaintOutline, DashesOfSixFollowThePhase) {
  // A 20-pixel edge: points (x, 0) are black where (x + phase) mod 12 < 6.
  TOutlineCode code;
  ASSERT_TRUE(code.Start());
  code.PutStart(0, 0);
  code.PutRun(odRight, 20);
  code.PutRun(odDown, 1);
  code.PutRun(odLeft, 20);
  code.PutRun(odUp, 1);
  code.PutEnd();
  code.PutTerminator();
  for (int phase : {0, 1, 7}) {
    QImage img(24, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    {
      QPainter p(&img);
      PaintOutline(p, code, phase, QRect(0, 0, 15, 4));  // clipped at x = 14
    }
    // The points are (0..20, 0) and (0..20, 1); the clip ends at x = 14.
    for (int x = 0; x < 24; ++x)
      for (int y = 0; y < 4; ++y) {
        QRgb expect = qRgb(255, 0, 0);
        if (x < 15 && y < 2) expect = (x + y + phase) % 12 < 6 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        EXPECT_EQ(img.pixel(x, y), expect) << x << "," << y << " phase " << phase;
      }
  }
}

TEST(PaintOutline, UpdateRectanglesCoverTheRunsInView) {
  TOutlineCode code;
  ASSERT_TRUE(code.Start());
  code.PutStart(2, 3);
  code.PutRun(odRight, 4);
  code.PutRun(odDown, 2);
  code.PutRun(odLeft, 4);
  code.PutRun(odUp, 2);
  code.PutEnd();
  code.PutTerminator();
  EXPECT_EQ(OutlineUpdateRects(code, QRect(0, 0, 100, 100)),
            (std::vector<QRect>{QRect(2, 3, 4, 1), QRect(6, 3, 1, 2), QRect(3, 5, 4, 1), QRect(2, 4, 1, 2)}));
  EXPECT_EQ(OutlineUpdateRects(code, QRect(5, 0, 100, 100)),
            (std::vector<QRect>{QRect(5, 3, 1, 1), QRect(6, 3, 1, 2), QRect(5, 5, 2, 1)}));
  // More than ten runs: one bounding rectangle.
  TOutlineCode many;
  ASSERT_TRUE(many.Start());
  for (int i = 0; i < 6; ++i) {
    many.PutStart(10 * i, 0);
    for (int d : {odRight, odDown, odLeft, odUp}) many.PutRun(d, 1);
    many.PutEnd();
  }
  many.PutTerminator();
  EXPECT_EQ(OutlineUpdateRects(many, QRect(0, 0, 100, 100)), (std::vector<QRect>{QRect(0, 0, 52, 2)}));
}

}  // namespace outline_test
