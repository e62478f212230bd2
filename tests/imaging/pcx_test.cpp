// PCX files through the format front end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace pcx_test {

using namespace rasteron;
using codec_test::Fill;
using codec_test::Image;
using codec_test::Params;
using codec_test::SameImage;
using test_support::DataPath;
using test_support::ReadBytes;
using test_support::ReadPnm;
using test_support::TempDir;

namespace {

std::string PCX(const std::string& name) { return DataPath("pcx/" + name); }

GFXFile* PCXFormat() { return GFXFile::GetDefaultFormat("x.pcx"); }

// What a fixture must report. bits is the total over all planes, so three planes of 1 bit give 3.
// indexed is false just for the 24-bit files, and color is false just for the file whose header
// marks its palette as grey.
struct Readable {
  const char* file;
  const char* ref;
  int bits;
  bool indexed, color;
};

}  // namespace

TEST(PCXFile, ReadsEveryFixtureAsItsReference) {
  const Readable cases[] = {
      {"nb_1bit_1plane.pcx", "src2.ppm", 1, true, true},
      {"nb_1bit_2planes.pcx", "src4.ppm", 2, true, true},
      {"nb_1bit_3planes.pcx", "src8.ppm", 3, true, true},
      {"nb_1bit_4planes.pcx", "src16.ppm", 4, true, true},
      {"nb_8bit.pcx", "src200.ppm", 8, true, true},
      {"nb_8bit_16.pcx", "src16.ppm", 8, true, true},
      {"nb_24bit.pcx", "srcrgb.ppm", 24, false, true},
      {"im_8bit.pcx", "im_8bit.ppm", 8, true, true},
      {"im_24bit.pcx", "srcrgb.ppm", 24, false, true},
      {"pil_grey.pcx", "srcgrey.ppm", 8, true, true},  // scan lines padded to even
      {"pil_8bit.pcx", "src200.ppm", 8, true, true},
      {"pil_24bit.pcx", "srcrgb.ppm", 24, false, true},
      {"grey_info.pcx", "srcgrey.ppm", 8, true, false},  // palette info 2
      {"hand_zero_count.pcx", "hand_zero_count.ppm", 1, true, true},
  };
  for (const Readable& c : cases) {
    SCOPED_TRACE(c.file);
    const Image ref = ReadPnm(PCX(c.ref));
    unsigned char palette[768];
    // The caller provides the storage for the colours: desc.palette points at 768 bytes before the
    // call, and the check further down makes sure the pointer itself was left alone.
    GFXFileDesc desc{};
    desc.palette = palette;
    ASSERT_TRUE(GFXFile::Test(PCX(c.file), &desc));
    EXPECT_EQ(desc.format, PCXFormat());
    EXPECT_EQ(desc.width, ref.width);
    EXPECT_EQ(desc.height, ref.height);
    EXPECT_EQ(desc.bits, c.bits);
    EXPECT_EQ(desc.indexed, c.indexed);
    EXPECT_EQ(desc.color, c.color);
    EXPECT_EQ(desc.sample_bits, 8);
    EXPECT_EQ(desc.images, 1);
    EXPECT_EQ(desc.palette, palette);

    Buffer buf;
    GFXtra32 xtra{};
    // This descriptor keeps a null palette, so the load also has to work when the caller gives no
    // room for the colours.
    GFXFileDesc loaded{};
    ASSERT_TRUE(GFXFile::Load(buf, PCX(c.file), &xtra, 0, &loaded));
    EXPECT_TRUE(SameImage(buf, ref));
    EXPECT_EQ(loaded.bits, c.bits);
    EXPECT_EQ(xtra.hot_x, 0);
    EXPECT_EQ(xtra.hot_y, 0);
  }
}

TEST(PCXFile, PalettesComeFromTheHeaderOrTheTrailer) {
  // One plane of 1 bit: the two colours are the header's, not black and white.
  unsigned char palette[768];
  // A nonzero filler makes the later zero check mean something: the header holds 16 colours of 3
  // bytes, so bytes 48 to 767 can only read 0 if the load cleared them.
  std::memset(palette, 0x5A, sizeof palette);
  GFXFileDesc desc{};
  desc.palette = palette;
  Buffer buf;
  ASSERT_TRUE(GFXFile::Load(buf, PCX("hand_zero_count.pcx"), nullptr, 0, &desc));
  // The first two header entries in R, G, B order. Pixel 0 takes entry 1, where 250, 240, 230
  // become 0xFAF0E6, and pixel 9 takes entry 0, where 9, 8, 7 become 0x090807.
  const unsigned char head[6] = {9, 8, 7, 250, 240, 230};
  EXPECT_EQ(std::memcmp(palette, head, 6), 0);
  for (int i = 48; i < 768; ++i) ASSERT_EQ(palette[i], 0) << i;
  EXPECT_EQ(*buf.PixelAt(0, 0), 0xFAF0E6u);
  EXPECT_EQ(*buf.PixelAt(9, 0), 0x090807u);

  const std::vector<unsigned char> file = ReadBytes(PCX("nb_8bit.pcx"));
  Buffer buf8;
  ASSERT_TRUE(GFXFile::Load(buf8, PCX("nb_8bit.pcx"), nullptr, 0, &desc));
  // desc still points at the same palette array, so the second load has to replace the header
  // colours there with the last 768 bytes of the file.
  EXPECT_EQ(std::memcmp(palette, file.data() + file.size() - 768, 768), 0);
}

TEST(PCXFile, WindowOriginIsTheHotSpot) {
  Buffer buf;
  GFXtra32 xtra{};
  ASSERT_TRUE(GFXFile::Load(buf, PCX("nb_hotspot.pcx"), &xtra, 0, nullptr));
  EXPECT_EQ(xtra.hot_x, 5);
  EXPECT_EQ(xtra.hot_y, 7);
  EXPECT_TRUE(SameImage(buf, ReadPnm(PCX("src16.ppm"))));

  // Written back, the hot spot is the window origin again.
  TempDir dir;
  GFXSaveParams p = Params(24);
  ASSERT_TRUE(GFXFile::Save(buf, dir / "hot.pcx", &xtra, &p));
  const std::vector<unsigned char> f = ReadBytes(dir / "hot.pcx");
  // The header is 128 bytes long; stopping here on a shorter file keeps the comparison below from
  // reading past the vector.
  ASSERT_GE(f.size(), 128u);
  // xmin, ymin, xmax and ymax as 16-bit little-endian values from offset 4. The maxima are
  // inclusive, so the 37 x 23 image at 5,7 ends at 41,29.
  const unsigned char window[8] = {5, 0, 7, 0, 5 + 36, 0, 7 + 22, 0};
  EXPECT_EQ(std::memcmp(f.data() + 4, window, 8), 0);
  Buffer back;
  GFXtra32 x2{};
  ASSERT_TRUE(GFXFile::Load(back, dir / "hot.pcx", &x2, 0, nullptr));
  EXPECT_EQ(x2.hot_x, 5);
  EXPECT_EQ(x2.hot_y, 7);
  EXPECT_TRUE(SameImage(back, ReadPnm(PCX("src16.ppm"))));
}

TEST(PCXFile, LoadStoresOnlyInsideTheClipRectangle) {
  const Image ref = ReadPnm(PCX("src16.ppm"));  // 37 x 23
  for (const char* file : {"nb_1bit_4planes.pcx", "nb_8bit_16.pcx"}) {
    SCOPED_TRACE(file);
    Buffer parent;
    parent.Alloc(Pair<int>(50, 30));
    // 0xAB marks pixels that no load has touched; the loop below walks the whole parent to find
    // stray stores.
    parent.Box(Rect(0, 0, 49, 29), 0xAB);
    Buffer view;
    // The view shares the parent's pixels and covers columns 3 to 40 and rows 2 to 10, both ends
    // included. The load must fill this existing view rather than allocate a new image, or the
    // parent would show no change.
    view.Alloc(parent, Rect(3, 2, 40, 10), true);
    ASSERT_TRUE(GFXFile::Load(view, PCX(file), nullptr, 0, nullptr));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 50; ++x) {
        // Image and parent share one origin: parent pixel 3,2 gets image pixel 3,2, not 0,0.
        // Columns 3 to 36 change, while 37 to 40 lie in the view but past the 37-pixel image and
        // keep the marker.
        const bool inside = x >= 3 && x <= 40 && y >= 2 && y <= 10;
        // Pixels of the view beyond the image are not part of the image area.
        const unsigned want = inside && x < ref.width ? ref.At(x, y) : 0xAB;
        ASSERT_EQ(*parent.PixelAt(x, y), want) << x << "," << y;
      }
  }
}

TEST(PCXFile, WritesTheExactBytes) {
  TempDir dir;
  // 24 bits: two equal pixels give three planes of two plain bytes.
  Buffer rgb;
  rgb.Alloc(Pair<int>(2, 1));
  rgb.Box(Rect(0, 0, 1, 0), 0x102030);
  GFXSaveParams p = Params(24);
  ASSERT_TRUE(GFXFile::Save(rgb, dir / "a.pcx", nullptr, &p));
  std::vector<unsigned char> want(128, 0);
  // Signature, version, run-length encoding and bits per plane, then the window 0,0 to 1,0 and a
  // resolution of 100 both ways. Planes, bytes per line and palette kind follow at offsets 65, 66
  // and 68.
  const unsigned char head[] = {10, 5, 1, 8, 0, 0, 0, 0, 1, 0, 0, 0, 100, 0, 100, 0};
  std::memcpy(want.data(), head, sizeof head);
  want[65] = 3;
  want[66] = 2;
  want[68] = 1;
  // One scan line holds the planes in the order red, green, blue. Values below 0xC0 can stand for
  // themselves, and a pair is expected as two plain bytes, not as a run.
  for (unsigned char b : {0x10, 0x10, 0x20, 0x20, 0x30, 0x30}) want.push_back(b);
  EXPECT_EQ(ReadBytes(dir / "a.pcx"), want);

  // 4 bits from a given palette: four bit planes a row, header palette, no trailer.
  const unsigned colours[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  unsigned char palette[768] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  Buffer img;
  img.Alloc(Pair<int>(10, 2));
  for (int x = 0; x < 10; ++x) {
    *img.PixelAt(x, 0) = colours[x % 4];
    *img.PixelAt(x, 1) = colours[3];
  }
  GFXSaveParams q = Params(4);
  q.colors = -4;
  // The palette is input here, and its order fixes the indices: black 0, red 1, green 2, blue 3.
  // The same 12 bytes must turn up at header offset 16.
  q.palette = palette;
  ASSERT_TRUE(GFXFile::Save(img, dir / "b.pcx", nullptr, &q));
  std::vector<unsigned char> w4(128, 0);
  const unsigned char head4[] = {10, 5, 1, 1, 0, 0, 0, 0, 9, 0, 1, 0, 100, 0, 100, 0};
  std::memcpy(w4.data(), head4, sizeof head4);
  std::memcpy(w4.data() + 16, palette, 12);
  // Planes run from the low index bit up. In row 0 bit 0 reads 01010101 01, giving 0x55 0x40, and
  // bit 1 reads 00110011 00, giving 0x33 0x00. Row 1 gives 0xFF 0xC0 in both; bytes from 0xC0 up
  // look like run counts, so each needs a 0xC1 prefix. The zeros of planes 2 and 3 stay plain, as
  // they are not joined across planes.
  w4[65] = 4;
  w4[66] = 2;
  w4[68] = 1;
  // Row 0 indices 0 1 2 3 0 1 2 3 0 1; row 1 all 3.
  for (unsigned char b :
       {0x55, 0x40, 0x33, 0x00, 0, 0, 0, 0, 0xC1, 0xFF, 0xC1, 0xC0, 0xC1, 0xFF, 0xC1, 0xC0, 0, 0, 0, 0})
    w4.push_back(b);
  // Comparing whole files also proves that nothing follows the pixel data, so a palette trailer
  // would fail here.
  EXPECT_EQ(ReadBytes(dir / "b.pcx"), w4);
}

TEST(PCXFile, RoundTripsEveryWrittenDepth) {
  TempDir dir;
  // bpl counts the bytes of one plane in one row: 37 pixels at 1 bit take (37 + 7) / 8 = 5, while
  // the 8-bit planes take one byte per pixel.
  const struct {
    const char* ref;
    int bits;
    int planes, bpl;  // as written for the 37- and 131-pixel-wide sources
  } cases[] = {{"src2.ppm", 1, 1, 5}, {"src16.ppm", 4, 4, 5}, {"src200.ppm", 8, 1, 131}, {"srcrgb.ppm", 24, 3, 71}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    const Image ref = ReadPnm(PCX(c.ref));
    Buffer src;
    Fill(src, ref);
    GFXSaveParams p = Params(c.bits);
    const std::string out = dir / (std::string(c.ref) + ".pcx");
    ASSERT_TRUE(GFXFile::Save(src, out, nullptr, &p));
    const std::vector<unsigned char> f = ReadBytes(out);
    ASSERT_GT(f.size(), 128u);
    EXPECT_EQ(f[3], c.bits <= 4 ? 1 : 8);
    EXPECT_EQ(f[65], c.planes);
    EXPECT_EQ(f[66] | f[67] << 8, c.bpl);  // odd widths stay odd
    // The trailer is a marker byte 12 and 768 palette bytes, so the marker sits 769 from the end.
    // The size test comes first to keep the index in range. The other depths must not have a 12 at
    // that place, which a changed source image could break by chance.
    EXPECT_EQ(f.size() > 128 + 769 && f[f.size() - 769] == 12, c.bits == 8);
    Buffer back;
    GFXFileDesc desc{};
    ASSERT_TRUE(GFXFile::Load(back, out, nullptr, 0, &desc));
    EXPECT_TRUE(SameImage(back, ref));
    EXPECT_EQ(desc.bits, c.bits);
  }
}

TEST(PCXFile, RefusedVariantsAndDamagedFiles) {
  // In test, 1 means the header passes and one image is reported, and -1 means the format claims
  // the file but reports no images. Faults in the header fields give -1; faults in the pixel data
  // or trailer only show up in the load.
  const struct {
    const char* file;
    int test;            // 1, -1, or 0 when no format claims it
    bool read_error;     // the load ends in EReadError rather than EInvalidImage
    const char* reason;  // what the refusal says
  } cases[] = {
      {"nb_packed.pcx", -1, false, "4 bits in 1 planes"},
      {"bad_encoding.pcx", -1, false, "encoding 0"},
      {"bad_depth.pcx", -1, false, "8 bits in 2 planes"},
      {"bad_bpl.pcx", -1, false, "10 bytes a line for width 37"},
      {"bad_window.pcx", -1, false, "inverted window"},  // xmax below xmin
      {"bad_trailer.pcx", 1, false, "palette marker 11"},
      {"bad_truncated.pcx", 1, false, "palette marker"},  // its trailer is gone with the end
      {"bad_run.pcx", 1, false, "run of 3 crosses the scan line"},
      {"bad_truncated24.pcx", 1, true, "file ends in row 1"},
      {"bad_short.pcx", 0, false, "no format knows the file"},  // shorter than the header
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    GFXFileDesc desc{};
    const bool found = GFXFile::Test(PCX(std::string("bad/") + c.file), &desc);
    EXPECT_EQ(found, c.test != 0);
    if (c.test) {
      EXPECT_EQ(desc.format, PCXFormat());
      EXPECT_EQ(desc.images, c.test == 1 ? 1 : 0);
    }
    // Without a template argument Refused expects EInvalidImage; a file that ends inside its pixel
    // data has to raise EReadError instead.
    if (c.read_error) EXPECT_TRUE(Refused<EReadError>(PCX(std::string("bad/") + c.file), c.reason));
    else EXPECT_TRUE(Refused(PCX(std::string("bad/") + c.file), c.reason));
  }
}

TEST(PCXFile, TruncatedFileKeepsTheRowsDecoded) {
  const Image ref = ReadPnm(PCX("srcrgb.ppm"));
  Buffer buf;
  // The load runs in a lambda on a buffer declared outside it, so the pixels can still be examined
  // after the exception.
  EXPECT_TRUE(Refused<EReadError>([&] { GFXFile::Load(buf, PCX("bad/bad_truncated24.pcx"), nullptr, 0, nullptr); },
                                  "file ends in row 1"));
  // Checked with ASSERT because the pixel reads below rely on the buffer having the full image
  // width.
  ASSERT_EQ(buf.Width(), ref.width);
  for (int x = 0; x < ref.width; ++x) ASSERT_EQ(*buf.PixelAt(x, 0), ref.At(x, 0)) << x;
  EXPECT_EQ(*buf.PixelAt(0, ref.height - 1), 0u);  // cleared, never reached
}

TEST(PCXFile, WriterRefusesWindowsBeyondSixteenBits) {
  TempDir dir;
  Buffer img;
  img.Alloc(Pair<int>(4, 3));
  img.Box(Rect(0, 0, 3, 2), 0x123456);
  // The window fields are unsigned 16-bit values, so neither coordinate may be negative. Each case
  // breaks just one axis, and the expected message quotes both.
  const struct { short x, y; } bad[] = {{-1, 0}, {0, -5}};
  for (const auto& h : bad) {
    GFXtra32 xtra{};
    xtra.hot_x = h.x;
    xtra.hot_y = h.y;
    GFXSaveParams p = Params(24);
    EXPECT_TRUE(Refused([&] { GFXFile::Save(img, dir / "h.pcx", &xtra, &p); },
                        "size 4x3 at " + std::to_string(h.x) + "," + std::to_string(h.y)));
  }
  // 65536 columns fill the window from origin 0, but at 8 bits a plane their
  // 65536 bytes per line do not fit the header; at 1 bit they do.
  Buffer wide;
  wide.Alloc(Pair<int>(65536, 1));
  wide.Box(Rect(0, 0, 65535, 0), 0x0000FF);
  GFXSaveParams p24 = Params(24);
  EXPECT_TRUE(Refused([&] { GFXFile::Save(wide, dir / "w24.pcx", nullptr, &p24); }, "65536 bytes a plane"));
  // At 1 bit the line takes 65536 / 8 = 8192 bytes, and the window ends at column 65535, the
  // largest value its field can hold.
  GFXSaveParams p1 = Params(1);
  ASSERT_TRUE(GFXFile::Save(wide, dir / "w1.pcx", nullptr, &p1));
  Buffer back;
  ASSERT_TRUE(GFXFile::Load(back, dir / "w1.pcx", nullptr, 0, nullptr));
  EXPECT_EQ(back.Width(), 65536);
  EXPECT_EQ(*back.PixelAt(65535, 0), 0x0000FFu);
  GFXtra32 xtra{};
  xtra.hot_x = 1;  // the window would end at 65536
  // Saved at 1 bit on purpose: the bytes per line fit, so the window is the only ground for
  // refusal.
  EXPECT_TRUE(Refused([&] { GFXFile::Save(wide, dir / "w2.pcx", &xtra, &p1); }, "size 65536x1 at 1,0"));
  // 65535 columns from origin 1 end at 65535.
  Buffer w2;
  w2.Alloc(Pair<int>(65535, 1));
  w2.Box(Rect(0, 0, 65534, 0), 0x00FF00);
  // xtra still carries hot_x = 1, giving a last column of 1 + 65535 - 1 = 65535, and 65535 bytes a
  // plane is also the most the header can hold.
  ASSERT_TRUE(GFXFile::Save(w2, dir / "w3.pcx", &xtra, &p24));
  GFXtra32 back_xtra{};
  Buffer back3;
  ASSERT_TRUE(GFXFile::Load(back3, dir / "w3.pcx", &back_xtra, 0, nullptr));
  EXPECT_EQ(back3.Width(), 65535);
  EXPECT_EQ(*back3.PixelAt(65534, 0), 0x00FF00u);
  EXPECT_EQ(back_xtra.hot_x, 1);
}

namespace {
int g_steps = 0;
// The comma operator counts the call and then yields false, which tells the codec to stop.
bool StopAtOnce(int) { return ++g_steps, false; }
}  // namespace

TEST(PCXFile, ProgressHookStopsLoadAndSave) {
  // The hook is set through a static call and stays in force for both the load and the save below,
  // until it is cleared with null pointers.
  GFXFile::SetProgFunc(nullptr, StopAtOnce, nullptr);
  Buffer buf;
  GFXtra32 xtra{};
  g_steps = 0;
  // A stop is reported by a false result, not by an exception. The hook runs once, after row 0 has
  // been stored, so that row is complete and row 1 is still 0.
  EXPECT_FALSE(GFXFile::Load(buf, PCX("nb_hotspot.pcx"), &xtra, 0, nullptr));
  EXPECT_EQ(g_steps, 1);
  EXPECT_EQ(xtra.hot_x, 5);  // set on a stopped load too
  EXPECT_EQ(xtra.hot_y, 7);
  const Image ref = ReadPnm(PCX("src16.ppm"));
  for (int x = 0; x < ref.width; ++x) ASSERT_EQ(*buf.PixelAt(x, 0), ref.At(x, 0));
  EXPECT_EQ(*buf.PixelAt(0, 1), 0u);

  TempDir dir;
  GFXSaveParams p = Params(24);
  xtra = GFXtra32{};
  EXPECT_FALSE(GFXFile::Save(buf, dir / "s.pcx", &xtra, &p));
  GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  // A stopped save must not leave a partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "s.pcx"));
}

}  // namespace pcx_test
