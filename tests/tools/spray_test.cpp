// The spray and the airbrush through the image window's mouse sequencing,
// with the random numbers scripted or seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>

#include "app/services/preference_values.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/core/option_bar_model.h"
#include "tools/spray.h"

namespace tools::testing::spray_test {
namespace {

// The two bars as the language file describes them; a test may swap in
// another description.
class BarHost : public UndoingHost {
public:
  using UndoingHost::UndoingHost;
  std::string spray = "Spray,B,Radius,r,I,Radius:,1,1000,20,r,I,Density:,1,100,10,d";
  std::string airbrush = "Airbrush,B,Radius,r,I,Radius:,1,1000,20,r,I,Density:,1,100,10,d";
  std::string LangText(const std::string& key) override {
    if (key == "SPRAYBAR") return spray;
    if (key == "AIRBRUSHBAR") return airbrush;
    return UndoingHost::LangText(key);
  }
  void HideOptionBar(P_icon* oldTool, P_icon* newTool) override { tools::HideOptionBar(oldTool, newTool); }
  void ShowOptionBar(P_icon* tool) override { tools::ShowOptionBar(tool); }
};

class SprayTest : public StrokeTest {
protected:
  void SetUp() override {
    StrokeTest::SetUp();
    previous = SetSprayRandom({[this] { return Next(); }, [this] { return NextLong(); }});
  }
  void TearDown() override {
    SetSprayRandom(previous);
    resize_spray_tool.SprayRadius = 20;
    spray_tool.Density = airbrush_tool.Density = 10;
    spray_tool.StatusHint.clear();
    airbrush_tool.StatusHint.clear();
    pixmora::Clipping = false;
    StrokeTest::TearDown();
  }

  // Scripted numbers first, then the seeded engine.
  std::int32_t Next() {
    ++draws;
    if (!script.empty()) {
      const std::int32_t v = script.front();
      script.pop_front();
      return v;
    }
    return std::int32_t(engine() % 32768);
  }
  std::int32_t NextLong() { return zeroNoise ? 2 : std::int32_t(engine() >> 1); }

  // Print k of a burst at distance -r + k along the row (angle 0).
  void ScriptRowPrints(int count) {
    for (int k = 0; k < count; ++k) script.insert(script.end(), {k, 0, 0});
  }

  // The press held: every burst of the activity tick at the cursor.
  void Hold(int x, int y, int count, bool right = false) {
    Press(x, y, right);
    window.dragTimer = false;
    for (int i = 0; i < count; ++i) SprayTick();
  }

  // The bars on screen, as the language describes them.
  void UseBars() { context.Host = &bars; }

  SprayRandom previous;
  std::deque<std::int32_t> script;
  std::mt19937 engine{53};
  bool zeroNoise = false;
  int draws = 0;
  BarHost bars{log};
};

// ---- the spray ----

TEST_F(SprayTest, ABurstPrintsTwiceTheDensityLessOne) {
  struct Case {
    double density;
    int prints;
  };
  // The bar's density as a decimal field, so a half can be given.
  bars.spray = "Spray,B,Radius,r,I,Radius:,1,1000,20,r,F,Density:,1,0,1000,10,d";
  UseBars();
  for (const Case k : {Case{10, 19}, Case{1, 1}, Case{1.5, 2}, Case{0.5, 0}, Case{0, 0}}) {
    SCOPED_TRACE(k.density);
    NewImage(60, 20);
    image.Modified = 0;
    Select(&spray_tool);
    SetToolOption(2, float(k.density));
    ScriptRowPrints(19);
    draws = 0;
    Press(30, 10);
    window.dragTimer = false;
    Release();
    Leave();
    // Print k lands k pixels right of the radius's left end.
    std::string row(60, '.');
    for (int i = 0; i < k.prints; ++i) row[10 + i] = '#';
    EXPECT_EQ(Marks()[10], row);
    EXPECT_EQ(Count(Ink), k.prints);
    EXPECT_EQ(draws, 3 * k.prints);
    // A burst that printed nothing leaves no step and no change.
    EXPECT_EQ(StepCount(), k.prints ? 1 : 0);
    EXPECT_EQ(image.Modified, k.prints ? 1 : 0);
    script.clear();
  }
}

TEST_F(SprayTest, AShortClickSpraysOneBurstAndEnds) {
  spray_tool.Density = 1;
  ScriptRowPrints(2);
  Select(&spray_tool);
  ClickAt(30, 10);
  EXPECT_EQ(context.ClickStage, 0);
  EXPECT_EQ(spray_tool.Bursts, 1);
  Leave();
  EXPECT_EQ(Count(Ink), 1);
  EXPECT_EQ(At(10, 10), Ink);
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "SprayIcon");
  EXPECT_EQ(NewestStepRect(), "10,10,10,10");
  EXPECT_EQ(image.Modified, 1);
}

TEST_F(SprayTest, HeldStillEveryTickIsABurstAndTheStrokeIsOneStep) {
  SquareBrush(3);
  Select(&spray_tool);
  resize_spray_tool.SprayRadius = 6;
  Hold(20, 15, 9);
  EXPECT_EQ(spray_tool.Bursts, 10);  // the press's and nine ticks'
  EXPECT_EQ(draws, 10 * 19 * 3);
  Release();
  EXPECT_EQ(context.ClickStage, 0);
  // Ticks after the release paint nothing.
  SprayTick();
  EXPECT_EQ(draws, 10 * 19 * 3);
  Leave();
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(image.Modified, 1);
  UndoAll();
  EXPECT_EQ(Count(White), 40 * 30);
}

// Within the square of the radius: each offset is cos or sin times a distance
// of at most r, truncated.
TEST_F(SprayTest, EveryPrintLiesWithinTheRadius) {
  for (int radius : {1, 7, 0}) {
    SCOPED_TRACE(radius);
    NewImage(40, 30);
    resize_spray_tool.SprayRadius = std::int16_t(radius);
    spray_tool.Density = 30;
    Select(&spray_tool);
    Hold(20, 15, 30);
    Release();
    Leave();
    const int reach = std::max(radius, 1);
    int inked = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        if (At(x, y) == Ink) {
          ++inked;
          EXPECT_LE(std::abs(x - 20), reach) << x << "," << y;
          EXPECT_LE(std::abs(y - 15), reach) << x << "," << y;
        }
    EXPECT_GT(inked, 0);
  }
}

TEST_F(SprayTest, ARightButtonStrokeSpraysTheBackgroundAndThePreviewComesBackInTheDrawingColour) {
  spray_tool.Density = 5;
  Select(&spray_tool);
  Hold(20, 15, 3, true);
  Release();
  EXPECT_GT(Count(Paper), 0);
  EXPECT_EQ(Count(Ink), 1);  // the preview at the cursor
  Leave();
  EXPECT_EQ(Count(Ink), 0);
}

TEST_F(SprayTest, WithClippingOnlyVisiblePixelsChange) {
  pixmora::Clipping = true;
  context.View = ViewGeometry{1, 0, 0, 20, 30};  // x 0 .. 19 visible
  spray_tool.Density = 50;
  Select(&spray_tool);
  Hold(19, 15, 20);
  Release();
  Leave();
  int inked = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (At(x, y) != White) {
        ++inked;
        EXPECT_LT(x, 20) << x << "," << y;
      }
  EXPECT_GT(inked, 0);
}

TEST_F(SprayTest, ABurstWhollyOutsideTheVisiblePartTakesItsStepBack) {
  pixmora::Clipping = true;
  context.View = ViewGeometry{1, 0, 0, 20, 30};
  resize_spray_tool.SprayRadius = 3;
  Select(&spray_tool);
  Hold(32, 15, 4);
  Release();
  Leave();
  EXPECT_EQ(Count(White), 40 * 30);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(image.Modified, 0);
}

TEST_F(SprayTest, AHugeDensityOnlyPrintsMore) {
  spray_tool.Density = 200;
  Select(&spray_tool);
  Hold(20, 15, 1);
  Release();
  EXPECT_EQ(draws, 2 * 399 * 3);
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(SprayTest, LeavingTheSprayMidStrokeTakesItsStepBackAndSuspendingEndsTheStroke) {
  Select(&spray_tool);
  Hold(20, 15, 2, true);
  Select(&idle_tool);
  EXPECT_EQ(Count(White), 40 * 30);
  EXPECT_EQ(StepCount(), 0);

  Select(&spray_tool);
  Hold(20, 15, 2, true);
  SuspendTool();
  ResumeTool();
  ASSERT_EQ(StepCount(), 1);
  EXPECT_NE(NewestStepRect(), "whole");
  EXPECT_EQ(image.Modified, 1);
  // The brush is back in the drawing colour.
  EXPECT_EQ(*context.PaintBrush->PixelAt(0, 0), Ink);
}

// ---- the bars ----

TEST_F(SprayTest, TheBarsShareTheResizersRadiusAndKeepEachDensity) {
  UseBars();
  resize_spray_tool.SprayRadius = 30;
  Select(&spray_tool);
  EXPECT_EQ(GetToolOption(1), 30);
  EXPECT_EQ(GetToolOption(2), 10);
  EXPECT_EQ(spray_tool.StatusHint, "<SprayIP>");
  SetToolOption(1, 7);
  SetToolOption(2, 4);
  Select(&airbrush_tool);
  EXPECT_EQ(resize_spray_tool.SprayRadius, 7);
  EXPECT_EQ(spray_tool.Density, 4);
  EXPECT_EQ(GetToolOption(1), 7);
  EXPECT_EQ(GetToolOption(2), 10);
  EXPECT_EQ(airbrush_tool.StatusHint, "<AirBrushIP>");
  // The Radius button leads to the resizer.
  Options().UserChanged(0, 1);
  EXPECT_EQ(context.CurrentTool, &resize_spray_tool);
}

// ---- the airbrush ----

constexpr int Cx = 20, Cy = 15;

TEST_F(SprayTest, AnAirbrushBurstWeighsTheCentreByTheDensityAndFallsOffToTheRim) {
  struct Case {
    bool right;
    std::int32_t density;
    unsigned centre;
  };
  zeroNoise = true;
  resize_spray_tool.SprayRadius = 10;
  // f = trunc(2.4 density + 12); each byte (255 (256 - f) + c f) div 256.
  for (const Case k :
       {Case{false, 10, 0xDDDFE1}, Case{true, 10, 0xFAF6F1}, Case{false, 0, 0xF3F4F5}, Case{false, 200, Ink}}) {
    SCOPED_TRACE(k.density);
    NewImage(40, 30);
    airbrush_tool.Density = k.density;
    Select(&airbrush_tool);
    Hold(Cx, Cy, 0, k.right);
    Release();
    Leave();
    EXPECT_EQ(At(Cx, Cy), k.centre);
    // The ends of the middle row get nothing.
    EXPECT_EQ(At(Cx - 10, Cy), White);
    EXPECT_EQ(At(Cx + 10, Cy), White);
    const unsigned target = k.right ? Paper : Ink;
    for (int y = Cy - 10; y <= Cy + 10; ++y)
      for (int x = Cx - 10; x <= Cx + 10; ++x) {
        const unsigned p = At(x, y);
        // Mirrored about both axes, and between white and the colour in every byte.
        EXPECT_EQ(p, At(2 * Cx - x, y)) << x << "," << y;
        EXPECT_EQ(p, At(x, 2 * Cy - y)) << x << "," << y;
        for (int shift = 0; shift < 24; shift += 8) {
          const unsigned b = (p >> shift) & 0xFF, t = (target >> shift) & 0xFF;
          EXPECT_TRUE(b >= t && b <= 0xFF) << x << "," << y;
        }
      }
    // Nearer the centre is never lighter.
    for (int x = Cx - 9; x < Cx; ++x) EXPECT_LE(At(x + 1, Cy) & 0xFF, At(x, Cy) & 0xFF) << x;
    ASSERT_EQ(StepCount(), 1);
    EXPECT_EQ(NewestStepName(), "ABrushIcon");
    UndoAll();
    EXPECT_EQ(Count(White), 40 * 30);
  }
}

TEST_F(SprayTest, WithNoiseMirroredPairsStayEqualAndFlagBitsGo) {
  resize_spray_tool.SprayRadius = 8;
  // Transparency flags the burst writes over.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) *image.PixelAt(x, y) |= TransparentPixel;
  Select(&airbrush_tool);
  Hold(Cx, Cy, 0);
  Release();
  Leave();
  for (int y = Cy - 8; y <= Cy + 8; ++y)
    for (int x = Cx - 8; x < Cx; ++x) EXPECT_EQ(At(x, y), At(2 * Cx - x, y)) << x << "," << y;
  int cleared = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      if (std::hypot(x - Cx, y - Cy) < 7) {
        EXPECT_EQ(At(x, y) & 0xFF000000u, 0u) << x << "," << y;
      }
      cleared += !(At(x, y) & TransparentPixel);
    }
  EXPECT_GT(cleared, 100);
}

TEST_F(SprayTest, HeldStillTheCentreSaturatesWhileTheRimStays) {
  zeroNoise = true;
  resize_spray_tool.SprayRadius = 10;
  Select(&airbrush_tool);
  Hold(Cx, Cy, 60);
  EXPECT_EQ(At(Cx, Cy), Ink);
  EXPECT_EQ(At(Cx + 10, Cy), White);
  EXPECT_NE(At(Cx + 5, Cy), Ink);
  EXPECT_NE(At(Cx + 5, Cy), White);
  Release();
  Leave();
  // The step is exactly what changed.
  int left = 40, top = 30, right = -1, bottom = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (At(x, y) != White) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepRect(), std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                                  std::to_string(bottom));
  EXPECT_LT(right - left, 20);
}

TEST_F(SprayTest, AnAirbrushWithClippingChangesOnlyVisiblePixels) {
  struct Case {
    ViewGeometry view;
    int left, top, right, bottom;  // the visible part; right and bottom exclusive
  };
  resize_spray_tool.SprayRadius = 6;
  pixmora::Clipping = true;
  // Zoom 1 showing x 0 .. 19; zoom 2 scrolled, showing x 5 .. 19 and y 3 .. 12.
  for (const Case k : {Case{{1, 0, 0, 20, 30}, 0, 0, 20, 30}, Case{{2, 10, 6, 30, 20}, 5, 3, 20, 13}}) {
    SCOPED_TRACE(k.right);
    NewImage(40, 30);
    context.View = k.view;
    Select(&airbrush_tool);
    Hold(18, 12, 3);
    Release();
    Leave();
    int changed = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        if (At(x, y) != White) {
          ++changed;
          EXPECT_TRUE(x >= k.left && x < k.right && y >= k.top && y < k.bottom) << x << "," << y;
        }
    EXPECT_GT(changed, 20);
  }
}

TEST_F(SprayTest, AnAirbrushOutOfSightOrAtRadiusZeroIsSafe) {
  pixmora::Clipping = true;
  context.View = ViewGeometry{1, 0, 0, 20, 30};
  resize_spray_tool.SprayRadius = 4;
  Select(&airbrush_tool);
  Hold(30, 15, 3);
  Release();
  Leave();  // the mark goes before the visible part changes
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(image.Modified, 0);

  pixmora::Clipping = false;
  zeroNoise = true;
  resize_spray_tool.SprayRadius = 0;
  Hold(5, 5, 0);
  Release();
  Leave();
  // Radius 0 paints as radius 1: the centre only, the ends of its row get nothing.
  EXPECT_EQ(At(5, 5), 0xDDDFE1u);
  EXPECT_EQ(Count(White), 40 * 30 - 1);
}

}  // namespace
}  // namespace tools::testing::spray_test
