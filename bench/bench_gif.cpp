// GIF decoding and encoding of a large 8-bit image, beside giflib on the same
// data in the same run: decoding to indices and to 32-bit pixels, encoding
// from indices; both sides work in memory.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "imaging/base/streambuf.h"
#include "imaging/gfxfile.h"
#include "imaging/gif/gif_lzw.h"
#include "tests/support/reference/giflib.h"

using namespace rasteron;

namespace {

// Generates two index images by arithmetic alone and puts each through Run, which encodes it with
// both libraries and then decodes our file with both. The encoding has to come first, because its
// last output is what every decoder reads. Decoding is measured at two levels: the bare LZW stream
// to indices, and the whole file to 32-bit pixels. The results are checked against the source
// indices and each other, and a mismatch turns the exit status to 1.
constexpr int kW = 4000, kH = 3000;

// Depends only on the position, so the grain is the same in every run. The shifts carry high bits
// down into the low ones the caller tests; the products wrap as unsigned arithmetic does.
uint32_t Hash(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// A photograph-like index image: smooth areas, edges and some grain, as a
// 256-colour reduction of a photograph has.
std::vector<unsigned char> Photo() {
  std::vector<unsigned char> px(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // v stays between 0.05 and 0.95, which puts the index between about 10 and 190 before the
      // grain.
      const double v = 0.5 + 0.25 * std::sin(x / 97.0 + std::cos(y / 61.0) * 2) + 0.2 * std::sin((x + y) / 23.0);
      const uint32_t h = Hash(x, y);
      // About one pixel in four gets grain, an offset from -1 to 2.
      int i = static_cast<int>(v * 200) + ((h & 3) == 0 ? static_cast<int>(h >> 8 & 3) - 1 : 0);
      // One 300 x 200 block in five, along diagonals, has its indices scattered: 100 becomes 740 &
      // 255 = 228, and neighbouring indices end up 7 apart.
      if ((x / 300 + y / 200) % 5 == 0) i = (i * 7 + 40) & 255;
      px[static_cast<size_t>(y) * kW + x] = static_cast<unsigned char>(std::clamp(i, 0, 255));
    }
  return px;
}

// A drawing: flat areas of a few colours, stripes and outlines.
std::vector<unsigned char> Drawing() {
  std::vector<unsigned char> px(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Blocks of 250 x 170 in indices 0 to 11: at (500, 340) it is 2 + 2 * 3 = 8.
      int i = (x / 250 + y / 170 * 3) % 12;
      if ((x + 2 * y) % 160 < 6) i = 200 + (x / 500) % 4;
      const int dx = x % 400 - 200, dy = y % 300 - 150;
      // A ring in each 400 x 300 cell, where the squared distance lies within 400 of 8100, so a
      // radius of roughly 88 to 92. Set last, it covers the stripes.
      if (std::abs(dx * dx + dy * dy - 90 * 90) < 400) i = 255;
      px[static_cast<size_t>(y) * kW + x] = static_cast<unsigned char>(i);
    }
  return px;
}

// giflib's rows, mapped through the palette when pixels is non-null.
void GiflibDecode(const std::string& file, unsigned char* index, unsigned* pixels) {
  reference::GiflibReader gif(file);
  if (!gif.ok()) std::abort();
  const std::vector<uint32_t>& lut = gif.colours();
  for (int y = 0; y < kH; ++y) {
    // With pixels given, index is a scratch row of kW bytes used again for each line; without, it
    // has to hold all kW * kH indices.
    unsigned char* row = index + static_cast<size_t>(pixels ? 0 : y) * kW;
    if (!gif.Row(row)) std::abort();
    if (pixels) {
      unsigned* dst = pixels + static_cast<size_t>(y) * kW;
      for (int x = 0; x < kW; ++x) dst[x] = lut[row[x]];
    }
  }
}

bool Run(const char* name, const std::vector<unsigned char>& px) {
  unsigned char palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<unsigned char>(i * 37 + i / 3);
  GFXFile* gif = GFXFile::GetDefaultFormat("x.gif");

  // Our writer takes an index image with rows on 32-bit words.
  Buffer index;
  // A pixel is 32 bits, so kW / 4 = 1000 of them hold the 4000 index bytes of a row. kW has to
  // remain a multiple of 4 for the single copy below to keep the rows aligned.
  index.Alloc(Pair<int>(kW / 4, kH));
  std::memcpy(index.pixels, px.data(), px.size());
  Buffer index_image;
  // The same memory seen as 4000 columns, with rows still 1000 words apart; index has to outlive
  // it.
  index_image.Alloc(Pair<int>(kW, kH), index.pixels, kW / 4);
  GFXSaveParams params;
  params.bits = 8;
  params.palette = palette;
  params.colors = 256;

  TMemoryStream ours;
  auto encode = [&] {
    // Without this each run would add to the file of the one before.
    ours.Clear();
    GFXFile::TOutputStream out(ours, "bench.gif");
    gif->SaveStream(index_image, &out, &params, nullptr);
  };
  std::string theirs;
  auto encode_ref = [&] { theirs = reference::GiflibEncode(px.data(), kW, kH, 8, palette, false); };
  const double enc = bench::BestSeconds(encode, 5);
  const double enc_ref = bench::BestSeconds(encode_ref, 5);
  const std::string our_file(static_cast<const char*>(ours.Memory()), static_cast<size_t>(ours.Size()));
  std::printf("\n%s, %d x %d, 8 bits: ours %zu bytes, giflib %zu bytes\n", name, kW, kH, our_file.size(),
              theirs.size());
  bench::Section(name);
  bench::Record("encoded size", "bytes", double(our_file.size()), "giflib", double(theirs.size()));

  // Both decoders read the same file (ours); each checks the other's output.
  std::vector<unsigned char> a(px.size()), b(px.size());
  auto lzw = [&] {
    TCustomMemoryStream mem(our_file.data(), static_cast<int64_t>(our_file.size()));
    StreamBuf in(&mem, 1 << 15);
    // Passes the header and screen descriptor (13 bytes), the 256-entry palette (768) and the
    // image descriptor (10). The next byte is the LZW minimum code size that Start takes. This
    // holds only while our writer puts no extension block before the image.
    in.Skip(13 + 768 + 10);
    LZWDecoder dec(in);
    dec.Start(in.Get());
    dec.Read(a.data(), static_cast<int64_t>(a.size()));
  };
  auto lzw_ref = [&] { GiflibDecode(our_file, b.data(), nullptr); };
  Buffer target;
  target.Alloc(Pair<int>(kW, kH));
  auto load = [&] {
    TCustomMemoryStream mem(our_file.data(), static_cast<int64_t>(our_file.size()));
    GFXFile::TInputStream in(mem, "bench.gif");
    gif->LoadStream(target, &in, 0, nullptr, nullptr);
  };
  std::vector<unsigned> ref_pixels(px.size());
  std::vector<unsigned char> row(kW);
  // One row of scratch is enough here, since ref_pixels is given.
  auto load_ref = [&] { GiflibDecode(our_file, row.data(), ref_pixels.data()); };
  const double dec_idx = bench::BestSeconds(lzw, 5);
  const double dec_idx_ref = bench::BestSeconds(lzw_ref, 5);
  const double dec_px = bench::BestSeconds(load, 5);
  const double dec_px_ref = bench::BestSeconds(load_ref, 5);
  // The 32-bit comparison covers all four bytes, so the unused top byte has to agree too.
  bool same = a == px && b == px && std::memcmp(target.pixels, ref_pixels.data(), px.size() * 4) == 0;
  if (!same) std::printf("MISMATCH between the decoders\n");

  bench::Header("giflib (ms)");
  bench::Row("encode (indices to file)", enc, enc_ref);
  bench::Row("decode to indices", dec_idx, dec_idx_ref);
  bench::Row("decode to 32-bit pixels (LoadStream)", dec_px, dec_px_ref);
  return same;
}

}  // namespace

int main() {
  // Both results are stored before they are combined, so the drawing is still measured when the
  // photograph fails.
  const bool photo = Run("photograph-like", Photo());
  const bool drawing = Run("drawing", Drawing());
  return photo && drawing ? 0 : 1;
}
