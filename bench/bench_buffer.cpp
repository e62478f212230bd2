// Box fill and ChColor over a 4096 x 4096 buffer beside memset of the same bytes.
#include <cstring>

#include "bench/bench_util.h"
#include "imaging/buffer.h"

using rasteron::Buffer;
using rasteron::Pair;

int main() {
  constexpr int kSide = 4096;
  Buffer b;
  b.Alloc(Pair<int>(kSide, kSide));
  if (!b.pixels) return 1;
  // 4096 * 4096 * 4 is 67,108,864 bytes, the 64 MiB printed below, so memset writes as much as a
  // full fill.
  const size_t bytes = size_t{kSide} * kSide * 4;
  b.Box(b.clip, 0);  // touch every page before timing

  const double mem = bench::BestSeconds([&] {
    std::memset(b.pixels, 0x5A, bytes);
    bench::Consume(b.pixels);
  });
  const double box = bench::BestSeconds([&] {
    b.Box(b.clip, 0x00123456);
    bench::Consume(b.pixels);
  });
  const double chcolor = bench::BestSeconds([&] {
    // The first pass recolours the pixels the box fill left at 0x00123456 and the second turns
    // them back, so a repeated run finds the same colour to replace. The printed row halves the
    // time.
    b.ChColor(0x00123456, 0x00654321);
    b.ChColor(0x00654321, 0x00123456);
    bench::Consume(b.pixels);
  });
  const double xor_box = bench::BestSeconds([&] {
    b.Box(b.clip, 0x80FFFFFF);
    bench::Consume(b.pixels);
  });

  std::printf("4096 x 4096 pixels (64 MiB)\n");
  bench::Header("memset (ms)");
  bench::Row("Box fill", box, mem);
  bench::Row("Box XOR", xor_box, mem);
  bench::Row("ChColor (per pass)", chcolor / 2, mem);
  return 0;
}
