// IFF files through the format front end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace iff_test {

using namespace rasteron;
using codec_test::Fill;
using codec_test::Image;
using codec_test::Params;
using codec_test::SameImage;
using test_support::DataPath;
using test_support::ReadBytes;
using test_support::ReadPnm;
using test_support::TempDir;
using test_support::WriteFile;

namespace {

std::string IFF(const std::string& name) { return DataPath("iff/" + name); }

// Gives the handler that the ".iff" extension selects. Tests compare desc.format with it by
// pointer, so a match means this same object claimed the file.
GFXFile* IFFFormat() { return GFXFile::GetDefaultFormat("x.iff"); }

// Reads a big-endian length. The first byte is widened before its shift because a plain unsigned
// char would promote to int, where a set top bit shifted by 24 reaches the sign. The caller must
// leave four bytes after at.
uint32_t U32(const std::vector<unsigned char>& f, size_t at) {
  return static_cast<uint32_t>(f[at]) << 24 | f[at + 1] << 16 | f[at + 2] << 8 | f[at + 3];
}

// Offset of the first chunk named id after the form type, or 0.
size_t ChunkAt(const std::vector<unsigned char>& f, const char* id) {
  // Starts at 12, past "FORM", its length and the form type. Each step adds the 8-byte chunk
  // header, the data and a pad byte when the length is odd: a BMHD at 12 with 20 bytes puts the
  // next chunk at 12 + 8 + 20 = 40.
  for (size_t at = 12; at + 8 <= f.size(); at += 8 + U32(f, at + 4) + (U32(f, at + 4) & 1))
    if (std::memcmp(f.data() + at, id, 4) == 0) return at;
  // 0 can stand for "not found" because no chunk starts before offset 12.
  return 0;
}

}  // namespace

// Each fixture goes through Test and then Load, so the header description and the decoded pixels
// are checked separately against the same reference.
TEST(LBMFile, ReadsEveryFixtureAsItsReference) {
  const struct {
    const char* file;
    const char* ref;
    int bits;
  } cases[] = {
      {"nb_1planes.iff", "src1.ppm", 1},
      {"nb_2planes.iff", "src2.ppm", 2},
      {"nb_3planes.iff", "src3.ppm", 3},
      {"nb_4planes.iff", "src4.ppm", 4},
      {"nb_5planes.iff", "src5.ppm", 5},
      {"nb_8planes.iff", "src8.ppm", 8},
      {"nb_4planes_raw.iff", "src4.ppm", 4},
      {"nb_8planes_raw.iff", "src8.ppm", 8},
      {"nb_24planes.iff", "srcrgb.ppm", 24},
      {"nb_24planes_raw.iff", "srcrgb.ppm", 24},
      {"hand_mask.iff", "src4.ppm", 4},                 // mask plane, extra chunks, no-op controls
      {"hand_long_bmhd.iff", "hand_long_bmhd.ppm", 4},  // short colour map
      {"hand_pbm.lbm", "src8.ppm", 8},
      {"hand_pbm_raw.lbm", "src8.ppm", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Image ref = ReadPnm(IFF(c.ref));
    unsigned char palette[768];
    GFXFileDesc desc{};
    // The caller owns the colour map storage: 768 bytes, three for each of 256 colours.
    desc.palette = palette;
    ASSERT_TRUE(GFXFile::Test(IFF(c.file), &desc));
    EXPECT_EQ(desc.format, IFFFormat());
    EXPECT_EQ(desc.width, ref.width);
    EXPECT_EQ(desc.height, ref.height);
    EXPECT_EQ(desc.bits, c.bits);
    // Up to 8 planes are palette indices; the 24-plane files hold direct colour.
    EXPECT_EQ(desc.indexed, c.bits <= 8);
    EXPECT_TRUE(desc.color);
    EXPECT_EQ(desc.sample_bits, 8);
    EXPECT_EQ(desc.images, 1);

    Buffer buf;
    GFXtra32 xtra{};
    ASSERT_TRUE(GFXFile::Load(buf, IFF(c.file), &xtra, 0, &desc));
    EXPECT_TRUE(SameImage(buf, ref));
    // Load must leave the caller's palette pointer in place, not swap in storage of its own.
    EXPECT_EQ(desc.palette, palette);
  }
}

TEST(LBMFile, HeaderCarriesHotSpotAndColourIndices) {
  // hand_mask.iff: x -3, y 12, drawing colour index 5, background index 9.
  unsigned char palette[768];
  GFXFileDesc desc{};
  desc.palette = palette;
  Buffer buf;
  GFXtra32 xtra{};
  ASSERT_TRUE(GFXFile::Load(buf, IFF("hand_mask.iff"), &xtra, 0, &desc));
  EXPECT_EQ(xtra.hot_x, -3);
  EXPECT_EQ(xtra.hot_y, 12);
  // Packs a palette entry as 0xRRGGBB, the form the xtra colours use. It reads the palette by
  // reference, so after another load it gives that file's colours.
  auto colour = [&](int i) {
    return static_cast<unsigned>(palette[3 * i]) << 16 | palette[3 * i + 1] << 8 | palette[3 * i + 2];
  };
  // Entry 5 worked out by hand: 5 * 37 + 11 = 196, (5 * 91 + 200) & 255 = 143 and 255 - 25 = 230,
  // so 0xC48FE6. This ties the lambda to known values before the next checks rely on it.
  EXPECT_EQ(colour(5), ((5 * 37 + 11) & 255) << 16 | ((5 * 91 + 200) & 255) << 8 | (255 - 25));
  EXPECT_EQ(xtra.draw_color, colour(5));
  EXPECT_EQ(xtra.back_color, colour(9));

  // The same xtra and palette are reused, so these checks also show that a second load replaces
  // what the first one left.
  ASSERT_TRUE(GFXFile::Load(buf, IFF("hand_pbm.lbm"), &xtra, 0, &desc));
  EXPECT_EQ(xtra.hot_x, 4);
  EXPECT_EQ(xtra.hot_y, -2);
  EXPECT_EQ(xtra.draw_color, colour(1));
  EXPECT_EQ(xtra.back_color, colour(199));

  // 24 planes: no colour map, and the two colours stay as they were.
  xtra.draw_color = 0x01020304;
  // Marker values with a set top byte, which no packed palette colour has, so an overwrite would
  // show.
  xtra.back_color = 0x05060708;
  Buffer rgb;
  ASSERT_TRUE(GFXFile::Load(rgb, IFF("nb_24planes.iff"), &xtra, 0, nullptr));
  // The load before this one left 4 here, so 0 shows that the hot spot is still taken from the
  // header when the colours are not.
  EXPECT_EQ(xtra.hot_x, 0);
  EXPECT_EQ(xtra.draw_color, 0x01020304u);
  EXPECT_EQ(xtra.back_color, 0x05060708u);
}

TEST(LBMFile, WritesTheExactBytes) {
  TempDir dir;
  // 1 bit, 10 x 3, given palette of two colours, hot spot (-2, 3), background index 1.
  unsigned char palette[768] = {0, 0, 0, 255, 255, 255};
  Buffer img;
  img.Alloc(Pair<int>(10, 3));
  img.Box(Rect(0, 0, 9, 2), 0);
  // Box includes both corners, so this paints four pixels, 0 to 3, which become the bits 0xF0 in
  // the first row.
  img.Box(Rect(0, 0, 3, 0), 0xFFFFFF);
  img.Box(Rect(0, 1, 9, 1), 0xFFFFFF);
  GFXtra32 xtra{};
  xtra.hot_x = -2;
  xtra.hot_y = 3;
  xtra.draw_color = 0x000000;
  xtra.back_color = 0xFFFFFF;
  GFXSaveParams p = Params(1);
  // The count of -2 goes with the palette pointer below: the two given colours are written in
  // their order, as a CMAP of 6 bytes.
  p.colors = -2;
  p.palette = palette;
  ASSERT_TRUE(GFXFile::Save(img, dir / "a.iff", &xtra, &p));
  // The FORM length of 64 is 4 for the type, 28 for BMHD, 14 for CMAP and 18 for BODY, each chunk
  // with its 8-byte header. A row of 10 pixels is padded to 16 bits, so it takes two data bytes
  // after its count byte; three rows make 9 bytes and the pad makes 10.
  const std::vector<unsigned char> want = {'F', 'O', 'R', 'M', 0, 0, 0, 64, 'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D', 0,
                                           0, 0, 20, 0, 10, 0, 3, 0xFF, 0xFE, 0, 3, 1, 0, 1, 0, 0, 1, 1, 1, 0, 10, 0, 3,
                                           'C', 'M', 'A', 'P', 0, 0, 0, 6, 0, 0, 0, 255, 255, 255, 'B', 'O', 'D', 'Y',
                                           0, 0, 0, 10, 1, 0xF0, 0x00,  // row 0: bits 1111000000, two
                                                                        // literal bytes
                                           1, 0xFF, 0xC0,               // row 1
                                           1, 0x00, 0x00,               // row 2: a run of two stays literal
                                           0};  // the pad to an even body, counted in its length
  EXPECT_EQ(ReadBytes(dir / "a.iff"), want);
}

// The form type depends on both name and depth: 8 bits under .lbm, in either letter case, gives
// "PBM ", while 4 or 24 bits under .lbm and 8 bits under .iff stay "ILBM".
TEST(LBMFile, RoundTripsEveryWrittenDepth) {
  TempDir dir;
  const struct {
    const char* ref;
    int bits;
    const char* name;
    const char* form;
  } cases[] = {
      {"src1.ppm", 1, "a.iff", "ILBM"}, {"src2.ppm", 2, "b.iff", "ILBM"}, {"src3.ppm", 3, "c.ilbm", "ILBM"},
      {"src4.ppm", 4, "d.lbm", "ILBM"}, {"src5.ppm", 5, "e.bbm", "ILBM"}, {"src8.ppm", 8, "f.iff", "ILBM"},
      {"src8.ppm", 8, "g.lbm", "PBM "}, {"src8.ppm", 8, "h.LbM", "PBM "}, {"srcrgb.ppm", 24, "i.lbm", "ILBM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Image ref = ReadPnm(IFF(c.ref));
    Buffer src;
    Fill(src, ref);
    GFXSaveParams p = Params(c.bits);
    ASSERT_TRUE(GFXFile::Save(src, dir / c.name, nullptr, &p));
    const std::vector<unsigned char> f = ReadBytes(dir / c.name);
    // Guards the fixed offsets read below; 48 bytes are the form header, a whole BMHD and one more
    // chunk header.
    ASSERT_GT(f.size(), 48u);
    EXPECT_EQ(std::memcmp(f.data() + 8, c.form, 4), 0);
    EXPECT_EQ(U32(f, 4), f.size() - 8);
    // The plane count is byte 8 of the BMHD data: 12 + 8 + 8 = 28.
    EXPECT_EQ(f[28], c.bits);
    const size_t cmap = ChunkAt(f, "CMAP");
    // Three bytes for each of 2^bits colours, so 48 at 4 bits and 768 at 8. At 24 bits there must
    // be no CMAP, and ChunkAt returns 0.
    EXPECT_EQ(cmap ? U32(f, cmap + 4) : 0u, c.bits <= 8 ? (3u << c.bits) : 0u);
    const size_t body = ChunkAt(f, "BODY");
    ASSERT_NE(body, 0u);
    // BODY must be the last chunk and its stored length must reach exactly to the end of the file,
    // pad included.
    EXPECT_EQ(body + 8 + U32(f, body + 4), f.size());
    EXPECT_EQ(U32(f, body + 4) % 2, 0u);
    Buffer back;
    GFXFileDesc desc{};
    ASSERT_TRUE(GFXFile::Load(back, dir / c.name, nullptr, 0, &desc));
    EXPECT_TRUE(SameImage(back, ref));
    EXPECT_EQ(desc.bits, c.bits);
  }
}

TEST(LBMFile, HotSpotAndColourIndicesRoundTrip) {
  TempDir dir;
  const Image ref = ReadPnm(IFF("src4.ppm"));
  Buffer src;
  Fill(src, ref);
  GFXtra32 xtra{};
  // -300 is stored as 0xFED4, so both bytes and the sign must survive; 32767 is the largest signed
  // 16-bit value.
  xtra.hot_x = -300;
  xtra.hot_y = 32767;
  // Both colours are taken from the picture, so the palette written for it can hold them. The file
  // stores indices, and loading turns them back into colours.
  xtra.draw_color = ref.At(5, 0);
  xtra.back_color = ref.At(9, 3);
  GFXSaveParams p = Params(4);
  ASSERT_TRUE(GFXFile::Save(src, dir / "x.iff", &xtra, &p));
  GFXtra32 back_xtra{};
  Buffer back;
  ASSERT_TRUE(GFXFile::Load(back, dir / "x.iff", &back_xtra, 0, nullptr));
  EXPECT_TRUE(SameImage(back, ref));
  EXPECT_EQ(back_xtra.hot_x, -300);
  EXPECT_EQ(back_xtra.hot_y, 32767);
  EXPECT_EQ(back_xtra.draw_color, ref.At(5, 0));
  EXPECT_EQ(back_xtra.back_color, ref.At(9, 3));
}

TEST(LBMFile, LoadStoresOnlyInsideTheClipRectangle) {
  const struct {
    const char* file;
    const char* ref;
  } cases[] = {{"nb_8planes.iff", "src8.ppm"}, {"hand_pbm.lbm", "src8.ppm"}, {"nb_24planes.iff", "srcrgb.ppm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Image ref = ReadPnm(IFF(c.ref));  // at least 37 x 9
    Buffer parent;
    parent.Alloc(Pair<int>(80, 20));
    parent.Box(Rect(0, 0, 79, 19), 0xAB);
    Buffer view;
    // The view is a window of 26 x 7 pixels onto the parent's pixels, corners included.
    view.Alloc(parent, Rect(5, 1, 30, 7), true);
    ASSERT_TRUE(GFXFile::Load(view, IFF(c.file), nullptr, 0, nullptr));
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 80; ++x) {
        const bool inside = x >= 5 && x <= 30 && y >= 1 && y <= 7;
        // The picture keeps the parent's coordinates: parent pixel (5, 1) gets picture pixel (5,
        // 1), not (0, 0). The reference is read just inside the window, since the loop runs to 79
        // x 19 and the picture may be smaller.
        const unsigned want = inside ? ref.At(x, y) : 0xAB;
        ASSERT_EQ(*parent.PixelAt(x, y), want) << x << "," << y;
      }
  }
}

// Faults in the form type or BMHD are known once the header is read, so Test already reports no
// image. Faults in the colour map or body pass Test and surface when Load reaches them.
TEST(LBMFile, RefusedVariantsAndDamagedFiles) {
  const struct {
    const char* file;
    int test;            // 1 or -1
    bool read_error;     // the load ends in EReadError rather than EInvalidImage
    const char* reason;  // what the refusal says
  } cases[] = {
      {"bad_pbm_mask.lbm", -1, false, "PBM with a mask plane"},
      {"bad_planes9.iff", -1, false, "9 planes"},
      {"bad_compression.iff", -1, false, "compression 2"},
      {"bad_bmhd_len.iff", -1, false, "BMHD of 10 bytes"},
      {"other_form.iff", -1, false, "form type 8SVX"},
      {"bad_cmap.iff", 1, false, "CMAP of 771 bytes"},
      {"bad_run.iff", 1, false, "literal of 3 past the row"},
      {"bad_truncated.iff", 1, true, "file ends in row 9"},
      {"bad_no_body.iff", 1, true, "no BODY chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    GFXFileDesc desc{};
    // Test succeeds for the -1 cases too: the file is recognised as IFF even if it cannot be
    // drawn, and images tells the two apart.
    ASSERT_TRUE(GFXFile::Test(IFF(std::string("bad/") + c.file), &desc));
    EXPECT_EQ(desc.format, IFFFormat());
    EXPECT_EQ(desc.images, c.test == 1 ? 1 : 0);
    if (c.read_error) EXPECT_TRUE(Refused<EReadError>(IFF(std::string("bad/") + c.file), c.reason));
    else EXPECT_TRUE(Refused(IFF(std::string("bad/") + c.file), c.reason));
  }
}

TEST(LBMFile, HugeChunkLengthsRunIntoTheEndSafely) {
  // An unknown chunk claiming 4 GiB - 2 bytes before the header, and one whose
  // odd length of 0xFFFFFFFF needs a pad byte: skipping never goes backwards.
  TempDir dir;
  // In 32-bit arithmetic 0xFFFFFFFE plus the 8-byte header wraps to 6, and 0xFFFFFFFF plus its pad
  // byte wraps to 0; 0x80000000 is negative as a signed 32-bit value.
  for (uint32_t length : {0xFFFFFFFEu, 0xFFFFFFFFu, 0x80000000u}) {
    std::vector<unsigned char> f = {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'I', 'L', 'B', 'M', 'A', 'N', 'N', 'O'};
    // Appends the length with its highest byte first, using shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<unsigned char>(length >> (24 - 8 * i)));
    f.insert(f.end(), 24, 0);
    WriteFile((dir / "h.iff"), f);
    GFXFileDesc desc{};
    ASSERT_TRUE(GFXFile::Test((dir / "h.iff"), &desc));
    EXPECT_EQ(desc.images, 0);
    Buffer buf;
    EXPECT_TRUE(Refused<EReadError>([&] { GFXFile::Load(buf, dir / "h.iff", nullptr, 0, nullptr); }, "no BMHD chunk"));
  }
}

TEST(LBMFile, WriterRefusesSizesBeyondSixteenBits) {
  TempDir dir;
  Buffer wide;
  // One more than a 16-bit field holds; cut to 16 bits, this width would be stored as 0.
  wide.Alloc(Pair<int>(65536, 1));
  wide.Box(Rect(0, 0, 65535, 0), 0x00FF00);
  GFXSaveParams p = Params(24);
  EXPECT_TRUE(Refused([&] { GFXFile::Save(wide, dir / "w.iff", nullptr, &p); }, "size 65536x1"));
}

namespace {
// Kept outside the test because the hook is a plain function with nowhere to carry state.
int g_steps = 0;
// Counts the call, then returns false to ask for a stop.
bool StopAtOnce(int) { return ++g_steps, false; }
}  // namespace

TEST(LBMFile, ProgressHookStopsLoadAndSave) {
  GFXFile::SetProgFunc(nullptr, StopAtOnce, nullptr);
  Buffer buf;
  GFXtra32 xtra{};
  g_steps = 0;
  // A stop makes Load return false rather than throw, and the count of 1 shows that the hook is
  // not asked again.
  EXPECT_FALSE(GFXFile::Load(buf, IFF("hand_mask.iff"), &xtra, 0, nullptr));
  EXPECT_EQ(g_steps, 1);
  EXPECT_EQ(xtra.hot_x, -3);  // filled on a stopped load too
  const Image ref = ReadPnm(IFF("src4.ppm"));
  // The first row is stored before the hook is called, so a stop at the first step leaves row 0
  // complete and the next row still 0.
  for (int x = 0; x < ref.width; ++x) ASSERT_EQ(*buf.PixelAt(x, 0), ref.At(x, 0));
  EXPECT_EQ(*buf.PixelAt(0, 1), 0u);

  TempDir dir;
  GFXSaveParams p = Params(24);
  EXPECT_FALSE(GFXFile::Save(buf, dir / "s.iff", nullptr, &p));
  // The hook outlives the calls above, so it is cleared here to keep it from stopping loads and
  // saves in later tests.
  GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  // A stopped save must leave no partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "s.iff"));
}

}  // namespace iff_test
