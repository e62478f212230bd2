/*
 * Runs JPEGDecode and JPEGTest over fixture files, cut or altered copies of them, and small files
 * assembled marker by marker with Writer. Most tests decode through Decode into a Buffer and
 * compare pixels with a reference image, with a pinned hash or with an undamaged decode of the
 * same file. Targets are often filled with a mark first, which tells pixels that were stored or
 * cleared from pixels left alone. Two modes matter throughout: sequential files with one scan
 * place each row of MCUs as it is read, while progressive files gather coefficients and place
 * pixels at the end.
 */
#include "imaging/jpeg/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/base/exception.h"
#include "imaging/jpeg/jpeg_tables.h"
#include "tests/imaging/jpeg_test_util.h"
#include "tests/imaging/refused.h"

namespace jpeg_decoder_test {

using namespace rasteron;
using namespace jpegtest;

namespace {

struct Decoded {
  Buffer buf;
  bool result = false;
};

// An empty target is given the image's size by the decoder; an allocated one keeps its own size
// and clip. The result is false when a step hook stops the load, and faults in the data arrive as
// exceptions.
bool Decode(const Bytes& data, Buffer& target, const JPEGHooks& hooks = {}) {
  TCustomMemoryStream s(data.data(), static_cast<int64_t>(data.size()));
  return JPEGDecode(&s, target, hooks);
}

// EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
// function that returns Bytes. After a failed read the test goes on with empty data.
Bytes Fixture(const std::string& name) {
  Bytes d = ReadBytes(DataPath(name));
  EXPECT_FALSE(d.empty()) << name;
  return d;
}

// Each fixture, its djpeg reference (-dct int -nosmooth) and our frozen output.
// The arithmetic differs from djpeg's (IDCT rounding, colour tables), so the
// reference is met within a tolerance; the hash pins our exact integers.
struct Case {
  const char* file;
  // Name under ref/ without the .pnm ending. It can belong to another file: no_tables.jpg is held
  // against q50_420.
  const char* ref;
  int width, height;
  // Largest difference MaxDiff may report against the reference: 1 for the grey files, which need
  // no colour conversion, and 4 for the colour ones.
  int tolerance;
  uint64_t golden;
};

// Files that carry the same image in another coding must give identical pixels, so they share a
// hash: optimized, restart_1, prog_420 and seq3_420 all repeat the value of base_420. A change in
// the IDCT or colour arithmetic therefore alters many rows together.
const Case kCases[] = {
    {"base_444.jpg", "base_444", 61, 47, 4, 0xc9b245e23ead157bull},
    {"base_420.jpg", "base_420", 61, 47, 4, 0x30ef8999fd67bcc3ull},
    {"base_422.jpg", "base_422", 61, 47, 4, 0xd2e77cc531b6883full},
    {"optimized.jpg", "optimized", 61, 47, 4, 0x30ef8999fd67bcc3ull},
    {"grey.jpg", "grey", 61, 47, 1, 0x2b9c739284e980d9ull},
    {"q100.jpg", "q100", 61, 47, 4, 0x8c2517ccfe5926f4ull},
    {"q3_16bit.jpg", "q3_16bit", 61, 47, 4, 0x5bf69b1102ed373ull},
    {"restart_1.jpg", "restart_1", 61, 47, 4, 0x30ef8999fd67bcc3ull},
    {"restart_row.jpg", "restart_row", 61, 47, 4, 0xd2e77cc531b6883full},
    {"restart_fill.jpg", "restart_fill", 61, 47, 4, 0x30ef8999fd67bcc3ull},
    {"prog_420.jpg", "prog_420", 61, 47, 4, 0x30ef8999fd67bcc3ull},
    {"prog_444.jpg", "prog_444", 61, 47, 4, 0xc9b245e23ead157bull},
    {"prog_grey.jpg", "prog_grey", 61, 47, 1, 0x2b9c739284e980d9ull},
    {"prog_restart.jpg", "prog_restart", 61, 47, 4, 0x30ef8999fd67bcc3ull},
    {"prog_odd.jpg", "prog_odd", 61, 47, 4, 0x5c6967bc690054ull},
    {"seq3_420.jpg", "seq3_420", 61, 47, 4, 0x30ef8999fd67bcc3ull},
    {"seq3_restart.jpg", "seq3_restart", 61, 47, 4, 0x30ef8999fd67bcc3ull},
    {"odd_17_420.jpg", "odd_17_420", 17, 17, 4, 0x87821ea710f4fb0eull},
    {"odd_1_420.jpg", "odd_1_420", 1, 1, 4, 0x44d3c3e7ebdf38e9ull},
    {"odd_33x9_422p.jpg", "odd_33x9_422p", 33, 9, 4, 0x6a44c0c004d5a707ull},
    {"odd_7x13_grey.jpg", "odd_7x13_grey", 7, 13, 1, 0x675aeb8f8cd3e8d3ull},
    {"q50_420.jpg", "q50_420", 48, 32, 4, 0x2cee6529c5a00f26ull},
    {"extras.jpg", "extras", 48, 32, 4, 0x2cee6529c5a00f26ull},
    {"no_tables.jpg", "q50_420", 48, 32, 4, 0x2cee6529c5a00f26ull},
    {"rgb.jpg", "rgb", 61, 47, 4, 0x0ef4d9b9f41591c9ull},
    {"rgb_prog.jpg", "rgb_prog", 61, 47, 4, 0x0ef4d9b9f41591c9ull},
    {"rgb_ids.jpg", "rgb_ids", 61, 47, 4, 0x0ef4d9b9f41591c9ull},
    {"rgb_adobe.jpg", "rgb_adobe", 61, 47, 4, 0x0ef4d9b9f41591c9ull},
};

}  // namespace

TEST(JPEGDecoder, FixturesMatchReferenceAndGolden) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    Buffer b;
    ASSERT_TRUE(Decode(Fixture(c.file), b));
    ASSERT_EQ(b.Width(), c.width);
    ASSERT_EQ(b.Height(), c.height);
    const test_support::PnmImage ref = ReadPnm(DataPath(std::string("ref/") + c.ref + ".pnm"));
    ASSERT_EQ(ref.width, c.width);
    const int diff = MaxDiff(b, ref);
    EXPECT_LE(diff, c.tolerance);
    // On a mismatch the message prints the hash actually obtained, in hex like the table.
    EXPECT_EQ(Hash(b, c.width, c.height), c.golden) << std::hex << Hash(b, c.width, c.height);
    // The top byte of a stored pixel must be 0; the three colour bytes lie below it.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(*b.PixelAt(x, y) >> 24, 0u) << x << "," << y;
  }
}

TEST(JPEGDecoder, TestReadsTheFrameHeader) {
  struct T {
    const char* file;
    // 1 means a JPEG this decoder loads, -1 a JPEG it refuses. The size and component count are
    // filled in for the refused files too.
    int result, width, height, components;
    bool progressive;
  } cases[] = {
      {"base_420.jpg", 1, 61, 47, 3, false},
      {"grey.jpg", 1, 61, 47, 1, false},
      {"prog_444.jpg", 1, 61, 47, 3, true},
      {"q3_16bit.jpg", 1, 61, 47, 3, false},
      {"extras.jpg", 1, 48, 32, 3, false},
      {"bad/refused_arith.jpg", -1, 61, 47, 3, false},
      {"bad/refused_1x2.jpg", -1, 61, 47, 3, false},
      {"rgb.jpg", 1, 61, 47, 3, false},
      {"rgb_prog.jpg", 1, 61, 47, 3, true},
      {"rgb_adobe.jpg", 1, 61, 47, 3, false},
      {"bad/refused_cmyk.jpg", -1, 61, 47, 4, false},
  };
  for (const T& t : cases) {
    SCOPED_TRACE(t.file);
    // The data starts 5 bytes into the stream; the test must put it back there.
    Bytes d = {1, 2, 3, 4, 5};
    // Kept in a variable because begin() and end() must come from the same object; two calls to
    // Fixture would give two.
    const Bytes f = Fixture(t.file);
    d.insert(d.end(), f.begin(), f.end());
    TCustomMemoryStream s(d.data(), static_cast<int64_t>(d.size()));
    s.SetPosition(5);
    JPEGInfo info;
    EXPECT_EQ(JPEGTest(&s, &info), t.result);
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(info.width, t.width);
    EXPECT_EQ(info.height, t.height);
    EXPECT_EQ(info.components, t.components);
    EXPECT_EQ(info.progressive, t.progressive);
    // Without info only the start is read, and a JPEG answers -1.
    EXPECT_EQ(JPEGTest(&s, nullptr), -1);
    EXPECT_EQ(s.Position(), 5);
  }
}

TEST(JPEGDecoder, TestOfOtherAndShortData) {
  const Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  const Bytes soi_only = {0xFF, 0xD8};
  // The frame header declares 0x11 = 17 bytes, but the data ends two bytes after the length field.
  const Bytes cut_frame = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8, 0};
  const Bytes scan_first = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08};
  struct T {
    const Bytes* data;
    int result;
  } cases[] = {{&png, 0}, {&soi_only, -1}, {&cut_frame, -1}, {&scan_first, -1}};
  for (const T& t : cases) {
    TCustomMemoryStream s(t.data->data(), static_cast<int64_t>(t.data->size()));
    JPEGInfo info;
    EXPECT_EQ(JPEGTest(&s, &info), t.result);
    EXPECT_EQ(s.Position(), 0);
  }
  // A null stream counts as not being a JPEG rather than as an error.
  EXPECT_EQ(JPEGTest(nullptr, nullptr), 0);
  // A 12-bit frame is JPEG, but not one this reader loads.
  Bytes twelve = Fixture("base_420.jpg");
  const uint8_t sof0[] = {0xFF, 0xC0};
  const size_t sof = std::search(twelve.begin(), twelve.end(), sof0, sof0 + 2) - twelve.begin();
  // Counting from the 0xFF of the marker, two marker bytes and two length bytes come first, so
  // offset 4 is the sample precision, normally 8.
  twelve[sof + 4] = 12;
  TCustomMemoryStream s(twelve.data(), static_cast<int64_t>(twelve.size()));
  JPEGInfo info;
  EXPECT_EQ(JPEGTest(&s, &info), -1);
  Buffer b;
  EXPECT_TRUE(Refused([&] { Decode(twelve, b); }, "12-bit samples"));
}

// Each of these must fail for its own stated reason, not just fail. In restart_skipped.jpg, for
// instance, restart markers count from 0xD0, so 0xD3 is number 3 where number 2 (0xD2) was due.
TEST(JPEGDecoder, RefusedKindsRaiseInvalidImage) {
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"refused_arith.jpg", "arithmetic-coded frame (SOF 0xC9)"},
      {"refused_1x2.jpg", "luminance sampling 1x2"},
      {"refused_cmyk.jpg", "4 components"},
      {"restart_skipped.jpg", "marker 0xD3 where restart marker 2 belongs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Buffer b;
    EXPECT_TRUE(Refused([&] { Decode(Fixture(std::string("bad/") + c.file), b); }, c.reason));
  }
  // RGB is taken sampled 1x1 only.
  Bytes rgb = Fixture("rgb.jpg");
  const uint8_t sof0[] = {0xFF, 0xC0};
  const size_t sof = std::search(rgb.begin(), rgb.end(), sof0, sof0 + 2) - rgb.begin();
  // After the precision at offset 4 come height (5-6), width (7-8), the component count (9) and
  // the first component's id (10), so offset 11 is its sampling byte. 0x22 means 2x2.
  rgb[sof + 11] = 0x22;
  TCustomMemoryStream s(rgb.data(), static_cast<int64_t>(rgb.size()));
  JPEGInfo info;
  EXPECT_EQ(JPEGTest(&s, &info), -1);
  Buffer b;
  EXPECT_TRUE(Refused([&] { Decode(rgb, b); }, "RGB sampling 2x2"));
}

namespace {

// A target of the image's size whose pixels hold a mark, as a reused buffer would.
void Marked(Buffer& b, int w, int h) {
  // The mark is not 0, so the checks for 0 after a failed decode also prove that the decoder
  // cleared what the buffer held before.
  b.Alloc(Pair<int>(w, h));
  b.Box(b.clip, 0x2B2B2B2B);
}

// Rows of MCUs from the top equal the whole decode, the band being decoded
// holds whole MCUs from the left, and everything else is 0. Returns the
// number of pixels placed.
int CheckPartial(const Buffer& b, const Buffer& whole, int w, int h, int mcu_w, int mcu_h) {
  int y = 0;
  while (y < h && std::memcmp(b.PixelAt(0, y), whole.PixelAt(0, y), w * 4) == 0) ++y;
  // Rounds down to whole MCU rows: 37 equal rows with MCUs 16 high give 32, and the band starting
  // there is examined pixel by pixel. When all 47 rows match, y also drops to 32, but the loop
  // below counts the last 15 rows in full, so the total is still 61 * 47 = 2867.
  y -= y % mcu_h;
  int placed = y * w;
  for (int yy = y; yy < h; ++yy) {
    int x = 0;
    // Below the band x stays 0, so those rows must be 0 across their whole width.
    if (yy < y + mcu_h)
      while (x < w && *b.PixelAt(x, yy) == *whole.PixelAt(x, yy)) ++x;
    // Black pixels equal the cleared 0 and can lengthen the match by chance; 35 equal pixels with
    // MCUs 16 wide count as 32. A row that matches to its end is left alone, as its last MCU may
    // be cut by the image edge.
    if (x < w) x -= x % mcu_w;
    placed += x;
    for (; x < w; ++x) EXPECT_EQ(*b.PixelAt(x, yy), 0u) << x << "," << yy;
  }
  return placed;
}

}  // namespace

TEST(JPEGDecoder, TruncatedSequentialKeepsDecodedRows) {
  const Bytes full = Fixture("base_420.jpg");
  Buffer whole;
  ASSERT_TRUE(Decode(full, whole));
  // The last cut removes the two bytes of EOI and one byte of scan data, which is enough to fail.
  // Removing EOI alone, as further down, is not.
  for (size_t cut : {size_t{800}, full.size() * 6 / 10, full.size() - 3}) {
    SCOPED_TRACE(cut);
    const Bytes part(full.begin(), full.begin() + static_cast<ptrdiff_t>(cut));
    Buffer b;
    Marked(b, 61, 47);
    EXPECT_TRUE(Refused<EReadError>([&] { Decode(part, b); }, "file ends in the scan data"));
    // A target left entirely at 0 would pass the checks inside CheckPartial, so at least one
    // placed MCU is demanded here.
    EXPECT_GT(CheckPartial(b, whole, 61, 47, 16, 16), 0);
  }
  // Without its EOI the file is still complete for the reader.
  const Bytes no_eoi(full.begin(), full.end() - 2);
  Buffer b;
  EXPECT_TRUE(Decode(no_eoi, b));
  EXPECT_EQ(Hash(b, 61, 47), Hash(whole, 61, 47));
}

// A sequential image is complete once its MCUs are read, but a progressive one may still be
// refined by another scan. Here EOI is what tells the end, so a file without it raises instead of
// loading.
TEST(JPEGDecoder, TruncatedProgressiveRaisesReadError) {
  const Bytes full = Fixture("prog_420.jpg");
  // Inside a scan, and after the last one (where EOI would be).
  const std::pair<size_t, const char*> cuts[] = {{700, "file ends in the scan data"},
                                                 {full.size() - 2, "file ends after a scan"}};
  for (const auto& [cut, reason] : cuts) {
    const Bytes part(full.begin(), full.begin() + static_cast<ptrdiff_t>(cut));
    Buffer b;
    Marked(b, 61, 47);
    EXPECT_TRUE(Refused<EReadError>([&] { Decode(part, b); }, reason));
    // Nothing is placed before the end of a buffered image.
    EXPECT_EQ(b.CheckMask(0xFFFFFFFF), 0);
  }
}

// The clip rectangle decides what is written; pixels outside it and outside
// the image stay as they were.
TEST(JPEGDecoder, StoresOnlyInsideTheClipAndTheImage) {
  constexpr unsigned kMark = 0x5A123456;
  for (const char* file : {"base_420.jpg", "base_444.jpg", "base_422.jpg", "prog_420.jpg", "grey.jpg"}) {
    SCOPED_TRACE(file);
    const Bytes data = Fixture(file);
    Buffer whole;
    ASSERT_TRUE(Decode(data, whole));

    Buffer parent;
    // Larger than the 61 x 47 image both ways, so WholeParent also has pixels beyond the image
    // that must keep the mark.
    parent.Alloc(Pair<int>(90, 70));
    struct View {
      Rect r;
      bool keep;
    } views[] = {
        {Rect(5, 7, 40, 30), true}, {Rect(5, 7, 40, 30), false}, {WholeParent, false}, {Rect(-3, -2, 20, 9), false}};
    // The same rectangle is tried with both values of keep, and the last one starts left of and
    // above the parent, so that clipping at the parent's edge is covered.
    for (const View& v : views) {
      // Refilled for each view, since the previous decode has overwritten part of the mark.
      parent.Box(parent.clip, kMark);
      Buffer view(parent, v.r, v.keep);
      ASSERT_TRUE(Decode(data, view));
      // Image pixel (x, y) lands at view (x, y), i.e. parent (x - ox, y - oy).
      const int ox = view.clip.left - (view.pixels - parent.pixels) % parent.stride;
      const int oy = view.clip.top - static_cast<int>((view.pixels - parent.pixels) / parent.stride);
      for (int py = 0; py < 70; ++py)
        for (int px = 0; px < 90; ++px) {
          const int x = px + ox, y = py + oy;
          // The clip includes its right and bottom edges, hence <=; the image bounds below are
          // exclusive.
          const bool in_clip =
              x >= view.clip.left && x <= view.clip.right && y >= view.clip.top && y <= view.clip.bottom;
          const bool in_image = x >= 0 && x < 61 && y >= 0 && y < 47;
          const unsigned want = in_clip && in_image ? *whole.PixelAt(x, y) : kMark;
          ASSERT_EQ(*parent.PixelAt(px, py), want) << px << "," << py;
        }
    }
  }
}

TEST(JPEGDecoder, HooksReportFrameAndProgressAndStop) {
  struct T {
    const char* file;
    bool progressive;
    int components;
  } cases[] = {{"base_420.jpg", false, 3}, {"prog_420.jpg", true, 3}, {"grey.jpg", false, 1}};
  for (const T& t : cases) {
    SCOPED_TRACE(t.file);
    const Bytes data = Fixture(t.file);
    JPEGInfo seen;
    std::vector<int> steps;
    JPEGHooks hooks;
    hooks.frame = [&](const JPEGInfo& i) { seen = i; };
    // Called with the bytes consumed and the size of the file; returning true lets the decoder go
    // on.
    hooks.step = [&](int64_t done, int64_t total) {
      EXPECT_EQ(total, static_cast<int64_t>(data.size()));
      steps.push_back(static_cast<int>(done * 100 / total));
      return true;
    };
    Buffer b;
    ASSERT_TRUE(Decode(data, b, hooks));
    EXPECT_EQ(seen.width, 61);
    EXPECT_EQ(seen.height, 47);
    EXPECT_EQ(seen.components, t.components);
    EXPECT_EQ(seen.progressive, t.progressive);
    ASSERT_FALSE(steps.empty());
    // Whole percentages can repeat from one step to the next. is_sorted accepts equal neighbours
    // and rejects a step backwards.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_LE(steps.back(), 100);

    // Stopping at the first step: the first row of MCUs stays (direct mode),
    // and the load reports the stop.
    hooks.step = [](int64_t, int64_t) { return false; };
    Buffer s;
    Marked(s, 61, 47);
    EXPECT_FALSE(Decode(data, s, hooks));
    // 4:2:0 sampling makes MCUs 16 rows high, a single grey component 8. The value is not used for
    // the progressive file, where nothing may be placed.
    const int mcu_h = std::string(t.file) == "base_420.jpg" ? 16 : 8;
    for (int y = 0; y < 47; ++y)
      for (int x = 0; x < 61; ++x) {
        const unsigned want = !t.progressive && y < mcu_h ? *b.PixelAt(x, y) : 0u;
        ASSERT_EQ(*s.PixelAt(x, y), want) << x << "," << y;
      }
  }
}

TEST(JPEGDecoder, DirectModeStopsAtTheTargetsBottom) {
  const Bytes data = Fixture("base_420.jpg");
  Buffer whole;
  ASSERT_TRUE(Decode(data, whole));
  int rows = 0;
  JPEGHooks hooks;
  // Counts the steps and lets the load continue; direct mode reports one step per row of MCUs.
  hooks.step = [&](int64_t, int64_t) { return ++rows, true; };
  Buffer small;
  small.Alloc(Pair<int>(20, 10));
  ASSERT_TRUE(Decode(data, small, hooks));
  // The image has three rows of MCUs (47 rows at 16 each), but the first already covers the 10
  // rows of the target, so the decoder must finish successfully after one step.
  EXPECT_EQ(rows, 1);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(std::memcmp(small.PixelAt(0, y), whole.PixelAt(0, y), 20 * 4), 0);
}

namespace {

const JPEGHuffSpec& DCLuma() { return JPEGDefaultHuff[0]; }
const JPEGHuffSpec& ACLuma() { return JPEGDefaultHuff[2]; }

// An 8 x 8 grey baseline file with the default tables, whose one block is
// written by `block`.
template <class Fn>
Bytes GreyFile(Fn block, int width = 8, int height = 8) {
  Writer w;
  w.Marker(0xD8);
  w.Frame(0xC0, width, height, 1);
  w.Scan({1});
  block(w);
  // Completes the last byte of the bit stream, because the marker that follows has to begin on a
  // byte boundary.
  w.Flush();
  w.Marker(0xD9);
  return w.out;
}

}  // namespace

TEST(JPEGDecoder, HandMadeBlocksDecode) {
  // DC only: difference +5 (size 3, bits 101) times the default q 16 = 80;
  // the transform gives 10 everywhere, so every sample is 138.
  Buffer b;
  ASSERT_TRUE(Decode(GreyFile([](Writer& w) {
                       // The symbol gives the number of bits that follow. Of three bits, 101 has
                       // its top bit set and so stands for +5; 80 / 8 = 10, and the level shift of
                       // 128 makes 138.
                       w.Symbol(DCLuma(), 3);
                       w.Bits(5, 3);
                       // End of block: the 63 AC coefficients stay 0, which is why the block is
                       // flat.
                       w.Symbol(ACLuma(), 0x00);
                     }),
                     b));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(*b.PixelAt(x, y), 138u * 0x010101u);

  // A run that carries the index past 63 ends the block and touches nothing
  // outside it.
  Buffer r;
  EXPECT_TRUE(Decode(GreyFile([](Writer& w) {
                       w.Symbol(DCLuma(), 0);
                       // Each 0xF0 skips 16 zeros, taking the index from 1 to 49. 0xF1 then skips
                       // 15 more and would store its value at 64, one past the last coefficient.
                       for (int i = 0; i < 3; ++i) w.Symbol(ACLuma(), 0xF0);
                       w.Symbol(ACLuma(), 0xF1);
                       w.Bits(1, 1);
                     }),
                     r));
}

TEST(JPEGDecoder, DamagedEntropyDataRaises) {
  // Size 12 for a DC difference and 11 for an AC value are beyond 8-bit data.
  JPEGHuffSpec wide_dc = {{2}, {0, 12}};
  JPEGHuffSpec wide_ac = {{2}, {0x00, 0x0B}};
  // Builds a grey file that carries its own tables, DC as 0x00 and AC as 0x10. The same specs are
  // handed to body, so the symbols are coded with the tables the decoder will read.
  auto custom = [](const JPEGHuffSpec& dc, const JPEGHuffSpec& ac, auto body) {
    Writer w;
    w.Marker(0xD8);
    w.Frame(0xC0, 8, 8, 1);
    w.Huffman(0x00, dc);
    w.Huffman(0x10, ac);
    w.Scan({1});
    body(w, dc, ac);
    w.Flush();
    w.Marker(0xD9);
    return w.out;
  };
  const Bytes big_dc = custom(wide_dc, ACLuma(), [](Writer& w, auto& dc, auto&) {
    w.Symbol(dc, 12);
    // The announced 12 bits are really there, so the refusal must come from the size and not from
    // missing data.
    w.Bits(0xFFF, 12);
  });
  const Bytes big_ac = custom(DCLuma(), wide_ac, [](Writer& w, auto& dc, auto& ac) {
    // The block needs a valid DC value first, or the decoder would not reach the AC symbol under
    // test.
    w.Symbol(dc, 0);
    w.Symbol(ac, 0x0B);
    w.Bits(0x7FF, 11);
  });
  // A code that no table entry has: the default DC table has no all-ones 9-bit code.
  const Bytes no_code = GreyFile([](Writer& w) {
    // Eighteen one-bits in all, more than the 16 of the longest possible code, so the search for a
    // code fails before the data runs out.
    w.Bits(0x1FF, 9);
    w.Bits(0x1FF, 9);
  });
  // A marker where the data must go on.
  Bytes marker_inside = GreyFile([](Writer& w) { w.Symbol(DCLuma(), 0); });
  // The lone DC symbol fills one byte after Flush. Cutting three bytes removes it together with
  // EOI, so the marker appended next follows the scan header directly, where the block's data is
  // due.
  marker_inside.resize(marker_inside.size() - 3);
  marker_inside.insert(marker_inside.end(), {0xFF, 0xD9});
  const std::pair<const Bytes*, const char*> cases[] = {{&big_dc, "DC size 12"},
                                                        {&big_ac, "AC size 11"},
                                                        {&no_code, "invalid Huffman code"},
                                                        {&marker_inside, "marker 0xD9 inside the scan data"}};
  for (const auto& [d, reason] : cases) {
    Buffer b;
    // The init capture is needed because C++17 does not let a lambda capture a structured binding
    // such as d.
    EXPECT_TRUE(Refused([&, bytes = d] { Decode(*bytes, b); }, reason));
  }
}

TEST(JPEGDecoder, BadSegmentsRaiseInvalidImage) {
  // Adds SOI and EOI around the body, so that each case differs from a well-formed file in what
  // its body writes.
  auto file = [](auto body) {
    Writer w;
    w.Marker(0xD8);
    body(w);
    w.Marker(0xD9);
    return w.out;
  };
  // Three codes of one bit, where one bit has room for two.
  const JPEGHuffSpec oversubscribed = {{3}, {0, 1, 2}};
  const std::vector<std::pair<Bytes, const char*>> cases = {
      // the file, the reason
      {file([](Writer& w) { w.Scan({1}); }), "scan before the frame header"},
      {file([](Writer& w) {
         w.Frame(0xC0, 8, 8, 1);
         w.Frame(0xC0, 8, 8, 1);
       }),
       "second frame header"},
      {file([](Writer& w) { w.Frame(0xC0, 8, 8, 1); }), "EOI before the scan"},
      {file([](Writer& w) { w.Frame(0xC2, 8, 8, 3); }), "EOI before any scan"},  // progressive
      {file([&](Writer& w) { w.Huffman(0x00, oversubscribed); }), "over-subscribed Huffman table 0x00"},
      {file([](Writer& w) { w.Huffman(0x24, JPEGDefaultHuff[0]); }), "Huffman table 0x24"},  // class 2
      {file([](Writer& w) {
         w.Segment(0xDB, Bytes(65, 0));
         // The payload is one byte for precision and table number plus 64 values, so size - 65 is
         // that first byte. 4 is one past the last table, 3.
         w.out[w.out.size() - 65] = 4;
       }),
       "quantisation table 4"},
      {file([](Writer& w) { w.Segment(0xDB, Bytes(60, 1)); }), "DQT ends inside a table"},
      {file([](Writer& w) {
         // Three payload bytes plus the two of the length field make 5; a DRI segment has length
         // 4.
         w.Segment(0xDD, {0, 1, 0});
       }),
       "DRI of length 5"},
      {file([](Writer& w) {
         w.Frame(0xC2, 8, 8, 3);
         w.Scan({1, 1}, 0, 0, 0);
       }),
       "scan component 1 twice"},
      {file([](Writer& w) {
         w.Frame(0xC2, 8, 8, 3);
         // Coefficients 1 to 5 are AC, and a progressive AC scan may hold a single component.
         w.Scan({1, 2}, 1, 5, 0);
       }),
       "AC scan of 2 components"},
      {file([](Writer& w) {
         w.Frame(0xC2, 8, 8, 1);
         // 0x31 goes from bit position 3 to 1, but a refining scan has to lower it by exactly one.
         w.Scan({1}, 0, 0, 0x31);
       }),
       "successive approximation 3, 1"},
      {file([](Writer& w) {
         w.Frame(0xC0, 16, 8, 3);
         w.Scan({2, 1, 3});
       }),
       "scan components out of order"},
      {file([](Writer& w) {
         w.Frame(0xC0, 8, 8, 1);
         w.Scan({7});
       }),
       "scan component 7 not in the frame"},
      {file([](Writer& w) {
         w.Marker(0xC3);
         // An empty segment of length 2 is enough, as the marker itself decides the refusal.
         w.out.insert(w.out.end(), {0, 2});
       }),
       "lossless frame (SOF 0xC3)"},
      {{0xFF, 0xD9}, "no SOI marker"},
      {file([](Writer& w) {
         w.out.insert(w.out.end(), {0x12, 0x34});
       }),
       "byte 0x12 where a marker belongs"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // The cases have no names, so the index identifies a failing one.
    SCOPED_TRACE(i);
    Buffer b;
    EXPECT_TRUE(Refused([&] { Decode(cases[i].first, b); }, cases[i].second));
  }
}

TEST(JPEGDecoder, HugeFramesRaiseOutOfMemory) {
  for (int marker : {0xC0, 0xC2}) {
    Writer w;
    w.Marker(0xD8);
    // 65000 * 65000 is 4225000000 pixels, beyond a signed 32-bit int, so the size has to be
    // computed in a wider type to be refused correctly.
    w.Frame(marker, 65000, 65000, 3, 0x11);
    w.Scan({1, 2, 3}, 0, 0, 0);
    w.Flush();
    // An empty target cannot be allocated at this size.
    Buffer empty;
    EXPECT_THROW(Decode(w.out, empty), EOutOfMemory);
    // With a small target, the progressive coefficient planes are still too large.
    if (marker == 0xC2) {
      Buffer small;
      // An allocated target needs no new pixels, which leaves the coefficient planes for the whole
      // frame as the allocation that must fail.
      small.Alloc(Pair<int>(8, 8));
      EXPECT_THROW(Decode(w.out, small), EOutOfMemory);
    }
  }
}

// Damaged copies of real files: whatever the decoder makes of them, it raises
// one of its own exceptions at worst and never writes outside the target's
// clip (the sanitizer build checks every access).
TEST(JPEGDecoder, MutatedFilesStayInBounds) {
  uint32_t seed = 1;
  // A linear congruential generator with a fixed start, so a failing round can be repeated. The
  // lowest bits of such a generator have short periods and are shifted out.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  constexpr unsigned kMark = 0x25A5A5A5;  // bit 31 clear: Box stores it
  for (const char* file :
       {"base_420.jpg", "prog_420.jpg", "prog_odd.jpg", "restart_1.jpg", "seq3_420.jpg", "grey.jpg", "base_422.jpg"}) {
    const Bytes good = Fixture(file);
    for (int round = 0; round < 60; ++round) {
      Bytes d = good;
      const int flips = 1 + static_cast<int>(next() % 4);
      // Starting at offset 2 keeps SOI intact, so the damage reaches the code behind the first
      // check. A random byte may equal the one it replaces, so some copies stay whole.
      for (int i = 0; i < flips; ++i) d[2 + next() % (d.size() - 2)] = static_cast<uint8_t>(next());
      if (round % 5 == 0) d.resize(2 + next() % (d.size() - 2));
      Buffer parent;
      parent.Alloc(Pair<int>(70, 56));
      parent.Box(parent.clip, kMark);
      // Covers 62 x 48 pixels and leaves a margin of 4 on every side, where a stray write would
      // change the mark.
      Buffer view(parent, Rect(4, 4, 65, 51), false);
      try {
        // The result is ignored, since success and failure are both acceptable. An exception not
        // derived from Exception would escape the handler and fail the test.
        Decode(d, view);
      } catch (const Exception&) {
      }
      for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 70; ++x) {
          if (x >= 4 && y >= 4 && x <= 65 && y <= 51) continue;
          ASSERT_EQ(*parent.PixelAt(x, y), kMark) << file << " " << round << " at " << x << "," << y;
        }
    }
  }
}

}  // namespace jpeg_decoder_test
