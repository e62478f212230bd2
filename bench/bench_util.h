// Timing helpers shared by the benchmarks: best of several runs, and one
// table row per case with our time, the reference's, and their ratio.
#pragma once

#include <errno.h>  // program_invocation_short_name

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <string>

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

// The best time of each routine, for cases whose figures are compared: each
// runs once untimed, then in rounds of a shuffled order, so the caches one
// routine leaves to the next and a drift of the machine's speed fall on all
// alike rather than on whichever is timed first.
template <std::size_t N>
std::array<double, N> BestSecondsTogether(const std::array<std::function<void()>, N>& fns, int rounds = 15) {
  std::array<double, N> best;
  best.fill(1e30);
  std::array<std::size_t, N> order;
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::mt19937 random(N);  // the same orders in every run
  for (const auto& fn : fns) fn();
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    for (const std::size_t i : order) {
      const auto t0 = std::chrono::steady_clock::now();
      fns[i]();
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (s < best[i]) best[i] = s;
    }
  }
  return best;
}

namespace detail {
inline std::string& CurrentReference() {
  static std::string name;
  return name;
}
inline std::string& CurrentSection() {
  static std::string name;
  return name;
}
}  // namespace detail

// Names the group of the cases that follow ("photograph"), for the summary table.
inline void Section(const std::string& name) { detail::CurrentSection() = name; }

// One figure for the summary table of scripts/bench.sh: when PIXMORA_BENCH_RECORD
// names a file, appends program, case, unit, ours, reference and theirs to it.
inline void Record(const std::string& name, const char* unit, double ours, const std::string& reference,
                   double theirs) {
  const char* path = std::getenv("PIXMORA_BENCH_RECORD");
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  const std::string& section = detail::CurrentSection();
  std::fprintf(f, "%s\t%s%s%s\t%s\t%.6g\t%s\t%.6g\n", program_invocation_short_name, section.c_str(),
               section.empty() ? "" : ": ", name.c_str(), unit, ours, reference.c_str(), theirs);
  std::fclose(f);
}

// reference: the column title, the library's name with the unit ("zlib (ms)").
inline void Header(const char* reference) {
  std::printf("%-40s %12s %12s %8s\n", "case", "ours (ms)", reference, "ratio");
  std::string name = reference;
  if (const size_t unit = name.find(" ("); unit != std::string::npos) name.erase(unit);
  detail::CurrentReference() = name;
}

// ratio > 1 means we are slower than the reference.
inline void Row(const char* name, double ours, double reference) {
  std::printf("%-40s %12.3f %12.3f %8.2f\n", name, ours * 1e3, reference * 1e3, ours / reference);
  Record(name, "ms", ours * 1e3, detail::CurrentReference(), reference * 1e3);
}

// A row of another unit (bytes, kB, MSE) against the current header's reference;
// ratio > 1 means ours is larger.
inline void Figure(const char* name, const char* unit, double ours, double reference) {
  std::printf("%-40s %12.1f %12.1f %8.3f\n", name, ours, reference, ours / reference);
  Record(name, unit, ours, detail::CurrentReference(), reference);
}

// Keeps the optimiser from dropping work whose result is unused.
inline void Consume(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

}  // namespace bench
