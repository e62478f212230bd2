/*
 * Checks the FRM codec through two routes: straight calls to its stream operations on bytes in
 * memory, and the GFXFile front end on files. Hand-built headers and pixel rows pin down the
 * layout from both sides, as what loads and as the exact bytes saved. Other tests cover targets
 * that differ in size from the image, truncated input, empty images, the size limit of the header
 * and a stop requested by the progress hook. Tests that save through the front end take a
 * ParamsGuard first, because Save changes parameters held in the shared format object.
 */
#include "imaging/frm/frm.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/base/exception.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace frm_test {

using namespace rasteron;
using codec_test::ParamsGuard;
using test_support::TempDir;

namespace {

const std::string kData = test_support::DataPath("frm/");

// Relies on the frame format being the first in the list of formats.
GFXFile* Frm() { return GFXFile::Formats(); }

// The clip rectangle includes its right and bottom edges, so both loops run to them. The result is
// in row order and leaves out pixels of a parent that lie outside a view.
std::vector<unsigned> Pixels(const Buffer& b) {
  std::vector<unsigned> r;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x) r.push_back(*b.PixelAt(x, y));
  return r;
}

// Loads bytes through the codec itself.
bool LoadBytes(const std::string& bytes, Buffer& buf, GFXtra32* xtra = nullptr, GFXFileDesc* desc = nullptr) {
  TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  GFXFile::TInputStream in(mem, "mem.frm");
  return Frm()->LoadStream(buf, &in, 0, xtra, desc);
}

// Besides the result, this checks that the codec puts the stream back to its start, so that a load
// or another format's test can follow.
int TestBytes(const std::string& bytes, GFXFileDesc* desc) {
  TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  GFXFile::TInputStream in(mem, "mem.frm");
  const int r = Frm()->TestStream(&in, desc);
  EXPECT_EQ(in.Position(), 0);
  return r;
}

// Calls the codec directly, so nothing completes or checks the parameters first: a depth of 0
// reaches it as 0.
std::string SaveBytes(Buffer& buf, int bits, GFXtra32* xtra) {
  TMemoryStream mem;
  GFXFile::TOutputStream out(mem, "mem.frm");
  GFXSaveParams p;
  p.bits = static_cast<int8_t>(bits);
  EXPECT_TRUE(Frm()->SaveStream(buf, &out, &p, xtra));
  // The size is passed because the data contains zero bytes.
  return std::string(static_cast<const char*>(mem.Memory()), static_cast<size_t>(mem.Size()));
}

// Eight bytes: signature, version, then width and height with the low byte first. A width of 300
// becomes 2C 01.
std::string Header(int version, int w, int h) {
  return std::string("FRM") + char(version) + char(w & 0xFF) + char(w >> 8) + char(h & 0xFF) + char(h >> 8);
}

}  // namespace

TEST(FRM, ReadsEveryVersion) {
  // In the version 1 row, 0x08 and 0x84 are what the 5-bit samples 1 and 16 give when the top bits
  // are repeated below: 16 gives 128 + 4 = 0x84.
  struct Case {
    const char* file;
    int width, height, bits, sample_bits;
    std::vector<unsigned> pixels;
    GFXtra32 xtra;
  } cases[] = {
      {"v0.frm",
       3,
       2,
       16,
       4,
       {0x00CCBBAA, 0x00FFFFFF, 0x20010500, 0x10010500, 0x203F7F00, 0x00000000},
       {-3, 7, 0x000000FF, 0x0011FF00}},
      {"v1.frm",
       3,
       2,
       16,
       5,
       {0x00FFFFFF, 0x00000000, 0x00FF0000, 0x0000FF00, 0x00080808, 0x00848484},
       {100, -100, 0x00FF00FF, 0x00000008}},
      {"v2.frm", 2, 1, 32, 8, {0x44112233, 0x00FF0080}, {1, 2, 0x80010203, 0x00040506}},
      {"v3.frm", 3, 1, 24, 8, {0x00102030, 0x00FEDCBA, 0x00000000}, {0, -1, 0x00090807, 0x00060504}},
      {"v4.frm", 2, 2, 32, 8, {0x01020304, 0xFF000000, 0x00ABCDEF, 0x80FFFFFF}, {5, 6, 0x11223344, 0x00556677}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GFXFileDesc tested;
    // Testing and loading each fill a description of their own, so both paths are compared with
    // the same expected values.
    ASSERT_TRUE(GFXFile::Test(kData + c.file, &tested));
    EXPECT_EQ(tested.format, Frm());
    EXPECT_EQ(tested.width, c.width);
    EXPECT_EQ(tested.height, c.height);
    EXPECT_EQ(tested.bits, c.bits);
    EXPECT_EQ(tested.sample_bits, c.sample_bits);
    EXPECT_TRUE(tested.color);
    EXPECT_FALSE(tested.indexed);
    EXPECT_EQ(tested.images, 1);

    Buffer buf;
    GFXtra32 xtra;
    GFXFileDesc loaded;
    ASSERT_TRUE(GFXFile::Load(buf, kData + c.file, &xtra, 0, &loaded));
    EXPECT_EQ(buf.Width(), c.width);
    EXPECT_EQ(buf.Height(), c.height);
    EXPECT_EQ(Pixels(buf), c.pixels);
    EXPECT_EQ(xtra.hot_x, c.xtra.hot_x);
    EXPECT_EQ(xtra.hot_y, c.xtra.hot_y);
    EXPECT_EQ(xtra.draw_color, c.xtra.draw_color);
    EXPECT_EQ(xtra.back_color, c.xtra.back_color);
    EXPECT_EQ(loaded.bits, c.bits);
    EXPECT_EQ(loaded.format, Frm());
  }
}

TEST(FRM, TestResults) {
  GFXFileDesc d;
  // A stale depth, so the zero expected below shows that the description is reset even for a
  // version that cannot be loaded.
  d.bits = 99;
  EXPECT_EQ(TestBytes(Header(5, 7, 9), &d), -1);  // a later version: the format, but not loadable
  EXPECT_EQ(d.images, 0);
  EXPECT_EQ(d.bits, 0);
  EXPECT_EQ(d.width, 7);
  EXPECT_EQ(d.height, 9);
  Buffer buf;
  EXPECT_TRUE(Refused([&] { LoadBytes(Header(5, 7, 9), buf); }, "version 5"));
  EXPECT_TRUE(Refused([&] { LoadBytes("FRX\x01", buf); }, "no FRM signature"));

  // Zero means not this format, for a signature that is cut short as well as for a wrong one.
  EXPECT_EQ(TestBytes("FR", &d), 0);
  EXPECT_EQ(TestBytes("FRX\x01", &d), 0);
  // Again a stale value: with no complete size in the data the width must come back as 0, not 5.
  d.width = 5;
  EXPECT_EQ(TestBytes(std::string("FRM\x01\x02", 5), &d), 1);  // too short for the size
  EXPECT_EQ(d.width, 0);
  EXPECT_EQ(d.images, 1);
  EXPECT_EQ(d.sample_bits, 5);
  EXPECT_EQ(TestBytes("FRM\x04", nullptr), 1);
}

// The format stores an empty image (what an empty buffer saves): it loads
// back as one, and a target that has pixels keeps them.
TEST(FRM, EmptyImagesLoadAsEmpty) {
  // One zero side is enough to make the image empty.
  for (auto [w, h] : {std::pair{0, 0}, {0, 4}, {3, 0}}) {
    Buffer buf;
    EXPECT_TRUE(LoadBytes(Header(3, w, h), buf)) << w << "x" << h;
    EXPECT_EQ(buf.pixels, nullptr);
  }
  Buffer kept;
  kept.Alloc(Pair<int>(1, 1));
  kept.pixels[0] = 0x00123456;
  GFXtra32 xtra{};
  // The trailer follows the header directly, as there are no rows. The length of 10 is given
  // because the literal contains zero bytes, where a plain C string would end.
  EXPECT_TRUE(LoadBytes(Header(3, 0, 0) + std::string("\x05\0\x06\0\x01\x02\x03\x04\x05\x06", 10), kept, &xtra));
  EXPECT_EQ(kept.pixels[0], 0x00123456u);
  EXPECT_EQ(xtra.hot_x, 5);
  EXPECT_EQ(xtra.back_color, 0x00040506u);

  TempDir dir;
  // Save stores its completed parameters in the format object, which outlives this test.
  ParamsGuard keep(Frm());
  for (int bits : {24, 32}) {
    GFXSaveParams p;
    p.bits = static_cast<int8_t>(bits);
    Buffer empty;
    GFXtra32 saved{-7, 9, 0x00010203, 0x00040506};
    ASSERT_TRUE(GFXFile::Save(empty, dir / "e.frm", &saved, &p));
    Buffer back;
    GFXtra32 got{};
    EXPECT_TRUE(GFXFile::Load(back, dir / "e.frm", &got, 0, nullptr)) << bits;
    EXPECT_EQ(back.pixels, nullptr);
    EXPECT_EQ(got.hot_x, -7);
    EXPECT_EQ(got.hot_y, 9);
    // The top byte is zero, so the same value is expected from the 24-bit file, which does not
    // store that byte.
    EXPECT_EQ(got.draw_color, 0x00010203u);
  }
}

TEST(FRM, TargetsSmallerLargerAndOffset) {
  // A 3 x 2 version 3 image with a trailer.
  std::string file = Header(3, 3, 2);
  // Three different bytes per pixel expose any mix-up of position or channel: the first is 01 10
  // 80, loaded as 0x00011080, and the last is 06 60 85.
  for (int i = 0; i < 6; ++i) file += std::string{char(i + 1), char(0x10 * (i + 1)), char(0x80 + i)};
  file += std::string("\x01\x00\x02\x00\x0A\x0B\x0C\x0D\x0E\x0F", 10);

  Buffer small;
  // The target takes the top left 2 x 1 part. The trailer starts at byte 8 + 2 * 9 = 26, so the
  // codec has to get past the unused column and row to find it.
  small.Alloc(Pair<int>(2, 1));
  GFXtra32 xtra;
  ASSERT_TRUE(LoadBytes(file, small, &xtra));
  EXPECT_EQ(Pixels(small), (std::vector<unsigned>{0x00011080, 0x00022081}));
  EXPECT_EQ(xtra.hot_y, 2);  // found behind every row, read or not
  EXPECT_EQ(xtra.back_color, 0x000D0E0Fu);

  Buffer large;
  large.Alloc(Pair<int>(4, 3));
  // The filler shows that pixels beyond the image keep their value instead of being cleared.
  std::fill(large.pixels, large.pixels + 12, 0xAAAAAAAAu);
  ASSERT_TRUE(LoadBytes(file, large));
  EXPECT_EQ(Pixels(large), (std::vector<unsigned>{0x00011080, 0x00022081, 0x00033082, 0xAAAAAAAA,  //
                                                  0x00044083, 0x00055084, 0x00066085, 0xAAAAAAAA,  //
                                                  0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA}));

  // A target whose clip does not start at (0, 0): only its own pixels change.
  Buffer parent;
  parent.Alloc(Pair<int>(5, 4));
  std::fill(parent.pixels, parent.pixels + 20, 0xBBBBBBBBu);
  // The view keeps its parent's coordinates, so image pixel (1, 1) lands on parent pixel (1, 1).
  // Row 0 and column 0 of the image fall outside the clip, which leaves only the fifth and sixth
  // pixels.
  Buffer view(parent, Rect(1, 1, 4, 3), true);
  ASSERT_TRUE(LoadBytes(file, view, &xtra));
  const unsigned B = 0xBBBBBBBB;
  EXPECT_EQ(Pixels(parent), (std::vector<unsigned>{B, B,          B,          B, B,  //
                                                   B, 0x00055084, 0x00066085, B, B, B, B, B, B, B, B, B, B, B, B}));
}

TEST(FRM, TruncatedData) {
  // Rows take 8 bytes, so row 0 is complete and row 1 has 3 of its 8. Rows count from 0 in the
  // message.
  std::string file = Header(4, 2, 3) + std::string(8, '\x11') + std::string(3, '\x22');
  Buffer buf;
  EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(file, buf); }, "file ends in row 1"));
  ASSERT_NE(buf.pixels, nullptr);
  // The incomplete row is not delivered in part: it stays zero like the row that was never
  // reached.
  EXPECT_EQ(Pixels(buf), (std::vector<unsigned>{0x11111111, 0x11111111, 0, 0, 0, 0}));  // rows read so far

  // A cut trailer leaves the record as it was.
  file = Header(4, 1, 1) + std::string(4, '\x33') + std::string(11, '\x01');
  GFXtra32 xtra{9, 9, 9, 9};
  Buffer one;
  // A version 4 trailer has 12 bytes and this one has 11. The pixels are complete, so the load
  // still succeeds.
  ASSERT_TRUE(LoadBytes(file, one, &xtra));
  EXPECT_EQ(xtra.hot_x, 9);
  EXPECT_EQ(xtra.back_color, 9u);

  std::string header_only = Header(3, 2, 2).substr(0, 6);
  EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(header_only, buf); }, "file ends in the header"));
}

TEST(FRM, WritesTheExactBytes) {
  Buffer buf;
  buf.Alloc(Pair<int>(2, 1));
  buf.pixels[0] = 0xAA102030;
  buf.pixels[1] = 0x00FFEEDD;
  GFXtra32 xtra{-2, 3, 0x00010203, 0x80040506};
  // Version 3 stores red, green, blue and drops the top byte: 8 + 2 * 3 + 10 = 24 bytes. The hot
  // spot is signed with the low byte first, so -2 is FE FF.
  EXPECT_EQ(SaveBytes(buf, 24, &xtra), std::string("FRM\x03\x02\x00\x01\x00"
                                                   "\x10\x20\x30\xFF\xEE\xDD"
                                                   "\xFE\xFF\x03\x00\x01\x02\x03\x04\x05\x06",
                                                   24));
  // Version 4 stores whole 32-bit values with the low byte first, in the trailer too: 0xAA102030
  // becomes 30 20 10 AA, and the size is 8 + 8 + 12 = 28.
  EXPECT_EQ(SaveBytes(buf, 32, &xtra), std::string("FRM\x04\x02\x00\x01\x00"
                                                   "\x30\x20\x10\xAA\xDD\xEE\xFF\x00"
                                                   "\xFE\xFF\x03\x00\x03\x02\x01\x00\x06\x05\x04\x80",
                                                   28));
  EXPECT_EQ(SaveBytes(buf, 0, nullptr).size(), 16u);  // any depth but 24 is version 4, no trailer

  Buffer empty;
  EXPECT_EQ(SaveBytes(empty, 24, &xtra), std::string("FRM\x03\0\0\0\0\xFE\xFF\x03\0\x01\x02\x03\x04\x05\x06", 18));
  EXPECT_EQ(SaveBytes(empty, 32, nullptr), std::string("FRM\x04\0\0\0\0", 8));

  // Only the clip rectangle is written.
  Buffer parent;
  parent.Alloc(Pair<int>(3, 3));
  // Each pixel holds its own index, so the clip (1, 1) to (2, 2) must give 4, 5, 7 and 8.
  for (int i = 0; i < 9; ++i) parent.pixels[i] = 0x000001u * i;
  Buffer view(parent, Rect(1, 1, 2, 2), true);
  EXPECT_EQ(SaveBytes(view, 24, nullptr), std::string("FRM\x03\x02\x00\x02\x00"
                                                      "\0\0\x04\0\0\x05\0\0\x07\0\0\x08",
                                                      20));
}

TEST(FRM, TooLargeForTheHeader) {
  TempDir dir;
  ParamsGuard keep(Frm());
  Buffer wide;
  // One more than a 16-bit width field can hold.
  wide.Alloc(Pair<int>(65536, 1));
  std::fill(wide.pixels, wide.pixels + 65536, 0u);
  EXPECT_TRUE(Refused([&] { GFXFile::Save(wide, dir / "w.frm", nullptr, nullptr); }, "size 65536x1"));
  EXPECT_TRUE(dir.List().empty());
  // The right edge is inclusive, so this view is 65535 pixels wide, the largest width that fits.
  Buffer edge(wide, Rect(0, 0, 65534, 0), false);
  EXPECT_TRUE(GFXFile::Save(edge, dir / "w.frm", nullptr, nullptr));
}

TEST(FRM, RoundTripKeepsTopBytesOnlyAt32Bits) {
  TempDir dir;
  ParamsGuard keep(Frm());
  Buffer src;
  src.Alloc(Pair<int>(5, 4));
  // The largest factor is 19 * 13 = 247, so no byte carries into the next, and from pixel 1 on the
  // top byte is not zero.
  for (int i = 0; i < 20; ++i) src.pixels[i] = 0x01010101u * static_cast<unsigned>(i * 13);
  GFXtra32 xtra{12, -34, 0x81ABCDEF, 0x7F123456};
  for (int bits : {32, 24}) {
    GFXSaveParams p;
    p.bits = static_cast<int8_t>(bits);
    ASSERT_TRUE(GFXFile::Save(src, dir / "r.frm", &xtra, &p));
    Buffer back;
    GFXtra32 got;
    ASSERT_TRUE(GFXFile::Load(back, dir / "r.frm", &got, 0, nullptr));
    const unsigned mask = bits == 32 ? 0xFFFFFFFF : 0x00FFFFFF;
    for (int i = 0; i < 20; ++i) ASSERT_EQ(back.pixels[i], src.pixels[i] & mask) << bits << " " << i;
    EXPECT_EQ(got.hot_x, 12);
    EXPECT_EQ(got.hot_y, -34);
    EXPECT_EQ(got.draw_color, xtra.draw_color & mask);
    EXPECT_EQ(got.back_color, xtra.back_color & mask);
  }
}

TEST(FRM, StopsWhenAsked) {
  TempDir dir;
  ParamsGuard keep(Frm());
  Buffer src;
  src.Alloc(Pair<int>(3, 3));
  std::fill(src.pixels, src.pixels + 9, 0x00FF00FFu);
  ASSERT_TRUE(GFXFile::Save(src, dir / "s.frm", nullptr, nullptr));
  // The hook is a lambda without captures, so its counter has to be static, and it is reset before
  // each use.
  static int calls;
  calls = 0;
  GFXFile::SetProgFunc(
      nullptr, [](int) { return ++calls < 2; }, nullptr);
  Buffer back;
  GFXtra32 xtra{1, 1, 1, 1};
  EXPECT_FALSE(GFXFile::Load(back, dir / "s.frm", &xtra, 0, nullptr));
  EXPECT_EQ(calls, 2);
  // The second call stops the load with two rows delivered. The third is zero because the target
  // was cleared beforehand.
  EXPECT_EQ(Pixels(back), (std::vector<unsigned>{0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF, 0xFF00FF, 0, 0, 0}));
  calls = 0;
  // The hook is still set, so this save is stopped as well and must leave no t.frm behind.
  EXPECT_FALSE(GFXFile::Save(src, dir / "t.frm", nullptr, nullptr));
  GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"s.frm"}));
}

}  // namespace frm_test
