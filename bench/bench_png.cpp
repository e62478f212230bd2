// PNG decode and encode speed, and encoded size, beside libpng (and libspng
// when it is there), on a synthetic 12-megapixel photograph and a
// 4-megapixel screenshot. Every file decoded is the one libpng wrote at its
// default settings; the encoders write 24-bit colour.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/bench_util.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "tests/support/reference/libpng.h"

#ifdef HAVE_SPNG
#include <spng.h>
#endif

using namespace rasteron;

namespace {

// Smooth light and shade at several scales, plus sensor noise.
void Photograph(Buffer& b, int w, int h) {
  // The fixed seed repeats the picture from run to run. The pixels are later addressed as y * w +
  // x, which relies on rows without padding.
  b.Alloc(Pair<int>(w, h));
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> u(0.f, 1.f);
  struct Wave {
    float fx, fy, phase, amp;
  };
  // Twelve waves per colour channel. Frequencies stay below 0.02 radians per pixel, so along an
  // axis a period is at least about 314 pixels. The amplitude is 20 plus up to 20 for k = 0, but
  // only up to 5 more for k = 3. Braces evaluate from left to right, which fixes the order of the
  // random draws.
  std::vector<Wave> waves[3];
  for (auto& c : waves)
    for (int k = 0; k < 12; ++k)
      c.push_back({u(rng) * 0.02f, u(rng) * 0.02f, u(rng) * 6.3f, 20.f + u(rng) * 20.f / (1 + k % 4)});
  std::normal_distribution<float> noise(0.f, 2.5f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned px = 0;
      for (int c = 0; c < 3; ++c) {
        // The mean level rises from 110 for red to 130 for blue.
        float v = 110.f + 10.f * c;
        for (const Wave& wv : waves[c]) v += wv.amp * std::sin(wv.fx * x + wv.fy * y + wv.phase) / 3;
        v += noise(rng);
        // Limiting comes before the cast, because converting a negative float to unsigned is
        // undefined: -3 becomes 0 and 260.4 becomes 255. Red is shifted in first and ends in bits
        // 16 to 23.
        px = px << 8 | static_cast<unsigned>(std::fmin(255.f, std::fmax(0.f, v)));
      }
      b.pixels[static_cast<size_t>(y) * w + x] = px;
    }
  }
}

// Flat panels, title bars with gradients, lines of "text", and one picture.
void Screenshot(Buffer& b, int w, int h) {
  b.Alloc(Pair<int>(w, h));
  b.Box(b.clip, 0xF0F0F0);
  std::mt19937 rng(7);
  for (int k = 0; k < 14; ++k) {
    // w has to exceed 400 and h 300, or the remainders have no valid range. The margin also leaves
    // every panel at least 200 pixels wide and 150 high after the cut at the image edge below.
    const int x0 = static_cast<int>(rng() % (w - 400)), y0 = static_cast<int>(rng() % (h - 300));
    const int x1 = x0 + 200 + static_cast<int>(rng() % 600), y1 = y0 + 150 + static_cast<int>(rng() % 500);
    const Rect r(x0, y0, std::min(x1, w - 1), std::min(y1, h - 1));
    b.Box(r, 0xFFFFFF);
    b.Rectangle(r, 0x808080);
    // Title bar over the top 24 rows, frame line included. The gradient adds 0 to 0x5F to the
    // green byte, which runs from 0x24 to at most 0x83 and so never carries into red.
    for (int y = r.top; y < r.top + 24 && y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        *b.PixelAt(x, y) = 0x0A246A + ((x - r.left) * 0x60 / (r.right - r.left + 1) << 8);
    // Text: 7 x 9 cells with glyph-like strokes.
    for (int ty = r.top + 34; ty + 9 < r.bottom; ty += 14) {
      // Each line gets its own random length. A panel is at least 200 wide, so the divisor isn't
      // zero.
      const int line_end = r.left + 8 + static_cast<int>(rng() % (r.right - r.left));
      for (int tx = r.left + 8; tx + 7 < std::min(line_end, r.right); tx += 7) {
        // One random number decides the whole cell: its low four bits make about one cell in
        // sixteen a space, and its bits also switch the pixels. The remainder by 31 keeps the
        // shift within the number, so position 31 uses bit 0 again. Pixels appear only in columns
        // 0 and 5 and rows 0, 4 and 8, and the seventh column stays empty as a gap.
        const unsigned glyph = rng();
        if ((glyph & 15) == 0) continue;  // a space
        for (int gy = 0; gy < 9; ++gy)
          for (int gx = 0; gx < 6; ++gx)
            if (glyph >> ((gy * 6 + gx) % 31) & 1 && (gx == 0 || gy % 4 == 0 || gx == 5))
              *b.PixelAt(tx + gx, ty + gy) = 0x101010;
      }
    }
  }
  Buffer photo;
  // Placed last, so it covers any panel beneath it. At 640 wide from w - 700 it ends 60 pixels
  // short of the right edge.
  Photograph(photo, 640, 480);
  b.Copy(photo, Pair<int>(w - 700, 60), 0xFFFFFFFF);
}

// Packs the picture into three bytes per pixel, red first and without row padding, the form the
// reference encoders take. The exact size is reserved up front, so the insertions don't
// reallocate.
std::vector<unsigned char> RGB(const Buffer& b) {
  std::vector<unsigned char> rgb;
  rgb.reserve(size_t(b.Width()) * b.Height() * 3);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const unsigned p = *b.PixelAt(x, y);
      rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                             static_cast<unsigned char>(p)});
    }
  return rgb;
}

#ifdef HAVE_SPNG
// The context reads from file without copying it, so file has to live until the context is freed.
// The output size comes from the library, and a nonzero result ends the program.
void SpngDecode(const std::vector<unsigned char>& file, std::vector<unsigned char>& out) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, file.data(), file.size());
  size_t size = 0;
  spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
  out.resize(size);
  if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, 0)) std::abort();
  spng_ctx_free(ctx);
}

size_t SpngEncode(const std::vector<unsigned char>& rgb, int w, int h) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  // Has to be set before encoding, or there would be no memory buffer to fetch afterwards.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr = {static_cast<uint32_t>(w), static_cast<uint32_t>(h), 8, SPNG_COLOR_TYPE_TRUECOLOR, 0, 0, 0};
  spng_set_ihdr(ctx, &ihdr);
  // SPNG_FMT_PNG says the bytes are already in the layout the header declares, here 8-bit RGB.
  // Finalizing writes the closing chunk.
  if (spng_encode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) std::abort();
  size_t size = 0;
  int error = 0;
  // Ownership of the buffer passes to the caller, so it is freed here, apart from the context;
  // only its size is kept.
  void* png = spng_get_png_buffer(ctx, &size, &error);
  std::free(png);
  spng_ctx_free(ctx);
  return size;
}
#endif

// Measures one picture. The libpng file is made first, untimed, and feeds every decoder; the
// colours of our decoding are compared with libpng's before a figure is printed, and a difference
// ends the program.
void Case(const char* name, Buffer& src) {
  const int w = src.Width(), h = src.Height();
  GFXFile* png = GFXFile::GetDefaultFormat("x.png");
  const std::vector<unsigned char> rgb = RGB(src);
  const std::vector<unsigned char> file = reference::LibpngEncodeRgb(rgb.data(), w, h);
  if (file.empty()) std::abort();
  const int runs = 3;

  Buffer target;
  target.Alloc(Pair<int>(w, h));
  const double ours_dec = bench::BestSeconds(
      [&] {
        TCustomMemoryStream mem(file.data(), static_cast<int64_t>(file.size()));
        GFXFile::TInputStream in(mem, "x.png");
        if (!png->LoadStream(target, &in, 0, nullptr, nullptr)) std::abort();
        bench::Consume(target.pixels);
      },
      runs);
  std::vector<uint32_t> theirs;
  const double png_dec = bench::BestSeconds(
      [&] {
        int tw = 0, th = 0;
        if (!reference::LibpngDecode(file.data(), file.size(), theirs, &tw, &th)) std::abort();
        bench::Consume(theirs.data());
      },
      runs);
  // Alpha differs (255 against 0); compare the colours.
  for (size_t i = 0; i < theirs.size(); ++i)
    if ((theirs[i] ^ target.pixels[i]) & 0xFFFFFF) {
      std::printf("decodings differ at pixel %zu\n", i);
      std::abort();
    }

  GFXSaveParams p;
  p.bits = 24;
  int64_t ours_size = 0;
  const double ours_enc = bench::BestSeconds(
      [&] {
        TMemoryStream mem;
        GFXFile::TOutputStream o(mem, "x.png");
        // Our encoder starts from the 32-bit buffer, so dropping the fourth byte is part of its
        // time, while the reference encoders get rgb packed beforehand.
        png->SaveStream(src, &o, &p, nullptr);
        ours_size = mem.Size();
      },
      runs);
  const double png_enc =
      bench::BestSeconds([&] { bench::Consume(reference::LibpngEncodeRgb(rgb.data(), w, h).data()); }, runs);

  char label[96];
  std::printf("\n%s, %d x %d (%.1f megapixels)\n", name, w, h, w * double(h) / 1e6);
  bench::Section(name);
  bench::Header("libpng (ms)");
  std::snprintf(label, sizeof label, "decode");
  bench::Row(label, ours_dec, png_dec);
  bench::Row("encode 24-bit", ours_enc, png_enc);
  bench::Figure("encoded size (bytes)", "bytes", double(ours_size), double(file.size()));
#ifdef HAVE_SPNG
  std::vector<unsigned char> spng_out;
  const double spng_dec = bench::BestSeconds(
      [&] {
        SpngDecode(file, spng_out);
        bench::Consume(spng_out.data());
      },
      runs);
  size_t spng_size = 0;
  // Only libspng is timed here; the table below reuses our times and size from above.
  const double spng_enc = bench::BestSeconds([&] { spng_size = SpngEncode(rgb, w, h); }, runs);
  bench::Header("libspng (ms)");
  bench::Row("decode", ours_dec, spng_dec);
  bench::Row("encode 24-bit", ours_enc, spng_enc);
  bench::Figure("encoded size (bytes)", "bytes", double(ours_size), double(spng_size));
#endif
}

}  // namespace

int main() {
  Buffer photo, screen;
  Photograph(photo, 4000, 3000);
  // 2560 x 1600 meets the minimum size Screenshot needs for placing its panels and its picture.
  Screenshot(screen, 2560, 1600);
  std::printf("ratio > 1: ours takes longer (or writes more bytes)\n");
  Case("photograph", photo);
  Case("screenshot", screen);
  return 0;
}
