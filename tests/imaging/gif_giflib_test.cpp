// Our GIF coder against giflib, as an independent reader and writer: giflib's
// files decode to their indices with our reader, and ours with giflib.
#include <gif_lib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "imaging/gfxfile.h"

using namespace rasteron;

namespace {

constexpr int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

struct Source {
  int width, height, bits;
  std::vector<unsigned char> index;
  unsigned char palette[768];
};

Source MakeSource(int width, int height, int bits, bool noise, uint32_t seed) {
  Source s{width, height, bits, {}, {}};
  std::mt19937 rnd(seed);
  for (int i = 0; i < 768; ++i) s.palette[i] = static_cast<unsigned char>(rnd());
  unsigned v = 0;
  for (int i = 0; i < width * height; ++i) {
    if (noise || rnd() % 6 == 0) v = rnd() % (1u << bits);
    s.index.push_back(static_cast<unsigned char>(v));
  }
  return s;
}

// The rows in file order.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  for (int p = 0; p < (interlaced ? 4 : 1); ++p)
    for (int y = interlaced ? kPasses[p][0] : 0; y < height; y += interlaced ? kPasses[p][1] : 1) rows.push_back(y);
  return rows;
}

int WriteString(GifFileType* g, const GifByteType* data, int n) {
  static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
  return n;
}

struct Reader {
  const std::string* data;
  size_t pos = 0;
};

int ReadString(GifFileType* g, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(g->UserData);
  const size_t take = std::min(static_cast<size_t>(n), r->data->size() - r->pos);
  std::memcpy(out, r->data->data() + r->pos, take);
  r->pos += take;
  return static_cast<int>(take);
}

std::string GiflibEncode(const Source& s, bool interlaced) {
  std::string out;
  int err = 0;
  GifFileType* g = EGifOpen(&out, WriteString, &err);
  EXPECT_NE(g, nullptr);
  ColorMapObject* map = GifMakeMapObject(1 << s.bits, reinterpret_cast<const GifColorType*>(s.palette));
  EXPECT_EQ(EGifPutScreenDesc(g, s.width, s.height, 8, 0, map), GIF_OK);
  EXPECT_EQ(EGifPutImageDesc(g, 0, 0, s.width, s.height, interlaced, nullptr), GIF_OK);
  for (int y : RowOrder(s.height, interlaced))
    EXPECT_EQ(EGifPutLine(g, const_cast<GifPixelType*>(&s.index[static_cast<size_t>(y) * s.width]), s.width), GIF_OK);
  EXPECT_EQ(EGifCloseFile(g, &err), GIF_OK);
  GifFreeMapObject(map);
  return out;
}

// The indices of the first frame in row order.
std::vector<unsigned char> GiflibDecode(const std::string& file) {
  Reader r{&file};
  int err = 0;
  GifFileType* g = DGifOpen(&r, ReadString, &err);
  EXPECT_NE(g, nullptr);
  std::vector<unsigned char> out;
  if (!g) return out;
  GifRecordType type;
  while (DGifGetRecordType(g, &type) == GIF_OK && type != IMAGE_DESC_RECORD_TYPE) {
    EXPECT_EQ(type, EXTENSION_RECORD_TYPE);
    int code;
    GifByteType* ext;
    DGifGetExtension(g, &code, &ext);
    while (ext) DGifGetExtensionNext(g, &ext);
  }
  EXPECT_EQ(DGifGetImageDesc(g), GIF_OK);
  const int w = g->Image.Width, h = g->Image.Height;
  out.resize(static_cast<size_t>(w) * h);
  for (int y : RowOrder(h, g->Image.Interlace))
    EXPECT_EQ(DGifGetLine(g, &out[static_cast<size_t>(y) * w], w), GIF_OK) << "row " << y;
  DGifCloseFile(g, &err);
  return out;
}

GFXFile* Gif() { return GFXFile::GetDefaultFormat("x.gif"); }

std::string OurEncode(Source& s, bool interlaced) {
  const int words = (s.width + 3) / 4;
  std::vector<unsigned> memory(static_cast<size_t>(words) * s.height);
  for (int y = 0; y < s.height; ++y)
    std::memcpy(reinterpret_cast<unsigned char*>(&memory[static_cast<size_t>(y) * words]),
                &s.index[static_cast<size_t>(y) * s.width], static_cast<size_t>(s.width));
  Buffer index;
  index.Alloc(Pair<int>(s.width, s.height), memory.data(), words);
  GFXSaveParams p;
  p.bits = static_cast<int8_t>(s.bits);
  p.interlaced = interlaced;
  p.palette = s.palette;
  p.colors = static_cast<int16_t>(1 << s.bits);
  TMemoryStream mem;
  GFXFile::TOutputStream out(mem, "mem.gif");
  EXPECT_TRUE(Gif()->SaveStream(index, &out, &p, nullptr));
  return std::string(static_cast<const char*>(mem.Memory()), static_cast<size_t>(mem.Size()));
}

struct Case {
  int width, height, bits;
  bool noise;
};

const Case kCases[] = {
    {61, 37, 1, false}, {61, 37, 2, true},  {61, 37, 3, false}, {61, 37, 4, true},  {61, 37, 5, false},
    {61, 37, 6, true},  {61, 37, 7, false}, {61, 37, 8, false}, {1, 1, 1, false},   {300, 7, 2, false},
    // Noise fills the dictionary: clear codes in the stream.
    {200, 150, 8, true}, {257, 130, 6, true},
};

}  // namespace

TEST(GIFGiflib, OurReaderDecodesGiflibFiles) {
  for (const Case& c : kCases)
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " bits " << c.bits << " interlaced "
                                      << interlaced);
      const Source s = MakeSource(c.width, c.height, c.bits, c.noise, static_cast<uint32_t>(c.width * c.bits));
      const std::string file = GiflibEncode(s, interlaced);
      TCustomMemoryStream mem(file.data(), static_cast<int64_t>(file.size()));
      GFXFile::TInputStream in(mem, "mem.gif");
      Buffer buf;
      ASSERT_TRUE(Gif()->LoadStream(buf, &in, 0, nullptr, nullptr));
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          const unsigned char* rgb = s.palette + 3 * s.index[static_cast<size_t>(y) * c.width + x];
          ASSERT_EQ(*buf.PixelAt(x, y), unsigned{rgb[0]} << 16 | unsigned{rgb[1]} << 8 | rgb[2]) << x << ", " << y;
        }
    }
}

TEST(GIFGiflib, GiflibDecodesOurFiles) {
  for (const Case& c : kCases)
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " bits " << c.bits << " interlaced "
                                      << interlaced);
      Source s = MakeSource(c.width, c.height, c.bits, c.noise, static_cast<uint32_t>(c.height * c.bits));
      EXPECT_EQ(GiflibDecode(OurEncode(s, interlaced)), s.index);
    }
}
