/*
 * Checks reading and writing of TGA images, down to single bytes where the format fixes them.
 * Run-length packets are compared with hand-written ones and then sent back through the reader, in
 * files that MakeTga builds from a Head and the bytes after it. The reader is also held against
 * reference pictures, headers it must refuse and data that ends early. The writing tests save into
 * a TempDir or a memory stream and look at the bytes, at what loads back, or at the file that must
 * not be there. Loading and saving go through the format object from Tga(), apart from direct
 * calls of the encoder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "imaging/tga/tga_image.h"
#include "imaging/tga/tga_rle.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace tga_test {

using namespace rasteron;
using namespace codec_test;
using test_support::DataPath;
using test_support::ReadBytes;
using test_support::ReadPnm;
using test_support::TempDir;

namespace {

// The format is looked up by file name and belongs to the library, so nothing here deletes it.
// Fixtures compare the pointer with the one a load reports.
GFXFile* Tga() { return GFXFile::GetDefaultFormat("x.tga"); }

// The defaults describe a valid image of one 24-bit pixel, so a test sets just the fields it is
// about. The 0x20 in the descriptor means that the top row comes first; with 0 the bottom row
// does.
struct Head {
  int id = 0, map_type = 0, type = 2, map_first = 0, map_length = 0, map_bits = 0;
  int x = 0, y = 0, width = 1, height = 1, depth = 24, descriptor = 0x20;
};

// Nothing is checked here, so that broken headers can be built as well. The id field, the colour
// map and the pixels must all be in `rest`, in that order; `id` sets no more than the length byte.
Bytes MakeTga(const Head& h, const Bytes& rest, bool footer = false) {
  Bytes b(18, 0);
  b[0] = static_cast<unsigned char>(h.id);
  b[1] = static_cast<unsigned char>(h.map_type);
  b[2] = static_cast<unsigned char>(h.type);
  Put16(b, 3, static_cast<unsigned>(h.map_first));
  Put16(b, 5, static_cast<unsigned>(h.map_length));
  b[7] = static_cast<unsigned char>(h.map_bits);
  Put16(b, 8, static_cast<unsigned>(h.x));
  Put16(b, 10, static_cast<unsigned>(h.y));
  Put16(b, 12, static_cast<unsigned>(h.width));
  Put16(b, 14, static_cast<unsigned>(h.height));
  b[16] = static_cast<unsigned char>(h.depth);
  b[17] = static_cast<unsigned char>(h.descriptor);
  b.insert(b.end(), rest.begin(), rest.end());
  if (footer) {
    // The footer has 26 bytes: 8 zero bytes for two offsets, then 17 characters and the closing
    // zero, which sizeof counts too.
    const char sig[] = "TRUEVISION-XFILE.";
    b.insert(b.end(), 8, 0);
    b.insert(b.end(), sig, sig + sizeof sig);
  }
  return b;
}

Bytes EncodeRow24(const std::vector<unsigned>& px) {
  Bytes out;
  EncodeTGARow(px.data(), static_cast<int>(px.size()), 3, out);
  return out;
}

}  // namespace

// ---- run-length packets ------------------------------------------------------------

TEST(TgaRle, EncoderPackets) {
  const unsigned A = 0x112233, B = 0x445566;
  // The file stores blue first, so 0x112233 becomes 33 22 11 and the top byte is dropped.
  auto bgr = [](unsigned p) {
    return Bytes{static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                 static_cast<unsigned char>(p >> 16)};
  };
  // The first byte of a packet is its pixel count less one, with bit 7 set for a run. 0xFF is thus
  // a run of 128, 0xAB one of 44, and 2 announces three literal pixels.
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
  };
  // A run of 300: two packets of 128 and one of 44.
  EXPECT_EQ(EncodeRow24(std::vector<unsigned>(300, A)), cat({{0xFF}, bgr(A), {0xFF}, bgr(A), {0xAB}, bgr(A)}));
  // A single pixel is a literal packet.
  EXPECT_EQ(EncodeRow24({A}), cat({{0}, bgr(A)}));
  // 129 at the end: the rest of 1 is a run packet of its own.
  EXPECT_EQ(EncodeRow24(std::vector<unsigned>(129, A)), cat({{0xFF}, bgr(A), {0x80}, bgr(A)}));
  // 130 then B: the rest of 2 joins the literals before B.
  std::vector<unsigned> row(130, A);
  row.push_back(B);
  EXPECT_EQ(EncodeRow24(row), cat({{0xFF}, bgr(A), {2}, bgr(A), bgr(A), bgr(B)}));
  // Runs of 2 stay literal; a run of 3 is packed.
  EXPECT_EQ(EncodeRow24({A, A, B, B, B}), cat({{1}, bgr(A), bgr(A), {0x82}, bgr(B)}));
  // Pixels that differ only in the top byte are different pixels.
  EXPECT_EQ(EncodeRow24({A, A | 0x01000000u, A}), cat({{2}, bgr(A), bgr(A), bgr(A)}));
  // 130 literals: a packet of 128, then one of 2.
  std::vector<unsigned> lit;
  // Neighbours all differ, so no run can form and the limit of 128 applies to literals alone.
  for (unsigned i = 0; i < 130; ++i) lit.push_back(i);
  const Bytes l = EncodeRow24(lit);
  ASSERT_EQ(l.size(), 1 + 128 * 3 + 1 + 2 * 3u);
  // 127 stands for 128 literals. The next packet starts after 1 + 384 bytes, and its 1 stands for
  // the two pixels left.
  EXPECT_EQ(l[0], 127);
  EXPECT_EQ(l[1 + 128 * 3], 1);
  // Index rows are one byte a pixel.
  const Bytes idx = {7, 7, 7, 7, 1};
  Bytes out;
  EncodeTGARow(idx.data(), 5, 1, out);
  // Four sevens make a run, 0x80 + 3, and the single 1 is a literal packet with the header 0.
  EXPECT_EQ(out, (Bytes{0x83, 7, 0, 1}));
}

TEST(TgaRle, RandomRowsRoundTripThroughTheReader) {
  // The fixed seed gives the same rows in every run, so a failure can be repeated.
  std::mt19937 rng(11);
  for (int width = 1; width <= 300; width += 7) {
    std::vector<unsigned> px;
    Bytes data;
    for (int r = 0; r < 3; ++r) {
      std::vector<unsigned> row;
      while (static_cast<int>(row.size()) < width) {
        const unsigned v = rng() % 4 ? rng() & 0xFFFFFF : 0x808080;
        // About half the runs have 1 to 3 pixels, which mixes literals with short runs; the others
        // reach up to 200, past the 128 that one packet holds.
        const int n = 1 + static_cast<int>(rng() % (rng() % 2 ? 3 : 200));
        for (int k = 0; k < n && static_cast<int>(row.size()) < width; ++k) row.push_back(v);
      }
      // Each row is encoded on its own and appended to the data, so no packet crosses from one row
      // into the next.
      EncodeTGARow(row.data(), width, 3, data);
      px.insert(px.end(), row.begin(), row.end());
    }
    Head h;
    // Type 10 is true colour with run-length packets.
    h.type = 10, h.width = width, h.height = 3;
    const Bytes file = MakeTga(h, data);
    Buffer buf;
    ASSERT_TRUE(LoadBytes(Tga(), file, buf));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(*buf.PixelAt(x, y), px[y * width + x]) << width << ": " << x << "," << y;
  }
}

// ---- reading -----------------------------------------------------------------------

struct Fixture {
  // The name without extension of both the .tga file and its .ppm reference. It also becomes part
  // of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  // The values that the load must report in the descriptor. For a colour-mapped file this is the
  // depth of the indices, 8, and not that of the map entries.
  int bits;
  bool indexed, color;
};

class TgaFixture : public testing::TestWithParam<Fixture> {};

TEST_P(TgaFixture, DecodesAsTheReference) {
  const Fixture& f = GetParam();
  const std::string path = DataPath(std::string("tga/") + f.name + ".tga");
  const Image ref = ReadPnm(DataPath(std::string("tga/") + f.name + ".ppm"));
  // An empty reference would leave the comparisons below with nothing to compare.
  ASSERT_GT(ref.width, 0);
  Buffer buf;
  GFXFileDesc desc;
  ASSERT_TRUE(GFXFile::Load(buf, path, nullptr, 0, &desc));
  EXPECT_EQ(desc.format, Tga());
  EXPECT_EQ(desc.width, ref.width);
  EXPECT_EQ(desc.height, ref.height);
  EXPECT_EQ(desc.bits, f.bits);
  EXPECT_EQ(desc.indexed, f.indexed);
  EXPECT_EQ(desc.color, f.color);
  EXPECT_EQ(desc.images, 1);
  ASSERT_EQ(buf.Width(), ref.width);
  ASSERT_EQ(buf.Height(), ref.height);
  EXPECT_TRUE(SamePixels(buf, ref));

  // The image's top-left part into a smaller target, whatever the pixel order.
  Buffer small;
  small.Alloc(Pair<int>(5, 3));
  // The target is filled with a colour first, so that pixels the load fails to write stand out
  // against the reference.
  small.Box(small.clip, 0xFF00FF00u);
  ASSERT_TRUE(GFXFile::Load(small, path, nullptr, 0, nullptr));
  EXPECT_TRUE(SamePixels(small, ref, 0, 5, 3));
}

// The function at the end names each case after its file, so a failure shows at once which picture
// it concerns.
INSTANTIATE_TEST_SUITE_P(Files, TgaFixture,
                         testing::Values(Fixture{"pbm_rgb", 24, false, true}, Fixture{"pbm_rgb_rle", 24, false, true},
                                         Fixture{"pbm_cmap", 8, true, true}, Fixture{"pbm_cmap_rle", 8, true, true},
                                         Fixture{"pbm_mono", 8, false, false}, Fixture{"pbm_mono_rle", 8, false, false},
                                         Fixture{"im_rgb", 24, false, true}, Fixture{"im_rgb_rle", 24, false, true},
                                         Fixture{"im_rgba", 32, false, true}, Fixture{"pil_top", 24, false, true},
                                         Fixture{"pil_top_rle", 24, false, true},
                                         Fixture{"pil_bottom_rle", 24, false, true},
                                         Fixture{"pil_rgba_rle", 32, false, true},
                                         Fixture{"pil_pal_rle", 8, true, true}, Fixture{"pil_grey", 8, false, false},
                                         Fixture{"rtl_raw", 24, false, true}, Fixture{"rtl_rle_top", 24, false, true},
                                         Fixture{"rle_across_rows", 32, false, true}, Fixture{"rgb16", 16, false, true},
                                         Fixture{"rgb16_rle_rtl", 16, false, true},
                                         Fixture{"cmap_first16", 8, true, true}, Fixture{"grey4", 4, false, false}),
                         [](const testing::TestParamInfo<Fixture>& i) { return std::string(i.param.name); });

TEST(TgaRead, BottomUpAndTopDownLoadAlike) {
  Buffer a, b;
  ASSERT_TRUE(GFXFile::Load(a, DataPath("tga/pil_top.tga"), nullptr, 0, nullptr));
  ASSERT_TRUE(GFXFile::Load(b, DataPath("tga/pil_bottom_rle.tga"), nullptr, 0, nullptr));
  ASSERT_EQ(a.Width(), b.Width());
  // Four bytes a pixel are compared, so the unused top byte must agree as well.
  for (int y = 0; y < a.Height(); ++y) EXPECT_EQ(0, std::memcmp(a.PixelAt(0, y), b.PixelAt(0, y), 4 * a.Width())) << y;
}

TEST(TgaRead, ColourMapAndGreyRamp) {
  // A map of 2 entries starting at entry 16; index 15 stays black.
  Head h;
  h.map_type = 1, h.type = 1, h.map_first = 16, h.map_length = 2, h.map_bits = 24, h.width = 3, h.depth = 8;
  // The filler 0x55 shows which palette entries the load wrote: entry 15 is not in the file's map,
  // yet must come back as 0.
  std::array<unsigned char, 768> pal;
  pal.fill(0x55);
  GFXFileDesc desc;
  desc.palette = pal.data();
  Buffer buf;
  // The first six bytes are the two map entries, blue first, and the last three are the pixels.
  // Index 16 is the first entry of the map, so 30 20 10 becomes 0x102030.
  ASSERT_TRUE(LoadBytes(Tga(), MakeTga(h, {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 16, 17, 15}), buf, &desc));
  EXPECT_EQ(*buf.PixelAt(0, 0), 0x102030u);
  EXPECT_EQ(*buf.PixelAt(1, 0), 0x405060u);
  EXPECT_EQ(*buf.PixelAt(2, 0), 0u);
  // The palette handed back has red first, unlike the map in the file.
  EXPECT_EQ(pal[3 * 16], 0x10);
  EXPECT_EQ(pal[3 * 15], 0);  // every entry of 2^depth is copied
  EXPECT_EQ(desc.sample_bits, 8);

  // 8-bit grey: 0 black, 255 white.
  Head g;
  g.type = 3, g.depth = 8, g.width = 3;
  // The buffer and descriptor still hold the results of the colour-mapped load, which this one has
  // to replace.
  ASSERT_TRUE(LoadBytes(Tga(), MakeTga(g, {0, 128, 255}), buf, &desc));
  EXPECT_EQ(*buf.PixelAt(0, 0), 0u);
  EXPECT_EQ(*buf.PixelAt(1, 0), 0x808080u);
  EXPECT_EQ(*buf.PixelAt(2, 0), 0xFFFFFFu);
  EXPECT_FALSE(desc.color);
  EXPECT_EQ(desc.sample_bits, 8);
}

TEST(TgaRead, OriginBecomesTheHotSpot) {
  Head h;
  // The field is 16 bits wide and is read as signed: 0xFFFE is 65534, or -2.
  h.x = 7, h.y = 0xFFFE;  // a negative hot spot as the writer stores it
  GFXtra32 xtra;
  Buffer buf;
  ASSERT_TRUE(LoadBytes(Tga(), MakeTga(h, {1, 2, 3}), buf, nullptr, &xtra));
  EXPECT_EQ(xtra.hot_x, 7);
  EXPECT_EQ(xtra.hot_y, -2);

  // Also when the progress hook stops the load.
  HookScope hooks([](int) { return false; });
  GFXtra32 x2;
  Buffer b2;
  // With two rows and the bottom one first, a stop after one row leaves row 1 filled and row 0
  // still black.
  h.height = 2, h.descriptor = 0;
  EXPECT_FALSE(LoadBytes(Tga(), MakeTga(h, {1, 2, 3, 4, 5, 6}), b2, nullptr, &x2));
  EXPECT_EQ(x2.hot_x, 7);
  EXPECT_EQ(*b2.PixelAt(0, 1), 0x030201u);  // the bottom row came first
  EXPECT_EQ(*b2.PixelAt(0, 0), 0u);
}

TEST(TgaRead, RefusedHeaders) {
  struct Case {
    const char* what;
    Head h;
    const char* reason;
  };
  // Each case starts from a valid header and changes only what it is about, so the refusal can be
  // put down to that change.
  auto mk = [](auto edit) {
    Head h;
    edit(h);
    return h;
  };
  const Case cases[] = {
      {"map type 2", mk([](Head& h) { h.map_type = 2; }), "colour map type 2"},
      {"image type 4", mk([](Head& h) { h.type = 4; }), "image type 4"},
      {"image type 0", mk([](Head& h) { h.type = 0; }), "image type 0"},
      {"true colour of 8 bits", mk([](Head& h) { h.depth = 8; }), "true-colour depth 8"},
      {"grey of 16 bits", mk([](Head& h) { h.type = 3, h.depth = 16; }), "grey depth 16"},
      {"colour map past 256 entries", mk([](Head& h) {
         h.type = 1, h.depth = 8, h.map_type = 1, h.map_first = 200, h.map_length = 57, h.map_bits = 24;
       }),
       "colour map to entry 257"},
      {"colour map entries of 8 bits",
       mk([](Head& h) { h.type = 9, h.depth = 8, h.map_type = 1, h.map_length = 2, h.map_bits = 8; }),
       "map entries of 8 bits"},
      {"colour-mapped with 16-bit indices",
       mk([](Head& h) { h.type = 1, h.depth = 16, h.map_type = 1, h.map_length = 2, h.map_bits = 24; }),
       "colour-mapped depth 16"},
      {"width 0", mk([](Head& h) { h.width = 0; }), "width 0"},
  };
  for (const Case& c : cases) {
    for (bool footer : {false, true}) {
      // The 64 zero bytes are there so that the refusal comes from the header and not from a lack
      // of data.
      const Bytes file = MakeTga(c.h, Bytes(64, 0), footer);
      Buffer buf;
      EXPECT_TRUE(Refused([&] { LoadBytes(Tga(), file, buf); }, c.reason)) << c.what;
      GFXFileDesc desc;
      // With a footer the file is known to be TGA though it cannot be loaded, hence -1. Without
      // one, such a header is not taken for this format at all.
      EXPECT_EQ(TestBytes(Tga(), file, &desc), footer ? -1 : 0) << c.what;
    }
  }
  // Interleaved rows: of the format, not loadable, footer or not.
  Head i;
  // 0x60 is the top-down bit 0x20 together with 0x40, which marks interleaved rows.
  i.descriptor = 0x60;
  GFXFileDesc desc;
  EXPECT_EQ(TestBytes(Tga(), MakeTga(i, Bytes(3)), &desc), -1);
  EXPECT_TRUE(desc.interlaced);
  EXPECT_EQ(desc.images, 0);
  Buffer buf;
  EXPECT_TRUE(Refused([&] { LoadBytes(Tga(), MakeTga(i, Bytes(3)), buf); }, "interleaved rows"));
  // Too short for a header: not the format, and nothing escapes.
  EXPECT_EQ(TestBytes(Tga(), Bytes(10, 1), nullptr), 0);
}

TEST(TgaRead, TruncatedDataRaisesAndKeepsTheRowsRead) {
  Head h;
  h.type = 10, h.width = 2, h.height = 3, h.descriptor = 0x20;
  // 0x81 is a run of two pixels, which fills one row of width 2.
  const Bytes file = MakeTga(h, {0x81, 1, 2, 3, 0x81, 4, 5, 6});  // two rows of three
  Buffer buf;
  // Rows are counted from 0, so row 2 is the third, for which there is no data.
  EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(Tga(), file, buf); }, "file ends in row 2"));
  ASSERT_NE(buf.pixels, nullptr);
  EXPECT_EQ(*buf.PixelAt(1, 1), 0x060504u);
  // The row that was not read must be black, not left with whatever the memory held.
  EXPECT_EQ(*buf.PixelAt(1, 2), 0u);
}

// ---- writing -----------------------------------------------------------------------

TEST(TgaWrite, OnePixelFileIsExact) {
  ParamsGuard keep(Tga());
  TempDir dir;
  Buffer buf;
  buf.Alloc(Pair<int>(1, 1));
  *buf.PixelAt(0, 0) = 0xAA112233u;
  GFXtra32 xtra;
  xtra.hot_x = 3;
  xtra.hot_y = -1;
  ASSERT_TRUE(GFXFile::Save(buf, dir / "one.tga", &xtra, nullptr));
  // In order: 18 header bytes with type 10, the hot spot 3 and -1 (as FF FF) and the size 1 by 1;
  // 8 bytes of id; a literal packet with the pixel, blue first and without its 0xAA; 8 zero bytes
  // that open the footer.
  Bytes expect = {8,   0,   10,  0,   0,   0,   0, 0, 3,    0,    0xFF, 0xFF, 1, 0, 1, 0, 24, 0x20, 'D',
                  'O', 'R', 'V', 'A', 'I', 'N', 0, 0, 0x33, 0x22, 0x11, 0,    0, 0, 0, 0, 0,  0,    0};
  const char sig[] = "TRUEVISION-XFILE.";
  expect.insert(expect.end(), sig, sig + sizeof sig);
  ASSERT_EQ(expect.size(), 56u);
  EXPECT_EQ(ReadBytes(dir / "one.tga"), expect);
}

TEST(TgaWrite, RoundTripsKeepPixelsAndHotSpot) {
  ParamsGuard keep(Tga());
  TempDir dir;
  std::mt19937 rng(5);
  for (int bits : {24, 8}) {
    // 130 and 301 go past the 128 pixels of one packet, while 1 and 2 are too short for a packed
    // run.
    for (int w : {1, 2, 130, 301}) {
      Buffer src;
      src.Alloc(Pair<int>(w, 4));
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w; ++x) {
          // Four times out of five the value is 7, so runs occur. For 8 bits the colour is a
          // multiple of a value below 100, which keeps the picture within 256 colours and lets it
          // come back exactly. The top byte is set at random and must not survive the file.
          const unsigned c = rng() % 5 == 0 ? rng() % 100 : 7;
          *src.PixelAt(x, y) = (bits == 8   ? c * 0x020301u
                                : rng() % 3 ? c * 0x010203u
                                            : rng() & 0xFFFFFF) |
                               (rng() % 2 ? 0x5A000000u : 0);
        }
      GFXSaveParams p;
      p.bits = static_cast<int8_t>(bits);
      GFXtra32 xtra;
      xtra.hot_x = static_cast<int16_t>(w);
      xtra.hot_y = -5;
      const std::string path = dir / "r.tga";
      ASSERT_TRUE(GFXFile::Save(src, path, &xtra, &p));
      const Bytes file = ReadBytes(path);
      // 18 bytes of header and 26 of footer make 44, so a longer file has something between them.
      ASSERT_GT(file.size(), 44u);
      EXPECT_EQ(0, std::memcmp(file.data() + file.size() - 18, "TRUEVISION-XFILE.", 18));
      // Type 9 is colour-mapped and type 10 true colour, both with run-length packets.
      EXPECT_EQ(file[2], bits == 8 ? 9 : 10);
      Buffer back;
      GFXtra32 got;
      GFXFileDesc desc;
      ASSERT_TRUE(GFXFile::Load(back, path, &got, 0, &desc));
      EXPECT_EQ(desc.bits, bits);
      EXPECT_EQ(got.hot_x, w);
      EXPECT_EQ(got.hot_y, -5);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(*back.PixelAt(x, y), *src.PixelAt(x, y) & 0xFFFFFF) << bits << " " << w << ": " << x << "," << y;
    }
  }
}

TEST(TgaWrite, RefusesSizesItsHeaderCannotHold) {
  ParamsGuard keep(Tga());
  TempDir dir;
  Buffer wide;
  // One more than the 65535 that a 16-bit field can hold.
  wide.Alloc(Pair<int>(65536, 1));
  wide.Box(wide.clip, 0);
  EXPECT_TRUE(Refused([&] { GFXFile::Save(wide, dir / "w.tga", nullptr, nullptr); }, "size 65536x1"));
  EXPECT_FALSE(std::filesystem::exists(dir / "w.tga"));
  TMemoryStream mem;
  // Calling the encoder directly shows that it refuses by itself, without the help of Save.
  EXPECT_TRUE(Refused([&] { EncodeTga(wide, &mem, 24, nullptr, 0, 0); }, "size 65536x1 at 0,0"));
  Buffer one;
  one.Alloc(Pair<int>(1, 1));
  // 65536 and -32769 are the first values on either side that fit no 16-bit field, whether read as
  // unsigned or as signed.
  EXPECT_TRUE(Refused([&] { EncodeTga(one, &mem, 24, nullptr, 65536, 0); }, "size 1x1 at 65536,0"));
  EXPECT_TRUE(Refused([&] { EncodeTga(one, &mem, 24, nullptr, 0, -32769); }, "size 1x1 at 0,-32769"));
}

TEST(TgaWrite, StoppedSaveLeavesNoFile) {
  ParamsGuard keep(Tga());
  TempDir dir;
  Buffer src;
  src.Alloc(Pair<int>(3, 3));
  src.Box(src.clip, 0x123456);
  HookScope hooks([](int) { return false; });
  // A stop by the hook is reported as false, not as an exception, and no partial file may remain.
  EXPECT_FALSE(GFXFile::Save(src, dir / "s.tga", nullptr, nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir / "s.tga"));
}

}  // namespace tga_test
