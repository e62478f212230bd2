// Run-length code of IFF rows (one row or plane row at a time).
#include <cstring>

#include "imaging/detail/refuse.h"
#include "imaging/iff/iff.h"

namespace rasteron {

namespace {

// Literal bytes go out in groups of at most 128 behind a control byte count - 1.
unsigned char* FlushLiterals(const unsigned char* src, int count, unsigned char* out) {
  while (count > 0) {
    const int take = count > 128 ? 128 : count;
    *out++ = static_cast<unsigned char>(take - 1);
    std::memcpy(out, src, static_cast<size_t>(take));
    out += take;
    src += take;
    count -= take;
  }
  return out;
}

}  // namespace

int IFFEncode(const unsigned char* src, int n, unsigned char* dst) {
  unsigned char* out = dst;
  int literals = 0;  // pending literal bytes, just before position i
  int i = 0;
  while (i < n) {
    const unsigned char b = src[i];
    int run = 1;
    while (i + run < n && src[i + run] == b) ++run;
    i += run;
    const bool last = i == n;
    if (run < 3) {
      literals += run;
      continue;
    }
    out = FlushLiterals(src + i - run - literals, literals, out);
    literals = 0;
    for (; run > 128; run -= 128) {
      *out++ = static_cast<unsigned char>(-127);
      *out++ = b;
    }
    if (run >= 3 || last) {
      *out++ = static_cast<unsigned char>(1 - run);
      *out++ = b;
    } else {
      literals = run;  // a short rest is cheaper among the literals
    }
  }
  out = FlushLiterals(src + n - literals, literals, out);
  return static_cast<int>(out - dst);
}

void IFFDecode(StreamBuf& in, unsigned char* dst, int n) {
  int i = 0;
  while (i < n) {
    const int c = static_cast<signed char>(in.Get());
    if (c >= 0) {
      const int count = c + 1;
      if (count > n - i) Refuse("literal of %d past the row", count);
      in.Read(dst + i, count);
      i += count;
    } else if (c != -128) {  // -128 is a no-op
      const int count = 1 - c;
      if (count > n - i) Refuse("run of %d past the row", count);
      std::memset(dst + i, in.Get(), static_cast<size_t>(count));
      i += count;
    }
  }
}

}  // namespace rasteron
