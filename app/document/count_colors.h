// The number of distinct 24-bit colours of a buffer, exact, with a bit set
// over the colour space. The flag byte of a pixel does not count.
#pragma once

#include <cstdint>

namespace rasteron {
class Buffer;
}

namespace pixmora {

namespace Asmtools {

// Counts the distinct colours among the n pixels whose lowest shift bits
// equal select, in a set of 2^(24 - shift) bits at bits (cleared first).
// 0 for n < 1.
int CountColorsFastX(const std::uint32_t* pixels, std::uint32_t* bits, int n, unsigned select, unsigned shift);

// The same in one pass over a full set of 2^24 bits (2 MB) at bits.
int CountColorsFast(const std::uint32_t* pixels, std::uint32_t* bits, int n);

}  // namespace Asmtools

// The distinct colours of the buffer (row by row, whatever its stride). One
// pass over a 2 MB set when that can be had, else 32 passes over 64 KB; 0
// for a buffer without pixels or when not even the 64 KB can be had.
int CountColors(const rasteron::Buffer& buffer);
// The same, but the count stops as soon as it passes limit (at limit + 1):
// whether a picture fits a palette is known from its first rows.
int CountColors(const rasteron::Buffer& buffer, int limit);

}  // namespace pixmora
