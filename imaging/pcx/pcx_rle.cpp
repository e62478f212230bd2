// Run-length code of PCX scan lines.
#include <cstring>

#include "imaging/detail/refuse.h"
#include "imaging/pcx/pcx.h"

namespace rasteron {

// Codes and decodes scan lines as plain bytes below 0xC0 or as pairs of a count byte, 0xC0 plus up
// to 63, and a value.
int PCXEncode(const unsigned char* src, int n, int step, unsigned char* dst) {
  unsigned char* out = dst;
  int i = 0;
  while (i < n) {
    const unsigned char b = src[static_cast<ptrdiff_t>(i) * step];
    int run = 1;
    while (i + run < n && src[static_cast<ptrdiff_t>(i + run) * step] == b) ++run;
    i += run;
    // A run of 130 becomes 63, 63 and 4.
    for (; run >= 64; run -= 63) {
      *out++ = 0xFF;
      *out++ = b;
    }
    if (run == 0) continue;
    // A value of 0xC0 or more needs a count even when single, or PCXDecode would take it for one.
    if (b >= 0xC0 || run > 2) {
      *out++ = static_cast<unsigned char>(0xC0 | run);
      *out++ = b;
    } else {
      *out++ = b;
      if (run == 2) *out++ = b;
    }
  }
  return static_cast<int>(out - dst);
}

void PCXDecode(StreamBuf& in, unsigned char* dst, int n) {
  int i = 0;
  while (i < n) {
    const unsigned char c = in.Get();
    if (c < 0xC0) {
      dst[i++] = c;
      continue;
    }
    // A count of 0 still uses up its value byte but stores nothing.
    const int count = c & 0x3F;
    // Runs never cross the scan line: a longer one means a damaged file.
    if (count > n - i) Refuse("run of %d crosses the scan line", count);
    const unsigned char b = in.Get();
    std::memset(dst + i, b, static_cast<size_t>(count));
    i += count;
  }
}

}  // namespace rasteron
