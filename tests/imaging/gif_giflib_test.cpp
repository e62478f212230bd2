// Our GIF coder against giflib, as an independent reader and writer: giflib's
// files decode to their indices with our reader, and ours with giflib.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "imaging/gfxfile.h"
#include "tests/support/reference/giflib.h"

namespace gif_giflib_test {

using namespace rasteron;

namespace {

// Indices are stored one byte per pixel in row order, without padding. The palette has 256 RGB
// triples at any depth, but indices stay below 1 << bits, so at 2 bits just the first 4 entries
// are used.
struct Source {
  int width, height, bits;
  std::vector<unsigned char> index;
  unsigned char palette[768];
};

// Without noise a pixel draws a new index about one time in six and otherwise repeats the last
// one, which gives runs. The seed fixes the sequence, so a failing case can be repeated.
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

std::string GiflibEncode(const Source& s, bool interlaced) {
  const std::string file = reference::GiflibEncode(s.index.data(), s.width, s.height, s.bits, s.palette, interlaced);
  EXPECT_FALSE(file.empty());
  return file;
}

// The indices of the first frame in row order.
std::vector<unsigned char> GiflibDecode(const std::string& file) {
  reference::GiflibReader gif(file);
  EXPECT_TRUE(gif.ok());
  std::vector<unsigned char> out(static_cast<size_t>(gif.width()) * gif.height());
  // Rows are read in file order, and y puts each one at its place in the image. An interlaced file
  // thus gives the same vector layout as Source::index.
  for (int y : reference::GifRowOrder(gif.height(), gif.interlaced()))
    EXPECT_TRUE(gif.Row(&out[static_cast<size_t>(y) * gif.width()])) << "row " << y;
  return out;
}

GFXFile* Gif() { return GFXFile::GetDefaultFormat("x.gif"); }

std::string OurEncode(Source& s, bool interlaced) {
  // Index rows are padded to whole 32-bit words: 61 pixels take 16 words, or 64 bytes, of which
  // the last 3 stay zero.
  const int words = (s.width + 3) / 4;
  std::vector<unsigned> memory(static_cast<size_t>(words) * s.height);
  for (int y = 0; y < s.height; ++y)
    std::memcpy(reinterpret_cast<unsigned char*>(&memory[static_cast<size_t>(y) * words]),
                &s.index[static_cast<size_t>(y) * s.width], static_cast<size_t>(s.width));
  Buffer index;
  // The stride is counted in words, not bytes. The buffer works on this memory directly, so the
  // vector has to outlive it.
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

// Width 61 is no multiple of 4, so our index rows carry padding. Widths 300 and 257 need both
// bytes of the 16-bit size field. With a height of 1, the interlace passes after the first have no
// rows.
const Case kCases[] = {
    {61, 37, 1, false},
    {61, 37, 2, true},
    {61, 37, 3, false},
    {61, 37, 4, true},
    {61, 37, 5, false},
    {61, 37, 6, true},
    {61, 37, 7, false},
    {61, 37, 8, false},
    {1, 1, 1, false},
    {300, 7, 2, false},
    // Noise fills the dictionary: clear codes in the stream.
    {200, 150, 8, true},
    {257, 130, 6, true},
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
          // Pixels are 0x00RRGGBB, so the top byte must be zero as well. ASSERT ends the test at
          // the first wrong pixel instead of reporting thousands.
          ASSERT_EQ(*buf.PixelAt(x, y), unsigned{rgb[0]} << 16 | unsigned{rgb[1]} << 8 | rgb[2]) << x << ", " << y;
        }
    }
}

// Compares indices, not colours: the encoder has to write the index values as given, without
// renumbering the palette.
TEST(GIFGiflib, GiflibDecodesOurFiles) {
  for (const Case& c : kCases)
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " bits " << c.bits << " interlaced "
                                      << interlaced);
      Source s = MakeSource(c.width, c.height, c.bits, c.noise, static_cast<uint32_t>(c.height * c.bits));
      EXPECT_EQ(GiflibDecode(OurEncode(s, interlaced)), s.index);
    }
}

}  // namespace gif_giflib_test
