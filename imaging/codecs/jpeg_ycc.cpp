// RGB pixels to the JPEG writer's level-shifted Y, Cb and Cr samples, through
// integer tables with 7 fraction bits.
#include <array>

#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/codecs/jpeg_encoder_detail.h"

namespace rasteron {

namespace {

// trunc(k * v * 128 + 0.5), with k in units of 1/100000 so the work is exact:
// C++ division truncates toward zero.
constexpr std::array<int16_t, 256> Table(long k) {
  std::array<int16_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[v] = static_cast<int16_t>((k * v * 128 + 50000) / 100000);
  return t;
}

constexpr auto kYr = Table(29900), kYg = Table(58700), kYb = Table(11400);
constexpr auto kCbr = Table(-16874), kCbg = Table(-33126);
constexpr auto kCrg = Table(-41869), kCrb = Table(-8131);
static_assert(kYr[255] + kYg[255] + kYb[255] + 64 < (256 << 7), "white stays white");

inline int Sample(int sum) { return ((sum >> 7) & 255) - 128; }

}  // namespace

void JPEGRowToSamplesScalar(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  for (int x = 0; x < n; ++x) {
    const uint32_t p = pixels[x];
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    const int at = (x >> 3) * 64 + (x & 7);
    y[at] = static_cast<int16_t>(Sample(kYr[r] + kYg[g] + kYb[b] + 64));
    if (cb) {
      cb[at] = static_cast<int16_t>(Sample(kCbr[r] + kCbg[g] + 64 * b + 16384));
      cr[at] = static_cast<int16_t>(Sample(64 * r + kCrg[g] + kCrb[b] + 16384));
    }
  }
}

void JPEGRowToSamples(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  JPEGRowToSamplesFast(pixels, n, y, cb, cr);
}

void JPEGRowToSamplesFast(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  JPEGRowToSamplesScalar(pixels, n, y, cb, cr);
}

}  // namespace rasteron
