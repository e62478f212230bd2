/*
 * Counts the distinct 24-bit colours of a buffer by marking each in a bit set and counting the
 * bits newly set. Large images use one set for all 2^24 colours; small ones, or a failed 2 MB
 * allocation, use a 64 KB set in 32 passes, each taking the colours with one value of the lowest
 * five bits. A limit ends the count early, and rows with gaps between them are walked singly over
 * the same set.
 */
#include "app/document/count_colors.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/buffer.h"

namespace pixmora {

namespace Asmtools {

namespace {

// Marks the colours of n pixels whose lowest shift bits equal select; stops
// once count reaches stop.
int MarkSelected(const std::uint32_t* pixels, std::uint32_t* bits, int n, unsigned select, unsigned shift,
                 int stop = INT_MAX) {
  // Shift 5 gives mask 31; select must lie within the mask or nothing matches.
  const unsigned mask = ((1u << shift) - 1) & 0xFF;
  int count = 0;
  for (int k = 0; k < n; ++k) {
    // The top byte is no part of the colour.
    const std::uint32_t c = pixels[k] & 0xFFFFFF;
    if ((c & mask) != select) continue;
    // The low bits are the same throughout a pass, so they are dropped from the index. Colour
    // 0x123456 belongs to select 22 and has index 37282: word 1165, bit 2.
    const std::uint32_t i = c >> shift;
    std::uint32_t& word = bits[i >> 5];
    const std::uint32_t bit = 1u << (i & 31);
    if (!(word & bit)) {
      word |= bit;
      if (++count >= stop) break;
    }
  }
  return count;
}

// Does not clear bits, and counts only colours not yet marked there, so results of successive
// calls on one set can be added.
int MarkAll(const std::uint32_t* pixels, std::uint32_t* bits, int n) {
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const std::uint32_t c = pixels[k] & 0xFFFFFF;
    std::uint32_t& word = bits[c >> 5];
    const std::uint32_t bit = 1u << (c & 31);
    // Must test the bit before the next line sets it.
    count += (word & bit) == 0;
    word |= bit;
  }
  return count;
}

// MarkAll that stops once count reaches stop, checked a run of pixels at a
// time so that the loop above stays as it is.
int MarkAllUpTo(const std::uint32_t* pixels, std::uint32_t* bits, int n, int stop) {
  // The count may pass stop by up to a run less one: with stop 257, 4096 new colours return 4096.
  // Callers cut it back.
  constexpr int Run = 4096;
  int count = 0;
  for (int k = 0; k < n && count < stop; k += Run) count += MarkAll(pixels + k, bits, std::min(Run, n - k));
  return count;
}

// One bit a colour: 524288 words, 2 MB.
constexpr std::size_t FullSetWords = (1u << 24) / 32;

}  // namespace

int CountColorsFastX(const std::uint32_t* pixels, std::uint32_t* bits, int n, unsigned select, unsigned shift) {
  // For shift 5 this clears 65536 bytes, which bits must have room for.
  std::memset(bits, 0, ((std::size_t(1) << 21) >> shift) / 4 * 4);
  if (n < 1) return 0;
  return MarkSelected(pixels, bits, n, select, shift);
}

int CountColorsFast(const std::uint32_t* pixels, std::uint32_t* bits, int n) {
  std::memset(bits, 0, FullSetWords * 4);
  if (n < 1) return 0;
  return MarkAll(pixels, bits, n);
}

}  // namespace Asmtools

// This limit makes stop INT_MAX, which means unbounded below.
int CountColors(const rasteron::Buffer& buffer) { return CountColors(buffer, INT_MAX - 1); }

// Returns at most limit + 1, which stands for "more than limit": with limit 256, 257 says there
// are too many.
int CountColors(const rasteron::Buffer& buffer, int limit) {
  if (!buffer.pixels) return 0;
  const int w = buffer.Width(), h = buffer.Height();
  if (w < 1 || h < 1) return 0;
  // Adding 1 to INT_MAX would overflow.
  const int stop = limit < INT_MAX ? limit + 1 : INT_MAX;
  const auto* first = reinterpret_cast<const std::uint32_t*>(buffer.pixels);
  // Rows one after another make one run; a view counts row by row.
  const bool run = buffer.stride == w && static_cast<long long>(w) * h <= 0x7FFFFFFF;
  const std::size_t rowStride = std::size_t(buffer.stride);
  const bool bounded = stop != INT_MAX;

  // Below this many pixels clearing 2 MB costs more than the 32 passes.
  constexpr long long OnePassFrom = 1 << 16;
  if (static_cast<long long>(w) * h >= OnePassFrom) {
    std::unique_ptr<std::uint32_t[]> set(new (std::nothrow) std::uint32_t[Asmtools::FullSetWords]);
    // Without the memory, control falls through to the 32 passes.
    if (set) {
      if (run && !bounded) return Asmtools::CountColorsFast(first, set.get(), w * h);
      std::memset(set.get(), 0, Asmtools::FullSetWords * 4);
      if (run) return std::min(Asmtools::MarkAllUpTo(first, set.get(), w * h, stop), stop);
      // The set is kept from row to row, so a colour seen in an earlier row adds nothing.
      long long sum = 0;
      for (int y = 0; y < h && sum < stop; ++y)
        sum += Asmtools::MarkAllUpTo(first + y * rowStride, set.get(), w, int(stop - sum));
      return int(std::min<long long>(sum, stop));
    }
  }
  constexpr unsigned Shift = 5;
  std::unique_ptr<std::uint32_t[]> area(new (std::nothrow) std::uint32_t[65536 / 4]);
  if (!area) return 0;
  long long sum = 0;
  // Each colour falls in exactly one pass, so the passes' counts add up without overlap.
  for (unsigned select = 0; select < (1u << Shift) && sum < stop; ++select) {
    if (run && !bounded) {
      sum += Asmtools::CountColorsFastX(first, area.get(), w * h, select, Shift);
      continue;
    }
    // Once a pass, not once a row: clearing between rows would count a repeated colour again.
    std::memset(area.get(), 0, 65536);
    for (int y = 0; y < h && sum < stop; ++y)
      sum += Asmtools::MarkSelected(first + y * rowStride, area.get(), w, select, Shift, int(stop - sum));
  }
  // No cutting back here, as MarkSelected stops exactly at stop.
  return int(sum);
}

}  // namespace pixmora
