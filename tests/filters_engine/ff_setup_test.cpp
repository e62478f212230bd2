// The pixel setup: brightness and colour differences, direction and distance
// from the centre, the shared random state and cnv at a picture's edges.
#include <gtest/gtest.h>

#include <cmath>

#include "filters/formula/ff_eval.h"
#include "tests/filters_engine/ff_test_support.h"

namespace ff_setup_test {

using namespace filters;

namespace {

TEST(FormulaSetup, BrightnessAndColourDifferencesForEveryColour) {
  auto c = std::make_unique<FFContext>();
  FFFillConstants(*c);
  for (std::uint32_t p = 0; p < (1u << 24); ++p) {
    const int r = int(p >> 16), g = int(p >> 8) & 0xFF, b = int(p & 0xFF);
    const std::uint32_t pixel = p | 0x5A000000u;
    FFEvalSetup(FFUsesI | FFUsesU | FFUsesV, &pixel, *c);
    if (c->i != (76 * r + 150 * g + 29 * b) >> 8 || c->u != (56 * b - 37 * g - 19 * r) >> 8 ||
        c->v != (78 * r - 65 * g - 13 * b) >> 8)
      FAIL() << std::hex << p << ": " << std::dec << c->i << " " << c->u << " " << c->v;
  }
}

TEST(FormulaSetup, TheMachineSetupLoadsWhatTheEvaluatorDoes) {
  // Every piece, on a spread of pixels, by the record afterwards.
  const FFProgram p = ff_test::CompileOne("r+g+b+i+u+v+d+m+cnv(1,2,3,4,5,6,7,8,9,10)", 0);
  EXPECT_EQ(p.used, 511u);
  const FFRoutines native(p), evaluated(p, false);
  ff_test::Picture picture(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      picture.At(x, y);
      const ff_test::Both v = ff_test::Run(native, evaluated, 0, *picture.context, picture.Pixel());
      EXPECT_EQ(v.native, v.evaluated) << x << "," << y;
    }
}

TEST(FormulaSetup, DirectionAndDistanceOnTheAxesAndDiagonals) {
  // On a 9 x 9 picture the centre is (4.5, 4.5): 2x - X and 2y - Y are odd.
  struct Spot {
    int x, y, d, m;
  };
  const Spot spots[] = {
      {8, 4, -28, 3},                   // 2x - X = 7, 2y - Y = -1
      {4, 8, 284, 3},  {8, 8, 128, 5},  // the diagonal below right: 45 degrees, 7 * sqrt 2 = 9.9 -> 10 >> 1
      {0, 0, -384, 6},                  // (-9, -9): -135 degrees, 12.7 -> 13 >> 1
      {0, 8, 384, 5},                   // (-9, 7)
  };
  for (const Spot& s : spots) {
    ff_test::Picture picture(9, 9);
    picture.At(s.x, s.y);
    const double dx = 2 * s.x - 9, dy = 2 * s.y - 9;
    const int d = int(std::nearbyint(std::atan2(dy, dx) * 512 / M_PI));
    const int m = int(std::nearbyint(std::sqrt(dx * dx + dy * dy))) >> 1;
    for (const char* text : {"d", "m"}) {
      const ff_test::Both v = ff_test::Value(text, 0, picture);
      const int want = text[0] == 'd' ? d : m;
      EXPECT_EQ(v.evaluated, want) << text << " at " << s.x << "," << s.y;
      EXPECT_EQ(v.native, want) << text << " at " << s.x << "," << s.y;
    }
  }
  // c2d and c2m on the axes and diagonals.
  const struct {
    int x, y, d, m;
  } polar[] = {{5, 0, 0, 5},    {0, 5, 256, 5},    {-5, 0, 512, 5},  {0, -5, -256, 5},       {3, 3, 128, 4},
               {-3, 3, 384, 4}, {-3, -3, -384, 4}, {3, -3, -128, 4}, {1000, 1000, 128, 1414}};
  ff_test::Picture picture(1, 1);
  for (const auto& p : polar) {
    const std::string args = "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    const ff_test::Both d = ff_test::Value("c2d" + args, 0, picture), m = ff_test::Value("c2m" + args, 0, picture);
    EXPECT_EQ(d.evaluated, p.d) << args;
    EXPECT_EQ(d.native, p.d) << args;
    EXPECT_EQ(m.evaluated, p.m) << args;
    EXPECT_EQ(m.native, p.m) << args;
  }
}

TEST(FormulaSetup, TheRandomStateIsSharedByTheThreeChannels) {
  FFCompiler compiler;
  const FFProgram p = compiler.FFCompileAll({"rnd(0, 32767)", "rnd(0, 32767)", "rnd(0, 32767)"});
  for (const bool native : {true, false}) {
    const FFRoutines routines(p, native);
    ff_test::Picture picture(1, 1);
    FFContext& c = *picture.context;
    routines.Setup(picture.Pixel(), c);
    // The generator's sequence from 0 runs on through red, green and blue.
    std::uint32_t state = 0;
    for (int ch = 0; ch < 3; ++ch) {
      state = state * 1103515245u + 12345u;
      const int r = int((state >> 16) & 32767);
      EXPECT_EQ(routines.Channel(ch, c), (32768 * r) >> 15) << ch;
    }
    EXPECT_EQ(std::uint32_t(c.random), state);
  }
}

TEST(FormulaSetup, CnvReplacesMissingNeighboursAtTheEdges) {
  // Weights as powers of 10 tell which neighbour each one met: own row m11 m12
  // m13, above m21 m22 m23, below m31 m32 m33; blue is 1 + x + 3 y.
  struct EdgeCase {
    int width, height, x, y;
  };
  const EdgeCase cases[] = {{1, 1, 0, 0}, {1, 3, 0, 0}, {1, 3, 0, 1}, {1, 3, 0, 2}, {3, 3, 0, 0},
                            {3, 3, 1, 1}, {3, 3, 2, 2}, {3, 3, 2, 0}, {3, 1, 1, 0}};
  for (const EdgeCase& e : cases) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) pixels.push_back(0x7F000000u | std::uint32_t(1 + x + 3 * y));
    ff_test::Picture picture(e.width, e.height, pixels);
    picture.At(e.x, e.y);
    auto blue = [&](int x, int y) {
      x = std::clamp(x, 0, e.width - 1);
      y = std::clamp(y, 0, e.height - 1);
      return 1 + x + 3 * y;
    };
    const int weights[3][3] = {{1, 10, 100}, {1000, 10000, 100000}, {1000000, 10000000, 100000000}};
    const int rows[3] = {e.y, e.y - 1, e.y + 1};
    long long want = 0;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) want += (long long)weights[r][k] * blue(e.x + k - 1, rows[r]);
    const std::string text = "cnv(1,10,100,1000,10000,100000,1000000,10000000,100000000,0)";
    const ff_test::Both v = ff_test::Value(text, 2, picture);
    const std::string where = std::to_string(e.width) + "x" + std::to_string(e.height) + " at " + std::to_string(e.x) +
                              "," + std::to_string(e.y);
    EXPECT_EQ(v.evaluated, std::int32_t(want)) << where;
    EXPECT_EQ(v.native, std::int32_t(want)) << where;
  }
}

}  // namespace

}  // namespace ff_setup_test
