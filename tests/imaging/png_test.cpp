#include "imaging/png/png.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <sstream>

#include "imaging/base/exception.h"
#include "imaging/png/png_filter.h"
#include "imaging/zlib/crc32.h"
#include "tests/imaging/refused.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/pnm.h"
#include "tests/support/reference/libpng.h"
#include "tests/support/temp_dir.h"

namespace png_test {

using namespace rasteron;
using test_support::ReadFile;
using test_support::ReadPnm;
using test_support::TempDir;
using Image = test_support::PnmImage;

namespace {

const std::string kData = test_support::DataPath("png/");

GFXFile* Png() { return GFXFile::GetDefaultFormat("x.png"); }

std::vector<unsigned> Pixels(const Buffer& b) {
  std::vector<unsigned> r;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x) r.push_back(*b.PixelAt(x, y));
  return r;
}

// libpng's decoding, as pixels 0x00RRGGBB (alpha ignored); empty when it refuses the file.
Image LibpngDecode(const std::string& bytes) {
  Image r;
  std::vector<uint32_t> argb;
  if (!reference::LibpngDecode(bytes.data(), bytes.size(), argb, &r.width, &r.height)) return {};
  for (const uint32_t p : argb) r.pixels.push_back(p & 0xFFFFFF);
  return r;
}

struct Entry {
  std::string name, result;
  std::map<std::string, std::string> keys;
};

// The manifest's lines: NAME RESULT [key=value ...].
std::vector<Entry> Manifest() {
  std::vector<Entry> r;
  for (const test_support::ManifestLine& line : test_support::ReadManifest("png")) {
    std::istringstream words(line.text);
    Entry e;
    e.name = line.name;
    words >> e.result;
    std::string kv;
    while (words >> kv) {
      const std::string key = kv.substr(0, kv.find('='));
      std::string value = kv.substr(kv.find('=') + 1);
      if (key == "reason") {  // the rest of the line
        std::string rest;
        std::getline(words, rest);
        value += rest;
      }
      e.keys[key] = value;
    }
    r.push_back(e);
  }
  EXPECT_FALSE(r.empty());
  return r;
}

bool LoadBytes(const std::string& bytes, Buffer& buf, GFXtra32* xtra = nullptr, GFXFileDesc* desc = nullptr) {
  TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  GFXFile::TInputStream in(mem, "mem.png");
  return Png()->LoadStream(buf, &in, 0, xtra, desc);
}

int TestBytes(const std::string& bytes, GFXFileDesc* desc) {
  TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  GFXFile::TInputStream in(mem, "mem.png");
  const int r = Png()->TestStream(&in, desc);
  EXPECT_EQ(in.Position(), 0);
  return r;
}

std::string SaveBytes(Buffer& buf, GFXSaveParams p, GFXtra32* xtra = nullptr) {
  TMemoryStream mem;
  GFXFile::TOutputStream out(mem, "mem.png");
  EXPECT_TRUE(Png()->SaveStream(buf, &out, &p, xtra));
  return std::string(static_cast<const char*>(mem.Memory()), static_cast<size_t>(mem.Size()));
}

struct KeepParams {
  GFXFile* f;
  GFXSaveParams saved;
  explicit KeepParams(GFXFile* format) : f(format), saved(format->params) {}
  ~KeepParams() { f->params = saved; }
};

// The chunk types of a file, in order.
std::vector<std::string> ChunkTypes(const std::string& png) {
  std::vector<std::string> r;
  for (size_t i = 8; i + 8 <= png.size();) {
    const uint32_t n = png::GetBE32(reinterpret_cast<const uint8_t*>(png.data() + i));
    r.push_back(png.substr(i + 4, 4));
    i += 12 + size_t{n};
  }
  return r;
}

std::string ChunkData(const std::string& png, const std::string& type) {
  for (size_t i = 8; i + 8 <= png.size();) {
    const uint32_t n = png::GetBE32(reinterpret_cast<const uint8_t*>(png.data() + i));
    if (png.substr(i + 4, 4) == type) return png.substr(i + 8, n);
    i += 12 + size_t{n};
  }
  return "<none>";
}

void Noise(Buffer& b, int w, int h, unsigned seed, unsigned mask = 0xFFFFFF) {
  b.Alloc(Pair<int>(w, h));
  std::mt19937 rng(seed);
  for (int i = 0; i < w * h; ++i) {
    // Smooth areas and noise, so that each filter wins somewhere.
    const int x = i % w, y = i / w;
    b.pixels[i] = ((y / 5) % 2 ? rng() : (x * 7 << 16 | y * 5 << 8 | (x + y))) & mask;
  }
}

}  // namespace

TEST(PNG, SuiteLoadsAsPillowDecodedIt) {
  int checked = 0;
  for (const Entry& e : Manifest()) {
    if (e.result != "ok") continue;
    SCOPED_TRACE(e.name);
    const std::string file = kData + e.name + ".png";
    GFXFileDesc tested;
    ASSERT_TRUE(GFXFile::Test(file, &tested));
    EXPECT_EQ(tested.format, Png());
    EXPECT_EQ(tested.images, 1);

    Buffer buf;
    GFXtra32 xtra{};
    GFXFileDesc d;
    ASSERT_TRUE(GFXFile::Load(buf, file, &xtra, 0, &d));
    const Image ref = ReadPnm(kData + e.name + ".ppm");
    ASSERT_EQ(buf.Width(), ref.width);
    ASSERT_EQ(buf.Height(), ref.height);
    EXPECT_EQ(Pixels(buf), ref.pixels);
    EXPECT_EQ(d.width, std::stoi(e.keys.at("width")));
    EXPECT_EQ(d.bits, std::stoi(e.keys.at("bits")));
    EXPECT_EQ(d.color, e.keys.at("color") == "1");
    EXPECT_EQ(d.indexed, e.keys.at("indexed") == "1");
    EXPECT_EQ(d.interlaced, e.keys.at("interlaced") == "1");
    EXPECT_EQ(d.transparent, e.keys.at("transparent") == "1");
    EXPECT_EQ(tested.bits, d.bits);
    EXPECT_FALSE(tested.interlaced);  // only a load reports it
    if (e.keys.count("back")) {
      EXPECT_EQ(xtra.back_color, std::stoul(e.keys.at("back"), nullptr, 16));
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(PNG, DamagedFilesRaiseTheirException) {
  int checked = 0;
  for (const Entry& e : Manifest()) {
    if (e.result == "ok") continue;
    SCOPED_TRACE(e.name);
    const std::string file = kData + e.name + ".png";
    const std::string bytes = ReadFile(file);
    Buffer buf;
    GFXtra32 xtra;
    GFXFileDesc d;
    ASSERT_TRUE(e.keys.count("reason"));
    const std::string& reason = e.keys.at("reason");
    if (e.result == "EReadError") EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(bytes, buf, &xtra, &d); }, reason));
    else EXPECT_TRUE(Refused([&] { LoadBytes(bytes, buf, &xtra, &d); }, reason));
    // The test never raises; a refused header is PNG all the same, but not loadable.
    GFXFileDesc t;
    int result = 2;
    EXPECT_NO_THROW(result = TestBytes(bytes, &t));
    if (e.keys.count("refused")) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(t.images, 0);
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(PNG, GreyLevelsAndPaletteEdgeCases) {
  struct Case {
    const char* file;
    std::vector<unsigned> first;  // the first pixels of the top row
  } cases[] = {
      {"good/trns_grey2", {0, 0, 0, 0}},
      {"good/p2_short_plte", {0xFF0000, 0x00FF00, 0, 0, 0xFF0000}},
  };
  for (const Case& c : cases) {
    Buffer buf;
    ASSERT_TRUE(GFXFile::Load(buf, kData + c.file + ".png", nullptr, 0, nullptr));
    EXPECT_EQ(std::vector<unsigned>(buf.pixels, buf.pixels + c.first.size()), c.first) << c.file;
  }
  // The caller's palette gets the PLTE bytes and zeros after them.
  unsigned char pal[768];
  std::memset(pal, 0xEE, sizeof pal);
  GFXFileDesc d;
  d.palette = pal;
  Buffer p8;
  ASSERT_TRUE(GFXFile::Load(p8, kData + "good/p8_3colours.png", nullptr, 0, &d));
  EXPECT_EQ(std::vector<unsigned char>(pal, pal + 12),
            (std::vector<unsigned char>{10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0}));
  EXPECT_EQ(std::count(pal + 9, pal + 768, 0), 768 - 9);

  // 2-bit grey: 0, 0x55, 0xAA, 0xFF in all three channels; the second row of trns_grey2 is (x * 1) % 4.
  Buffer buf;
  ASSERT_TRUE(GFXFile::Load(buf, kData + "good/trns_grey2.png", nullptr, 0, nullptr));
  EXPECT_EQ(std::vector<unsigned>(buf.PixelAt(0, 1), buf.PixelAt(5, 1)),
            (std::vector<unsigned>{0, 0x555555, 0xAAAAAA, 0xFFFFFF, 0}));
}

TEST(PNG, TestStreamResults) {
  const std::string good = ReadFile(kData + "good/p4.png");
  GFXFileDesc d;
  d.width = 77;
  EXPECT_EQ(TestBytes(good, &d), 1);
  EXPECT_EQ(d.width, 19);
  EXPECT_EQ(d.height, 13);
  EXPECT_TRUE(d.color);
  EXPECT_TRUE(d.indexed);
  EXPECT_EQ(d.bits, 4);
  EXPECT_EQ(d.sample_bits, 8);
  EXPECT_EQ(d.images, 1);
  EXPECT_EQ(TestBytes(good, nullptr), -1);  // without a description IHDR is not read

  const std::string rgb16 = ReadFile(kData + "good/rgba16.png");
  EXPECT_EQ(TestBytes(rgb16, &d), 1);
  EXPECT_EQ(d.bits, 64);
  EXPECT_EQ(d.sample_bits, 16);
  EXPECT_FALSE(d.indexed);

  EXPECT_EQ(TestBytes(good.substr(0, 7), &d), 0);
  EXPECT_EQ(TestBytes("GIF89a and so on", &d), 0);
  d.width = 5;
  EXPECT_EQ(TestBytes(good.substr(0, 20), &d), -1);  // PNG, IHDR cut short
  EXPECT_EQ(d.width, 0);
  EXPECT_EQ(d.images, 0);
  EXPECT_EQ(TestBytes(ReadFile(kData + "bad/crc_ihdr.png"), &d), -1);
  EXPECT_EQ(d.width, 0);  // a header whose CRC fails describes nothing
  EXPECT_EQ(Png()->TestStream(nullptr, &d), 0);

  // IHDR need not be the first chunk for the test.
  std::string moved = good.substr(0, 8) + std::string("\0\0\0\1teXt\x41\0\0\0\0", 13) + good.substr(8);
  EXPECT_EQ(TestBytes(moved, &d), 1);
  EXPECT_EQ(d.width, 19);
}

TEST(PNG, ChunkLengthsNeverRunBackwards) {
  // A length of 0xFFFFFFF4 skipped with 32-bit arithmetic would land on the same header again.
  std::string file(reinterpret_cast<const char*>(png::kSignature), 8);
  file += std::string("\xFF\xFF\xFF\xF4zzZz", 8) + std::string(4, '\0');
  GFXFileDesc d;
  EXPECT_EQ(TestBytes(file, &d), -1);
  Buffer buf;
  EXPECT_TRUE(Refused([&] { LoadBytes(file, buf); }, "zzZz chunk length 4294967284"));
}

TEST(PNG, TargetsSmallerThanTheImage) {
  for (const char* name : {"good/rgb8", "good/rgb8i", "good/p1", "good/g16i"}) {
    SCOPED_TRACE(name);
    const Image ref = ReadPnm(kData + name + ".ppm");
    const std::string bytes = ReadFile(kData + name + ".png");
    // The top rows of a target less tall and less wide; the load succeeds.
    Buffer small;
    small.Alloc(Pair<int>(7, 4));
    ASSERT_TRUE(LoadBytes(bytes, small));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(*small.PixelAt(x, y), ref.pixels[y * ref.width + x]) << x << "," << y;

    // A view whose clip starts inside its parent: only the clip's pixels are stored.
    Buffer parent;
    parent.Alloc(Pair<int>(12, 9));
    std::fill(parent.pixels, parent.pixels + 12 * 9, 0xBBBBBBBBu);
    Buffer view(parent, Rect(3, 2, 10, 6), true);
    ASSERT_TRUE(LoadBytes(bytes, view));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 3 && x <= 10 && y >= 2 && y <= 6;
        EXPECT_EQ(*parent.PixelAt(x, y), inside ? ref.pixels[y * ref.width + x] : 0xBBBBBBBBu) << x << "," << y;
      }
  }
}

TEST(PNG, TruncatedFileKeepsTheRowsRead) {
  // The target already holds pixels: what the file does not reach must be cleared by the reader.
  for (const char* name : {"rgb8", "rgb8i"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(kData + "good/" + name + ".png");
    const Image ref = ReadPnm(kData + "good/" + name + ".ppm");
    Buffer buf;
    buf.Alloc(Pair<int>(ref.width, ref.height));
    buf.Box(buf.clip, 0x123456);
    EXPECT_TRUE(Refused<EReadError>([&] { LoadBytes(bytes.substr(0, bytes.size() * 3 / 4), buf); },
                                    "compressed data ends early"));
    EXPECT_EQ(buf.pixels[0], ref.pixels[0]);
    int cleared = 0;
    for (size_t i = 0; i < ref.pixels.size(); ++i) {
      ASSERT_TRUE(buf.pixels[i] == ref.pixels[i] || buf.pixels[i] == 0) << "pixel " << i;
      cleared += buf.pixels[i] != ref.pixels[i];
    }
    EXPECT_GT(cleared, 0);
  }
}

TEST(PNG, StopsWhenAsked) {
  static int steps;
  steps = 0;
  GFXFile::SetProgFunc(
      nullptr, [](int) { return ++steps < 3; }, nullptr);
  Buffer buf;
  const bool result = LoadBytes(ReadFile(kData + "good/rgb8.png"), buf);
  GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  EXPECT_FALSE(result);
  EXPECT_EQ(steps, 3);
  const Image ref = ReadPnm(kData + "good/rgb8.ppm");
  EXPECT_EQ(buf.pixels[2 * ref.width], ref.pixels[2 * ref.width]);  // three rows are kept
  EXPECT_EQ(buf.pixels[3 * ref.width], 0u);
}

TEST(PNGWrite, ColourRoundTripsThroughLibpng) {
  TempDir dir;
  KeepParams keep(Png());
  for (bool interlaced : {false, true}) {
    for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {23, 1}, {37, 29}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (interlaced ? " interlaced" : ""));
      Buffer src;
      Noise(src, w, h, static_cast<unsigned>(w * 100 + h));
      GFXSaveParams p;
      p.interlaced = interlaced;
      ASSERT_TRUE(GFXFile::Save(src, dir / "c.png", nullptr, &p));
      const std::string bytes = ReadFile(dir / "c.png");
      const Image oracle = LibpngDecode(bytes);
      EXPECT_EQ(oracle.width, w);
      EXPECT_EQ(oracle.pixels, Pixels(src));

      Buffer back;
      GFXFileDesc d;
      ASSERT_TRUE(GFXFile::Load(back, dir / "c.png", nullptr, 0, &d));
      EXPECT_EQ(Pixels(back), Pixels(src));
      EXPECT_EQ(d.interlaced, interlaced);
      EXPECT_EQ(d.bits, 24);
      EXPECT_EQ(ChunkData(bytes, "tEXt"), std::string("Software\0Dorvain'", 17));
    }
  }
}

TEST(PNGWrite, PaletteDepthsThroughLibpng) {
  TempDir dir;
  KeepParams keep(Png());
  for (int bits : {1, 2, 4, 8}) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::to_string(bits) + (interlaced ? " interlaced" : ""));
      // As many colours as the depth holds, so the palette is exact.
      const int colors = 1 << bits;
      unsigned char pal[768] = {};
      for (int i = 0; i < colors; ++i) {
        pal[3 * i] = static_cast<unsigned char>(i * 37);
        pal[3 * i + 1] = static_cast<unsigned char>(255 - i);
        pal[3 * i + 2] = static_cast<unsigned char>(i * 11 + 3);
      }
      Buffer src;
      src.Alloc(Pair<int>(21, 11));
      for (int i = 0; i < 21 * 11; ++i) {
        const int k = (i * 7 + i / 21) % colors;
        src.pixels[i] = unsigned{pal[3 * k]} << 16 | unsigned{pal[3 * k + 1]} << 8 | pal[3 * k + 2];
      }
      GFXSaveParams p;
      p.bits = static_cast<int8_t>(bits);
      p.palette = pal;
      p.colors = static_cast<int16_t>(-colors);
      p.interlaced = interlaced;
      ASSERT_TRUE(GFXFile::Save(src, dir / "p.png", nullptr, &p));
      const std::string bytes = ReadFile(dir / "p.png");
      EXPECT_EQ(bytes[24], bits);  // IHDR depth
      EXPECT_EQ(bytes[25], 3);     // palette colour type
      EXPECT_EQ(ChunkData(bytes, "PLTE").size(), size_t(3 * colors));
      EXPECT_EQ(LibpngDecode(bytes).pixels, Pixels(src));
      Buffer back;
      ASSERT_TRUE(GFXFile::Load(back, dir / "p.png", nullptr, 0, nullptr));
      EXPECT_EQ(Pixels(back), Pixels(src));
    }
  }
}

TEST(PNGWrite, BackgroundAndTransparentColour) {
  TempDir dir;
  KeepParams keep(Png());
  Buffer src;
  Noise(src, 9, 6, 3, 0xC0C0C0);
  src.pixels[4] = 0x123456;

  // Colour: bKGD and tRNS name the colour with 16-bit samples.
  GFXtra32 xtra{0, 0, 0, 0x123456};
  GFXSaveParams p;
  p.transparent = true;
  ASSERT_TRUE(GFXFile::Save(src, dir / "c.png", &xtra, &p));
  std::string bytes = ReadFile(dir / "c.png");
  EXPECT_EQ(ChunkData(bytes, "bKGD"), std::string("\0\x12\0\x34\0\x56", 6));
  EXPECT_EQ(ChunkData(bytes, "tRNS"), std::string("\0\x12\0\x34\0\x56", 6));
  GFXtra32 got{};
  GFXFileDesc d;
  Buffer back;
  ASSERT_TRUE(GFXFile::Load(back, dir / "c.png", &got, 0, &d));
  EXPECT_TRUE(d.transparent);
  EXPECT_EQ(got.back_color, 0x123456u);

  // Without the record a colour image has no transparent colour to name.
  ASSERT_TRUE(GFXFile::Save(src, dir / "n.png", nullptr, &p));
  EXPECT_EQ(ChunkTypes(ReadFile(dir / "n.png")), (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"}));

  // Palette: the front end puts the transparent colour first; tRNS is one byte 0.
  GFXSaveParams pp;
  pp.bits = 8;
  pp.transparent = true;
  ASSERT_TRUE(GFXFile::Save(src, dir / "p.png", &xtra, &pp));
  bytes = ReadFile(dir / "p.png");
  EXPECT_EQ(ChunkTypes(bytes), (std::vector<std::string>{"IHDR", "tEXt", "PLTE", "bKGD", "tRNS", "IDAT", "IEND"}));
  EXPECT_EQ(ChunkData(bytes, "tRNS"), std::string(1, '\0'));
  EXPECT_EQ(ChunkData(bytes, "PLTE").substr(0, 3), "\x12\x34\x56");
  got = {};
  ASSERT_TRUE(GFXFile::Load(back, dir / "p.png", &got, 0, &d));
  EXPECT_TRUE(d.transparent);
  EXPECT_EQ(got.back_color, 0x123456u);
}

std::string FromHex(std::string hex) {
  hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
  std::string r;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) r += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return r;
}

TEST(PNGWrite, OneBlackPixelIsAFixedFile) {
  Buffer one;
  one.Alloc(Pair<int>(1, 1));
  one.pixels[0] = 0xFF000000;  // the top byte is not written
  GFXSaveParams p;
  p.bits = 24;
  // Signature, IHDR, the tEXt that names the writer, IDAT holding the filter
  // byte 0 and three zero bytes in one dynamic block, IEND.
  EXPECT_EQ(SaveBytes(one, p), FromHex("89504e470d0a1a0a 0000000d4948445200000001000000010802000000907753de"
                                       " 0000001174455874536f6674776172650044"
                                       "6f727661696e2752010662"
                                       " 0000001349444154789c0dc0010100000080 10ff57170b00040001b0c1f631"
                                       " 0000000049454e44ae426082"));
}

TEST(PNGWrite, EmptySourceHasNoImageData) {
  Buffer empty;
  GFXSaveParams p;
  p.bits = 24;
  const std::string bytes = SaveBytes(empty, p);
  EXPECT_EQ(ChunkTypes(bytes), (std::vector<std::string>{"IHDR", "tEXt", "IEND"}));
  EXPECT_EQ(bytes.substr(0, 8), std::string(reinterpret_cast<const char*>(png::kSignature), 8));
  Buffer back;
  EXPECT_TRUE(Refused([&] { LoadBytes(bytes, back); }, "width 0"));
}

TEST(PNGWrite, StopsWhenAsked) {
  TempDir dir;
  KeepParams keep(Png());
  Buffer src;
  Noise(src, 8, 8, 1);
  for (bool interlaced : {false, true}) {
    GFXFile::SetProgFunc(
        nullptr, [](int percent) { return percent < 14; }, nullptr);
    GFXSaveParams p;
    p.interlaced = interlaced;
    const bool result = GFXFile::Save(src, dir / "s.png", nullptr, &p);
    GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
    EXPECT_FALSE(result);
    EXPECT_TRUE(dir.List().empty());
  }
}

// An interlaced save reports each of the seven passes, also those without
// pixels (a 1-pixel-wide image has no pixels in passes 2, 4 and 6).
TEST(PNGWrite, InterlacedProgressCountsEveryPass) {
  static std::vector<int> calls;
  KeepParams keep(Png());
  Buffer src;
  Noise(src, 1, 9, 2);
  GFXFile::SetProgFunc(
      nullptr,
      [](int percent) {
        calls.push_back(percent);
        return true;
      },
      nullptr);
  GFXSaveParams p;
  p.bits = 24;
  p.interlaced = true;
  TMemoryStream mem;
  GFXFile::TOutputStream out(mem, "mem.png");
  const bool result = Png()->SaveStream(src, &out, &p, nullptr);
  GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  EXPECT_TRUE(result);
  EXPECT_EQ(calls, (std::vector<int>{0, 14, 28, 42, 56, 70, 84}));
}

TEST(PNGWrite, ImageDataSplitsAtTheChunkLimit) {
  // Written through a chunk limit of 100 bytes, the data spans several IDAT chunks that load as one.
  Buffer src;
  Noise(src, 30, 20, 5);
  TMemoryStream mem;
  GFXFile::TOutputStream out(mem, "mem.png");
  GFXSaveParams p;
  p.bits = 24;
  const std::string whole = SaveBytes(src, p);
  const std::string idat = ChunkData(whole, "IDAT");
  std::string head = whole.substr(0, whole.find("IDAT") - 4);
  out.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
  {
    png::IdatStream chunks(&out, 100);
    chunks.WriteBuffer(idat.data(), static_cast<int64_t>(idat.size()));
    chunks.Close();
  }
  png::WritePNGChunk(&out, "IEND", nullptr, 0);
  const std::string split(static_cast<const char*>(mem.Memory()), static_cast<size_t>(mem.Size()));
  const auto types = ChunkTypes(split);
  EXPECT_EQ(std::count(types.begin(), types.end(), "IDAT"), static_cast<long>((idat.size() + 99) / 100));
  EXPECT_EQ(LibpngDecode(split).pixels, Pixels(src));
  Buffer back;
  ASSERT_TRUE(LoadBytes(split, back));
  EXPECT_EQ(Pixels(back), Pixels(src));
}

TEST(PNGFilter, WriterChoosesByTheSpreadOfTheFilteredBytes) {
  struct Case {
    std::vector<uint8_t> row, prior;
    int bpp, want;
  } cases[] = {
      {{10, 20, 30, 40, 50, 60, 70, 80, 90}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 1},  // a ramp: Sub
      {{90, 3, 200, 17, 250, 1}, {90, 3, 200, 17, 250, 1}, 3, 2},                 // as above: Up
      {{0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9}, 3, 0},                             // zeros: None
      {{5, 5, 5, 5, 5, 5}, {0, 0, 0, 0, 0, 0}, 3, 0},  // None and Up alike, Sub has zeros but spread: None
      {{1, 2, 3, 4}, {7, 7, 7, 7}, 1, 0},              // palette rows are never filtered
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PNGChooseFilter(c.row.data(), c.prior.data(), c.bpp, static_cast<int64_t>(c.row.size())), c.want);
  }
  // Same spread, more zero bytes wins: Sub of a constant row is bpp values then zeros.
  const std::vector<uint8_t> flat(12, 100), zero(12, 0);
  EXPECT_EQ(PNGChooseFilter(flat.data(), zero.data(), 3, 12), 0);
}

TEST(PNGFilter, UnfilterUndoesEveryFilterAtEveryPixelSize) {
  // Filters applied by the standard's definitions, undone by the reader.
  std::mt19937 rng(7);
  for (int bpp = 1; bpp <= 8; ++bpp) {
    for (int type = 0; type <= 4; ++type) {
      const int n = 37 * bpp + 3;  // whole pixels and a rest
      std::vector<uint8_t> raw(n), prior(n), filtered(n);
      for (auto& b : raw) b = static_cast<uint8_t>(rng());
      for (auto& b : prior) b = static_cast<uint8_t>(rng());
      for (int i = 0; i < n; ++i) {
        const int a = i >= bpp ? raw[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        const int pred[5] = {0, a, b, (a + b) / 2, paeth};
        filtered[i] = static_cast<uint8_t>(raw[i] - pred[type]);
      }
      PNGUnfilterRow(type, filtered.data(), prior.data(), bpp, n);
      EXPECT_EQ(filtered, raw) << "bpp " << bpp << " type " << type;
    }
  }
}

TEST(PNG, MutatedFilesLoadOrRaiseAReadOrDataError) {
  // Random damage with the chunk CRCs made good again, so that it reaches the
  // inflater, the unfiltering and the chunk walk. Nothing may crash, hang or
  // raise anything but the library's errors for bad data; over the set some
  // files load and some are refused for each reason.
  std::mt19937 rng(11);
  int loaded = 0, invalid = 0, cut_short = 0;
  for (const char* name : {"good/rgb8i", "good/p4", "good/idat_1byte", "good/f4_rgba16"}) {
    const std::string base = ReadFile(kData + name + ".png");
    for (int k = 0; k < 150; ++k) {
      std::string s = base;
      for (int j = 1 + static_cast<int>(rng() % 3); j > 0; --j) {
        const size_t at = 8 + rng() % (s.size() - 8);
        switch (rng() % 3) {
          case 0: s[at] = static_cast<char>(rng()); break;
          case 1: s.resize(at); break;
          default: s.insert(at, 1, static_cast<char>(rng())); break;
        }
      }
      for (size_t i = 8; i + 12 <= s.size();) {
        const uint32_t n = png::GetBE32(reinterpret_cast<const uint8_t*>(s.data() + i));
        if (n > s.size() - i - 12) break;
        png::PutBE32(reinterpret_cast<uint8_t*>(s.data() + i + 8 + n), Crc32(0, s.data() + i + 4, n + 4));
        i += 12 + size_t{n};
      }
      Buffer buf;
      GFXtra32 xtra;
      GFXFileDesc tested, d;
      const int claim = TestBytes(s, &tested);  // also checks that the stream is put back
      try {
        ASSERT_TRUE(LoadBytes(s, buf, &xtra, &d));
        ++loaded;
        // Only a file the test accepts loads, at the size the test gave.
        EXPECT_EQ(claim, 1);
        EXPECT_EQ(buf.Width(), tested.width);
        EXPECT_EQ(buf.Height(), tested.height);
      } catch (const EInvalidImage& e) {
        EXPECT_EQ(e.Message(), "100");
        ++invalid;
      } catch (const EReadError&) {
        ++cut_short;
      } catch (const EOutOfMemory&) {  // a header grown past what may be allocated
      }
    }
  }
  EXPECT_GT(loaded, 10);
  EXPECT_GT(invalid, 20);
  EXPECT_GT(cut_short, 20);
}

}  // namespace png_test
