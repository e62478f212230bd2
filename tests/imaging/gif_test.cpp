// GIF files through the format front end and the codec's own operations.
#include "imaging/gif/gif.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "tests/imaging/refused.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/pnm.h"
#include "tests/support/temp_dir.h"

namespace gif_test {

using namespace rasteron;
using test_support::ReadFile;
using test_support::ReadPnm;
using test_support::TempDir;
using Image = test_support::PnmImage;

namespace {

// Ends in a slash, so file names are appended directly.
const std::string kData = test_support::DataPath("gif/");

GFXFile* Gif() { return GFXFile::GetDefaultFormat("x.gif"); }

::testing::AssertionResult Same(const Buffer& buf, const Image& im, int w, int h) {
  // Checks just the top left w x h pixels, which lets a clipped target be held against a larger
  // reference. Whole 32-bit words are compared, including the top byte.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (*buf.PixelAt(x, y) != im.At(x, y))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << std::hex << *buf.PixelAt(x, y) << ", want " << im.At(x, y);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const Buffer& buf, const Image& im) {
  // The sizes must agree before pixels are read, or the loop could run past the smaller of the
  // two.
  if (buf.Width() != im.width || buf.Height() != im.height)
    return ::testing::AssertionFailure() << "size " << buf.Width() << "x" << buf.Height();
  return Same(buf, im, im.width, im.height);
}

// name -> frame count, as the fixture script wrote them.
std::vector<std::pair<std::string, int>> Manifest() {
  // A missing list gives an empty vector rather than an error, so the first test checks the number
  // of entries.
  std::ifstream in(kData + "ref/frames.txt");
  std::vector<std::pair<std::string, int>> r;
  std::string name;
  int n;
  while (in >> name >> n) r.emplace_back(name, n);
  return r;
}

// Frames count from 0: frame 1 of pil_transparent.gif is ref/pil_transparent.gif.1.ppm.
Image Ref(const std::string& name, int frame) {
  return ReadPnm(kData + "ref/" + name + "." + std::to_string(frame) + ".ppm");
}

// Loads from memory. The result is false when the progress callback stops the load; damaged data
// raises instead. A buffer that already has pixels keeps its size and clips the frames, an empty
// one takes the size of the screen.
bool LoadBytes(const std::string& bytes, Buffer& buf, int image, GFXtra32* xtra = nullptr,
               GFXFileDesc* desc = nullptr) {
  TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  GFXFile::TInputStream in(mem, "mem.gif");
  return Gif()->LoadStream(buf, &in, image, xtra, desc);
}

// Gives 1 for a file that can be loaded, 0 for one that is not of the format and -1 for a GIF
// without frames. It also checks that the test puts the stream back to its start, since a load
// would continue from there.
int TestBytes(const std::string& bytes, GFXFileDesc* desc) {
  TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  GFXFile::TInputStream in(mem, "mem.gif");
  const int r = Gif()->TestStream(&in, desc);
  EXPECT_EQ(in.Position(), 0);
  return r;
}

// The format object is shared by the tests, and so are its params. The destructor puts them back
// even when an ASSERT leaves the test early.
struct KeepParams {
  GFXSaveParams saved = Gif()->params;
  ~KeepParams() { Gif()->params = saved; }
};

// The callback is a plain function pointer with no context argument, so its state is static and
// one hook can be active at a time. The list of calls survives the hook and is cleared by the next
// one.
struct StepHook {
  static inline std::vector<int> seen;
  static inline int stop_after = -1;
  static bool Step(int percent) {
    seen.push_back(percent);
    // The call is counted before the check: with stop_after 3, calls 1 to 3 return true and the
    // fourth returns false. A negative value never stops.
    return stop_after < 0 || static_cast<int>(seen.size()) <= stop_after;
  }
  explicit StepHook(int stop) {
    seen.clear();
    stop_after = stop;
    GFXFile::SetProgFunc(nullptr, Step, nullptr);
  }
  // Without this, later tests would still call Step and could be stopped by an old limit.
  ~StepHook() { GFXFile::SetProgFunc(nullptr, nullptr, nullptr); }
};

}  // namespace

TEST(GIFFile, EveryFrameIsComposedAsTheReference) {
  const auto files = Manifest();
  // Guards against a missing or cut manifest, with which the loop below would pass without
  // checking much.
  ASSERT_GT(files.size(), 20u);
  for (const auto& [name, frames] : files)
    for (int k = 0; k < frames; ++k) {
      SCOPED_TRACE(name + " frame " + std::to_string(k));
      Buffer buf;
      GFXFileDesc desc;
      ASSERT_TRUE(GFXFile::Load(buf, kData + name, nullptr, k, &desc));
      EXPECT_EQ(desc.format, Gif());
      // The count covers the whole file, not just the frames up to k.
      EXPECT_EQ(desc.images, frames);
      EXPECT_TRUE(Same(buf, Ref(name, k)));
    }
}

TEST(GIFFile, TestDescribesTheFile) {
  struct Case {
    const char* file;
    int width, height, bits, sample_bits, images;
  };
  const Case cases[] = {
      {"im_1bit.gif", 21, 13, 1, 8, 1},
      {"pil_disp2.gif", 32, 24, 8, 1, 4},
      {"gs_O3.gif", 34, 26, 8, 8, 5},
      // Local tables raise the bits: none global, 2 and 32 entries local.
      {"lzw_local_only.gif", 12, 10, 5, 8, 2},
      {"lzw_block_walk.gif", 20, 14, 2, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    unsigned char palette[768];
    GFXFileDesc desc;
    desc.palette = palette;
    // Set to the wrong value on purpose: the test has to clear it, as checked below. The palette
    // pointer, in contrast, must come back unchanged.
    desc.transparent = true;
    EXPECT_EQ(TestBytes(ReadFile(kData + c.file), &desc), 1);
    EXPECT_EQ(desc.width, c.width);
    EXPECT_EQ(desc.height, c.height);
    EXPECT_EQ(desc.bits, c.bits);
    EXPECT_EQ(desc.sample_bits, c.sample_bits);
    EXPECT_EQ(desc.images, c.images);
    EXPECT_TRUE(desc.color && desc.indexed);
    EXPECT_FALSE(desc.transparent || desc.interlaced);
    EXPECT_EQ(desc.palette, palette);
  }
  // Cutting after 13 + 6 bytes keeps the header and the 2-entry colour table; the added semicolon
  // is the trailer.
  const std::string good = ReadFile(kData + "im_1bit.gif");
  GFXFileDesc desc;
  // A GIF without frames is of the format but cannot be loaded.
  const std::string empty = good.substr(0, 13 + 6) + ";";
  EXPECT_EQ(TestBytes(empty, &desc), -1);
  EXPECT_EQ(desc.images, 0);
  // With no description to fill, the same file is accepted: the missing frames show up as -1 just
  // when a description is asked for.
  EXPECT_EQ(TestBytes(empty, nullptr), 1);
  // A string made from a literal ends at the first zero byte, so 7 bytes are passed, fewer than
  // the 13 of a full header.
  EXPECT_EQ(TestBytes("GIF89a\1\0\1\0", &desc), 0);
  EXPECT_EQ(TestBytes("PNG89a" + good.substr(6), &desc), 0);
  // A file cut inside its frames counts the frames found.
  const std::string anim = ReadFile(kData + "pil_disp2.gif");
  EXPECT_EQ(TestBytes(anim.substr(0, anim.size() / 2), &desc), 1);
  EXPECT_GE(desc.images, 1);
  EXPECT_LT(desc.images, 4);
}

TEST(GIFFile, LoadFillsDescriptionAndBackground) {
  // lzw_disposal: background index 6; odd frames bring a local table of 8
  // entries; frames 1, 2, 3 and 5 mark a transparent index.
  const std::string bytes = ReadFile(kData + "lzw_disposal.gif");
  // The global table follows the 6-byte signature and the 7-byte screen descriptor.
  const auto* global = reinterpret_cast<const unsigned char*>(bytes.data()) + 13;
  auto colour = [](const unsigned char* p) { return unsigned{p[0]} << 16 | unsigned{p[1]} << 8 | p[2]; };
  // The four frames pair both properties: 0 and 4 use the global table and 1 and 5 a local one,
  // and just the latter two are transparent.
  for (int k : {0, 1, 4, 5}) {
    SCOPED_TRACE(k);
    unsigned char palette[768];
    // The fill shows whether the load writes all 256 entries: any left alone would still be 0xAA,
    // not black.
    std::memset(palette, 0xAA, sizeof(palette));
    GFXFileDesc desc;
    desc.palette = palette;
    GFXtra32 xtra{};
    // No 24-bit colour has this value, so a background that was not stored would be noticed.
    xtra.back_color = 0xFFFFFFFF;
    Buffer buf;
    ASSERT_TRUE(LoadBytes(bytes, buf, k, &xtra, &desc));
    // The background colour is frame 0's (here the global table's) entry 6.
    EXPECT_EQ(xtra.back_color, colour(global + 18));
    EXPECT_EQ(desc.transparent, k == 1 || k == 5);
    EXPECT_FALSE(desc.interlaced);
    // Compares 8 entries of 3 bytes. Even frames must give the global table, odd ones must differ
    // from it.
    EXPECT_EQ(std::memcmp(palette, global, 24) == 0, k % 2 == 0);
    // Entries past the 8 of the table are black.
    EXPECT_EQ(std::count(palette + 24, palette + 768, 0), 768 - 24);
  }
  GFXFileDesc desc;
  Buffer buf;
  ASSERT_TRUE(LoadBytes(ReadFile(kData + "gs_O3_interlaced.gif"), buf, 0, nullptr, &desc));
  EXPECT_TRUE(desc.interlaced);
}

// Nothing lies below frame 0, so its transparent pixels are drawn in the colour of their table
// entry. From frame 1 on, transparent pixels leave the earlier picture in place.
TEST(GIFFile, TransparencyOfFrameZeroShowsItsColour) {
  // Frame 0 marks index 3 transparent; frame 1 lets frame 0 show through.
  const std::string bytes = ReadFile(kData + "pil_transparent.gif");
  Buffer f0, f1;
  GFXFileDesc d0, d1;
  ASSERT_TRUE(LoadBytes(bytes, f0, 0, nullptr, &d0));
  ASSERT_TRUE(LoadBytes(bytes, f1, 1, nullptr, &d1));
  EXPECT_TRUE(d0.transparent);
  EXPECT_TRUE(d1.transparent);
  EXPECT_TRUE(Same(f0, Ref("pil_transparent.gif", 0)));
  EXPECT_TRUE(Same(f1, Ref("pil_transparent.gif", 1)));
  // The references differ where frame 1 is transparent: frame 0's colour shows.
  int through = 0;
  // Counts the pixels that are equal in both frames; == binds tighter than +=, so each match adds
  // 1.
  for (int y = 0; y < f0.Height(); ++y)
    for (int x = 0; x < f0.Width(); ++x) through += *f0.PixelAt(x, y) == *f1.PixelAt(x, y);
  EXPECT_GT(through, 0);
}

// Valid indices run from 0 to frames - 1. For a file of 4 frames, index 4 is refused with "frame 4
// of 4".
TEST(GIFFile, FrameIndexPastTheLastRaises) {
  for (const auto& [name, frames] : Manifest()) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(kData + name);
    Buffer buf;
    // The init-capture is needed because C++17 lambdas cannot capture structured bindings such as
    // frames.
    EXPECT_TRUE(Refused([&, n = frames] { LoadBytes(bytes, buf, n); },
                        "frame " + std::to_string(frames) + " of " + std::to_string(frames)));
    EXPECT_TRUE(Refused([&] { LoadBytes(bytes, buf, -1); }, "frame -1"));
  }
}

TEST(GIFFile, DamagedFilesRaiseAndKeepWhatWasDrawn) {
  struct Case {
    const char* file;
    int image;
    const char* error;   // "read", "invalid", "memory" or "" (loads)
    const char* reason;  // what a read error or invalid data says
  };
  // The file without a trailer loads frame 1 but not frame 2: reading stops once the wanted frame
  // is complete, so the missing end matters just to a load that looks further.
  const Case cases[] = {
      {"bad_base.gif", 1, "", ""},
      {"bad/bad_signature.gif", 0, "invalid", "no GIF signature"},
      {"bad/bad_short_header.gif", 0, "read", "file ends in the header"},
      {"bad/bad_short_table.gif", 0, "read", "file ends in a colour table"},
      {"bad/bad_short_data.gif", 0, "read", "file ends in row 24 of frame 0"},
      {"bad/bad_no_trailer.gif", 1, "", ""},
      {"bad/bad_no_trailer.gif", 2, "read", "file ends in frame 2"},
      {"bad/bad_block.gif", 0, "invalid", "block type 0x99"},
      {"bad/bad_code_size_1.gif", 0, "invalid", "minimum code size 1"},
      {"bad/bad_code_size_12.gif", 0, "invalid", "minimum code size 12"},
      {"bad/bad_code.gif", 0, "invalid", "code 7 beyond the table's 6"},
      {"bad/bad_early_end.gif", 0, "invalid", "end code before the last pixel"},
      {"bad/bad_after_clear.gif", 0, "invalid", "code 6 with the table empty"},
      {"bad/bad_short_blocks.gif", 0, "invalid", "pixel data ends early"},
      {"bad/bad_huge_screen.gif", 0, "memory", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadFile(kData + c.file);
    // Starts empty in each case, so the load allocates the screen size from the file. That is what
    // makes the huge screen run out of memory.
    Buffer buf;
    // As a std::string it is compared by content; == on two char pointers would compare addresses.
    const std::string e = c.error;
    if (e.empty()) EXPECT_TRUE(LoadBytes(bytes, buf, c.image));
    else if (e == "read") EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(bytes, buf, c.image); }, c.reason));
    else if (e == "invalid") EXPECT_TRUE(Refused([&] { LoadBytes(bytes, buf, c.image); }, c.reason));
    else EXPECT_THROW(LoadBytes(bytes, buf, c.image), EOutOfMemory);
  }
  // A file cut inside its pixels keeps the rows decoded before the cut.
  Buffer good, cut;
  ASSERT_TRUE(LoadBytes(ReadFile(kData + "bad_base.gif"), good, 0));
  EXPECT_TRUE(
      Refused<EReadError>([&] { LoadBytes(ReadFile(kData + "bad/bad_short_data.gif"), cut, 0); }, "file ends in row"));
  // Shows that the target was allocated before the error was raised, so row 0 can be read. The cut
  // lies in row 24, long after row 0 was stored.
  ASSERT_EQ(cut.Width(), good.Width());
  for (int x = 0; x < good.Width(); ++x) EXPECT_EQ(*cut.PixelAt(x, 0), *good.PixelAt(x, 0)) << x;
}

TEST(GIFFile, MutatedFilesFailCleanly) {
  // Every outcome is a load or a refusal for damaged data (EInvalidImage
  // "100") or for data that ends early (EReadError); over the set there are
  // both. The sanitiser build checks that nothing is read or written out of
  // bounds.
  std::mt19937 rnd(11);
  int loaded = 0, invalid = 0, cut_short = 0;
  for (const char* name : {"pil_disp2.gif", "gs_O3_interlaced.gif", "lzw_disposal.gif", "lzw_clipped.gif"}) {
    const std::string good = ReadFile(kData + name);
    for (int i = 0; i < 150; ++i) {
      std::string bytes = good;
      // One file in five is cut at a random length, possibly to nothing. The others get 1 to 4
      // random bytes: i = 7 gives 1 + 7 % 4 = 4.
      if (i % 5 == 4) {
        bytes.resize(rnd() % bytes.size());
      } else {
        for (int j = 0, n = 1 + i % 4; j < n; ++j) bytes[rnd() % bytes.size()] = static_cast<char>(rnd());
      }
      // A target with pixels: no mutated screen size is allocated.
      Buffer buf;
      // An empty buffer would be allocated at whatever size the damaged header claims, which could
      // take gigabytes.
      buf.Alloc(Pair<int>(40, 30));
      GFXFileDesc desc;
      const int claim = TestBytes(bytes, &desc);  // also checks that the stream is put back
      try {
        // The frame number goes up to 5, past the last frame of pil_disp2.gif, which has 4. Such a
        // load must end in one of the refusals below too.
        ASSERT_TRUE(LoadBytes(bytes, buf, static_cast<int>(rnd() % 6), nullptr, &desc));
        EXPECT_EQ(claim, 1);  // only a file the test accepts loads
        ++loaded;
      } catch (const EInvalidImage& e) {
        EXPECT_EQ(e.Message(), "100");
        ++invalid;
      } catch (const EReadError&) {
        ++cut_short;
      }
      EXPECT_EQ(buf.Width(), 40);  // the target keeps its size
    }
  }
  // Of 600 files, each outcome must be well represented. Otherwise the mutations would exercise
  // one path and say little about the others.
  EXPECT_GT(loaded, 20);
  EXPECT_GT(invalid, 20);
  EXPECT_GT(cut_short, 20);
}

TEST(GIFFile, StoresOnlyInsideTheTargetsClip) {
  const Image ref = Ref("lzw_disposal.gif", 5);  // 26 x 18
  // A target smaller than the screen: the frames are clipped.
  Buffer small;
  // Much smaller than the 26 x 18 screen, so both the right and the bottom edge cut the frames.
  small.Alloc(Pair<int>(10, 7));
  ASSERT_TRUE(GFXFile::Load(small, kData + "lzw_disposal.gif", nullptr, 5, nullptr));
  EXPECT_TRUE(Same(small, ref, 10, 7));
  // A view on part of a larger buffer keeps its neighbours untouched.
  Buffer parent;
  parent.Alloc(Pair<int>(40, 30));
  // The fill has a non-zero top byte and stored pixels have none, so an untouched pixel cannot be
  // mistaken for a written one.
  parent.Box(Rect(0, 0, 39, 29), 0x5A5A5A5A);
  // Rect bounds are inclusive: this is columns 3 to 30 and rows 2 to 12, 28 x 11 pixels.
  const Rect window(3, 2, 30, 12);
  {
    Buffer view(parent, window, true);
    ASSERT_TRUE(GFXFile::Load(view, kData + "lzw_disposal.gif", nullptr, 5, nullptr));
  }
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= window.left && x <= window.right && y >= window.top && y <= window.bottom;
      // The picture is placed at the parent's origin, not at the window's corner, so the reference
      // is read at the same x and y. The window reaches past the screen's 26 columns: (28, 5) is
      // inside the window but must keep the fill.
      const unsigned want = !inside ? 0x5A5A5A5A : x < ref.width && y < ref.height ? ref.At(x, y) : 0x5A5A5A5A;
      ASSERT_EQ(*parent.PixelAt(x, y), want) << x << ", " << y;
    }
}

TEST(GIFFile, ProgressReportsAndStops) {
  const std::string bytes = ReadFile(kData + "gs_O3.gif");
  {
    StepHook hook(-1);
    Buffer buf;
    // Frame 4 is the last of the file's 5, so the progress covers reading through the whole
    // animation.
    ASSERT_TRUE(LoadBytes(bytes, buf, 4));
    ASSERT_FALSE(StepHook::seen.empty());
    // Values may repeat but must not fall. The last one may stay below 100.
    EXPECT_TRUE(std::is_sorted(StepHook::seen.begin(), StepHook::seen.end()));
    EXPECT_GE(StepHook::seen.front(), 0);
    EXPECT_GE(StepHook::seen.back(), 90);
    EXPECT_LE(StepHook::seen.back(), 100);
  }
  {
    StepHook hook(3);
    Buffer buf;
    EXPECT_FALSE(LoadBytes(bytes, buf, 4));
    // Three calls go on and the fourth stops. A fifth entry would mean that work went on after the
    // refusal.
    EXPECT_EQ(StepHook::seen.size(), 4u);
  }
}

// ---- writing ----------------------------------------------------------------------

TEST(GIFFile, SavesTheSmallestFile) {
  KeepParams keep;
  TempDir dir;
  Buffer buf;
  buf.Alloc(Pair<int>(1, 1));
  *buf.PixelAt(0, 0) = 0x123456;
  // Neither background nor parameters are given, so the depth comes from the picture's single
  // colour.
  ASSERT_TRUE(GFXFile::Save(buf, dir / "one.gif", nullptr, nullptr));
  // One colour: a 2-entry table, 1 bit, minimum code size 2, and the codes
  // clear (4), 0 and end (5) in 3 bits each.
  const std::string want(
      "GIF87a\1\0\1\0\xF0\0\0"
      "\x12\x34\x56\0\0\0"
      ",\0\0\0\0\1\0\1\0\0"
      "\2\2\x44\1\0;",
      35);
  // The codes are packed from the low bit up: 4 + (0 << 3) + (5 << 6) = 0x144, stored as the bytes
  // 44 01. The explicit length of 35 keeps the zero bytes in the expected string.
  EXPECT_EQ(ReadFile(dir / "one.gif"), want);
}

TEST(GIFFile, SavesAndReloadsEveryDepth) {
  KeepParams keep;
  TempDir dir;
  std::mt19937 rnd(2);
  for (int bits = 1; bits <= 8; ++bits)
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, interlaced " << interlaced);
      // Noise over 2^bits colours; at 8 bits it fills the dictionary often.
      const int w = bits == 8 ? 130 : 37, h = bits == 8 ? 90 : 23;
      std::vector<unsigned> colours;
      // Red alone is the number i, so no two colours are equal and a swapped index shows up as a
      // wrong pixel.
      for (unsigned i = 0; i < (1u << bits); ++i) colours.push_back(i << 16 | (i * 7 & 255) << 8 | (255 - i));
      Buffer src;
      src.Alloc(Pair<int>(w, h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) *src.PixelAt(x, y) = colours[(x + y < 1 << bits) ? x + y : rnd() % colours.size()];
      GFXSaveParams p;
      // The asked depth is written even if fewer colours occur. At 7 bits x + y reaches just 58 on
      // 37 x 23 pixels, so 59 colours are used, yet the file must have 128 entries.
      p.bits = static_cast<int8_t>(bits);
      p.interlaced = interlaced;
      const std::string name = dir / "depth.gif";
      ASSERT_TRUE(GFXFile::Save(src, name, nullptr, &p));
      const std::string bytes = ReadFile(name);
      EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
      EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 0xF0 | (bits - 1));
      // The image descriptor follows the header and the colour table directly, as an opaque file
      // has no extension block. At 3 bits it starts at 13 + 24 = 37.
      const size_t id = 13 + (3u << bits);
      EXPECT_EQ(bytes[id], ',');
      // The flags come after the comma and four 16-bit fields. Bit 0x80 must be clear: the frame
      // has no table of its own.
      EXPECT_EQ(static_cast<unsigned char>(bytes[id + 9]), (interlaced ? 0x40 : 0) | (bits - 1));
      // LZW in GIF starts at a code size of 2, so 1-bit pictures use 2 as well.
      EXPECT_EQ(bytes[id + 10], std::max(bits, 2));
      EXPECT_EQ(bytes.back(), ';');

      GFXFileDesc desc;
      Buffer back;
      ASSERT_TRUE(GFXFile::Load(back, name, nullptr, 0, &desc));
      EXPECT_EQ(desc.bits, bits);
      EXPECT_EQ(desc.interlaced, interlaced);
      EXPECT_FALSE(desc.transparent);
      ASSERT_EQ(back.Width(), w);
      ASSERT_EQ(back.Height(), h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(*back.PixelAt(x, y), *src.PixelAt(x, y)) << x << ", " << y;
    }
}

TEST(GIFFile, TransparentSaveIs89aWithIndexZero) {
  KeepParams keep;
  TempDir dir;
  Buffer src;
  src.Alloc(Pair<int>(9, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) *src.PixelAt(x, y) = (x + y) % 3 == 0 ? 0x00FF00 : 0x100000u * (x % 4 + 1);
  GFXtra32 xtra{};
  // With p.transparent set, the back colour is the one that becomes transparent, and it has to be
  // given entry 0.
  xtra.back_color = 0x00FF00;
  GFXSaveParams p;
  p.transparent = true;
  ASSERT_TRUE(GFXFile::Save(src, dir / "t.gif", &xtra, &p));
  const std::string bytes = ReadFile(dir / "t.gif");
  EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
  // Five colours: 3 bits; green is entry 0.
  EXPECT_EQ(bytes.substr(13, 3), std::string("\0\xFF\0", 3));
  // The control block follows the 8-entry table of 24 bytes. Flag 01 marks transparency, the delay
  // is 0, and the second to last byte is the transparent index 0.
  EXPECT_EQ(bytes.substr(13 + 24, 8), std::string("\x21\xF9\x04\x01\0\0\0\0", 8));
  GFXFileDesc desc;
  GFXtra32 loaded{};
  Buffer back;
  ASSERT_TRUE(GFXFile::Load(back, dir / "t.gif", &loaded, 0, &desc));
  EXPECT_TRUE(desc.transparent);
  EXPECT_EQ(loaded.back_color, 0x00FF00u);  // the background index is 0
  // The pixels match although some are transparent, because frame 0 shows that index in its own
  // colour.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(*back.PixelAt(x, y), *src.PixelAt(x, y));
}

TEST(GIFFile, BackgroundIndexIsTheBackColoursEntry) {
  KeepParams keep;
  TempDir dir;
  Buffer src;
  src.Alloc(Pair<int>(4, 1));
  const unsigned colours[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
  for (int x = 0; x < 4; ++x) *src.PixelAt(x, 0) = colours[x];
  GFXtra32 xtra{};
  // The colour of the third pixel, so an index left at 0 gives it back just if it happens to be
  // the first entry.
  xtra.back_color = 0x778899;
  ASSERT_TRUE(GFXFile::Save(src, dir / "b.gif", &xtra, nullptr));
  GFXtra32 loaded{};
  Buffer back;
  ASSERT_TRUE(GFXFile::Load(back, dir / "b.gif", &loaded, 0, nullptr));
  EXPECT_EQ(loaded.back_color, 0x778899u);
}

TEST(GIFFile, RefusesWhatItCannotWrite) {
  KeepParams keep;
  TempDir dir;
  // Sizes are 16-bit fields.
  Buffer wide;
  // One more than 65535, the largest width the field can hold.
  wide.Alloc(Pair<int>(65536, 1));
  wide.Box(Rect(0, 0, 65535, 0), 0x808080);
  EXPECT_TRUE(Refused([&] { GFXFile::Save(wide, dir / "wide.gif", nullptr, nullptr); }, "size 65536x1"));
  EXPECT_FALSE(std::filesystem::exists(dir / "wide.gif"));

  // Through the codec itself: an index past the depth, and a depth it does not write.
  unsigned words[2] = {0x00010100u, 0x00000001u};
  Buffer index;
  // One index per byte, low byte first: the first word holds pixels 0 to 3 as 0, 1, 1, 0, and
  // pixel 4 is the low byte of the second. The buffer reads words in place, so a later change to
  // words[1] changes pixel 4.
  index.Alloc(Pair<int>(5, 1), words, 2);
  unsigned char palette[768] = {};
  const std::pair<int, const char*> refusals[] = {{1, "index beyond 1 in row 0"}, {24, "writes no 24-bit files"}};
  for (const auto& [bits, reason] : refusals) {
    SCOPED_TRACE(bits);
    TMemoryStream mem;
    GFXFile::TOutputStream out(mem, "mem.gif");
    GFXSaveParams p;
    p.bits = static_cast<int8_t>(bits);
    p.palette = palette;
    words[1] = bits == 1 ? 0x2 : 0x1;  // pixel 4 is index 2
    EXPECT_TRUE(Refused([&] { Gif()->SaveStream(index, &out, &p, nullptr); }, reason));
  }
}

TEST(GIFFile, SaveStopsWhenAsked) {
  KeepParams keep;
  TempDir dir;
  Buffer src;
  // With 20 rows, each row is 5 percent, which makes the reported values exact.
  src.Alloc(Pair<int>(8, 20));
  src.Box(Rect(0, 0, 7, 19), 0x336699);
  StepHook hook(5);
  EXPECT_FALSE(GFXFile::Save(src, dir / "stop.gif", nullptr, nullptr));
  // A stopped save must not leave a partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "stop.gif"));
  // Rows written before each call: 0, 5, 10, ... percent.
  ASSERT_EQ(StepHook::seen.size(), 6u);
  EXPECT_EQ(StepHook::seen[0], 0);
  EXPECT_EQ(StepHook::seen[5], 25);
}

}  // namespace gif_test
