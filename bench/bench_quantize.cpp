// Reduction of a 12-megapixel photograph-like image to 256 colours, with and
// without dithering: palette building plus mapping, beside libimagequant
// (default speed) on the same pixels. Prints time and mean squared error.
//
// The reference runs on one thread like ours; `bench_quantize --threads N`
// lets it use N.
#include <libimagequant.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_util.h"
#include "imaging/quantize.h"

// Declared by hand, so no OpenMP header is needed. main calls it before the first liq call,
// because it sets the thread count for parallel regions started afterwards.
extern "C" void omp_set_num_threads(int);  // libgomp, which libimagequant uses

using rasteron::Buffer;
using rasteron::Pair;

namespace {

// The image size is shared by MakePhoto, Mse and the index buffers, whose rows are kW bytes apart.
constexpr int kW = 4000, kH = 3000;

// Mixes a lattice point or pixel with a seed into 32 even-looking bits. All arithmetic is unsigned
// and wraps, so a negative coordinate converts cleanly, and the same inputs give the same picture
// in every run.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

// Smooth value noise in 0..1 with lattice spacing `cell`, several octaves.
struct Fractal {
  uint32_t seed;
  double Lattice(int x, int y, uint32_t s) const { return (Hash(x, y, s) & 0xFFFF) / 65535.0; }
  // Blends the four lattice values around the point, first along x, then along y. The weights go
  // through 3t² - 2t³, which is flat at 0 and 1, so cell borders show no creases: a fraction of
  // 0.25 becomes 0.15625.
  double Octave(double x, double y, uint32_t s) const {
    // floor, not a plain cast, keeps the fraction in 0..1 below zero too.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double a = Lattice(ix, iy, s), b = Lattice(ix + 1, iy, s);
    const double c = Lattice(ix, iy + 1, s), d = Lattice(ix + 1, iy + 1, s);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
  }
  // Each octave halves both the weight and the spacing and takes its own seed. Dividing by the
  // summed weights keeps the result in 0..1: three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. At
  // least one octave is needed, or the division is 0 / 0.
  double operator()(double x, double y, double cell, int octaves) const {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
      sum += amp * Octave(x / cell, y / cell, seed + o);
      norm += amp;
      amp *= 0.5;
      cell *= 0.5;
    }
    return sum / norm;
  }
};

// Rounds to the nearest byte value. The range is tested before the cast, since converting a
// negative double to unsigned is undefined.
unsigned Clamp(double v) { return v < 0 ? 0u : (v > 255 ? 255u : static_cast<unsigned>(v + 0.5)); }

// Sky with a horizon glow, textured hills, lit spheres, vignetting and grain.
void MakePhoto(Buffer& img) {
  const Fractal hills{11}, texture{23}, clouds{37};
  struct Ball {
    double x, y, r, cr, cg, cb;
  } balls[] = {{900, 2000, 420, 200, 40, 30},
               {2500, 2200, 600, 240, 200, 40},
               {3300, 1500, 300, 60, 90, 210},
               {1700, 2550, 250, 230, 230, 220}};
  for (int y = 0; y < kH; ++y) {
    unsigned* row = img.PixelAt(0, y);
    for (int x = 0; x < kW; ++x) {
      double r, g, b;
      // Sampled at y = 0, so the horizon depends on the column alone and lies between rows 1150
      // and 1500.
      const double horizon = 1150 + 350 * hills(x, 0, 900, 3);
      if (y < horizon) {
        const double t = y / horizon;
        // Only noise above 0.55 makes cloud: 0.75 gives 0.44, which adds about 79 to red. Scaling
        // y by 2.5 flattens the clouds into wide streaks.
        const double cloud = std::max(0.0, clouds(x, y * 2.5, 700, 5) - 0.55) * 2.2;
        r = 70 + 150 * t + 180 * cloud;
        g = 110 + 110 * t + 170 * cloud;
        b = 200 + 40 * t + 120 * cloud;
      } else {
        const double t = texture(x, y, 160, 6);
        const double shade = 0.55 + 0.45 * hills(x * 1.3, y * 1.3, 500, 4);
        r = (60 + 120 * t) * shade;
        g = (90 + 110 * t) * shade;
        b = (30 + 60 * t) * shade;
      }
      // The four discs do not overlap (the closest centres are about 873 apart, with radii adding
      // to 850), so their order does not matter.
      for (const Ball& ball : balls) {
        const double dx = (x - ball.x) / ball.r, dy = (y - ball.y) / ball.r;
        const double d2 = dx * dx + dy * dy;
        if (d2 < 1) {
          // The height of a unit sphere above the pixel, so that (dx, dy, nz) is the surface
          // normal. The test above keeps the root's argument positive.
          const double nz = std::sqrt(1 - d2);
          const double light = 0.25 + 0.75 * std::max(0.0, -0.5 * dx - 0.6 * dy + 0.62 * nz);
          // The 40th power keeps the highlight small: a product of 0.9 adds only about 3 of the
          // possible 200.
          const double spec = std::pow(std::max(0.0, -0.4 * dx - 0.5 * dy + 0.77 * nz), 40) * 200;
          r = ball.cr * light + spec;
          g = ball.cg * light + spec;
          b = ball.cb * light + spec;
        }
      }
      const double vx = (x - kW / 2.0) / kW, vy = (y - kH / 2.0) / kH;
      // Full brightness at the centre, falling to 1 - 0.6 * 0.5 = 0.7 in the corners.
      const double vignette = 1 - 0.6 * (vx * vx + vy * vy);
      const uint32_t h = Hash(x, y, 99);
      // The sum of two hash bytes favours middle values, so strong grain is rarer than weak. All
      // three channels get the same amount, which changes brightness rather than hue.
      const double grain = ((h & 0xFF) + ((h >> 8) & 0xFF)) / 64.0 - 4;  // about +-4
      row[x] = (Clamp(r * vignette + grain) << 16) | (Clamp(g * vignette + grain) << 8) | Clamp(b * vignette + grain);
    }
  }
}

// Looks each index up in a palette of RGB triples and averages the squared differences, so both
// quantizers are judged by the same measure.
double Mse(const Buffer& img, const unsigned char* idx, const unsigned char* pal) {
  double sum = 0;
  for (int y = 0; y < kH; ++y) {
    const unsigned* row = img.PixelAt(0, y);
    const unsigned char* ir = idx + static_cast<size_t>(y) * kW;
    // Row totals are exact integers, at most 4000 * 3 * 255² = 780,300,000; only these totals are
    // added as doubles.
    int64_t rs = 0;
    for (int x = 0; x < kW; ++x) {
      const unsigned char* e = pal + 3 * ir[x];
      const int dr = static_cast<int>((row[x] >> 16) & 0xFF) - e[0];
      const int dg = static_cast<int>((row[x] >> 8) & 0xFF) - e[1];
      const int db = static_cast<int>(row[x] & 0xFF) - e[2];
      rs += dr * dr + dg * dg + db * db;
    }
    sum += static_cast<double>(rs);
  }
  return sum / (3.0 * kW * kH);  // per channel
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 1;
  if (argc == 3 && std::strcmp(argv[1], "--threads") == 0) threads = std::atoi(argv[2]);
  omp_set_num_threads(threads);

  Buffer img;
  img.Alloc(Pair<int>(kW, kH));
  if (!img.pixels) return 1;
  MakePhoto(img);
  std::vector<unsigned char> rgba(static_cast<size_t>(kW) * kH * 4);
  // Reads the pixels as one run, which relies on the rows following each other without padding.
  for (size_t i = 0; i < static_cast<size_t>(kW) * kH; ++i) {
    const unsigned p = img.pixels[i];
    rgba[4 * i] = static_cast<unsigned char>(p >> 16);
    rgba[4 * i + 1] = static_cast<unsigned char>(p >> 8);
    rgba[4 * i + 2] = static_cast<unsigned char>(p);
    // MakePhoto leaves the top byte 0, which the reference would take for full transparency.
    rgba[4 * i + 3] = 255;
  }

  std::vector<unsigned char> ours_idx(static_cast<size_t>(kW) * kH), ref_idx(ours_idx.size());
  unsigned char ours_pal[768], ref_pal[768];
  std::printf("%d x %d photograph-like image to 256 colours; libimagequant %d on %d thread(s)\n", kW, kH, liq_version(),
              threads);
  bench::Header("liq (ms)");
  double mse[2][2];
  for (int dither = 0; dither < 2; ++dither) {
    int n = 0;
    const double ours = bench::BestSeconds(
        [&] {
          // The count returned here, not 256, tells the mapping how many palette entries to use.
          n = rasteron::CreatePalette(img, ours_pal, 256, 0xFFFFFFFFu, nullptr);
          rasteron::Quantize(img, ours_pal, n, 0xFFFFFFFFu, dither != 0, ours_idx.data(), kW);
          bench::Consume(ours_idx.data());
        },
        3);
    const double ref = bench::BestSeconds(
        [&] {
          liq_attr* attr = liq_attr_create();
          liq_set_max_colors(attr, 256);
          liq_image* image = liq_image_create_rgba(attr, rgba.data(), kW, kH, 0);
          liq_result* result = nullptr;
          if (liq_image_quantize(image, attr, &result) != LIQ_OK) std::abort();
          // Dithering is a setting of the result, so it goes between quantizing and remapping.
          liq_set_dithering_level(result, dither ? 1.0f : 0.0f);
          liq_write_remapped_image(result, image, ref_idx.data(), ref_idx.size());
          // Read after remapping, which may still refine the palette. The entries belong to the
          // result, so they are copied before it is destroyed.
          const liq_palette* p = liq_get_palette(result);
          // The palette may hold fewer than 256 colours; the rest stay black.
          std::memset(ref_pal, 0, sizeof ref_pal);
          for (unsigned i = 0; i < p->count; ++i) {
            ref_pal[3 * i] = p->entries[i].r;
            ref_pal[3 * i + 1] = p->entries[i].g;
            ref_pal[3 * i + 2] = p->entries[i].b;
          }
          liq_result_destroy(result);
          liq_image_destroy(image);
          liq_attr_destroy(attr);
          bench::Consume(ref_idx.data());
        },
        3);
    bench::Row(dither ? "256 colours, dithered: time" : "256 colours, plain: time", ours, ref);
    // Measured outside the timed calls, on the output of the last run.
    mse[dither][0] = Mse(img, ours_idx.data(), ours_pal);
    mse[dither][1] = Mse(img, ref_idx.data(), ref_pal);
  }
  std::printf("\n%-40s %12s %12s %8s\n", "case", "ours (MSE)", "liq (MSE)", "ratio");
  for (int dither = 0; dither < 2; ++dither)
    bench::Figure(dither ? "256 colours, dithered: error" : "256 colours, plain: error", "MSE", mse[dither][0],
                  mse[dither][1]);
  return 0;
}
