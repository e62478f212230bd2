// Timing helpers shared by the benchmarks: best of several runs, and one
// table row per case with our time, the reference's, and their ratio.
#pragma once

#include <chrono>
#include <cstdio>

namespace bench {

template <class Fn>
double BestSeconds(Fn fn, int runs = 7) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}

inline void Header(const char* reference) {
  std::printf("%-40s %12s %12s %8s\n", "case", "ours (ms)", reference, "ratio");
}

// ratio > 1 means we are slower than the reference.
inline void Row(const char* name, double ours, double reference) {
  std::printf("%-40s %12.3f %12.3f %8.2f\n", name, ours * 1e3, reference * 1e3, ours / reference);
}

// Keeps the optimiser from dropping work whose result is unused.
inline void Consume(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

}  // namespace bench
