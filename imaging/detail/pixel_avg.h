// Library-internal: the 2 x 2 average of the resampling operations.
#pragma once

#include <cstdint>

namespace rasteron::detail {

// The key that means no key.
inline constexpr unsigned kNoKey = 0xFFFFFFFFu;

// Red, green and blue each (s1 + s2 + s3 + s4 + 2) div 4; the top byte is not
// used and becomes 0. Red and blue share one word (16 bits apart, room for the
// carries), green another.
inline unsigned Avg4(unsigned a, unsigned b, unsigned c, unsigned d) {
  const uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu) + 0x00020002u;
  const uint32_t g = (a & 0x0000FF00u) + (b & 0x0000FF00u) + (c & 0x0000FF00u) + (d & 0x0000FF00u) + 0x00000200u;
  return ((rb >> 2) & 0x00FF00FFu) | ((g >> 2) & 0x0000FF00u);
}

}  // namespace rasteron::detail
