// Deflate compressor and inflater beside zlib, on image-like inputs made here:
// PNG rows (filter byte plus filtered samples) of a photograph, a screenshot,
// line art, noise, a two-colour dither, a gradient, text and all zeros, and
// some extra low-entropy inputs that stress the unbounded match chains.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "imaging/base/stream.h"
#include "imaging/zlib/deflate.h"
#include "imaging/zlib/inflate.h"
#include "tests/support/reference/zlib.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The width must stay a multiple of 8: the packed dither writes kW / 8 = 128 bytes per row and
// would otherwise lose the last pixels of each row.
constexpr int kW = 1024, kH = 768;

// Output sink that keeps the bytes without growing step by step.
class Sink : public rasteron::TStream {
public:
  explicit Sink(size_t reserve) { data.reserve(reserve); }
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* p, int64_t n) override {
    const auto* b = static_cast<const uint8_t*>(p);
    data.insert(data.end(), b, b + n);
    return n;
  }
  // Write only appends, so whatever position is asked for, the answer is the end of the data.
  int64_t Seek(int64_t, rasteron::TSeekOrigin) override { return int64_t(data.size()); }
  Bytes data;
};

// One image row per call of rowfn(y, row); rows get the filter (None, Sub or
// Up) whose signed bytes spread least, as the PNG writer picks it; one byte
// per pixel means palette indices, always filter None.
template <class RowFn>
Bytes PngRows(int width, int height, int bpp, RowFn rowfn) {
  const size_t len = size_t(width) * size_t(bpp);
  // The row before the first counts as zeros, which makes Up equal to None on the first row.
  Bytes out, row(len), prior(len, 0), f[3];
  out.reserve((len + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    rowfn(y, row.data());
    for (auto& v : f) v.resize(len);
    for (size_t i = 0; i < len; ++i) {
      f[0][i] = row[i];
      // Sub takes away the same channel of the pixel to the left, bpp bytes back, or 0 for the
      // first pixel. The difference wraps modulo 256: 3 after 5 gives 254, which the choice below
      // reads as -2.
      f[1][i] = uint8_t(row[i] - (i >= size_t(bpp) ? row[i - size_t(bpp)] : 0));
      f[2][i] = uint8_t(row[i] - prior[i]);
    }
    int pick = 0;
    if (bpp > 1) {
      double best = 1e300;
      for (int t = 0; t < 3; ++t) {
        double sum = 0, sq = 0;
        for (uint8_t b : f[t]) {
          const double s = int8_t(b);
          sum += s;
          sq += s * s;
        }
        // Standard deviation from the running sums: the bytes 254 and 2 count as -2 and 2, so sum
        // is 0, sq is 8 and the result is 2. Rounding can push the variance of a flat row just
        // below zero, and the max keeps the square root from giving NaN.
        const double sd = std::sqrt(std::max(0.0, (sq - sum * sum / double(len)) / double(len)));
        // A tie keeps the lower filter number, because only a strictly smaller spread replaces the
        // pick.
        if (sd < best) {
          best = sd;
          pick = t;
        }
      }
    }
    // The indices 0, 1 and 2 are also PNG's own numbers for None, Sub and Up, so the pick is
    // written as it is. The order of f must not change.
    out.push_back(uint8_t(pick));
    out.insert(out.end(), f[pick].begin(), f[pick].end());
    // Up is defined on unfiltered samples, so the raw row is kept here, not the filtered one.
    prior = row;
  }
  return out;
}

Bytes Photo() {
  std::mt19937 rng(1);
  std::normal_distribution<double> noise(0.0, 2.5);
  return PngRows(kW, kH, 3, [&](int y, uint8_t* row) {
    for (int x = 0; x < kW; ++x) {
      const double u = x / double(kW), v = y / double(kH);
      const double base = 110 + 60 * std::sin(6.1 * u + 2.3 * v) + 35 * std::cos(13.7 * v - 4.1 * u * v) +
                          20 * std::sin(40 * u * u + 9 * v);
      for (int c = 0; c < 3; ++c) {
        const double val = base * (0.8 + 0.15 * c) + 25 * std::sin(3 * u + c) + noise(rng);
        // The waves can add up to 225, which the last channel's gain of 1.1 and the 25 on top
        // bring to 272.5 before noise. Converting a double outside the byte's range is undefined,
        // hence the clamp.
        row[x * 3 + c] = uint8_t(std::clamp(val, 0.0, 255.0));
      }
    }
  });
}

// A random 8 x 12 glyph for each of 96 characters.
std::vector<uint16_t> Font() {
  std::mt19937 rng(7);
  std::vector<uint16_t> glyphs(96 * 12);
  // The mask 0x7E clears bits 0 and 7, so the outer two columns of each glyph stay blank and
  // neighbouring letters do not touch.
  for (auto& g : glyphs) g = uint16_t(rng() & 0x7E);
  return glyphs;
}

Bytes Screenshot() {
  const auto font = Font();
  std::mt19937 rng(2);
  std::vector<uint32_t> img(size_t(kW) * kH, 0xD4D0C8);
  // Fills a half-open rectangle, x1 and y1 excluded, cut to the image's edges.
  auto box = [&](int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, kW); ++x) img[size_t(y) * kW + x] = c;
  };
  for (int w = 0; w < 6; ++w) {
    const int x0 = int(rng() % 700), y0 = int(rng() % 500), x1 = x0 + 200 + int(rng() % 300),
              y1 = y0 + 150 + int(rng() % 250);
    // Drawn one pixel larger on each side and then covered by the white box, this leaves a thin
    // dark frame.
    box(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 0x404040);
    box(x0, y0, x1, y1, 0xFFFFFF);
    // The title bar is painted one column at a time, its red rising from left to right over a
    // fixed blue: halfway the step is 127, giving 0x7F0080.
    for (int x = x0; x < x1; ++x) box(x, y0, x + 1, y0 + 18, 0x000080 + uint32_t((x - x0) * 255 / (x1 - x0)) * 0x10000);
    for (int ty = y0 + 24; ty + 12 < y1; ty += 14)
      for (int tx = x0 + 4; tx + 8 < x1 - 40; tx += 8) {
        if (rng() % 7 == 0) continue;
        const int ch = int(rng() % 96);
        for (int gy = 0; gy < 12; ++gy)
          for (int gx = 0; gx < 8; ++gx)
            if (font[size_t(ch) * 12 + size_t(gy)] >> gx & 1) img[size_t(ty + gy) * kW + tx + gx] = 0x000000;
      }
  }
  return PngRows(kW, kH, 3, [&](int y, uint8_t* row) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = img[size_t(y) * kW + x];
      row[x * 3] = uint8_t(p >> 16);
      row[x * 3 + 1] = uint8_t(p >> 8);
      row[x * 3 + 2] = uint8_t(p);
    }
  });
}

Bytes LineArt() {
  std::mt19937 rng(3);
  Bytes img(size_t(kW) * kH, 0);
  for (int l = 0; l < 300; ++l) {
    int x0 = int(rng() % kW), y0 = int(rng() % kH);
    const int x1 = int(rng() % kW), y1 = int(rng() % kH);
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const uint8_t colour = uint8_t(1 + rng() % 3);
    // Bresenham's line with dy held negative; both tests use the e2 taken before err changes. From
    // (0,0) to (2,1) err starts at 1, the first step moves both ways to (1,1), and the second
    // moves x alone to (2,1). Both ends lie inside the image, so no clipping is needed.
    for (int err = dx + dy;;) {
      img[size_t(y0) * kW + x0] = colour;
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  return PngRows(kW, kH, 1, [&](int y, uint8_t* row) { std::memcpy(row, &img[size_t(y) * kW], kW); });
}

// The values are spread evenly over 0 to 255: 4 values give 0, 85, 170 and 255. At least 2 are
// needed, since values - 1 is a divisor.
Bytes Noise(int values, int bpp) {
  std::mt19937 rng(4);
  return PngRows(kW, kH, bpp, [&](int, uint8_t* row) {
    for (int x = 0; x < kW * bpp; ++x)
      row[x] = uint8_t(values >= 256 ? rng() : rng() % unsigned(values) * (255 / (values - 1)));
  });
}

// Error diffusion of a soft photograph-like field to two palette indices.
// Packed: eight pixels per byte, as a 1-bit PNG stores them.
Bytes Dither(bool packed) {
  std::vector<double> field(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      field[size_t(y) * kW + x] =
          0.5 + 0.35 * std::sin(x * 0.013 + y * 0.007) * std::cos(y * 0.011 - x * 0.003) + 0.1 * std::sin(x * 0.05);
  Bytes bits(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y) * kW + x;
      const double v = field[i];
      const double q = v >= 0.5 ? 1 : 0;
      bits[i] = uint8_t(q);
      // Floyd-Steinberg shares: 7, 3, 5 and 1 sixteenths go to pixels not yet visited, so the scan
      // must run left to right and top to bottom. A field of 0.7 becomes 1 and leaves -0.3 to pass
      // on. Shares that would fall outside the image are dropped; without the column tests they
      // would land on a different row.
      const double e = v - q;
      if (x + 1 < kW) field[i + 1] += e * 7 / 16;
      if (y + 1 < kH) {
        if (x > 0) field[i + kW - 1] += e * 3 / 16;
        field[i + kW] += e * 5 / 16;
        if (x + 1 < kW) field[i + kW + 1] += e / 16;
      }
    }
  if (!packed) return PngRows(kW, kH, 1, [&](int y, uint8_t* row) { std::memcpy(row, &bits[size_t(y) * kW], kW); });
  return PngRows(kW / 8, kH, 1, [&](int y, uint8_t* row) {
    for (int b = 0; b < kW / 8; ++b) {
      uint8_t v = 0;
      // The leftmost pixel ends in the highest bit: 1,0,0,0,0,0,0,1 packs to 0x81.
      for (int k = 0; k < 8; ++k) v = uint8_t(v << 1 | bits[size_t(y) * kW + size_t(b) * 8 + size_t(k)]);
      row[b] = v;
    }
  });
}

Bytes Gradient() {
  return PngRows(kW, kH, 3, [&](int y, uint8_t* row) {
    for (int x = 0; x < kW; ++x) {
      // Dividing by the last index makes each ramp end at exactly 255; for the third channel the
      // far corner is 1023 + 767 = 1790, the divisor itself.
      row[x * 3] = uint8_t(x * 255 / (kW - 1));
      row[x * 3 + 1] = uint8_t(y * 255 / (kH - 1));
      row[x * 3 + 2] = uint8_t((x + y) * 255 / (kW + kH - 2));
    }
  });
}

// Black text on white: palette indices, lines of words in the 8 x 12 font.
Bytes Text() {
  const auto font = Font();
  std::mt19937 rng(5);
  Bytes img(size_t(kW) * kH, 0);
  for (int ty = 4; ty + 12 < kH; ty += 15)
    for (int tx = 4; tx + 8 < kW - 4;) {
      // Words have 2 to 9 letters unless the right margin cuts them short, and one empty cell
      // follows each. Just 26 of the 96 glyphs are used, so letter shapes recur often.
      const int word = 2 + int(rng() % 8);
      for (int c = 0; c < word && tx + 8 < kW - 4; ++c, tx += 8) {
        const int ch = int(rng() % 26) + 33;
        for (int gy = 0; gy < 12; ++gy)
          for (int gx = 0; gx < 8; ++gx)
            if (font[size_t(ch) * 12 + size_t(gy)] >> gx & 1) img[size_t(ty + gy) * kW + tx + gx] = 1;
      }
      tx += 8;
    }
  return PngRows(kW, kH, 1, [&](int y, uint8_t* row) { std::memcpy(row, &img[size_t(y) * kW], kW); });
}

Bytes OursCompress(const Bytes& in) {
  Sink sink(in.size() / 2 + 1024);
  rasteron::ZlibCompress(sink, in.data(), int64_t(in.size()));
  // A member of a local object is not moved on return by itself; without the move the timed call
  // would also copy the whole output.
  return std::move(sink.data);
}

// The caller must size out to the full uncompressed length beforehand, as that length is what Read
// is asked for.
void OursInflate(const Bytes& z, Bytes& out) {
  rasteron::Inflater inf(z.data(), int64_t(z.size()));
  inf.ReadZlibHeader();
  inf.Read(out.data(), int64_t(out.size()));
  inf.Finish();
}

void ZlibInflate(const Bytes& z, Bytes& out) {
  // The expected length is read before the call, which receives out by reference and could resize
  // it. A failure or a different length ends the program.
  const size_t n = out.size();
  if (!reference::ZlibUncompress(z, n, out) || out.size() != n) std::abort();
}

// Times are in seconds. The suffix _c marks compression, _i inflating and _n the compressed size
// in bytes.
struct Result {
  std::string name;
  size_t size;
  double ours_c, z6_c, z9_c, ours_i, z_i;
  size_t ours_n, z6_n, z9_n;
};

}  // namespace

int main(int argc, char** argv) {
  // Arguments: runs per figure, and optionally a word that picks the inputs.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string only = argc > 2 ? argv[2] : "";
  struct Input {
    const char* name;
    Bytes data;
  };
  std::vector<Input> inputs = {
      {"photograph (RGB, filtered)", Photo()},
      {"screenshot (RGB, filtered)", Screenshot()},
      {"line art (8-bit indices)", LineArt()},
      {"noise (4 values)", Noise(4, 1)},
      {"two-colour dither (8-bit indices)", Dither(false)},
      {"gradient (RGB, filtered)", Gradient()},
      {"text (8-bit indices)", Text()},
      {"all zero", Bytes(size_t(kW) * kH * 3, 0)},
      // Extra low-entropy inputs for the match chains.
      {"noise (2 values)", Noise(2, 1)},
      {"noise (16 values)", Noise(16, 1)},
      {"noise (256 values, RGB)", Noise(256, 3)},
      {"two-colour dither (1 bit packed)", Dither(true)},
  };

  std::vector<Result> results;
  for (const Input& in : inputs) {
    // A case-sensitive part of the name is enough: "noise" picks four inputs. The inputs are built
    // before this test, so picking fewer shortens the timing but not the preparation.
    if (!only.empty() && std::string(in.name).find(only) == std::string::npos) continue;
    Result r{in.name, in.data.size(), 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes ours, z6, z9;
    r.ours_c = bench::BestSeconds([&] { ours = OursCompress(in.data); }, runs);
    r.z6_c = bench::BestSeconds([&] { z6 = reference::ZlibCompress(in.data, 6); }, runs);
    r.z9_c = bench::BestSeconds([&] { z9 = reference::ZlibCompress(in.data, 9); }, runs);
    r.ours_n = ours.size();
    r.z6_n = z6.size();
    r.z9_n = z9.size();
    Bytes check(in.data.size());
    // zlib, not our own inflater, reads our stream back, so a mistake shared by our two sides
    // cannot cancel itself out.
    ZlibInflate(ours, check);
    if (check != in.data) {
      std::printf("%s: round trip through zlib FAILED\n", in.name);
      return 1;
    }
    Bytes out(in.data.size());
    // Both inflaters read the same zlib level 6 stream, which keeps differences between the
    // compressors out of this figure.
    r.ours_i = bench::BestSeconds([&] { OursInflate(z6, out); }, runs + 2);
    // Compared before zlib writes its own result into the same buffer.
    if (out != in.data) {
      std::printf("%s: our inflater FAILED\n", in.name);
      return 1;
    }
    r.z_i = bench::BestSeconds([&] { ZlibInflate(z6, out); }, runs + 2);
    results.push_back(r);
  }

  std::printf("Inputs: %d x %d images as PNG rows (filter byte + samples); best of %d runs.\n\n", kW, kH, runs);
  std::printf("Compression speed, MB/s (ratio = our time / zlib's time; > 1 is slower)\n");
  std::printf("%-36s %8s %8s %8s %8s %8s\n", "input", "ours", "zlib-6", "zlib-9", "vs -6", "vs -9");
  for (const Result& r : results) {
    // Speeds count uncompressed bytes in millions: the photograph's 768 rows of 3073 bytes make
    // 2.36 MB, so 0.1 s would print 23.6. The ratios divide times instead, so 2.00 means half
    // zlib's speed.
    const double mb = double(r.size) / 1e6;
    std::printf("%-36s %8.1f %8.1f %8.1f %8.2f %8.2f\n", r.name.c_str(), mb / r.ours_c, mb / r.z6_c, mb / r.z9_c,
                r.ours_c / r.z6_c, r.ours_c / r.z9_c);
  }
  std::printf("\nCompressed size, bytes (ratio = ours / zlib's; < 1 is smaller)\n");
  std::printf("%-36s %10s %10s %10s %10s %8s %8s\n", "input", "input", "ours", "zlib-6", "zlib-9", "vs -6", "vs -9");
  for (const Result& r : results)
    std::printf("%-36s %10zu %10zu %10zu %10zu %8.3f %8.3f\n", r.name.c_str(), r.size, r.ours_n, r.z6_n, r.z9_n,
                double(r.ours_n) / double(r.z6_n), double(r.ours_n) / double(r.z9_n));
  std::printf("\nInflate of the zlib-6 stream, MB/s of output (ratio = our time / zlib's)\n");
  std::printf("%-36s %8s %8s %8s\n", "input", "ours", "zlib", "ratio");
  for (const Result& r : results) {
    const double mb = double(r.size) / 1e6;
    std::printf("%-36s %8.1f %8.1f %8.2f\n", r.name.c_str(), mb / r.ours_i, mb / r.z_i, r.ours_i / r.z_i);
  }
  for (const Result& r : results) {
    // Each compression figure is recorded twice under one name, once against each zlib level, with
    // seconds turned into milliseconds.
    bench::Record(r.name + ": compress", "ms", r.ours_c * 1e3, "zlib -6", r.z6_c * 1e3);
    bench::Record(r.name + ": compress", "ms", r.ours_c * 1e3, "zlib -9", r.z9_c * 1e3);
    bench::Record(r.name + ": compressed size", "bytes", double(r.ours_n), "zlib -6", double(r.z6_n));
    bench::Record(r.name + ": compressed size", "bytes", double(r.ours_n), "zlib -9", double(r.z9_n));
    bench::Record(r.name + ": inflate", "ms", r.ours_i * 1e3, "zlib", r.z_i * 1e3);
  }
  return 0;
}
