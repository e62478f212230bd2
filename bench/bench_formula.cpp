// The formula filter on 4000 x 3000 pixels: the machine code and the
// evaluator beside muparser evaluating the same formulas per channel, in ns
// per pixel; compiling beside muparser's parsing; and the mapping a run makes
// once, ours alone.
#include <muParser.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "filters/formula/ff_routines.h"

namespace {

// Times four formulas, each held in two spellings, through the filter's routines and through
// muparser, over one random picture that every case shares. For each case main compiles the
// program once, builds two routine sets from it, and binds three parsers, one per channel, to the
// same local variables. Run drives the routines row by row, while a lambda in main does the same
// work for muparser pixel by pixel. Picture has to point at the source before a parser evaluates
// src. Compiling and mapping are then timed in batches, since a single pass is short.
constexpr int Width = 4000, Height = 3000;
constexpr double Pixels = double(Width) * Height;

// What muparser's functions read: the picture and the current channel.
const std::uint32_t* Picture = nullptr;

// Coordinates are cut to integers and held inside the picture, so x = -5 reads column 0. Channels
// 0, 1 and 2 shift by 16, 8 and 0 bits; 3 returns 0 before the shift count could become -8.
double Src(double x, double y, double z) {
  const int col = std::clamp(int(x), 0, Width - 1), row = std::clamp(int(y), 0, Height - 1);
  const int ch = int(z) & 3;
  return ch == 3 ? 0 : (Picture[std::size_t(row) * Width + std::size_t(col)] >> (16 - 8 * ch)) & 0xFF;
}

struct Case {
  const char* name;
  const char* ours;
  const char* theirs;  // the same in muparser's terms (c and z set per channel)
};

// The two spellings have to stay equal in meaning, or the ratios compare different work. In the
// last one muparser gets the angle in radians and the sine scaled to 512: at y = 32 the angle is
// 256 * pi / 512, a quarter turn, so the sine gives 512 and the sample lies 512 / 64 = 8 pixels to
// the right.
const Case Cases[] = {
    {"255-c", "255-c", "255-c"},
    {"(r+g+b)/3", "(r+g+b)/3", "(r+g+b)/3"},
    {"x>X/2 ? r : 255-r", "x>X/2 ? r : 255-r", "x>W/2 ? r : 255-r"},
    {"src(x+sin(y*8)/64,y,z)", "src(x+sin(y*8)/64,y,z)", "src(x+rint(512*sin(y*8*_pi/512))/64,y,z)"},
};

// Setting up the context is part of the timed run, but happens once for all rows. The clearing has
// to come first, as it would wipe the constants and the picture. Both images are packed, so row y
// starts at y * Width.
void Run(const filters::FFRoutines& routines, std::vector<std::uint32_t>& source, std::vector<std::uint32_t>& target) {
  auto c = std::make_unique<filters::FFContext>();
  std::memset(c.get(), 0, sizeof(filters::FFContext));
  filters::FFFillConstants(*c);
  filters::FFSetPicture(*c, source.data(), Width, Width, Height);
  for (int y = 0; y < Height; ++y)
    filters::FFRunRow(routines, *c, source.data() + std::size_t(y) * Width, target.data() + std::size_t(y) * Width, y,
                      Width, false);
}

}  // namespace

int main() {
  std::vector<std::uint32_t> source(std::size_t(Width) * Height), target(source.size());
  std::mt19937 rng(5);
  for (auto& p : source) p = rng() & 0xFFFFFF;
  Picture = source.data();

  std::printf("%-40s %12s %12s %8s\n", "case (ns per pixel)", "ours", "muparser", "ratio");
  for (const Case& k : Cases) {
    filters::FFCompiler compiler;
    const filters::FFProgram program = compiler.FFCompileAll({k.ours, k.ours, k.ours});
    const filters::FFRoutines native(program), evaluated(program, false);

    double r = 0, g = 0, b = 0, c = 0, x = 0, y = 0, z = 0, w = Width;
    std::array<mu::Parser, 3> parsers;
    for (int ch = 0; ch < 3; ++ch) {
      mu::Parser& p = parsers[std::size_t(ch)];
      // muparser keeps the addresses, so assigning to these variables is all it takes to feed the
      // next Eval. They are declared before the parsers and so outlive them.
      for (auto [name, var] : {std::pair{"r", &r}, {"g", &g}, {"b", &b}, {"c", &c}, {"x", &x}, {"y", &y}, {"z", &z}})
        p.DefineVar(name, var);
      p.DefineConst("W", w);
      p.DefineFun("src", Src);
      p.SetExpr(k.theirs);
    }
    auto muparser = [&] {
      for (int yy = 0; yy < Height; ++yy)
        for (int xx = 0; xx < Width; ++xx) {
          const std::uint32_t p = source[std::size_t(yy) * Width + std::size_t(xx)];
          r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF, x = xx, y = yy;
          std::uint32_t out = 0;
          for (int ch = 0; ch < 3; ++ch) {
            z = ch;
            // c follows the channel in z, so both have to be set before each Eval.
            c = ch == 0 ? r : ch == 1 ? g : b;
            // Red is computed first and ends up in the high byte: 255-c on (10, 20, 30) gives 245,
            // 235, 225, stored as 0xF5EBE1.
            out = out << 8 | std::uint32_t(std::clamp(int(parsers[std::size_t(ch)].Eval()), 0, 255));
          }
          target[std::size_t(yy) * Width + std::size_t(xx)] = out;
        }
    };
    // The three take turns, so that a load on the machine falls on all of them alike.
    double theirs = 1e30, machine = 1e30, evaluator = 1e30;
    for (int round = 0; round < 3; ++round) {
      theirs = std::min(theirs, bench::BestSeconds(muparser, 1));
      machine = std::min(machine, bench::BestSeconds([&] { Run(native, source, target); }, 1));
      evaluator = std::min(evaluator, bench::BestSeconds([&] { Run(evaluated, source, target); }, 1));
    }
    bench::Section(k.name);
    std::printf("%s\n", k.name);
    // Turns seconds per picture into nanoseconds per pixel: 0.012 s over 12 million pixels is 1
    // ns.
    const double perPixel = 1e9 / Pixels;
    std::printf("  %-38s %12.2f %12.2f %8.2f\n", "routines", machine * perPixel, theirs * perPixel, machine / theirs);
    bench::Record("routines", "ns/px", machine * perPixel, "muparser", theirs * perPixel);
    std::printf("  %-38s %12.2f %12.2f %8.2f\n", "evaluator", evaluator * perPixel, theirs * perPixel,
                evaluator / theirs);
    bench::Record("evaluator", "ns/px", evaluator * perPixel, "muparser", theirs * perPixel);

    // Compiling (the three texts to the routines' bytes) beside parsing.
    constexpr int Rounds = 2000;
    const double compile = bench::BestSeconds([&] {
      for (int n = 0; n < Rounds; ++n) {
        filters::FFCompiler again;
        const filters::FFRoutines made(again.FFCompileAll({k.ours, k.ours, k.ours}));
        bench::Consume(&made);
      }
    });
    const double parse = bench::BestSeconds([&] {
      for (int n = 0; n < Rounds; ++n)
        for (mu::Parser& p : parsers) {
          // SetExpr drops the parsed form, and muparser parses only at the next Eval, so both
          // calls are needed to time the parsing. One evaluation is therefore included.
          p.SetExpr(k.theirs);
          // The cast needs a result of 0 or more, which all four formulas give for the last
          // pixel's values still in the variables.
          bench::Consume(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(p.Eval())));
        }
    });
    std::printf("  %-38s %12.2f %12.2f %8.2f\n", "compiling (us)", compile / Rounds * 1e6, parse / Rounds * 1e6,
                compile / parse);
    bench::Record("compiling", "us", compile / Rounds * 1e6, "muparser", parse / Rounds * 1e6);
    // The executable mapping a run makes at its first row (the row routine's
    // code and a fresh read-and-execute mapping), ours alone.
    constexpr int Maps = 100;
    // A new object in each pass makes RowEntry do its first-time work again.
    const double loaded = bench::BestSeconds(
        [&] {
          for (int n = 0; n < Maps; ++n) {
            const filters::FFRoutines made(program);
            bench::Consume(reinterpret_cast<const void*>(made.RowEntry()));
          }
        },
        3);
    // The same loop without RowEntry; subtracting it removes the cost of constructing the routines
    // and leaves the mapping.
    const double bytesOnly = bench::BestSeconds(
        [&] {
          for (int n = 0; n < Maps; ++n) {
            const filters::FFRoutines unmapped(program);
            bench::Consume(&unmapped);
          }
        },
        3);
    std::printf("  %-38s %12.2f\n", "mapping at the first run (us)", (loaded - bytesOnly) / Maps * 1e6);
  }
  return 0;
}
