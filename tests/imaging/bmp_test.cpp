/*
 * Exercises the BMP codec from both ends: run-length encoders and decoder alone, loading, the
 * cheaper header test, and saving. Most inputs are built in memory by MakeBmp, so a test can spoil
 * one header field or cut the data at a known byte; a second group loads files from the test data
 * and compares them with reference pictures. The run-length tests send rows through an encoder and
 * back through DecodeRle, while the write tests save a generated picture, check header fields in
 * the raw bytes and load it again. Refusals are checked by exception and message, and a stopped
 * load or save by a false result.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/streambuf.h"
#include "imaging/bmp/bmp.h"
#include "imaging/bmp/bmp_dib.h"
#include "imaging/bmp/bmp_rle.h"
#include "imaging/gfxfile.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace bmp_test {

using namespace rasteron;
using namespace codec_test;
using test_support::DataPath;
using test_support::ReadBytes;
using test_support::ReadPnm;
using test_support::TempDir;

namespace {

// The handler is found by file extension, and tests compare this pointer with desc.format, so they
// rely on the lookup giving the same object each time.
GFXFile* Bmp() { return GFXFile::GetDefaultFormat("x.bmp"); }

// A bitmap file with a 40-byte info header; table entries are pixels
// 0xXXRRGGBB (stored blue, green, red, X); pixels are the stored rows.
Bytes MakeBmp(int w, int h, int bits, int compression, const Bytes& pixels, const std::vector<unsigned>& table = {},
              uint32_t used = 0) {
  // The 54 bytes are the 14-byte file header and the 40-byte info header. Starting from zeros
  // means fields not set below, such as the resolution, read as 0.
  Bytes b(54 + 4 * table.size(), 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size() + pixels.size()));
  // This must be stored before the pixels are appended: at this point the size of b is exactly the
  // offset of the first pixel byte. Two table entries, for example, give 54 + 8 = 62.
  Put32(b, 10, static_cast<uint32_t>(b.size()));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(w));
  // A negative height survives the cast as two's complement, which is how callers ask for a
  // top-down image.
  Put32(b, 22, static_cast<uint32_t>(h));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<unsigned>(bits));
  Put32(b, 30, static_cast<uint32_t>(compression));
  Put32(b, 34, static_cast<uint32_t>(pixels.size()));
  // With 0 here the reader expects a full table of 2^bits entries for an indexed depth, so a
  // caller passing a shorter table must also pass its length.
  Put32(b, 46, used);
  for (size_t i = 0; i < table.size(); ++i) Put32(b, 54 + 4 * i, table[i]);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// The 16 grey levels i * 17 as a table.
std::vector<unsigned> Greys16() {
  // The factor 17 spreads 0..15 over the full channel range (15 * 17 = 255), and 0x010101 repeats
  // the value in red, green and blue.
  std::vector<unsigned> t;
  for (unsigned i = 0; i < 16; ++i) t.push_back(i * 17 * 0x010101u);
  return t;
}

// Rows of random indices below n with runs and alternations in them.
std::vector<unsigned char> RandomRow(std::mt19937& rng, int width, int n) {
  // Stretches of 1 to 300 indices are appended until the row is full: one repeated value, two
  // alternating values, or noise. Lengths above 255 matter because a run-length count is a single
  // byte. The inner loop also checks the width, so the last stretch is cut to fit; n may be at
  // most 256 for the indices to fit a byte.
  std::vector<unsigned char> row;
  while (static_cast<int>(row.size()) < width) {
    const int kind = static_cast<int>(rng() % 3);
    const int len = 1 + static_cast<int>(rng() % 300);
    const unsigned char a = static_cast<unsigned char>(rng() % n), c = static_cast<unsigned char>(rng() % n);
    for (int k = 0; k < len && static_cast<int>(row.size()) < width; ++k)
      row.push_back(kind == 0 ? a : kind == 1 ? (k & 1 ? c : a) : static_cast<unsigned char>(rng() % n));
  }
  return row;
}

// Decodes run-length data of a width x rows image; returns the rows bottom first.
std::vector<Bytes> DecodeRle(const Bytes& data, bool rle4, int width, int rows) {
  TCustomMemoryStream mem(data.data(), static_cast<int64_t>(data.size()));
  StreamBuf in(&mem, 2048);
  std::vector<Bytes> out;
  BmpRleRows r;
  r.width = width;
  r.rows = rows;
  // first and last select the columns wanted, last being one past the end, so 0 and width ask for
  // whole rows.
  r.first = 0;
  r.last = width;
  // The indices are copied out during the callback, and returning true lets decoding go on. The
  // row number is ignored because the order of arrival, bottom row first, is already the order of
  // the result.
  r.row_done = [&](int, const unsigned char* idx) {
    out.emplace_back(idx, idx + width);
    return true;
  };
  DecodeBmpRle(in, rle4, r);
  return out;
}

}  // namespace

// ---- run-length encoders ---------------------------------------------------------

TEST(BmpRle, EncoderVectors) {
  struct Case {
    bool rle4;
    Bytes row, code;
  };
  // A literal group is 0, count, indices; counts 0, 1 and 2 after a 0 mean end of line, end of
  // bitmap and delta, so a group needs at least three pixels. That is why {7, 8} becomes two runs
  // of one. An RLE4 run repeats a pair of nibbles: 5, 0x12 yields 1 2 1 2 1. Literal bytes are
  // padded to an even number, so three RLE8 indices need a pad byte, but three RLE4 indices fill
  // two bytes and need none.
  const Case cases[] = {
      {false, {1, 2, 3, 4}, {0, 4, 1, 2, 3, 4, 0, 0}},
      {false, {5, 5, 5}, {3, 5, 0, 0}},
      {false, {7, 8, 8}, {1, 7, 2, 8, 0, 0}},
      {false, {7, 8}, {1, 7, 1, 8, 0, 0}},
      {false, {1, 2, 3}, {0, 3, 1, 2, 3, 0, 0, 0}},  // an odd group is padded to a word
      {true, {1, 2, 1, 2, 1}, {5, 0x12, 0, 0}},
      {true, {1, 2, 3}, {0, 3, 0x12, 0x30, 0, 0}},
      {true, {1, 2}, {2, 0x12, 0, 0}},
      {true, {9}, {1, 0x90, 0, 0}},
      {true, {1, 2, 3, 3, 3, 3, 3}, {2, 0x12, 5, 0x33, 0, 0}},
      {true, {1, 2, 3, 4, 5, 6, 7}, {0, 7, 0x12, 0x34, 0x56, 0x70, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes out;
    if (c.rle4) EncodeRLE4Row(c.row.data(), static_cast<int>(c.row.size()), out);
    else EncodeRLE8Row(c.row.data(), static_cast<int>(c.row.size()), out);
    EXPECT_EQ(out, c.code) << (c.rle4 ? "RLE4 " : "RLE8 ") << testing::PrintToString(c.row);
  }
}

TEST(BmpRle, LongLiteralRunsSplitBeforeTheCountWraps) {
  // 300 indices that never repeat: RLE8 writes groups of 255 and 45.
  Bytes row(300);
  // Values climb 0..6, then 7..13, then start again at 0, so no two neighbours are equal and the
  // encoder has no run to use.
  for (int i = 0; i < 300; ++i) row[i] = static_cast<unsigned char>(i % 7 + (i / 7) % 2 * 7);
  Bytes out;
  EncodeRLE8Row(row.data(), 300, out);
  // The checks below index up to byte 259, so a shorter result has to end the test here.
  ASSERT_GE(out.size(), 260u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 255);
  // The first group takes bytes 0 and 1 for its escape and count and 2..256 for its 255 indices,
  // which puts the pad at 257 and the next group's escape at 258.
  EXPECT_EQ(out[257], 0);  // pad byte of the odd group
  EXPECT_EQ(out[258], 0);
  EXPECT_EQ(out[259], 45);

  // RLE4 collects triples 1 2 3 two at a time: the literal count must stop at
  // 255, never reach 256 and wrap to an end-of-line code.
  Bytes tri(600);
  for (int i = 0; i < 600; ++i) tri[i] = static_cast<unsigned char>(1 + i % 3);
  Bytes code;
  EncodeRLE4Row(tri.data(), 600, code);
  // The encoder closes a row with 0 0 only; the end-of-bitmap code 0 1 is the caller's to add.
  code.push_back(0), code.push_back(1);
  const auto rows = DecodeRle(code, true, 600, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], tri);
}

TEST(BmpRle, RandomRowsRoundTripAtEveryWidth) {
  std::mt19937 rng(7);
  // Going up to 600 pixels covers odd and even widths as well as rows longer than two full groups
  // of 255. The second row shows that decoding resumes correctly after the first row's end-of-line
  // code.
  for (int width = 1; width <= 600; ++width) {
    for (bool rle4 : {false, true}) {
      std::vector<Bytes> rows;
      Bytes code;
      for (int r = 0; r < 2; ++r) {
        // RLE4 packs an index into a nibble, so its rows must stay below 16.
        rows.push_back(RandomRow(rng, width, rle4 ? 16 : 256));
        if (rle4) EncodeRLE4Row(rows.back().data(), width, code);
        else EncodeRLE8Row(rows.back().data(), width, code);
      }
      code.push_back(0), code.push_back(1);
      const auto got = DecodeRle(code, rle4, width, 2);
      ASSERT_EQ(got, rows) << (rle4 ? "RLE4" : "RLE8") << " width " << width;
    }
  }
}

TEST(BmpRle, DecoderEscapes) {
  struct Case {
    const char* what;
    bool rle4;
    int width, rows;
    Bytes code;
    std::vector<Bytes> expect;  // bottom row first
  };
  // Pixels beyond a full row are held for the next row until it is known whether an end of line
  // follows. At width 2, {3, 9, 1, 8} carries the third 9 over and gives 9 9 and 9 8. At width 3,
  // {3, 5, 1, 0, 0, 0} drops the extra 0, because the end of line still belongs to the full row. A
  // delta moves from the current column: after one pixel, 0 2 1 1 lands on column 2 of the next
  // row up.
  const Case cases[] = {
      {"end of line fills with 0", false, 4, 2, {2, 9, 0, 0, 1, 8, 0, 1}, {{9, 9, 0, 0}, {8, 0, 0, 0}}},
      {"a full row's end of line belongs to it", false, 2, 2, {2, 9, 0, 0, 2, 8, 0, 0}, {{9, 9}, {8, 8}}},
      {"without end of line rows follow on", false, 2, 2, {3, 9, 1, 8}, {{9, 9}, {9, 8}}},
      {"pixels past a full row before its end of line are dropped",
       false,
       3,
       2,
       {3, 5, 1, 0, 0, 0, 2, 6, 2, 6, 0, 0},
       {{5, 5, 5}, {6, 6, 6}}},
      {"end of bitmap ends every row", false, 3, 3, {1, 5, 0, 1, 7, 7}, {{5, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"delta skips right and up", false, 3, 3, {1, 5, 0, 2, 1, 1, 1, 6, 0, 1}, {{5, 0, 0}, {0, 0, 6}, {0, 0, 0}}},
      {"RLE4 run keeps its phase across rows", true, 3, 2, {5, 0xAB, 0, 1}, {{0xA, 0xB, 0xA}, {0xB, 0xA, 0}}},
      {"RLE4 group of 3 bytes skips its pad", true, 6, 1, {0, 5, 0x12, 0x34, 0x50, 0, 1, 0x70}, {{1, 2, 3, 4, 5, 7}}},
      {"RLE4 group of 3 pixels fills 2 bytes: no pad", true, 4, 1, {0, 3, 0x12, 0x30, 1, 0x40, 0, 1}, {{1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    Bytes code = c.code;
    EXPECT_EQ(DecodeRle(code, c.rle4, c.width, c.rows), c.expect) << c.what;
  }
}

TEST(BmpRle, DecoderStopsAfterTheLastRowNeeded) {
  // Two rows are asked for; the data behind them is never read.
  const Bytes code = {2, 1, 0, 0, 2, 2, 0, 0};
  TCustomMemoryStream mem(code.data(), static_cast<int64_t>(code.size()));
  StreamBuf in(&mem, 2048);
  BmpRleRows r;
  // Only column 1 of each two-pixel row is requested, so the stop after two rows is also tried
  // with a partial column range.
  r.width = 2, r.rows = 2, r.first = 1, r.last = 2;
  std::vector<int> kept;
  r.row_done = [&](int, const unsigned char* idx) {
    kept.push_back(idx[0]);
    return true;
  };
  EXPECT_TRUE(DecodeBmpRle(in, false, r));
  EXPECT_EQ(kept, (std::vector<int>{1, 2}));
  EXPECT_EQ(in.pos, 6);  // the closing end of line of the last row is left
}

// ---- reading -----------------------------------------------------------------------

struct Fixture {
  // Serves as the file stem in the test data and as the suffix of the test's name, so it may hold
  // only letters, digits and underscores.
  const char* name;
  int bits;
  // How far a channel may differ. The reader widens a channel of n bits by
  // repeating its top bits; Pillow scales 5-bit channels by 255 / 31 instead
  // (1 off at most) and ImageMagick, the reference of the 4-4-4-4 file, leaves
  // the low nibble 0 (15 off at most).
  int tolerance;
};

class BmpFixture : public testing::TestWithParam<Fixture> {};

TEST_P(BmpFixture, DecodesAsTheReference) {
  const Fixture& f = GetParam();
  const std::string path = DataPath(std::string("bmp/") + f.name + ".bmp");
  const Image ref = ReadPnm(DataPath(std::string("bmp/") + f.name + ".ppm"));
  ASSERT_GT(ref.width, 0);
  // Left unallocated on purpose: Load then has to take the size from the file, which the Width and
  // Height checks below confirm.
  Buffer buf;
  // Room for 256 entries of three bytes. The description only points at this memory, so the array
  // must outlive its use.
  std::array<unsigned char, 768> pal{};
  GFXFileDesc desc;
  desc.palette = pal.data();
  ASSERT_TRUE(GFXFile::Load(buf, path, nullptr, 0, &desc));
  EXPECT_EQ(desc.format, Bmp());
  EXPECT_EQ(desc.width, ref.width);
  EXPECT_EQ(desc.height, ref.height);
  EXPECT_EQ(desc.bits, f.bits);
  EXPECT_EQ(desc.indexed, f.bits <= 8);
  EXPECT_EQ(desc.images, 1);
  ASSERT_EQ(buf.Width(), ref.width);
  ASSERT_EQ(buf.Height(), ref.height);
  EXPECT_TRUE(SamePixels(buf, ref, f.tolerance));

  // The test path reads the header on its own, so it has to reach the same format and image count
  // without a load.
  GFXFileDesc test;
  EXPECT_TRUE(GFXFile::Test(path, &test));
  EXPECT_EQ(test.format, Bmp());
  EXPECT_EQ(test.images, 1);
}

// Tolerances above 0 appear only where channels have fewer than 8 bits and the reference widens
// them differently. A new entry needs both a .bmp and a .ppm of the same stem in the test data.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpFixture,
    testing::Values(Fixture{"im_core_24", 24, 0}, Fixture{"im_info_24", 24, 0}, Fixture{"im_v5_24", 24, 0},
                    Fixture{"im_info_8", 8, 0}, Fixture{"im_rle8", 8, 0}, Fixture{"im_rle8_pal16", 8, 0},
                    Fixture{"im_info_1", 1, 0}, Fixture{"im_v5_565", 16, 1}, Fixture{"im_v5_555", 16, 1},
                    Fixture{"im_v5_4444", 16, 15}, Fixture{"im_v5_argb32", 32, 0}, Fixture{"pbm_os2_1", 1, 0},
                    Fixture{"pbm_os2_4", 4, 0}, Fixture{"pbm_os2_8", 8, 0}, Fixture{"pbm_os2_24", 24, 0},
                    Fixture{"pbm_windows_1", 1, 0}, Fixture{"pbm_windows_4", 4, 0}, Fixture{"pbm_windows_8", 8, 0},
                    Fixture{"pbm_windows_24", 24, 0}, Fixture{"pil_32", 32, 0}, Fixture{"pil_8", 8, 0},
                    Fixture{"pil_1", 1, 0}, Fixture{"top_down_24", 24, 0}, Fixture{"bf32_rgb", 32, 0},
                    Fixture{"bf32_101010", 32, 0}, Fixture{"v4_bf32_xbgr", 32, 0}, Fixture{"rle8_no_eol", 8, 0},
                    Fixture{"rle8_delta_eob", 8, 0}, Fixture{"rle4", 4, 0}, Fixture{"rle4_delta", 4, 0},
                    Fixture{"rle4_odd_width", 4, 0}),
    [](const testing::TestParamInfo<Fixture>& i) { return std::string(i.param.name); });

TEST(BmpRead, FixturesIntoASmallerTargetKeepTheTopLeft) {
  for (const char* name : {"im_info_24", "top_down_24", "im_rle8", "rle4", "pbm_os2_1", "im_v5_565"}) {
    const Image ref = ReadPnm(DataPath(std::string("bmp/") + name + ".ppm"));
    Buffer buf;
    // A buffer that already has pixels keeps its size, and the picture is clipped to it, keeping
    // the top left corner.
    buf.Alloc(Pair<int>(5, 3));
    // A fill colour set beforehand makes a pixel that the loader never wrote stand out from the
    // decoded ones. The tolerance of 1 below is there for the 5-6-5 file.
    buf.Box(buf.clip, 0xFF00FF00u);
    ASSERT_TRUE(GFXFile::Load(buf, DataPath(std::string("bmp/") + name + ".bmp"), nullptr, 0, nullptr));
    EXPECT_TRUE(SamePixels(buf, ref, 1, 5, 3)) << name;
  }
}

namespace {

// Logs the byte ranges read from it.
class RecordingStream : public TCustomMemoryStream {
public:
  using TCustomMemoryStream::TCustomMemoryStream;
  // The position is taken before the read, since reading moves it. Ranges are half open and use
  // the count actually delivered, so a request running past the end is logged at its true length
  // and an empty read is not logged.
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t at = Position();
    const int64_t n = TCustomMemoryStream::Read(buffer, count);
    if (n > 0) reads.emplace_back(at, at + n);
    return n;
  }
  std::vector<std::pair<int64_t, int64_t>> reads;
};

}  // namespace

TEST(BmpRead, BottomUpFileIntoSmallerTargetReadsOnlyTheRowsItKeeps) {
  // 10 x 20, 8 bits: index = row * 10 + column (row 0 at the top).
  const int w = 10, h = 20, row = 12;
  Bytes px;
  // Rows are stored bottom up, so s = 0 writes image row 19. Indices reach at most 199, which
  // leaves the padding value 0xEE (238) distinguishable from any real pixel.
  for (int s = 0; s < h; ++s) {
    const int y = h - 1 - s;
    for (int x = 0; x < row; ++x) px.push_back(static_cast<unsigned char>(x < w ? y * 10 + x : 0xEE));
  }
  std::vector<unsigned> table;
  for (unsigned i = 0; i < 256; ++i) table.push_back(i * 0x010203u);
  const Bytes file = MakeBmp(w, h, 8, BI_RGB, px, table);
  const int64_t pixel_offset = 54 + 1024;

  RecordingStream mem(file.data(), static_cast<int64_t>(file.size()));
  GFXFile::TInputStream in(mem, "memory");
  Buffer buf;
  buf.Alloc(Pair<int>(4, 5));
  ASSERT_TRUE(Bmp()->LoadStream(buf, &in, 0, nullptr, nullptr));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(*buf.PixelAt(x, y), (y * 10u + x) * 0x010203u) << x << "," << y;
  // The first 15 rows of the data are the image's bottom rows: none is read.
  for (const auto& [from, to] : mem.reads)
    if (to > pixel_offset) {
      EXPECT_GE(from, pixel_offset + 15 * row) << "read " << from << ".." << to;
    }
}

TEST(BmpRead, TableEntriesAndFourthBytesLeaveTheTopByteZero) {
  // A 1-bit file with one table entry: index 1 falls back to white. The entry's
  // fourth byte is not a colour.
  const Bytes file = MakeBmp(3, 1, 1, BI_RGB, {0x40, 0, 0, 0}, {0x80123456u}, 1);
  Buffer buf;
  ASSERT_TRUE(LoadBytes(Bmp(), file, buf));
  // 0x40 is binary 0100 0000 and pixels come from the top bit down, giving indices 0, 1, 0.
  EXPECT_EQ(*buf.PixelAt(0, 0), 0x123456u);
  EXPECT_EQ(*buf.PixelAt(1, 0), 0xFFFFFFu);
  EXPECT_EQ(*buf.PixelAt(2, 0), 0x123456u);

  // 32-bit pixels with a fourth byte of 1, and 16-bit pixels with bit 15 set.
  const Bytes f32 = MakeBmp(2, 1, 32, BI_RGB, {0x10, 0x20, 0x30, 0x01, 0x40, 0x50, 0x60, 0xFF});
  ASSERT_TRUE(LoadBytes(Bmp(), f32, buf));
  EXPECT_EQ(*buf.PixelAt(0, 0), 0x302010u);
  EXPECT_EQ(*buf.PixelAt(1, 0), 0x605040u);
  const Bytes f16 = MakeBmp(2, 1, 16, BI_RGB, {0xFF, 0xFF, 0x1F, 0x80});
  ASSERT_TRUE(LoadBytes(Bmp(), f16, buf));
  // The pixels are the little-endian words 0xFFFF and 0x801F. Bit 15 is dropped, and a five-bit
  // channel of 31 widens to 255, so the second pixel is pure blue.
  EXPECT_EQ(*buf.PixelAt(0, 0), 0xFFFFFFu);
  EXPECT_EQ(*buf.PixelAt(1, 0), 0x0000FFu);
}

TEST(BmpRead, IndicesPastTheTableAreBlack) {
  const Bytes file = MakeBmp(4, 1, 8, BI_RGB, {0, 1, 2, 200}, {0x111111u, 0x222222u, 0x333333u}, 3);
  Buffer buf;
  ASSERT_TRUE(LoadBytes(Bmp(), file, buf));
  // Index 2 is the last entry present, so the pair of checks sits on both sides of the table's
  // end.
  EXPECT_EQ(*buf.PixelAt(2, 0), 0x333333u);
  EXPECT_EQ(*buf.PixelAt(3, 0), 0u);
}

namespace {

struct Corrupt {
  const char* what;
  Bytes file;
  const char* reason;  // what the refusal says
};

std::vector<Corrupt> CorruptFiles() {
  const Bytes rows24(16, 0x55);  // 2 x 2 pixels at 24 bits, rows of 8 bytes
  const Bytes good = MakeBmp(2, 2, 24, BI_RGB, rows24);
  std::vector<Corrupt> v;
  // Each call edits a fresh copy of the good file, so one header field alone is responsible for
  // the refusal.
  auto with = [&](const char* what, const char* reason, auto edit) {
    Bytes b = good;
    edit(b);
    v.push_back({what, b, reason});
  };
  with("bit count 2", "2 bits per pixel", [](Bytes& b) { Put16(b, 28, 2); });
  with("bit count 0", "0 bits per pixel", [](Bytes& b) { Put16(b, 28, 0); });
  with("two planes", "2 planes", [](Bytes& b) { Put16(b, 26, 2); });
  with("RLE8 with 24 bits", "compression 1 for 24 bits", [](Bytes& b) { Put32(b, 30, BI_RLE8); });
  with("compression 4", "compression 4 for 24 bits", [](Bytes& b) { Put32(b, 30, 4); });
  with("header size 20", "header size 20", [](Bytes& b) { Put32(b, 14, 20); });
  with("width 0", "width 0", [](Bytes& b) { Put32(b, 18, 0); });
  with("negative width", "width -2", [](Bytes& b) { Put32(b, 18, static_cast<uint32_t>(-2)); });
  with("height 0", "height 0", [](Bytes& b) { Put32(b, 22, 0); });
  with("pixel offset inside the header", "pixel offset 40 inside the header", [](Bytes& b) { Put32(b, 10, 40); });
  // The good file is 54 + 16 = 70 bytes long, so 71 lies just beyond it.
  with("pixel offset past the end", "pixel offset 71 past the end", [](Bytes& b) { Put32(b, 10, 71); });
  with("header size past the pixel offset", "pixel offset 54 inside the header",
       [](Bytes& b) { Put32(b, 14, 0x7FFFFFF0); });
  v.push_back({"8 bits, 300 colours", MakeBmp(2, 2, 8, BI_RGB, Bytes(8), std::vector<unsigned>(300), 300),
               "300 colours for 8 bits"});
  v.push_back({"1 bit, 3 colours", MakeBmp(2, 2, 1, BI_RGB, Bytes(8), {0, 1, 2}, 3), "3 colours for 1 bits"});
  v.push_back({"table past the pixel offset",
               [] {
                 // Four entries put the pixel offset at 54 + 16 = 70. Raising the count to 5
                 // afterwards makes the table end at 74, behind the point where the pixels are
                 // said to start.
                 Bytes b = MakeBmp(2, 2, 8, BI_RGB, Bytes(8), std::vector<unsigned>(4), 4);
                 Put32(b, 46, 5);
                 return b;
               }(),
               "pixel offset 70 inside the header"});
  v.push_back({"table of 2^bits entries missing", MakeBmp(2, 2, 4, BI_RGB, Bytes(8), std::vector<unsigned>(2)),
               "pixel offset 62 inside the header"});
  v.push_back(
      {"top-down RLE8", MakeBmp(2, -2, 8, BI_RLE8, {2, 0, 0, 0, 2, 0, 0, 1}, {0, 1}, 2), "top-down run-length data"});
  v.push_back({"RLE4 with 8 bits", MakeBmp(2, 2, 8, BI_RLE4, {2, 0, 0, 1}, {0, 1}, 2), "compression 2 for 8 bits"});
  // The three masks are passed as table entries because bit-field masks sit directly after the
  // 40-byte header, the same place as a colour table.
  auto fields = [](int bits, uint32_t r, uint32_t g, uint32_t b) {
    Bytes f = MakeBmp(2, 1, bits, BI_BITFIELDS, Bytes(8), {r, g, b});
    return f;
  };
  v.push_back({"zero mask", fields(16, 0x7C00, 0, 0x1F), "no bits in the green mask 0x0"});
  // Red 0xFF0000 and green 0xFFFF00 share the upper eight bits.
  v.push_back({"overlapping masks", fields(32, 0xFF0000, 0xFFFF00, 0xFF), "overlapping masks"});
  v.push_back({"mask outside a 16-bit pixel", fields(16, 0x7C00, 0x3E0, 0x10000), "no bits in the blue mask 0x10000"});
  v.push_back({"bit fields with 24 bits", fields(24, 0xFF0000, 0xFF00, 0xFF), "compression 3 for 24 bits"});
  // A core header is 12 bytes with 16-bit width, height, planes and depth at offsets 18 to 24, so
  // pixels begin at 14 + 12 = 26.
  Bytes core(26, 0);  // core header with 16 bits
  core[0] = 'B', core[1] = 'M';
  Put32(core, 10, 26), Put32(core, 14, 12), Put16(core, 18, 1), Put16(core, 20, 1), Put16(core, 22, 1),
      Put16(core, 24, 16);
  core.insert(core.end(), {0, 0, 0, 0});
  v.push_back({"core header with 16 bits", core, "16 bits in a core header"});
  return v;
}

}  // namespace

TEST(BmpRead, RefusesEveryDamagedOrUnreadHeader) {
  for (const Corrupt& c : CorruptFiles()) {
    Buffer buf;
    EXPECT_TRUE(Refused([&] { LoadBytes(Bmp(), c.file, buf); }, c.reason)) << c.what;
    EXPECT_EQ(buf.pixels, nullptr) << c.what << ": nothing allocated";
    GFXFileDesc desc;
    // -1 means that the signature matched but the header was not accepted; a file without the BM
    // signature gives 0 instead.
    EXPECT_EQ(TestBytes(Bmp(), c.file, &desc), -1) << c.what;
    EXPECT_EQ(desc.images, 0) << c.what;
  }
}

TEST(BmpRead, RefusedOutsideTheBitmapType) {
  Bytes file = MakeBmp(1, 1, 24, BI_RGB, {1, 2, 3, 0});
  file[1] = 'A';
  Buffer buf;
  EXPECT_TRUE(Refused([&] { LoadBytes(Bmp(), file, buf); }, "no BM signature"));
  EXPECT_EQ(TestBytes(Bmp(), file, nullptr), 0);
  EXPECT_EQ(TestBytes(Bmp(), Bytes{'B'}, nullptr), 0);
}

TEST(BmpRead, TestDescribesTheFile) {
  const Bytes file = MakeBmp(3, -2, 4, BI_RGB, Bytes(8), Greys16());
  EXPECT_EQ(TestBytes(Bmp(), file, nullptr), -1);  // without a description nothing is read past "BM"
  std::array<unsigned char, 768> pal{};
  GFXFileDesc desc;
  desc.palette = pal.data();
  // Set to true first, so that the check below proves the test writes this field and does not just
  // leave it alone.
  desc.transparent = true;
  ASSERT_EQ(TestBytes(Bmp(), file, &desc), 1);
  EXPECT_EQ(desc.width, 3);
  EXPECT_EQ(desc.height, 2);
  EXPECT_TRUE(desc.color);
  EXPECT_TRUE(desc.indexed);
  EXPECT_EQ(desc.bits, 4);
  EXPECT_EQ(desc.sample_bits, 8);
  EXPECT_EQ(desc.images, 1);
  EXPECT_FALSE(desc.transparent);
  EXPECT_EQ(desc.palette, pal.data());
  // A short file is not an error for the test.
  EXPECT_EQ(TestBytes(Bmp(), Bytes(file.begin(), file.begin() + 20), &desc), -1);
}

TEST(BmpRead, TruncatedDataKeepsTheRowsRead) {
  // 2 x 3 at 24 bits, bottom-up; the data stops after the bottom two rows.
  Bytes px;
  for (int s = 0; s < 3; ++s) px.insert(px.end(), {static_cast<unsigned char>(s + 1), 0, 0, 9, 0, 0, 0, 0});
  Bytes file = MakeBmp(2, 3, 24, BI_RGB, px);
  // The last eight bytes are the final stored row, which in a bottom-up file is image row 0 at the
  // top.
  file.erase(file.end() - 8, file.end());
  Buffer buf;
  EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(Bmp(), file, buf); }, "file ends in row 0"));
  // The exception leaves the buffer allocated: rows decoded before the end of the data stay
  // usable, and the missing one reads as 0.
  ASSERT_NE(buf.pixels, nullptr);
  EXPECT_EQ(*buf.PixelAt(0, 2), 1u);
  EXPECT_EQ(*buf.PixelAt(0, 1), 2u);
  EXPECT_EQ(*buf.PixelAt(0, 0), 0u);

  // Top-down 32-bit rows are read straight into the target: a row cut short
  // is cleared, not left as raw bytes with their fourth byte set.
  Bytes px32;
  for (int s = 0; s < 3; ++s) px32.insert(px32.end(), {static_cast<unsigned char>(s + 1), 0, 0, 0xFF, 7, 0, 0, 0xFF});
  Bytes top_down = MakeBmp(2, -3, 32, BI_RGB, px32);
  // Rows are 8 bytes, so dropping 12 of 24 leaves row 0 and half of row 1. The first pixel of row
  // 1 did arrive, yet it must read as 0 below.
  top_down.erase(top_down.end() - 12, top_down.end());
  Buffer b32;
  EXPECT_THROW(LoadBytes(Bmp(), top_down, b32), EReadError);
  ASSERT_NE(b32.pixels, nullptr);
  EXPECT_EQ(*b32.PixelAt(0, 0), 1u);
  EXPECT_EQ(*b32.PixelAt(1, 0), 7u);
  for (int y : {1, 2})
    for (int x : {0, 1}) EXPECT_EQ(*b32.PixelAt(x, y), 0u) << x << "," << y;

  // Run-length data that ends early.
  const Bytes rle = MakeBmp(4, 2, 8, BI_RLE8, {4, 1, 0, 0, 2}, {0, 0xFF}, 2);
  Buffer b2;
  EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(Bmp(), rle, b2); }, "run-length data ends in row 0"));
  ASSERT_NE(b2.pixels, nullptr);
  // The bottom row was complete with four pixels of index 1. The next run has its count of 2 but
  // no value, so row 0 fails and stays 0.
  EXPECT_EQ(*b2.PixelAt(3, 1), 0xFFu);
  EXPECT_EQ(*b2.PixelAt(0, 0), 0u);
}

TEST(BmpRead, ProgressHookStopsTheLoad) {
  // Static storage lets the hook, a lambda without captures, reach the counter.
  static int calls;
  calls = 0;
  HookScope hooks([](int) { return ++calls < 2; });
  for (const char* name : {"im_info_24", "im_rle8"}) {
    calls = 0;
    Buffer buf;
    EXPECT_FALSE(GFXFile::Load(buf, DataPath(std::string("bmp/") + name + ".bmp"), nullptr, 0, nullptr)) << name;
    // The hook agrees once and refuses the second time. Exactly two calls show that the load ends
    // at the first refusal and does not ask again.
    EXPECT_EQ(calls, 2) << name;
  }
}

TEST(BitmapFromStream, DecodesAHeaderInMemoryAndPixelsInAStream) {
  // As the clipboard hands it over: the info header and table in one block,
  // the pixel bits elsewhere.
  Bytes block(40 + 16 * 4, 0);
  // There is no file header here, so each offset is 14 lower than in MakeBmp. The negative height
  // makes the first stored row the top one.
  Put32(block, 0, 40), Put32(block, 4, 3), Put32(block, 8, static_cast<uint32_t>(-2)), Put16(block, 12, 1),
      Put16(block, 14, 4);
  const std::vector<unsigned> greys = Greys16();
  // The fourth byte of each entry is filled to show that it does not reach the decoded pixels.
  for (int i = 0; i < 16; ++i) Put32(block, 40 + 4 * i, greys[i] | 0xAB000000u);
  const Bytes px = {0x12, 0x30, 0, 0, 0xFE, 0xD0, 0, 0};
  TCustomMemoryStream mem(px.data(), static_cast<int64_t>(px.size()));
  std::array<unsigned char, 768> pal;
  pal.fill(0x77);
  GFXFileDesc desc;
  desc.palette = pal.data();
  Buffer buf;
  ASSERT_TRUE(BitmapFromStream(buf, block.data(), &mem, &desc, static_cast<int64_t>(block.size())));
  const unsigned expect[2][3] = {{1, 2, 3}, {15, 14, 13}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(*buf.PixelAt(x, y), expect[y][x] * 17 * 0x010101u);
  EXPECT_EQ(pal[3 * 15], 255);
  EXPECT_EQ(pal[3 * 15 + 2], 255);
  // Sixteen entries of three bytes end at 47, so byte 48 must still hold the fill value.
  EXPECT_EQ(pal[48], 0x77);  // past the table nothing is touched

  // A block too short for its table is refused.
  Buffer b2;
  TCustomMemoryStream again(px.data(), static_cast<int64_t>(px.size()));
  // The full block is 40 + 64 = 104 bytes; 100 is one table entry short.
  EXPECT_TRUE(
      Refused([&] { BitmapFromStream(b2, block.data(), &again, nullptr, 40 + 15 * 4); }, "header block of 100 bytes"));
}

// ---- writing -----------------------------------------------------------------------

TEST(BmpWrite, OnePixelFileIsExact) {
  ParamsGuard keep(Bmp());
  TempDir dir;
  Buffer buf;
  buf.Alloc(Pair<int>(1, 1));
  *buf.PixelAt(0, 0) = 0xAA112233u;
  // Without parameters a 24-bit file is expected. The pixel's top byte 0xAA is not stored, and the
  // last 0 is row padding: three colour bytes are filled up to four, making 54 + 4 = 58 in total.
  ASSERT_TRUE(GFXFile::Save(buf, dir / "one.bmp", nullptr, nullptr));
  const Bytes expect = {
      'B',  'M',  58,   0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                     // file header
      40,   0,    0,    0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,  // size .. compression
      4,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,  // image size .. important
      0x33, 0x22, 0x11, 0};
  EXPECT_EQ(ReadBytes(dir / "one.bmp"), expect);
}

namespace {

// A w x h image of n colours with runs, alternations and noise.
void PaletteImage(Buffer& buf, int w, int h, int n, unsigned seed) {
  std::mt19937 rng(seed);
  buf.Alloc(Pair<int>(w, h));
  for (int y = 0; y < h; ++y) {
    const auto row = RandomRow(rng, w, n);
    // Equal indices give equal colours, so the picture has at most n of them. The unsigned product
    // wraps at 32 bits and the shift leaves 24, which keeps the top byte 0; index 1 becomes
    // 0x9E3779.
    for (int x = 0; x < w; ++x) *buf.PixelAt(x, y) = (row[x] * 0x9E3779B1u >> 8) & 0xFFFFFF;
  }
}

}  // namespace

TEST(BmpWrite, EveryDepthRoundTrips) {
  ParamsGuard keep(Bmp());
  struct Case {
    int bits, colours;
    const char* name;
    int compression;
  };
  // The .rle extension, in either case, selects run-length coding at 8 and 4 bits; at 1 and 24
  // bits the same extension still gives an uncompressed file.
  const Case cases[] = {
      {24, 1 << 24, "a.bmp", BI_RGB}, {8, 256, "b.bmp", BI_RGB},      {4, 16, "c.bmp", BI_RGB},
      {1, 2, "d.bmp", BI_RGB},        {8, 200, "e.rle", BI_RLE8},     {4, 16, "f.RLE", BI_RLE4},
      {1, 2, "g.RLE", BI_RGB},        {24, 1 << 24, "h.rle", BI_RGB},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (int w : {1, 7, 33}) {
      Buffer src;
      // The row generator works in bytes, hence the cap at 256 colours. As no case has more
      // colours than its depth can index, the comparison after loading can demand exact equality.
      // The seed depends on width and depth, so a failure can be repeated.
      PaletteImage(src, w, 5, std::min(c.colours, 256), static_cast<unsigned>(w * 31 + c.bits));
      GFXSaveParams p;
      p.bits = static_cast<int8_t>(c.bits);
      const std::string path = dir / c.name;
      ASSERT_TRUE(GFXFile::Save(src, path, nullptr, &p)) << c.name;
      const Bytes file = ReadBytes(path);
      ASSERT_GE(file.size(), 54u);
      EXPECT_EQ(Get32(file, 2), file.size()) << c.name << " file size field";
      EXPECT_EQ(Get32(file, 30), static_cast<uint32_t>(c.compression)) << c.name;
      // The stored image size must equal what follows the pixel offset, padding included, for
      // compressed data too.
      EXPECT_EQ(Get32(file, 34), file.size() - Get32(file, 10)) << c.name << " image size field";
      Buffer back;
      GFXFileDesc desc;
      ASSERT_TRUE(GFXFile::Load(back, path, nullptr, 0, &desc)) << c.name;
      EXPECT_EQ(desc.bits, c.bits);
      ASSERT_EQ(back.Width(), w);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(*back.PixelAt(x, y), *src.PixelAt(x, y)) << c.name << " width " << w << " at " << x << "," << y;
    }
  }
}

TEST(BmpWrite, StoppedSaveLeavesNoFile) {
  ParamsGuard keep(Bmp());
  TempDir dir;
  Buffer src;
  PaletteImage(src, 9, 4, 16, 3);
  // Refusing at the very first call covers a save that is stopped at once; the two names take it
  // through the uncompressed and the run-length path.
  HookScope hooks([](int) { return false; });
  for (const char* name : {"s.bmp", "s.rle"}) {
    GFXSaveParams p;
    p.bits = 8;
    EXPECT_FALSE(GFXFile::Save(src, dir / name, nullptr, &p)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  }
}

}  // namespace bmp_test
