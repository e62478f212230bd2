/*
 * Undoes and applies PNG row filters in arithmetic modulo 256, and picks a filter for a row to be
 * written. Undoing works in place from left to right, so the byte one pixel back is already
 * restored when it is read, and prior must be the restored row above. PNGChooseFilter returns 0, 1
 * or 2, the types that PNGApplyFilter can carry out.
 */
#include "imaging/codecs/png_filter.h"

#include <cmath>
#include <cstdlib>

namespace rasteron {

namespace {

inline uint8_t Paeth(int a, int b, int c) {
  // The distances from a + b - c to a, b and c, simplified. For a = 10, b = 20, c = 12 they are 8,
  // 2 and 6, so b is the predictor. Ties go to a, then b; another order would restore different
  // bytes.
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The serial filters with the pixel size known at compile time, so the
// compiler keeps the left neighbours in registers.
template <int N>
void UnfilterSerial(int type, uint8_t* row, const uint8_t* prior, int64_t length) {
  switch (type) {
    case 1:
      for (int64_t i = N; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - N]);
      break;
    case 3:
      // The first pixel has no left neighbour; it counts as 0, leaving half of the byte above.
      for (int64_t i = 0; i < N && i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + (prior[i] >> 1));
      for (int64_t i = N; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - N] + prior[i]) >> 1));
      break;
    case 4:
      // With left and upper left both 0, the Paeth predictor is always the byte above.
      for (int64_t i = 0; i < N && i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      for (int64_t i = N; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - N], prior[i], prior[i - N]));
      break;
  }
}

void UnfilterAny(int type, uint8_t* row, const uint8_t* prior, int bpp, int64_t length) {
  switch (type) {
    case 1:
      for (int64_t i = bpp; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      break;
    case 3:
      for (int64_t i = 0; i < bpp && i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + (prior[i] >> 1));
      for (int64_t i = bpp; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
      break;
    case 4:
      for (int64_t i = 0; i < bpp && i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      for (int64_t i = bpp; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
      break;
  }
}

}  // namespace

void PNGUnfilterRow(int type, uint8_t* row, const uint8_t* prior, int bpp, int64_t length) {
  if (type == 0 || length <= 0) return;
  // Needs only the row above, so it is handled before the dispatch on pixel size.
  if (type == 2) {
    for (int64_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
    return;
  }
  switch (bpp) {
    case 1: UnfilterSerial<1>(type, row, prior, length); break;
    case 2: UnfilterSerial<2>(type, row, prior, length); break;
    case 3: UnfilterSerial<3>(type, row, prior, length); break;
    case 4: UnfilterSerial<4>(type, row, prior, length); break;
    case 6: UnfilterSerial<6>(type, row, prior, length); break;
    case 8: UnfilterSerial<8>(type, row, prior, length); break;
    default: UnfilterAny(type, row, prior, bpp, length); break;
  }
}

int PNGChooseFilter(const uint8_t* row, const uint8_t* prior, int bpp, int64_t length) {
  if (bpp <= 1 || length <= 0) return 0;
  // Per filter: zero bytes, sum and sum of squares of the filtered bytes as signed values.
  int64_t zeros[3] = {}, sum[3] = {}, squares[3] = {};
  auto add = [&](int f, uint8_t byte) {
    // Read as signed, 255 counts as -1, so small steps down weigh as little as small steps up.
    const int v = static_cast<int8_t>(byte);
    zeros[f] += v == 0;
    sum[f] += v;
    squares[f] += v * v;
  };
  for (int64_t i = 0; i < length; ++i) {
    add(0, row[i]);
    add(1, i < bpp ? row[i] : static_cast<uint8_t>(row[i] - row[i - bpp]));
    add(2, static_cast<uint8_t>(row[i] - prior[i]));
  }
  int best = 0;
  int64_t best_score = 0;
  for (int f = 0; f < 3; ++f) {
    const double n = static_cast<double>(length);
    const double mean = static_cast<double>(sum[f]) / n;
    // Bytes 1 and 3 give (10 - 4 * 2 + 0.01) / 2 = 1.005 and score 1. The 0.01 offsets a slightly
    // negative rounding result before the square root.
    const double variance = (static_cast<double>(squares[f]) - static_cast<double>(sum[f]) * mean + 0.01) / n;
    const auto score = static_cast<int64_t>(std::sqrt(variance) + 0.5);
    // The lowest rounded deviation wins, then the most zero bytes; a full tie keeps the lower
    // type.
    if (f == 0 || score < best_score || (score == best_score && zeros[f] > zeros[best])) {
      best = f;
      best_score = score;
    }
  }
  return best;
}

void PNGApplyFilter(int type, const uint8_t* row, const uint8_t* prior, int bpp, int64_t length, uint8_t* out) {
  switch (type) {
    case 1:
      for (int64_t i = 0; i < bpp && i < length; ++i) out[i] = row[i];
      // Subtracts the unfiltered left neighbour, so out must not be the row itself.
      for (int64_t i = bpp; i < length; ++i) out[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
      break;
    case 2:
      for (int64_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(row[i] - prior[i]);
      break;
    default:
      for (int64_t i = 0; i < length; ++i) out[i] = row[i];
      break;
  }
}

}  // namespace rasteron
