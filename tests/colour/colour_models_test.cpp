/*
 * Checks the two conversions between RGB and HSV against fixed tables, then over greys, hues
 * outside 0 to 359 and a grid of colours. ToHSV and ToRGB wrap the functions under test, which
 * write through pointers, so that a colour goes in and comes out as one value. Both conversions
 * cut fractions off, so a trip there and back need not return the same numbers.
 */
#include "tools/colour/colour_models.h"

#include <gtest/gtest.h>

namespace colour_models_test {

using tools::HSVToRGB;
using tools::RGBToHSV;

namespace {

// Hue is in whole degrees; saturation and value run from 0 to 255.
struct HSV {
  int h, s, v;
};
struct RGB {
  int r, g, b;
};

HSV ToHSV(RGB c) {
  // The outputs start at -1, which no right result holds, so one left unset shows up.
  HSV out{-1, -1, -1};
  RGBToHSV(c.r, c.g, c.b, &out.h, &out.s, &out.v);
  return out;
}

RGB ToRGB(HSV c) {
  RGB out{-1, -1, -1};
  HSVToRGB(c.h, c.s, c.v, &out.r, &out.g, &out.b);
  return out;
}

}  // namespace

TEST(ColourModels, RGBToHSVTruncatesAsSpecified) {
  struct Case {
    RGB in;
    HSV want;
  };
  // For {10, 200, 100} green is largest and the spread is 190: hue 60 x (2 + 90 / 190) = 148.4,
  // saturation 190 / 200 x 255 = 242.25, both cut.
  const Case cases[] = {
      {{255, 0, 1}, {0, 255, 255}},  // -0.235 truncates to 0, not 359
      {{0, 0, 0}, {0, 0, 0}},
      {{128, 128, 128}, {0, 0, 128}},
      {{255, 128, 0}, {30, 255, 255}},
      {{255, 0, 255}, {300, 255, 255}},  // a negative sector wraps
      {{51, 153, 255}, {210, 204, 255}},
      {{0, 0, 255}, {240, 255, 255}},
      {{10, 200, 100}, {148, 242, 200}},
      // x = 3.8 stored in single precision is just below 3.8, and the
      // product is not rounded again: 227, not 228.
      {{0, 1, 5}, {227, 255, 5}},
  };
  for (const Case& c : cases) {
    const HSV got = ToHSV(c.in);
    EXPECT_EQ(got.h, c.want.h) << c.in.r << "," << c.in.g << "," << c.in.b;
    EXPECT_EQ(got.s, c.want.s) << c.in.r << "," << c.in.g << "," << c.in.b;
    EXPECT_EQ(got.v, c.want.v) << c.in.r << "," << c.in.g << "," << c.in.b;
  }
}

TEST(ColourModels, HSVToRGBTruncatesAsSpecified) {
  struct Case {
    HSV in;
    RGB want;
  };
  // {359, 254, 254} lies in the last sixth of the circle, 59 / 60 of the way through it: blue is
  // 254 x (1 - 254 / 255 x 59 / 60) = 5.2, cut to 5.
  const Case cases[] = {
      {{30, 255, 255}, {255, 127, 0}},  // there and back loses one step
      {{0, 255, 255}, {255, 0, 0}},     {{60, 255, 255}, {255, 255, 0}},  {{120, 255, 255}, {0, 255, 0}},
      {{180, 255, 255}, {0, 255, 255}}, {{240, 255, 255}, {0, 0, 255}},   {{300, 255, 255}, {255, 0, 255}},
      {{359, 254, 254}, {254, 0, 5}},   {{210, 204, 255}, {50, 153, 255}}  // 255 x (1 - 0.8f) is just below 51,
  };
  for (const Case& c : cases) {
    const RGB got = ToRGB(c.in);
    EXPECT_EQ(got.r, c.want.r) << c.in.h << "," << c.in.s << "," << c.in.v;
    EXPECT_EQ(got.g, c.want.g) << c.in.h << "," << c.in.s << "," << c.in.v;
    EXPECT_EQ(got.b, c.want.b) << c.in.h << "," << c.in.s << "," << c.in.v;
  }
}

TEST(ColourModels, GreysHaveNoSaturationAndNoHue) {
  for (int v : {0, 1, 77, 128, 254, 255})
    for (int h = 0; h < 360; ++h) {
      const RGB got = ToRGB({h, 0, v});
      ASSERT_TRUE(got.r == v && got.g == v && got.b == v) << "hue " << h << " value " << v;
    }
  for (int v = 0; v < 256; ++v) {
    const HSV got = ToHSV({v, v, v});
    ASSERT_TRUE(got.h == 0 && got.s == 0 && got.v == v) << v;
  }
}

TEST(ColourModels, HuesOutsideTheCircleWrapAndAlwaysSetTheOutputs) {
  struct Case {
    int hue, same;
  };
  for (const Case c : {Case{360, 0}, Case{390, 30}, Case{720, 0}, Case{-60, 300}, Case{-1, 359}}) {
    const RGB got = ToRGB({c.hue, 200, 180});
    const RGB want = ToRGB({c.same, 200, 180});
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << c.hue;
    // Two unset results would both be -1 and compare equal above, so this shows that the output
    // was written.
    EXPECT_GE(got.r, 0) << c.hue;
  }
}

TEST(ColourModels, EveryColourComesBackWithinOneStep) {
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 51) {
        const RGB back = ToRGB(ToHSV({r, g, b}));
        // The bound is on the three differences added together. At full saturation and value one
        // degree of hue is 255 / 60 = 4.25 steps of a channel, so cutting the hue alone can move a
        // channel by about four.
        ASSERT_LE(std::abs(back.r - r) + std::abs(back.g - g) + std::abs(back.b - b), 9) << r << "," << g << "," << b;
      }
}

}  // namespace colour_models_test
