// Values of single expressions, through the evaluator and the machine code.
#include <gtest/gtest.h>

#include <climits>

#include "tests/filters_engine/ff_test_support.h"

namespace ff_values_test {

namespace {

struct Case {
  // Operators bind as in C, but && and || work on bits: 1 && 2 is 0, while two comparisons still
  // combine to 1. Shifts are unsigned with the count modulo 32, so -8>>1 is 0xFFFFFFF8 >> 1 =
  // 2147483644 and 1<<33 is 2.
  const char* text;
  // Matters where the text depends on the channel: c and cnv take that channel's colour, and z is
  // its number.
  int channel;
  // Worked by hand from the picture and controls. map(75, 0) runs from ctl(1) = 50 to ctl(0) =
  // 100, so (75 - 50) * 255 / 50 = 127. mix(10, 4, 5, 0) skips the division by zero: 10 * 5 + 4 *
  // (0 - 5) = 30. In the put and get case, 1025, 1 and -1023 name the same cell, giving 7 + 7 + 7
  // = 21.
  std::int32_t value;
};

// On a 3 x 3 picture at its centre: r 47, g 49, b 42; (1, 0) is green 9; (0, 0)
// is red 7. ctl(0) = 100, ctl(1) = 50.
const Case Cases[] = {
    {"r", 0, 47},
    {"c", 1, 49},
    {"255-c", 2, 213},
    {"1 && 2", 0, 0},
    {"1 || 0", 0, 1},
    {"r>40 && g>40", 0, 1},
    {"-8>>1", 0, 2147483644},
    {"1<<33", 0, 2},
    {"7/0", 0, 0},
    {"7%0", 0, 0},
    {"-7/2", 0, -3},
    {"-7%2", 0, -1},
    {"0x1F", 0, 31},
    {"0X1f+08", 0, 39},
    {"0x", 0, 0},
    {"4294967297", 0, 1},
    {"dminimum + mmin + a", 0, 0},
    {"D + Z", 0, 1027},
    {"1 ? 2 : 3 + 4", 0, 2},
    {"0 ? 1 : 0 ? 2 : 3", 0, 3},
    {"0 ? 1 : 3 + 4", 0, 7},
    {"1 ? 2, 6 : 3", 0, 6},
    {"(1 ? 0 : 1) ? 5 : (0 ? 1 : 9)", 0, 9},
    {"0, 5", 0, 5},
    {"(r, r)", 0, 47},
    {"-a*b", 0, 0},
    {"!a==b", 0, 0},
    {"-1>>1", 0, 2147483647},
    {"~0", 0, -1},
    {"!5 + !0", 0, 1},
    {"+-+2", 0, -2},
    {"2+3*4-10/3%2", 0, 13},
    {"1<2 == 1 | 4 ^ 1 & 3", 0, 5},
    {"map(200, 0)", 0, 255},
    {"map(75, 0)", 0, 127},
    {"map(50, 4)", 0, 0},
    {"cnv(0,1,0,0,0,0,0,0,0,1)", 0, 47},
    {"cnv(0,0,0,0,1,0,0,0,0,1)", 1, 9},
    {"cnv(1,1,1,1,1,1,1,1,1,9)", 2, 42},
    {"cnv(0,1,0,0,0,0,0,0,0,0)", 1, 49},
    {"src(-5, 0, 0)", 0, 7},
    {"src(99, 99, 6)", 0, 0xFF & (2 * 13 + 2 * 29)},
    {"src(1, 1, 3)", 0, 0},
    {"rad(0, 0, 3)", 0, 0},
    {"rad(0, 0, 1)", 0, 49},
    {"z", 0, 0},
    {"z", 1, 1},
    {"z", 2, 2},
    {"x + 10*y + 100*X + 1000*Y", 0, 3311},
    {"abs(-5) + dif(3, 10) + max(4, 9) + min(4, 9)", 0, 25},
    {"add(200, 100, 255) + sub(10, 20, 0)", 0, 255},
    {"add(1, 2, 255) + sub(30, 20, 0)", 0, 13},
    {"ctl(9) + ctl(-8)", 0, 150},
    {"put(7, 1025) + get(1) + get(-1023)", 0, 21},
    {"mix(10, 0, 1, 3)", 0, 3},
    {"mix(10, 4, 5, 0)", 0, 30},
    {"scl(5, 0, 10, 0, 100)", 0, 50},
    {"scl(5, 3, 3, 10, 100)", 0, 90},
    {"val(0, 0, 255)", 0, 100},
    {"sqr(16) + sqr(2)", 0, 5},
    {"c2d(0, 5)", 0, 256},
    {"c2d(0, -5)", 0, -256},
    {"c2d(0, 0)", 0, 0},
    {"c2d(-1, 0)", 0, 512},
    {"c2m(3, 4)", 0, 5},
    {"sin(256) + cos(0) + cos(-1024)", 0, 1536},
    {"tan(128) + tan(-1)", 0, 1018},
    {"r2x(0, 100) + r2y(256, 100)", 0, 200},
    {"rnd(0, 0)", 0, 0},
    // The smallest integer and quotients beyond 32 bits.
    {"(0-2147483647-1)/-1", 0, INT_MIN},
    {"(0-2147483647-1)%-1", 0, 0},
    {"abs(0-2147483647-1)", 0, INT_MIN},
    {"dif(0-2147483647-1, 0)", 0, INT_MIN},
    {"cnv(0,0x80000000,0,0,0,0,0,0,0,-1)", 0, INT_MIN},
    {"mix(1000000, 0, 1000000, 1)", 0, -727379968},
    {"mix(1000000, 0, 1000000, 0)", 0, -727379968},
    {"scl(1000000, 0, 1, 0, 1000000)", 0, -727379968},
    {"sqr(-4)", 0, INT_MIN},
    {"c2m(0x80000000, 0x80000000)", 0, INT_MIN},
    {"c2m(0x80000000, 0)", 0, INT_MIN},
};

TEST(FormulaValues, EvaluatorAndMachineCodeGiveTheTablesValues) {
  // One picture serves the whole table because Value runs on copies: a put or rnd in one case
  // leaves nothing for the next.
  ff_test::Picture picture(3, 3);
  for (const Case& c : Cases) {
    const ff_test::Both v = ff_test::Value(c.text, c.channel, picture);
    EXPECT_EQ(v.evaluated, c.value) << c.text << " in channel " << c.channel << " (evaluator)";
    EXPECT_EQ(v.native, c.value) << c.text << " in channel " << c.channel << " (machine code)";
  }
}

TEST(FormulaValues, ValOfAHugeControlKeepsTheQuotientsLow32Bits) {
  ff_test::Picture picture(3, 3);
  // Set after the constructor, which fills the controls, and before Value copies the context.
  picture.context->ctl[7] = 2147483647;
  // (2^31 - 1) * (2^31 - 1) + 127 over 255, low 32 bits.
  const long long exact = (2147483647LL * 2147483647LL + 127) / 255;
  // The product is just under 2^62, so it fits 64 bits, but the quotient is about 1.8 * 10^16 and
  // far exceeds 32.
  const ff_test::Both v = ff_test::Value("val(7, 0, 2147483647)", 0, picture);
  // Going through the unsigned type keeps the quotient modulo 2^32, the bits the result must hold.
  EXPECT_EQ(v.evaluated, static_cast<std::int32_t>(static_cast<std::uint32_t>(exact)));
  EXPECT_EQ(v.native, v.evaluated);
}

}  // namespace

}  // namespace ff_values_test
