#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "imaging/ico/ico.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace ico_test {

using namespace rasteron;
using namespace codec_test;
using test_support::DataPath;
using test_support::ReadBytes;
using test_support::ReadPnm;

namespace {

GFXFile* Ico() { return GFXFile::GetDefaultFormat("x.ico"); }

std::string IcoFile(const std::string& name) { return DataPath("ico/" + name); }

// An icon of one bitmap image: w x h pixels of the given depth (rows top
// first: colour words for 24 and 32 bits, palette indices below that), a mask
// (rows top first, one flag per pixel; empty for none) and a colour table.
Bytes MakeIcon(int w, int h, int bits, const std::vector<std::vector<unsigned>>& rows,
               const std::vector<std::vector<int>>& mask, const std::vector<unsigned>& table = {}) {
  Bytes img(40 + 4 * table.size(), 0);
  Put32(img, 0, 40);
  Put32(img, 4, static_cast<uint32_t>(w));
  Put32(img, 8, static_cast<uint32_t>(2 * h));
  Put16(img, 12, 1);
  Put16(img, 14, static_cast<unsigned>(bits));
  Put32(img, 32, static_cast<uint32_t>(table.size()));
  for (size_t i = 0; i < table.size(); ++i) Put32(img, 40 + 4 * i, table[i]);
  const size_t colour_row = (static_cast<size_t>(w) * bits + 31) / 32 * 4, mask_row = (w + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {
    Bytes row(colour_row, 0);
    for (int x = 0; x < w; ++x) {
      const unsigned v = rows[y][x];
      if (bits == 32) Put32(row, 4 * x, v);
      if (bits == 24) row[3 * x] = v & 255, row[3 * x + 1] = v >> 8 & 255, row[3 * x + 2] = v >> 16 & 255;
      if (bits == 8) row[x] = static_cast<unsigned char>(v);
      if (bits == 4) row[x / 2] |= static_cast<unsigned char>(v << (x & 1 ? 0 : 4));
    }
    img.insert(img.end(), row.begin(), row.end());
  }
  for (int y = h - 1; y >= 0 && !mask.empty(); --y) {
    Bytes row(mask_row, 0);
    for (int x = 0; x < w; ++x)
      if (mask[y][x]) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    img.insert(img.end(), row.begin(), row.end());
  }
  Bytes file(22, 0);
  Put16(file, 2, 1);
  Put16(file, 4, 1);
  file[6] = static_cast<unsigned char>(w), file[7] = static_cast<unsigned char>(h);
  Put16(file, 10, 1);
  Put16(file, 12, static_cast<unsigned>(bits));
  Put32(file, 14, static_cast<uint32_t>(img.size()));
  Put32(file, 18, 22);
  file.insert(file.end(), img.begin(), img.end());
  return file;
}

std::vector<unsigned> Row(const Buffer& b, int y) {
  std::vector<unsigned> r;
  for (int x = 0; x < b.Width(); ++x) r.push_back(*b.PixelAt(x, y));
  return r;
}

}  // namespace

TEST(IcoChoice, The32x32ImageWithMostColoursElseTheLargest) {
  auto E = [](int w, int h, int bits, bool loadable = true) {
    IconEntry e;
    e.width = w, e.height = h, e.bits = bits, e.loadable = loadable;
    return e;
  };
  struct Case {
    const char* what;
    std::vector<IconEntry> entries;
    int chosen;
  };
  const Case cases[] = {
      {"32 x 32 beats larger", {E(48, 48, 32), E(32, 32, 4), E(16, 16, 32)}, 1},
      {"most bits among 32 x 32", {E(32, 32, 4), E(32, 32, 32), E(32, 32, 8)}, 1},
      {"first of equals", {E(32, 32, 8), E(32, 32, 8)}, 0},
      {"largest area without 32 x 32", {E(16, 16, 32), E(256, 256, 32), E(48, 48, 32)}, 1},
      {"then most bits", {E(48, 48, 4), E(48, 48, 24), E(16, 16, 32)}, 1},
      {"32 x 16 is not 32 x 32", {E(32, 16, 32), E(24, 24, 8)}, 1},
      {"unreadable images do not count", {E(32, 32, 32, false), E(16, 16, 4)}, 1},
      {"none readable", {E(32, 32, 32, false)}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseIconEntry(c.entries), c.chosen) << c.what;
}

TEST(IcoFile, FixturesDrawOverWhite) {
  struct Case {
    const char* file;
    const char* ref;
    int tolerance;  // alpha blending rounds as Pillow does, or one off
  };
  const Case cases[] = {
      {"multi.ico", "multi.ppm", 1},  // 48, 32 and 16 at 32 bits: 32 x 32
      {"mixed.ico", "multi.ppm", 1},  // 16, 32 at 4 bits, 48, 32 at 32 bits: the last
      {"pal1.ico", "pal1.ppm", 0},       {"pal4.ico", "pal4.ppm", 0}, {"pal8.ico", "pal8.ppm", 0},
      {"png256.ico", "png256.ppm", 1},    // a PNG image with soft alpha beside a 48 x 48 bitmap: the largest
      {"png_pal.ico", "png_pal.ppm", 1},  // palette PNG, partial alpha in tRNS
      {"png_key.ico", "png_key.ppm", 0},  // colour PNG, tRNS names red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Image ref = ReadPnm(IcoFile(c.ref));
    ASSERT_GT(ref.width, 0);
    GFXFileDesc test;
    ASSERT_TRUE(GFXFile::Test(IcoFile(c.file), &test));
    EXPECT_EQ(test.format, Ico());
    EXPECT_EQ(test.width, ref.width);
    EXPECT_EQ(test.height, ref.height);
    EXPECT_TRUE(test.color && test.indexed);
    EXPECT_EQ(test.bits, 8);
    EXPECT_EQ(test.sample_bits, 8);
    EXPECT_EQ(test.images, 1);

    Buffer buf;
    GFXFileDesc desc;
    ASSERT_TRUE(GFXFile::Load(buf, IcoFile(c.file), nullptr, 0, &desc));
    EXPECT_EQ(desc.width, ref.width);
    EXPECT_TRUE(SamePixels(buf, ref, c.tolerance));
  }
}

TEST(IcoFile, MaskAndAlphaRules) {
  // Mask set: the colour over white, so black shows white and other colours invert.
  {
    const Bytes ico = MakeIcon(4, 1, 24, {{0, 0x102030, 0x405060, 0xFFFFFF}}, {{1, 1, 0, 0}});
    Buffer buf;
    ASSERT_TRUE(LoadBytes(Ico(), ico, buf));
    EXPECT_EQ(Row(buf, 0), (std::vector<unsigned>{0xFFFFFF, 0xEFDFCF, 0x405060, 0xFFFFFF}));
  }
  // Palette image with a table whose fourth bytes are set: top byte 0.
  {
    const Bytes ico =
        MakeIcon(3, 2, 4, {{0, 1, 2}, {2, 1, 0}}, {{0, 0, 1}, {1, 0, 0}}, {0xFF000000, 0xFF00FF00, 0x12345678});
    Buffer buf;
    ASSERT_TRUE(LoadBytes(Ico(), ico, buf));
    EXPECT_EQ(Row(buf, 0), (std::vector<unsigned>{0, 0x00FF00, 0xCBA987}));
    EXPECT_EQ(Row(buf, 1), (std::vector<unsigned>{0xCBA987, 0x00FF00, 0}));
  }
  // 32 bits with alpha: blended over white, the mask not used.
  {
    const Bytes ico = MakeIcon(4, 1, 32, {{0x00102030, 0xFF102030, 0x80000000, 0x40FF0000}}, {{0, 1, 0, 1}});
    Buffer buf;
    ASSERT_TRUE(LoadBytes(Ico(), ico, buf));
    EXPECT_EQ(Row(buf, 0), (std::vector<unsigned>{0xFFFFFF, 0x102030, 0x7F7F7F, 0xFFBFBF}));
  }
  // 32 bits whose fourth bytes are all 0: no alpha, the mask applies.
  {
    const Bytes ico = MakeIcon(3, 1, 32, {{0x102030, 0x102030, 0}}, {{0, 1, 1}});
    Buffer buf;
    ASSERT_TRUE(LoadBytes(Ico(), ico, buf));
    EXPECT_EQ(Row(buf, 0), (std::vector<unsigned>{0x102030, 0xEFDFCF, 0xFFFFFF}));
  }
  // A missing mask leaves every pixel as it is.
  {
    const Bytes ico = MakeIcon(2, 1, 24, {{0x010203, 0}}, {});
    Buffer buf;
    ASSERT_TRUE(LoadBytes(Ico(), ico, buf));
    EXPECT_EQ(Row(buf, 0), (std::vector<unsigned>{0x010203, 0}));
  }
}

TEST(IcoFile, TargetRowsKeepTheirStride) {
  const Image ref = ReadPnm(IcoFile("pal4.ppm"));
  // A wider target: the image lands in its top-left corner, the rest untouched.
  Buffer big;
  big.Alloc(Pair<int>(45, 40));
  big.Box(Rect(0, 0, 44, 39), 0x777777);
  ASSERT_TRUE(GFXFile::Load(big, IcoFile("pal4.ico"), nullptr, 0, nullptr));
  EXPECT_TRUE(SamePixels(big, ref));
  EXPECT_EQ(*big.PixelAt(32, 0), 0x777777u);
  EXPECT_EQ(*big.PixelAt(0, 32), 0x777777u);
  // A smaller one gets the top-left part.
  Buffer small;
  small.Alloc(Pair<int>(20, 10));
  ASSERT_TRUE(GFXFile::Load(small, IcoFile("pal4.ico"), nullptr, 0, nullptr));
  EXPECT_TRUE(SamePixels(small, ref, 0, 20, 10));
}

// The load reports 50 once: the bitmap or PNG codec inside does not report
// its own rows after it, and a stop at 50 ends the load.
TEST(IcoFile, ProgressIsOneStepAndStops) {
  static const char kIdat[] = "IDAT";
  static std::vector<int> calls;
  static bool go;
  HookScope hooks([](int percent) {
    calls.push_back(percent);
    return go;
  });
  for (const char* file : {"pal8.ico", "png256.ico"}) {
    SCOPED_TRACE(file);
    for (bool g : {true, false}) {
      calls.clear();
      go = g;
      Buffer buf;
      EXPECT_EQ(GFXFile::Load(buf, IcoFile(file), nullptr, 0, nullptr), g);
      EXPECT_EQ(calls, std::vector<int>{50});
    }
  }
  // The muted inner hooks come back, also after the inner codec failed: a
  // bitmap loaded next reports each of its rows.
  go = true;
  Bytes bad = ReadBytes(IcoFile("png256.ico"));
  bad[std::search(bad.begin(), bad.end(), kIdat, kIdat + 4) - bad.begin() + 40] ^= 0x5A;
  calls.clear();
  Buffer damaged;
  EXPECT_TRUE(Refused([&] { LoadBytes(Ico(), bad, damaged); }, "invalid Huffman code"));
  EXPECT_EQ(calls, std::vector<int>{50});
  calls.clear();
  Buffer bmp;
  ASSERT_TRUE(GFXFile::Load(bmp, DataPath("bmp/im_info_8.bmp"), nullptr, 0, nullptr));
  EXPECT_EQ(calls, (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88}));
}

TEST(IcoFile, OtherDataIsNotClaimed) {
  const Bytes good = ReadBytes(IcoFile("pal4.ico"));
  auto patched = [&](size_t at, std::initializer_list<unsigned char> bytes) {
    Bytes b = good;
    for (unsigned char v : bytes) b[at++] = v;
    return b;
  };
  struct Case {
    const char* what;
    Bytes data;
    const char* reason;
  };
  const Case cases[] = {
      {"a bitmap file", ReadBytes(DataPath("bmp/im_info_8.bmp")), "reserved word 19778"},
      {"reserved not 0", patched(0, {1}), "reserved word 1"},
      {"a cursor", patched(2, {2}), "resource type 2"},
      {"no images", patched(4, {0, 0}), "no images"},
      {"a directory longer than the file", patched(4, {0xFF, 0}), "directory of 255 images past the end"},
      {"an image past the end", patched(14, {0xFF, 0x03}), "image 0 past the end"},
      {"an image inside the directory", patched(18, {6}), "image 0 inside the directory"},
      {"an image that is neither bitmap nor PNG", patched(22, {12}), "image 0 neither bitmap nor PNG"},
      {"too short", Bytes(good.begin(), good.begin() + 5), "no icon header"},
  };
  for (const Case& c : cases) {
    GFXFileDesc desc;
    EXPECT_EQ(TestBytes(Ico(), c.data, &desc), 0) << c.what;
    Buffer buf;
    EXPECT_TRUE(Refused([&] { LoadBytes(Ico(), c.data, buf); }, c.reason)) << c.what;
  }
}

TEST(IcoFile, ImagesItCannotDrawAreRefused) {
  Bytes ico = MakeIcon(2, 1, 8, {{0, 1}}, {{0, 0}}, {0, 0xFFFFFF});
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    const char* reason;
  };
  const Case cases[] = {
      {"run-length data", 22 + 16, 1, "image 0: compression 1"},
      {"2 bits per pixel", 22 + 14, 2, "image 0: 2 bits per pixel"},
      {"no colour rows", 22 + 8, 0, "image 0: stored height 0"},
      {"more colours than 8 bits hold", 22 + 32, 300, "image 0: 300 colours for 8 bits"},
  };
  for (const Case& c : cases) {
    Bytes b = ico;
    if (c.at == 22 + 14) Put16(b, c.at, c.value);
    else Put32(b, c.at, c.value);
    GFXFileDesc desc;
    EXPECT_EQ(TestBytes(Ico(), b, &desc), -1) << c.what;
    EXPECT_EQ(desc.images, 0) << c.what;
    EXPECT_EQ(desc.width, c.at == 22 + 8 ? 0 : 2) << c.what;
    Buffer buf;
    EXPECT_TRUE(Refused([&] { LoadBytes(Ico(), b, buf); }, c.reason)) << c.what;
  }
  // A PNG image of a colour type PNG does not have.
  Bytes png = ReadBytes(IcoFile("png_key.ico"));
  ASSERT_EQ(png[22 + 12], 'I');  // IHDR
  png[22 + 25] = 5;
  GFXFileDesc desc;
  EXPECT_EQ(TestBytes(Ico(), png, &desc), -1);
  Buffer buf;
  EXPECT_TRUE(Refused([&] { LoadBytes(Ico(), png, buf); }, "image 0: colour type 5"));
  // Colour rows cut short.
  Bytes cut = ico;
  Put32(cut, 14, 40 + 8 + 2);
  cut.resize(22 + 40 + 8 + 2);
  EXPECT_EQ(TestBytes(Ico(), cut, nullptr), -1);
  EXPECT_TRUE(Refused([&] { LoadBytes(Ico(), cut, buf); }, "image 0: rows past the image's 50 bytes"));
}

TEST(IcoFile, TruncatedAndDamagedFilesAreSafe) {
  for (const char* name : {"mixed.ico", "pal1.ico", "png256.ico", "png_pal.ico"}) {
    const Bytes good = ReadBytes(IcoFile(name));
    // Every cut is refused or drawn; none reads outside its data.
    for (size_t n = 0; n < good.size(); n += 1 + n / 16) {
      const Bytes cut(good.begin(), good.begin() + n);
      GFXFileDesc desc;
      const int r = TestBytes(Ico(), cut, &desc);
      Buffer buf;
      try {
        LoadBytes(Ico(), cut, buf);
        EXPECT_EQ(r, 1) << name << " cut at " << n;
      } catch (const Exception&) {
        EXPECT_NE(r, 1) << name << " cut at " << n;
      }
    }
    // Byte flips in the headers.
    for (size_t at = 0; at < std::min<size_t>(good.size(), 120); ++at) {
      Bytes b = good;
      b[at] ^= 0xA5;
      GFXFileDesc desc;
      TestBytes(Ico(), b, &desc);
      Buffer buf;
      try {
        LoadBytes(Ico(), b, buf);
      } catch (const Exception&) {
      }
    }
  }
}

}  // namespace ico_test
