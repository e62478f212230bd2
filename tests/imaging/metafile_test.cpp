// The metafile formats: fixtures of LibreOffice and hand-built files with
// pixels from an independent rule, the player's drawing rules on small
// metafiles built here, the writer's round trip, and damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "imaging/text/fontdc.h"
#include "imaging/text/tfont.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace metafile_test {

using namespace rasteron;
using namespace codec_test;
using test_support::DataPath;
using test_support::ReadBytes;
using test_support::ReadPnm;
using test_support::TempDir;

namespace {

GFXFile* Wmf() { return GFXFile::GetDefaultFormat("x.wmf"); }
GFXFile* Emf() { return GFXFile::GetDefaultFormat("x.emf"); }
std::string Meta(const std::string& name) { return DataPath("metafile/" + name); }

constexpr unsigned kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kBlue = 0x0000FF;

// COLORREF of a pixel.
uint32_t Ref(unsigned rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

// An enhanced metafile of w x h pixels over a reference device of exactly 96
// pixels per inch (sizes multiples of 24 give whole frames, so device units
// are the picture's pixels).
class EmfBuilder {
public:
  EmfBuilder(int w, int h) : w_(w), h_(h) {}

  EmfBuilder& Rec(uint32_t type, const std::vector<int64_t>& words, const Bytes& extra = {}) {
    Bytes r(8 + 4 * words.size(), 0);
    Put32(r, 0, type);
    size_t at = 8;
    for (int64_t v : words) Put32(r, at, static_cast<uint32_t>(v)), at += 4;
    r.insert(r.end(), extra.begin(), extra.end());
    while (r.size() % 4) r.push_back(0);
    Put32(r, 4, static_cast<uint32_t>(r.size()));
    body_.insert(body_.end(), r.begin(), r.end());
    return *this;
  }
  // A record with its size field as given (for damaged data).
  EmfBuilder& Raw(const Bytes& bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  EmfBuilder& Brush(uint32_t index, unsigned rgb) {
    Rec(39, {index, 0, Ref(rgb), 0});
    return Rec(37, {index});
  }
  EmfBuilder& Pen(uint32_t index, int style, int width, unsigned rgb) {
    Rec(38, {index, style, width, 0, Ref(rgb)});
    return Rec(37, {index});
  }
  EmfBuilder& Stock(uint32_t n) { return Rec(37, {0x80000000u | n}); }
  EmfBuilder& Poly16(uint32_t type, std::initializer_list<int> xy) {
    Bytes pts(2 * xy.size());
    size_t at = 0;
    for (int v : xy) Put16(pts, at, static_cast<unsigned>(v) & 0xFFFF), at += 2;
    return Rec(type, {0, 0, 0, 0, static_cast<int64_t>(xy.size() / 2)}, pts);
  }

  Bytes Build(bool eof = true) const {
    Bytes h(108, 0);
    Put32(h, 0, 1);
    Put32(h, 4, 108);
    Put32(h, 16, static_cast<uint32_t>(w_ - 1));
    Put32(h, 20, static_cast<uint32_t>(h_ - 1));
    Put32(h, 32, static_cast<uint32_t>(w_ * 2540 / 96));
    Put32(h, 36, static_cast<uint32_t>(h_ * 2540 / 96));
    Put32(h, 40, 0x464D4520);
    Put32(h, 44, 0x10000);
    Put32(h, 72, 960), Put32(h, 76, 960), Put32(h, 80, 254), Put32(h, 84, 254);
    Put32(h, 100, 254000), Put32(h, 104, 254000);
    Bytes out = h;
    out.insert(out.end(), body_.begin(), body_.end());
    if (eof) {
      Bytes e(20, 0);
      Put32(e, 0, 14), Put32(e, 4, 20), Put32(e, 12, 16), Put32(e, 16, 20);
      out.insert(out.end(), e.begin(), e.end());
    }
    Put32(out, 48, static_cast<uint32_t>(out.size()));
    return out;
  }

private:
  int w_, h_;
  Bytes body_;
};

// An expected image: white, with rectangles painted.
struct Expect {
  Image im;
  Expect(int w, int h) {
    im.width = w, im.height = h;
    im.pixels.assign(static_cast<size_t>(w) * h, kWhite);
  }
  Expect& Box(int l, int t, int r, int b, unsigned c) {  // inclusive
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) im.pixels[static_cast<size_t>(y) * im.width + x] = c;
    return *this;
  }
};

Buffer LoadOk(const Bytes& bytes, GFXFile* f = Emf()) {
  Buffer buf;
  EXPECT_TRUE(LoadBytes(f, bytes, buf));
  return buf;
}

unsigned At(const Buffer& b, int x, int y) { return *b.PixelAt(x, y); }

::testing::AssertionResult SameBuffers(const Buffer& a, const Buffer& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (At(a, x, y) != At(b, x, y))
        return ::testing::AssertionFailure()
               << "at " << x << ", " << y << ": " << std::hex << At(a, x, y) << " vs " << At(b, x, y);
  return ::testing::AssertionSuccess();
}

// ---- the format objects -----------------------------------------------------------

TEST(MetafileFormat, TwoObjectsReadEitherKind) {
  GFXFile* w = Wmf();
  GFXFile* e = Emf();
  ASSERT_NE(w, e);
  // The plain one comes first in the list, so content detection finds it.
  bool seen_w = false;
  for (GFXFile* f = GFXFile::Formats(); f; f = f->next) {
    if (f == e) {
      EXPECT_TRUE(seen_w);
    }
    if (f == w) seen_w = true;
  }
  for (const char* name : {"hand_rect.emf", "hand_plain.wmf", "hand_placeable.wmf", "lo_shapes.emf", "lo_shapes.wmf"}) {
    const Bytes b = ReadBytes(Meta(name));
    for (GFXFile* f : {w, e}) {
      GFXFileDesc d;
      d.width = 7;
      unsigned char pal[768];
      d.palette = pal;
      EXPECT_EQ(TestBytes(f, b, &d), 1) << name;
      EXPECT_TRUE(d.color);
      EXPECT_FALSE(d.indexed);
      EXPECT_EQ(d.bits, 24);
      EXPECT_EQ(d.sample_bits, 8);
      EXPECT_EQ(d.images, 1);
      EXPECT_EQ(d.palette, pal);
    }
  }
  GFXFileDesc d;
  ASSERT_TRUE(GFXFile::Test(Meta("lo_shapes.wmf"), &d));
  EXPECT_EQ(d.format, w);
  ASSERT_TRUE(GFXFile::Test(Meta("lo_shapes.emf"), &d));
  EXPECT_EQ(d.format, e);
}

TEST(MetafileFormat, SizesFromFrameAndBoundingBox) {
  struct Case {
    const char* name;
    int w, h;
  } cases[] = {
      // The frame of 4939 x 3616 hundredths of a millimetre at 96 dpi.
      {"lo_shapes.emf", 187, 137},
      // A box of 4940 x 3617 units at 2540 per inch.
      {"lo_shapes.wmf", 187, 137},
      // 720 x 480 twips; the window extent of a file without placeable header.
      {"hand_placeable.wmf", 48, 32},
      {"hand_plain.wmf", 40, 30},
  };
  for (const Case& c : cases) {
    GFXFileDesc d;
    EXPECT_EQ(TestBytes(Wmf(), ReadBytes(Meta(c.name)), &d), 1) << c.name;
    EXPECT_EQ(d.width, c.w) << c.name;
    EXPECT_EQ(d.height, c.h) << c.name;
  }
}

TEST(MetafileFormat, ClaimsNoOtherFormatsFiles) {
  int files = 0;
  for (const auto& dir : std::filesystem::directory_iterator(DataPath(""))) {
    if (!dir.is_directory() || dir.path().filename() == "metafile") continue;
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (!f.is_regular_file()) continue;
      // The fuzzers' findings in metafiles are metafiles.
      const std::string kind = f.path().parent_path().filename().string();
      if (dir.path().filename() == "fuzz" && (kind == "emf" || kind == "wmf")) continue;
      const Bytes b = ReadBytes(f.path().string());
      EXPECT_EQ(TestBytes(Wmf(), b, nullptr), 0) << f.path();
      EXPECT_EQ(TestBytes(Emf(), b, nullptr), 0) << f.path();
      ++files;
    }
  }
  EXPECT_GT(files, 50);
}

// ---- fixtures -----------------------------------------------------------------------

TEST(MetafileFixtures, HandBuiltFilesGiveTheirPixels) {
  for (const char* name : {"hand_rect.emf", "hand_polygon.emf", "hand_mapping.emf", "hand_bitmap.emf", "hand_plain.wmf",
                           "hand_placeable.wmf"}) {
    Buffer buf;
    ASSERT_TRUE(GFXFile::Load(buf, Meta(name), nullptr, 0, nullptr)) << name;
    const std::string ppm = Meta(std::string(name).substr(0, std::string(name).rfind('.')) + ".ppm");
    EXPECT_TRUE(SamePixels(buf, ReadPnm(ppm))) << name;
    EXPECT_EQ(buf.Width(), ReadPnm(ppm).width) << name;
    EXPECT_EQ(buf.Height(), ReadPnm(ppm).height) << name;
  }
}

TEST(MetafileFixtures, LibreOfficeShapesAndPicture) {
  // Points well inside each figure, in both kinds of file LibreOffice made
  // from the same drawing; the figures' places follow from the files'
  // coordinates (hundredths of a millimetre at 96 dpi).
  struct Sample {
    int x, y;
    unsigned rgb;
  };
  const std::vector<Sample> shapes = {
      {43, 20, kRed},
      {3, 3, kBlack},
      {82, 20, kBlack},
      {43, 52, kBlack},  // rectangle and its outline
      {1, 1, kWhite},
      {43, 55, kWhite},
      {85, 20, kWhite},
      {150 - 7, 37, 0x00FF00},
      {150 - 7 - 30, 37, 0x00FF00},
      {115, 15, kWhite},  // ellipse, beside it
      {53, 128, kBlue},
      {25, 128, kBlue},
      {20, 80, kWhite},  // triangle
      {143, 132, 0xFF00FF},
      {143, 110, kWhite},
      {186, 136, kWhite},  // the stroked V
  };
  const std::vector<Sample> picture = {
      {0, 0, 0xFFFF00},   {110, 90, 0xFFFF00}, {30, 20, kRed}, {60, 20, kBlue}, {30, 50, kBlue},   {60, 50, kRed},
      {15, 20, 0xFFFF00}, {80, 20, 0xFFFF00},  {16, 6, kRed},  {79, 69, kRed},  {16, 5, 0xFFFF00}, {79, 70, 0xFFFF00},
  };
  struct File {
    const char* name;
    const std::vector<Sample>* samples;
  } files[] = {{"lo_shapes.emf", &shapes},
               {"lo_shapes.wmf", &shapes},
               {"lo_picture.emf", &picture},
               {"lo_picture.wmf", &picture}};
  for (const File& f : files) {
    Buffer buf;
    ASSERT_TRUE(GFXFile::Load(buf, Meta(f.name), nullptr, 0, nullptr)) << f.name;
    for (const Sample& s : *f.samples) EXPECT_EQ(At(buf, s.x, s.y), s.rgb) << f.name << " at " << s.x << ", " << s.y;
  }
}

// ---- the writer ------------------------------------------------------------------------

// A view with a row stride wider than its width, filled with random pixels
// whose top bytes are set (the flag byte the writer must not keep).
struct RandomView {
  Buffer big, view;
  RandomView(int w, int h, uint32_t seed) {
    big.Alloc(Pair<int>(w + 13, h + 5));
    std::mt19937 rng(seed);
    for (int y = 0; y < h + 5; ++y)
      for (int x = 0; x < w + 13; ++x) *big.PixelAt(x, y) = rng();
    view.Alloc(big, Rect(7, 3, 7 + w - 1, 3 + h - 1), false);
  }
};

TEST(MetafileWriter, SavedFilesLoadBackAlike) {
  TempDir dir;
  struct Case {
    const char* name;
    bool enhanced;
  } cases[] = {{"a.emf", true}, {"a.wmf", false}, {"b.EMF", true}, {"b.WMF", false}};
  for (const auto& [name, enhanced] : cases) {
    GFXFile* f = enhanced ? Emf() : Wmf();
    ParamsGuard guard(f);
    RandomView src(37, 23, 5);
    ASSERT_TRUE(GFXFile::Save(src.view, dir / name, nullptr, nullptr)) << name;
    const Bytes bytes = ReadBytes(dir / name);
    if (enhanced) {
      EXPECT_EQ(Get32(bytes, 0), 1u);
      EXPECT_EQ(Get32(bytes, 40), 0x464D4520u);
    } else {
      EXPECT_EQ(Get32(bytes, 0), 0x9AC6CDD7u);
    }
    // Loaded into a view of a bigger buffer: its rows keep their stride and
    // nothing outside the view changes.
    Buffer outer;
    outer.Alloc(Pair<int>(60, 40));
    outer.Box(outer.clip, 0x2BCDEF01);
    Buffer target;
    target.Alloc(outer, Rect(5, 6, 5 + 36, 6 + 22), false);
    GFXFileDesc d;
    ASSERT_TRUE(GFXFile::Load(target, dir / name, nullptr, 0, &d)) << name;
    EXPECT_EQ(d.width, 37);
    EXPECT_EQ(d.height, 23);
    EXPECT_EQ(d.format, f);
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(At(target, x, y), At(src.view, x, y) & 0xFFFFFF) << name << " at " << x << ", " << y;
    int outside = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        if ((x < 5 || x > 41 || y < 6 || y > 28) && At(outer, x, y) != 0x2BCDEF01u) ++outside;
    EXPECT_EQ(outside, 0) << name;
  }
}

TEST(MetafileWriter, PlainMetafileRefusesWhatItsCoordinatesCannotHold) {
  Buffer wide;
  wide.Alloc(Pair<int>(32768, 1));
  wide.Box(wide.clip, 0);
  EXPECT_TRUE(Refused([&] { Wmf()->SaveStream(wide, nullptr, nullptr, nullptr); }, "size 32768x1"));
  // The enhanced one holds it.
  TMemoryStream mem;
  GFXFile::TOutputStream out(mem, "x.emf");
  EXPECT_TRUE(Emf()->SaveStream(wide, &out, nullptr, nullptr));
  const Bytes bytes(static_cast<const unsigned char*>(mem.Memory()),
                    static_cast<const unsigned char*>(mem.Memory()) + mem.Size());
  Buffer back = LoadOk(bytes);
  EXPECT_EQ(back.Width(), 32768);
  EXPECT_EQ(back.Height(), 1);
}

// ---- progress ------------------------------------------------------------------------

std::vector<int> g_steps;
bool g_answer = true;
bool RecordStep(int p) {
  g_steps.push_back(p);
  return g_answer;
}

TEST(MetafileProgress, OneStepAtHalfWayAndStopping) {
  HookScope hooks(RecordStep);
  g_steps.clear();
  g_answer = true;
  // The bitmap inside the file reports no steps of its own.
  Buffer buf;
  ASSERT_TRUE(LoadBytes(Emf(), ReadBytes(Meta("hand_bitmap.emf")), buf));
  EXPECT_EQ(g_steps, std::vector<int>{50});

  g_answer = false;
  Buffer stopped;
  EXPECT_FALSE(LoadBytes(Emf(), ReadBytes(Meta("hand_bitmap.emf")), stopped));
  EXPECT_EQ(stopped.pixels, nullptr);

  TempDir dir;
  ParamsGuard guard(Wmf());
  EXPECT_FALSE(GFXFile::Save(buf, dir / "s.wmf", nullptr, nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir / "s.wmf"));
  g_answer = true;
}

// ---- loading rules -------------------------------------------------------------------

TEST(MetafileLoad, SmallerTargetGetsTheTopLeftPart) {
  Buffer full;
  ASSERT_TRUE(GFXFile::Load(full, Meta("lo_shapes.emf"), nullptr, 0, nullptr));
  Buffer part;
  part.Alloc(Pair<int>(60, 40));
  part.Box(part.clip, 0x12345678);
  ASSERT_TRUE(GFXFile::Load(part, Meta("lo_shapes.emf"), nullptr, 0, nullptr));
  ASSERT_EQ(part.Width(), 60);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(At(part, x, y), At(full, x, y)) << x << ", " << y;
}

TEST(MetafileLoad, UnpaintedIsWhiteAndTopBytesAreZero) {
  // A metafile that paints nothing, then one drawing with a colour whose
  // top byte is set.
  Buffer empty = LoadOk(EmfBuilder(24, 24).Build());
  EXPECT_TRUE(SamePixels(empty, Expect(24, 24).im));
  Buffer b =
      LoadOk(EmfBuilder(24, 24).Rec(39, {1, 0, 0x7F0000FF, 0}).Rec(37, {1}).Stock(8).Rec(43, {0, 0, 24, 24}).Build());
  EXPECT_TRUE(SamePixels(b, Expect(24, 24).Box(0, 0, 23, 23, kRed).im));
}

// ---- the player's drawing rules --------------------------------------------------------

TEST(MetafilePlayer, ThinLinesLeaveTheirEndPixelOut) {
  Buffer b = LoadOk(EmfBuilder(24, 24).Poly16(87, {2, 2, 10, 2, 10, 8, 4, 20}).Build());
  Expect e(24, 24);
  e.Box(2, 2, 9, 2, kBlack).Box(10, 2, 10, 7, kBlack);
  // The sloped segment from (10, 8) to (4, 20): two rows per column, end left out.
  for (int y = 8; y < 20; ++y) e.Box(10 - (y - 8 + 1) / 2, y, 10 - (y - 8 + 1) / 2, y, kBlack);
  EXPECT_TRUE(SamePixels(b, e.im));
}

TEST(MetafilePlayer, RectangleOutlineInsideItsBoxFillWithin) {
  Buffer b = LoadOk(EmfBuilder(24, 24).Brush(1, kRed).Rec(43, {2, 3, 12, 9}).Build());
  EXPECT_TRUE(SamePixels(b, Expect(24, 24).Box(2, 3, 11, 8, kBlack).Box(3, 4, 10, 7, kRed).im));
}

TEST(MetafilePlayer, WidePenCentresOnThePath) {
  // A 3 pixel pen with round ends from (4, 10) to (20, 10), then a 5 pixel
  // inside-frame rectangle with mitred corners whose outline stays within its box.
  Buffer b = LoadOk(EmfBuilder(48, 24)
                        .Pen(1, 0, 3, kBlue)
                        .Rec(27, {4, 10})
                        .Rec(54, {20, 10})
                        .Rec(95, {2, 0, 0, 0, 0, 0x10000 | 0x2000 | 6, 5, 0, Ref(kRed), 0, 0})
                        .Rec(37, {2})
                        .Stock(5)
                        .Rec(43, {26, 2, 46, 22})
                        .Build());
  for (int x = 4; x <= 20; ++x)
    for (int y = 9; y <= 11; ++y) EXPECT_EQ(At(b, x, y), kBlue) << x << ", " << y;
  for (int x = 2; x <= 22; ++x) {
    EXPECT_EQ(At(b, x, 8), kWhite) << x;
    EXPECT_EQ(At(b, x, 12), kWhite) << x;
  }
  EXPECT_EQ(At(b, 3, 10), kBlue);  // round end beyond the end point
  EXPECT_EQ(At(b, 2, 10), kWhite);
  Expect frame(48, 24);
  frame.Box(26, 2, 45, 21, kRed).Box(31, 7, 40, 16, kWhite);
  for (int y = 0; y < 24; ++y)
    for (int x = 24; x < 48; ++x) EXPECT_EQ(At(b, x, y), frame.im.At(x, y)) << x << ", " << y;
}

TEST(MetafilePlayer, ClipRectanglesRegionsAndTheirRestore) {
  // Clip to x 10..29 less a hole, add a region (device rectangles), fill
  // everything black; after the restore a red box is not clipped.
  Bytes region(48, 0);
  Put32(region, 0, 32), Put32(region, 4, 1), Put32(region, 8, 1), Put32(region, 12, 16);
  Put32(region, 32, 40), Put32(region, 36, 20), Put32(region, 40, 44), Put32(region, 44, 24);
  Buffer b = LoadOk(EmfBuilder(48, 24)
                        .Stock(8)
                        .Stock(4)
                        .Rec(33, {})
                        .Rec(30, {10, 0, 30, 24})
                        .Rec(29, {15, 5, 20, 10})
                        .Rec(75, {48, 2}, region)  // or
                        .Rec(43, {0, 0, 48, 24})
                        .Rec(34, {-1})
                        .Brush(1, kRed)
                        .Rec(43, {0, 20, 5, 24})
                        .Build());
  EXPECT_TRUE(SamePixels(b, Expect(48, 24)
                                .Box(10, 0, 29, 23, kBlack)
                                .Box(15, 5, 19, 9, kWhite)
                                .Box(40, 20, 43, 23, kBlack)
                                .Box(0, 20, 4, 23, kRed)
                                .im));
}

TEST(MetafilePlayer, XorPenUndoesItself) {
  Buffer b = LoadOk(EmfBuilder(24, 24)
                        .Stock(8)
                        .Brush(1, 0x00FFFF)
                        .Rec(20, {7})
                        .Rec(43, {2, 2, 12, 12})
                        .Rec(43, {6, 6, 16, 16})
                        .Build());
  // White XOR 0x00FFFF is red; twice is white again.
  EXPECT_TRUE(
      SamePixels(b, Expect(24, 24).Box(2, 2, 11, 11, kRed).Box(6, 6, 15, 15, kRed).Box(6, 6, 11, 11, kWhite).im));
}

TEST(MetafilePlayer, PathsFillAndClipAsTheirPolygon) {
  // The same triangle filled as a polygon (left) and used as a clip path
  // (right, shifted by 24) must cover the same pixels.
  Buffer b = LoadOk(EmfBuilder(48, 24)
                        .Stock(8)
                        .Stock(4)
                        .Rec(59, {})
                        .Poly16(86, {27, 2, 46, 9, 30, 22})
                        .Rec(60, {})
                        .Rec(67, {5})
                        .Rec(43, {24, 0, 48, 24})
                        .Rec(75, {0, 5})  // the clip reset
                        .Poly16(86, {3, 2, 22, 9, 6, 22})
                        .Build());
  int covered = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      EXPECT_EQ(At(b, x, y), At(b, x + 24, y)) << x << ", " << y;
      covered += At(b, x, y) == kBlack;
    }
  EXPECT_GT(covered, 100);
}

TEST(MetafilePlayer, BezierPathFills) {
  // A closed figure of a line and a curve bulging to the right.
  Buffer b = LoadOk(EmfBuilder(24, 24)
                        .Stock(8)
                        .Stock(4)
                        .Rec(59, {})
                        .Rec(27, {4, 2})
                        .Poly16(88, {24, 2, 24, 22, 4, 22})
                        .Rec(61, {})
                        .Rec(60, {})
                        .Rec(62, {0, 0, 0, 0})
                        .Build());
  EXPECT_EQ(At(b, 12, 12), kBlack);
  EXPECT_EQ(At(b, 18, 12), kBlack);  // inside the bulge
  EXPECT_EQ(At(b, 3, 12), kWhite);
  EXPECT_EQ(At(b, 23, 3), kWhite);  // outside near a control point
}

TEST(MetafilePlayer, EllipseFillsItsBoxSymmetrically) {
  Buffer b = LoadOk(EmfBuilder(24, 24).Stock(8).Brush(1, kRed).Rec(42, {4, 4, 20, 14}).Build());
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool in = At(b, x, y) == kRed;
      if (x < 4 || x >= 20 || y < 4 || y >= 14) {
        EXPECT_FALSE(in) << x << ", " << y;
      } else {
        EXPECT_EQ(in, At(b, 23 - x, y) == kRed && At(b, x, 17 - y) == kRed) << x << ", " << y;
      }
    }
  for (int x = 4; x < 20; ++x) EXPECT_EQ(At(b, x, 9), kRed) << x;  // the widest rows
  EXPECT_EQ(At(b, 4, 4), kWhite);
}

TEST(MetafilePlayer, PieTakesTheCounterClockwiseSweep) {
  // From the right end (angle 0) counter-clockwise to the top: the upper-right quarter.
  Buffer b = LoadOk(EmfBuilder(48, 48).Stock(8).Brush(1, kBlue).Rec(47, {4, 4, 44, 44, 44, 24, 24, 0}).Build());
  EXPECT_EQ(At(b, 32, 16), kBlue);
  EXPECT_EQ(At(b, 16, 16), kWhite);
  EXPECT_EQ(At(b, 16, 32), kWhite);
  EXPECT_EQ(At(b, 32, 32), kWhite);
}

TEST(MetafilePlayer, MetricAndIsotropicMapModes) {
  // Hundredths of a millimetre with y upwards: 2540 x 1270 is 96 x 48 pixels below the origin.
  Buffer metric = LoadOk(EmfBuilder(96, 48).Rec(17, {3}).Stock(8).Stock(4).Rec(43, {0, 0, 2540, -1270}).Build());
  EXPECT_TRUE(SamePixels(metric, Expect(96, 48).Box(0, 0, 95, 47, kBlack).im));
  // Isotropic: both axes take the smaller scale, 12 / 100.
  Buffer iso = LoadOk(EmfBuilder(48, 24)
                          .Rec(17, {7})
                          .Rec(9, {100, 100})
                          .Rec(11, {200, 12})
                          .Stock(8)
                          .Stock(4)
                          .Rec(43, {0, 0, 100, 100})
                          .Build());
  EXPECT_TRUE(SamePixels(iso, Expect(48, 24).Box(0, 0, 11, 11, kBlack).im));
}

TEST(MetafilePlayer, BitmapRasterOperations) {
  // A 2 x 1 bitmap ORed over a red box, then ANDed over white.
  Bytes dib(40 + 8, 0);
  Put32(dib, 0, 40), Put32(dib, 4, 2), Put32(dib, 8, 1), Put16(dib, 12, 1), Put16(dib, 14, 24);
  dib[40] = 0xFF, dib[41] = 0, dib[42] = 0;  // blue
  dib[43] = 0, dib[44] = 0xFF, dib[45] = 0;  // green
  auto blit = [&](EmfBuilder& m, int x, uint32_t rop) {
    m.Rec(81, {0, 0, 0, 0, x, 0, 0, 0, 2, 1, 80, 40, 120, 8, 0, rop, 4, 2}, dib);
  };
  EmfBuilder m(24, 24);
  m.Stock(8).Brush(1, kRed).Rec(43, {0, 0, 4, 2});
  blit(m, 0, 0x00EE0086);  // source paint: or
  blit(m, 8, 0x008800C6);  // source and
  Buffer b = LoadOk(m.Build());
  EXPECT_EQ(At(b, 0, 0), 0xFF00FFu);
  EXPECT_EQ(At(b, 3, 1), 0xFFFF00u);
  EXPECT_EQ(At(b, 9, 1), kBlue);
  EXPECT_EQ(At(b, 10, 0), 0x00FF00u);
  EXPECT_EQ(At(b, 12, 0), kWhite);
}

TEST(MetafilePlayer, UnknownAndDamagedRecordsAreSkipped) {
  Bytes bad_polygon(28, 0);  // a polygon claiming 1000 points it does not hold
  Put32(bad_polygon, 0, 3), Put32(bad_polygon, 4, 28), Put32(bad_polygon, 24, 1000);
  Buffer b = LoadOk(EmfBuilder(24, 24)
                        .Rec(4000, {1, 2, 3})
                        .Raw(bad_polygon)
                        .Rec(37, {77})          // an object never made
                        .Rec(40, {0x80000004})  // deleting a stock object
                        .Stock(8)
                        .Brush(1, kBlue)
                        .Rec(43, {1, 1, 5, 5})
                        .Build());
  EXPECT_TRUE(SamePixels(b, Expect(24, 24).Box(1, 1, 4, 4, kBlue).im));
}

TEST(MetafilePlayer, WidenedPathFillsAsTheWidePenStrokes) {
  // An open polyline and a rectangle: the widened path filled with a blue
  // brush covers what a 6 pixel blue pen strokes. The rectangle's outline
  // pieces overlap at its corners, which the alternate fill mode would cut
  // out; the widened path fills by the winding rule.
  auto figures = [](EmfBuilder& m) {
    m.Rec(59, {}).Poly16(87, {4, 6, 40, 6, 40, 18}).Rec(43, {10, 24, 36, 40}).Rec(60, {});
  };
  EmfBuilder stroked(48, 48);
  stroked.Pen(1, 0, 6, kBlue);
  figures(stroked);
  stroked.Rec(64, {0, 0, 0, 0});
  EmfBuilder widened(48, 48);
  widened.Pen(1, 0, 6, kRed).Brush(2, kBlue);
  figures(widened);
  widened.Rec(66, {0, 0, 0, 0}).Stock(8).Rec(62, {0, 0, 0, 0});
  const Buffer want = LoadOk(stroked.Build()), got = LoadOk(widened.Build());
  EXPECT_TRUE(SameBuffers(got, want));
  EXPECT_EQ(At(got, 10, 24), kBlue);   // a corner
  EXPECT_EQ(At(got, 22, 32), kWhite);  // inside the rectangle's ring
  // A null pen leaves the path as it is: the filled rectangle.
  EmfBuilder null_pen(48, 48);
  null_pen.Stock(8).Brush(2, kBlue).Rec(59, {}).Rec(43, {10, 24, 36, 40}).Rec(60, {}).Rec(66, {0, 0, 0, 0});
  null_pen.Rec(62, {0, 0, 0, 0});
  EXPECT_TRUE(SamePixels(LoadOk(null_pen.Build()), Expect(48, 48).Box(10, 24, 35, 39, kBlue).im));
}

TEST(MetafilePlayer, AClippedWidePenPaintsInsideTheClipAsWithoutIt) {
  // Pieces of a wide outline whose line lies outside the clip still reach
  // into it: a miter's tip (the turn at 70, 45 points to about x 88), a square
  // cap's corner, a dash's end. Each small clip rectangle gets what the
  // unclipped picture has there.
  auto picture = [](unsigned style, const Rect* clip) {
    EmfBuilder m(96, 96);
    if (clip) m.Rec(30, {clip->left, clip->top, clip->right + 1, clip->bottom + 1});
    m.Rec(95, {1, 0, 0, 0, 0, 0x10000 | style, 9, 0, Ref(kBlue), 0, 0}).Rec(37, {1});
    m.Poly16(87, {10, 60, 70, 45, 10, 30, 40, 8, 90, 20});
    m.Poly16(87, {20, 94, 40, 80, 60, 94});
    return LoadOk(m.Build());
  };
  const unsigned miter_square = 0x2000 | 0x100, bevel_flat = 0x1000 | 0x200, round_dash = 1,
                 miter_dash_dot = 0x2000 | 0x100 | 3;
  for (unsigned style : {miter_square, bevel_flat, round_dash, miter_dash_dot}) {
    const Buffer full = picture(style, nullptr);
    for (int top = 0; top < 96; top += 12)
      for (int left = 0; left < 96; left += 12) {
        const Rect clip(left, top, left + 11, top + 11);
        const Buffer b = picture(style, &clip);
        for (int y = clip.top; y <= clip.bottom; ++y)
          for (int x = clip.left; x <= clip.right; ++x)
            ASSERT_EQ(At(b, x, y), At(full, x, y))
                << "style " << std::hex << style << std::dec << " at " << x << ", " << y;
      }
  }
}

TEST(MetafilePlayer, RightToLeftLayoutMirrorsThePicture) {
  // A 2 x 1 bitmap, blue then green, and a box; then the layout back to
  // left to right for a second box.
  Bytes dib(40 + 8, 0);
  Put32(dib, 0, 40), Put32(dib, 4, 2), Put32(dib, 8, 1), Put16(dib, 12, 1), Put16(dib, 14, 24);
  dib[40] = 0xFF;  // blue
  dib[44] = 0xFF;  // green
  const unsigned kGreen = 0x00FF00;
  struct Case {
    uint32_t layout;
    int box_left;                 // where the box at logical 2..9 lands
    unsigned bitmap_left, right;  // the colours of the bitmap's left and right halves on the picture
  } cases[] = {
      {0, 2, kBlue, kGreen},
      {1, 38, kGreen, kBlue},  // mirrored: the bitmap too
      {9, 38, kBlue, kGreen},  // bitmap orientation preserved
  };
  for (const Case& c : cases) {
    EmfBuilder m(48, 24);
    m.Rec(115, {c.layout}).Stock(8).Brush(1, kRed).Rec(43, {2, 2, 10, 8});
    m.Rec(81, {0, 0, 0, 0, 42, 10, 0, 0, 2, 1, 80, 40, 120, 8, 0, 0x00CC0020, 4, 2}, dib);
    m.Rec(115, {0}).Rec(43, {2, 16, 6, 20});
    Expect e(48, 24);
    e.Box(c.box_left, 2, c.box_left + 7, 7, kRed).Box(2, 16, 5, 19, kRed);
    const int bitmap = c.layout ? 2 : 42;
    e.Box(bitmap, 10, bitmap + 1, 11, c.bitmap_left).Box(bitmap + 2, 10, bitmap + 3, 11, c.right);
    EXPECT_TRUE(SamePixels(LoadOk(m.Build()), e.im)) << "layout " << c.layout;
  }
}

// A plain metafile of w x h units (24 x 24 by default), one a pixel: records
// of 16-bit words.
class WmfBuilder {
public:
  explicit WmfBuilder(int w = 24, int h = 24) : w_(w), h_(h) {}
  WmfBuilder& Rec(unsigned function, std::initializer_list<int> words) {
    Bytes r(6 + 2 * words.size(), 0);
    Put32(r, 0, static_cast<uint32_t>(r.size() / 2));
    Put16(r, 4, function);
    size_t at = 6;
    for (int w : words) Put16(r, at, static_cast<unsigned>(w) & 0xFFFF), at += 2;
    body_.insert(body_.end(), r.begin(), r.end());
    return *this;
  }
  WmfBuilder& Brush(unsigned rgb) {
    const uint32_t c = Ref(rgb);
    return Rec(0x02FC, {0, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16), 0});
  }
  Bytes Build() const {
    Bytes out(22 + 18, 0);
    Put32(out, 0, 0x9AC6CDD7);
    Put16(out, 10, static_cast<unsigned>(w_)), Put16(out, 12, static_cast<unsigned>(h_)), Put16(out, 14, 96);
    Put16(out, 22, 1), Put16(out, 24, 9), Put16(out, 26, 0x0300);
    out.insert(out.end(), body_.begin(), body_.end());
    out.insert(out.end(), {3, 0, 0, 0, 0, 0});
    Put32(out, 28, static_cast<uint32_t>((out.size() - 22) / 2));
    return out;
  }

private:
  int w_, h_;
  Bytes body_;
};

TEST(MetafilePlayer, PlainMetafileObjectsTakeTheLowestFreeSlot) {
  WmfBuilder m;
  m.Rec(0x02FA, {5, 0, 0, 0, 0}).Rec(0x012D, {0}).Rec(0x01F0, {0});  // a null pen, selected, its slot freed
  m.Brush(kRed).Brush(0x00FF00).Brush(kBlue);                        // slots 0, 1, 2
  m.Rec(0x01F0, {1}).Rec(0x01F0, {0});                               // free 1, then 0
  m.Brush(0xFFFF00).Brush(0xFF00FF).Brush(0x00FFFF);                 // slots 0, 1, then 3
  const int rows[][2] = {{0, 0xFFFF00}, {1, 0xFF00FF}, {2, kBlue}, {3, 0x00FFFF}};
  Expect e(24, 24);
  for (const auto& [slot, rgb] : rows) {
    m.Rec(0x012D, {slot}).Rec(0x041B, {4 * slot + 4, 24, 4 * slot, 0});  // rectangle: bottom, right, top, left
    e.Box(0, 4 * slot, 23, 4 * slot + 3, static_cast<unsigned>(rgb));
  }
  EXPECT_TRUE(SamePixels(LoadOk(m.Build(), Wmf()), e.im));
}

// ---- text ------------------------------------------------------------------------------

// EXTCREATEFONTINDIRECTW and its selection.
void Font(EmfBuilder& m, uint32_t index, int height, const std::string& face, int escapement = 0) {
  Bytes lf(92, 0);
  Put32(lf, 0, static_cast<uint32_t>(height));
  Put32(lf, 8, static_cast<uint32_t>(escapement));
  Put32(lf, 16, 400);
  for (size_t i = 0; i < face.size(); ++i) Put16(lf, 28 + 2 * i, static_cast<unsigned char>(face[i]));
  m.Rec(82, {index}, lf);
  m.Rec(37, {index});
}

// EXTTEXTOUTW of ASCII text at (x, y) with options, rectangle and advances.
void Text(EmfBuilder& m, int x, int y, const std::string& text, int options = 0, Rect rect = Rect(0, 0, 0, 0),
          const std::vector<int>& dx = {}) {
  const size_t n = text.size(), str = 76, str_bytes = (2 * n + 3) & ~size_t{3};
  Bytes extra(2 * n + (str_bytes - 2 * n) + 4 * dx.size(), 0);
  for (size_t i = 0; i < n; ++i) Put16(extra, 2 * i, static_cast<unsigned char>(text[i]));
  for (size_t i = 0; i < dx.size(); ++i) Put32(extra, str_bytes + 4 * i, static_cast<uint32_t>(dx[i]));
  m.Rec(84,
        {0, 0, 0, 0, 1, 0, 0, x, y, static_cast<int64_t>(n), static_cast<int64_t>(str), options, rect.left, rect.top,
         rect.right, rect.bottom, dx.empty() ? 0 : static_cast<int64_t>(str + str_bytes)},
        extra);
}

TFont Liberation(int height) {
  TFont f;
  f.Name = "Liberation Sans";
  f.SetHeight(height);
  return f;
}

// The text layer's own drawing of text, on white.
Buffer Reference(int w, int h, const std::vector<std::pair<Pair<int>, std::string>>& texts, int height = -20) {
  Buffer b;
  b.Alloc(Pair<int>(w, h));
  b.Box(b.clip, kWhite);
  for (const auto& [pos, text] : texts) b.OutText(Liberation(height), pos, text, kBlack);
  return b;
}

EmfBuilder TextPicture() {
  EmfBuilder m(96, 48);
  Font(m, 1, -20, "Liberation Sans");
  m.Rec(18, {1});  // transparent background
  return m;
}

TEST(MetafileText, DrawsAsTheTextLayerDoesAtEachAlignment) {
  FontDC dc;
  dc.SelectFont(Liberation(-20));
  const int ascent = dc.Face().ascent;
  const int width = Buffer::GetTextExtent(Liberation(-20), "Hello").x;
  struct Case {
    int align, x, y;
    Pair<int> top_left;
  } cases[] = {
      {0, 5, 10, {5, 10}},                                               // left, top
      {24, 5, 30, {5, 30 - ascent}},                                     // baseline
      {2, 90, 10, {90 - width, 10}},                                     // right
      {6, 48, 4, {static_cast<int>(std::lround(48 - width / 2.0)), 4}},  // centre
  };
  for (const Case& c : cases) {
    EmfBuilder m = TextPicture();
    m.Rec(22, {c.align});
    Text(m, c.x, c.y, "Hello");
    EXPECT_TRUE(SameBuffers(LoadOk(m.Build()), Reference(96, 48, {{c.top_left, "Hello"}}))) << "align " << c.align;
  }
}

TEST(MetafileText, AdvancesPlaceEachCharacter) {
  EmfBuilder m = TextPicture();
  Text(m, 5, 10, "Hello", 0, Rect(0, 0, 0, 0), {20, 18, 16, 14, 12});
  EXPECT_TRUE(SameBuffers(
      LoadOk(m.Build()),
      Reference(96, 48, {{{5, 10}, "H"}, {{25, 10}, "e"}, {{43, 10}, "l"}, {{59, 10}, "l"}, {{73, 10}, "o"}})));
}

TEST(MetafileText, OpaqueBackgroundAndClipRectangle) {
  FontDC dc;
  dc.SelectFont(Liberation(-20));
  const int cell = dc.Face().ascent + dc.Face().descent;
  const int width = Buffer::GetTextExtent(Liberation(-20), "Hello").x;
  // An opaque background fills the text's box; a clipping rectangle cuts the text.
  EmfBuilder m(96, 48);
  Font(m, 1, -20, "Liberation Sans");
  m.Rec(25, {Ref(kBlue)});
  Text(m, 5, 10, "Hello");
  m.Rec(18, {1});
  Text(m, 5, 10 + cell, "Hello", 4, Rect(0, 0, 20, 48));
  Buffer b = LoadOk(m.Build());
  Buffer ref = Reference(96, 48, {{{5, 10}, "Hello"}, {{5, 10 + cell}, "Hello"}});
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 96; ++x) {
      const bool box = x >= 5 && x < 5 + width && y >= 10 && y < 10 + cell;
      const bool cut = y >= 10 + cell && x >= 20;
      const unsigned want = cut ? kWhite : At(ref, x, y) == kBlack ? kBlack : box ? kBlue : kWhite;
      ASSERT_EQ(At(b, x, y), want) << x << ", " << y;
    }
}

TEST(MetafileText, EscapementTurnsTheText) {
  EmfBuilder m(48, 96);
  Font(m, 1, -20, "Liberation Sans", 900);  // a quarter turn counter-clockwise: upwards
  m.Rec(18, {1});
  Text(m, 10, 90, "Hello");
  Buffer b = LoadOk(m.Build());
  int l = 48, r = -1, t = 96, bt = -1;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 48; ++x)
      if (At(b, x, y) == kBlack) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), bt = std::max(bt, y);
  ASSERT_GE(r, l);
  EXPECT_GT(bt - t, 2 * (r - l));  // taller than wide
  EXPECT_LE(bt, 90);               // above the reference point, the text rising from it
  EXPECT_GE(l, 10);                // its top to the right of it
}

// SMALLTEXTOUT of Latin-1 text: 8-bit or UTF-16 characters, a rectangle
// unless the options say there is none.
void SmallText(EmfBuilder& m, int x, int y, const std::string& latin1, uint32_t options, Rect rect = Rect(0, 0, 0, 0)) {
  Bytes chars;
  for (unsigned char c : latin1) {
    chars.push_back(c);
    if (!(options & 0x200)) chars.push_back(0);
  }
  std::vector<int64_t> words = {x, y, static_cast<int64_t>(latin1.size()), options, 1, 0, 0};
  if (!(options & 0x100)) words.insert(words.end(), {rect.left, rect.top, rect.right, rect.bottom});
  m.Rec(108, words, chars);
}

TEST(MetafileText, SmallTextDrawsAsTheOtherTextRecords) {
  struct Case {
    const char* what;
    uint32_t options;
    Rect rect;
  } cases[] = {
      {"8-bit characters, no rectangle", 0x300, Rect(0, 0, 0, 0)},
      {"UTF-16 characters, no rectangle", 0x100, Rect(0, 0, 0, 0)},
      {"8-bit characters clipped by the rectangle", 0x200 | 4, Rect(0, 0, 20, 48)},
      {"UTF-16 characters on an opaque rectangle", 2, Rect(2, 8, 60, 36)},
  };
  for (const Case& c : cases) {
    EmfBuilder small = TextPicture(), ext = TextPicture();
    small.Rec(25, {Ref(kBlue)}), ext.Rec(25, {Ref(kBlue)});  // the opaque rectangle's colour
    SmallText(small, 5, 10, "Caf\xE9", c.options, c.rect);
    Text(ext, 5, 10, "Caf\xE9", static_cast<int>(c.options & 6), c.rect);
    const Buffer got = LoadOk(small.Build());
    EXPECT_TRUE(SameBuffers(got, LoadOk(ext.Build()))) << c.what;
    if (!(c.options & 6)) {
      EXPECT_TRUE(SameBuffers(got, Reference(96, 48, {{{5, 10}, "Caf\u00E9"}}))) << c.what;
    }
  }
}

TEST(MetafileText, RightToLeftLayoutKeepsTextReadable) {
  // Left-aligned text ends at the mirrored reference point.
  const int width = Buffer::GetTextExtent(Liberation(-20), "Hello").x;
  EmfBuilder m = TextPicture();
  m.Rec(115, {1});
  Text(m, 5, 10, "Hello");
  EXPECT_TRUE(SameBuffers(LoadOk(m.Build()), Reference(96, 48, {{{91 - width, 10}, "Hello"}})));
}

TEST(MetafileText, PlainMetafileJustificationWidensTheSpaces) {
  // "A B" with 10 extra units over its one break; then justification ends
  // and "A B" follows at its own advances.
  WmfBuilder m(96, 48);
  m.Rec(0x02FB, {-20, 0, 0, 0, 400, 0, 0, 0, 0, 'L' | 'i' << 8, 'b' | 'e' << 8, 'r' | 'a' << 8, 't' | 'i' << 8,
                 'o' | 'n' << 8, ' ' | 'S' << 8, 'a' | 'n' << 8, 's'});
  m.Rec(0x012D, {0}).Rec(0x0102, {1});
  m.Rec(0x020A, {1, 10}).Rec(0x0521, {3, 'A' | ' ' << 8, 'B', 5, 5});  // count, text, y, x
  m.Rec(0x020A, {0, 0}).Rec(0x0521, {3, 'A' | ' ' << 8, 'B', 30, 5});
  const int a = Buffer::GetTextExtent(Liberation(-20), "A").x, space = Buffer::GetTextExtent(Liberation(-20), " ").x;
  EXPECT_TRUE(SameBuffers(LoadOk(m.Build(), Wmf()),
                          Reference(96, 48, {{{5, 5}, "A"}, {{5 + a + space + 10, 5}, "B"}, {{5, 30}, "A B"}})));
}

TEST(MetafileText, LibreOfficeText) {
  for (const char* name : {"lo_text.emf", "lo_text.wmf"}) {
    Buffer b;
    ASSERT_TRUE(GFXFile::Load(b, Meta(name), nullptr, 0, nullptr)) << name;
    int n = 0, l = 1000, r = -1, t = 1000, bt = -1;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const unsigned p = At(b, x, y);
        if (((p >> 16) & 255) < 64 && ((p >> 8) & 255) < 64 && (p & 255) < 64) {
          ++n, l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), bt = std::max(bt, y);
        } else {
          EXPECT_EQ(p, 0xC0C0FFu) << name << " at " << x << ", " << y;  // the background, or a text pixel
          if (p != 0xC0C0FFu) return;
        }
      }
    // "Hello" in 36 pixel type on the baseline 41 pixels down, from 6 pixels in.
    EXPECT_GT(n, 300) << name;
    EXPECT_NEAR(l, 9, 1) << name;
    EXPECT_NEAR(t, 15, 1) << name;
    EXPECT_NEAR(bt, 40, 1) << name;
    EXPECT_NEAR(r, 84, 3) << name;
  }
}

// ---- damaged data ------------------------------------------------------------------------

TEST(MetafileDamage, RecordsBeyondTheDataOrWithoutSize) {
  // Cut inside the last drawing record: what came before is drawn, then the
  // stream error.
  const Bytes whole =
      EmfBuilder(24, 24).Stock(8).Brush(1, kBlue).Rec(43, {1, 1, 5, 5}).Rec(43, {10, 10, 15, 15}).Build(false);
  const Bytes cut(whole.begin(), whole.end() - 4);
  GFXFileDesc d;
  EXPECT_EQ(TestBytes(Emf(), cut, &d), -1);
  EXPECT_EQ(d.images, 0);
  Buffer b;
  EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(Emf(), cut, b); }, "record past the end of the data"));
  ASSERT_NE(b.pixels, nullptr);
  EXPECT_EQ(At(b, 2, 2), kBlue);
  EXPECT_EQ(At(b, 12, 12), kWhite);
  // A record of size 0 cannot be passed over.
  Bytes zero(8, 0);
  Put32(zero, 0, 43);
  const Bytes broken = EmfBuilder(24, 24).Raw(zero).Build();
  EXPECT_EQ(TestBytes(Emf(), broken, nullptr), -1);
  Buffer z;
  EXPECT_TRUE(Refused([&] { LoadBytes(Emf(), broken, z); }, "record of impossible size"));
  // A plain metafile without a placeable header or a window has no size.
  Bytes plain = ReadBytes(Meta("hand_plain.wmf"));
  plain.resize(18);
  Put32(plain, 6, 9);
  plain.insert(plain.end(), {3, 0, 0, 0, 0, 0});
  EXPECT_EQ(TestBytes(Wmf(), plain, nullptr), -1);
  Buffer p;
  EXPECT_TRUE(Refused([&] { LoadBytes(Wmf(), plain, p); }, "size 0x0"));
}

TEST(MetafileDamage, CutAndFlippedFilesAreSafe) {
  // Every fixture cut at many lengths and with bytes flipped: a load either
  // succeeds or raises one of the library's exceptions; nothing outside the
  // data is read (the sanitizer build watches that).
  const uint64_t old_limit = Buffer::SetAllocLimit(uint64_t{4} << 20);
  std::mt19937 rng(11);
  int loads = 0;
  // Files with text start the font machinery at each load: fewer variants.
  struct File {
    const char* name;
    size_t cuts, flips;
  } files[] = {{"hand_bitmap.emf", 24, 36}, {"hand_plain.wmf", 24, 36}, {"hand_mapping.emf", 24, 36},
               {"lo_shapes.emf", 24, 36},   {"lo_shapes.wmf", 24, 36},  {"lo_picture.emf", 24, 36},
               {"lo_picture.wmf", 24, 36},  {"lo_text.emf", 6, 10},     {"lo_text.wmf", 6, 10}};
  for (const auto& [name, cuts, flips] : files) {
    const Bytes good = ReadBytes(Meta(name));
    ASSERT_FALSE(good.empty()) << name;
    std::vector<Bytes> variants;
    for (size_t n = 0; n < good.size(); n += 1 + good.size() / cuts)
      variants.emplace_back(good.begin(), good.begin() + n);
    for (size_t k = 0; k < flips; ++k) {
      Bytes b = good;
      for (int j = 0; j < 4; ++j) b[rng() % b.size()] ^= static_cast<unsigned char>(1u << (rng() % 8));
      // Now and then a size or count field made large.
      if (k % 3 == 0) Put32(b, (rng() % (b.size() / 4)) * 4, 0x7FFFFFF0u - (rng() % 64));
      variants.push_back(std::move(b));
    }
    for (const Bytes& v : variants) {
      for (GFXFile* f : {Wmf(), Emf()}) {
        TestBytes(f, v, nullptr);
        Buffer buf;
        try {
          LoadBytes(f, v, buf);
        } catch (const Exception&) {
        }
        ++loads;
      }
    }
  }
  Buffer::SetAllocLimit(old_limit);
  EXPECT_GT(loads, 800);
}

}  // namespace

}  // namespace metafile_test
