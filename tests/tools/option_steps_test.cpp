// Every tool with an option bar paints with what its bar shows now: a value
// the user types while the tool is current takes at the next step, exactly
// as if the tool had been chosen again with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/stroke_fixture.h"
#include "tools/clone.h"
#include "tools/core/option_bar_model.h"
#include "tools/cut.h"
#include "tools/ellipse.h"
#include "tools/fill.h"
#include "tools/line.h"
#include "tools/pick.h"
#include "tools/spray.h"

namespace tools::testing::option_steps_test {
namespace {

// The bars as the English language file describes them.
class BarsHost : public UndoingHost {
public:
  using UndoingHost::UndoingHost;
  std::string LangText(const std::string& key) override {
    static const std::map<std::string, std::string> bars = {
        {"LINEBAR",
         "Line,L,Spacing:,3,Solid,Fixed distance,Number of prints,h,I,Value:,2,1000,2,h,S,L,Arrow:,5,"
         "None,Small,Medium,Large,Huge,h"},
        {"CURVEBAR",
         "Curve,L,Spacing:,3,Solid,Fixed distance,Number of prints,h,I,Value:,2,1000,2,h,S,L,Arrow:,5,"
         "None,Small,Medium,Large,Huge,h"},
        {"CIRCLEBAR", "Circle,L,Spacing:,3,Solid,Fixed distance,Number of prints,h,I,Value:,1,1000,2,h"},
        {"ELLIPSEBAR", "Ellipse,L,Spacing:,3,Solid,Fixed distance,Number of prints,h,I,Value:,1,1000,2,h"},
        {"CLONEBAR", "Clone,C,Pick up new paint,0,h"},
        {"CUTBAR", "Fixed Size,B,Reset,h,S,I,Width:,1,16384,384,h,I,Height:,1,16384,288,h,S,B,Double,h,B,Halve,h"},
        {"WANDBAR", "Magic Wand,I,Tolerance:,0,765,0,h"},
        {"SFILLBAR", "Fill,I,Tolerance:,0,765,0,h,S,C,Diagonal,0,h,C,Tint,0,h"},
        {"PFILLBAR",
         "Pattern Fill,I,Tolerance:,0,765,0,h,S,C,Diagonal,0,h,C,Tint,0,h,S,B,Origin,h,L,Pattern from:,3,"
         "Image corner,Where the brush was cut,Picked point,h"},
        {"CHBAR", "Replace Colour,I,Tolerance:,0,765,0,h"},
        {"SPRAYBAR", "Spray,B,Radius,h,I,Radius:,1,1000,20,h,I,Density:,1,100,10,h"},
        {"AIRBRUSHBAR", "Airbrush,B,Radius,h,I,Radius:,1,1000,20,h,I,Density:,1,100,10,h"},
    };
    const auto it = bars.find(key);
    return it != bars.end() ? it->second : UndoingHost::LangText(key);
  }
  void ShowOptionBar(P_icon* tool) override { tools::ShowOptionBar(tool); }
  void HideOptionBar(P_icon* oldTool, P_icon* newTool) override { tools::HideOptionBar(oldTool, newTool); }
};

constexpr unsigned NearWhite = 0xFEFEFE;

class OptionStepsTest : public StrokeTest {
public:
  // What the rows' steps reach.
  using StrokeTest::ClickAt;
  using StrokeTest::context;
  using StrokeTest::driver;
  using StrokeTest::image;
  using StrokeTest::Leave;
  using StrokeTest::Move;
  using StrokeTest::NewImage;
  using StrokeTest::Press;
  using StrokeTest::Release;
  using StrokeTest::SquareBrush;
  using StrokeTest::window;

protected:
  void SetUp() override {
    StrokeTest::SetUp();
    context.Host = &bars;
    previous = SetSprayRandom(
        {[this] { return std::int32_t(engine() % 32768); }, [this] { return std::int32_t(engine() >> 1); }});
  }
  void TearDown() override {
    SetSprayRandom(previous);
    StrokeTest::TearDown();
    clone_tool.SourceX = clone_tool.SourceY = 0;
    clone_tool.Picking = false;
    clone_tool.CloneMode = 1;
  }

public:
  // The left half white, the right half a shade off it, and a diagonal
  // pair of dark pixels in the middle of the left half.
  void Shaded() {
    NewImage(40, 30);
    image.Box({20, 0, 39, 29}, NearWhite);
    image.Box({4, 4, 14, 14}, 0x404040);
    image.Box({5, 5, 13, 13}, White);
    *image.PixelAt(9, 9) = 0x404040;
    // A corner gap: only a diagonal fill leaks out of the frame here.
    *image.PixelAt(4, 4) = White;
  }

protected:
  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> p;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) p.push_back(*image.PixelAt(x, y));
    return p;
  }

  BarsHost bars{log};
  std::mt19937 engine{7};
  SprayRandom previous;
};

struct Row {
  const char* name;
  P_icon* tool;
  std::vector<std::pair<int, double>> options;  // index, value typed into the bar
  std::function<void(OptionStepsTest&)> setup;
  std::function<void(OptionStepsTest&)> step;
};

void Clicks(OptionStepsTest& t, std::vector<QPoint> points) {
  for (const QPoint& p : points) t.ClickAt(p.x(), p.y());
  t.Leave();
}

void PlainImage(OptionStepsTest& t) {
  t.NewImage(40, 30);
  t.SquareBrush(1);
}
void ShadedImage(OptionStepsTest& t) {
  t.Shaded();
  t.SquareBrush(1);
}

// Every pixel a colour of its own, and a brush five pixels wide.
void PatternedImage(OptionStepsTest& t) {
  t.NewImage(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) *t.image.PixelAt(x, y) = unsigned(y) << 8 | unsigned(x);
  t.context.UserBrush->Alloc({5, 1});
  t.context.UserBrush->Box(t.context.UserBrush->clip, Ink);
  t.context.Brush.Multicolor = 0;
  UpdatePaintBrush(false);
}

// A two by two brush of four colours, cut at (1, 0).
void TileBrush(OptionStepsTest& t) {
  t.Shaded();
  Buffer& b = *t.context.UserBrush;
  b.Alloc({2, 2});
  *b.PixelAt(0, 0) = 0x800000;
  *b.PixelAt(1, 0) = 0x008000;
  *b.PixelAt(0, 1) = 0x000080;
  *b.PixelAt(1, 1) = 0x808000;
  t.context.Brush.Multicolor = 1;
  t.context.Brush.Extra.hot_x = 1;
  t.context.Brush.Extra.hot_y = 0;
  UpdatePaintBrush(false);
}

// The source one pixel left of the first press.
void CloneStroke(OptionStepsTest& t) {
  t.Move(9, 5);
  t.driver.ShowBufMouseDown(t.window, platform::mbLeft, platform::ssLeft | platform::ssAlt, 9, 5);
  t.Release();
  Clicks(t, {{10, 5}});
}

// The button held still for one activity tick.
void Burst(OptionStepsTest& t) {
  t.Press(20, 15);
  t.window.dragTimer = false;
  SprayTick();
  t.Release();
  t.Leave();
}

TEST_F(OptionStepsTest, EachStepUsesTheValueTheBarShowsNow) {
  const auto line = [](OptionStepsTest& t) { Clicks(t, {{5, 10}, {25, 10}}); };
  const auto curve = [](OptionStepsTest& t) { Clicks(t, {{5, 10}, {25, 10}, {15, 14}}); };
  const auto figure = [](OptionStepsTest& t) { Clicks(t, {{20, 15}, {28, 15}}); };
  const auto fillAt = [](OptionStepsTest& t) { Clicks(t, {{6, 6}}); };
  const auto corner = [](OptionStepsTest& t) { Clicks(t, {{3, 3}}); };
  const auto far = [](OptionStepsTest& t) { Clicks(t, {{30, 25}}); };
  const auto dark = [](OptionStepsTest& t) { Clicks(t, {{9, 9}}); };
  const Row rows[] = {
      {"line spacing", &line_tool, {{0, lsDistance}, {1, 4}}, PlainImage, line},
      {"line arrow", &line_tool, {{2, 2}}, PlainImage, line},
      {"continuous line spacing", &line_cont_tool, {{0, lsCount}, {1, 3}}, PlainImage, line},
      {"curve spacing", &spline_tool, {{0, lsDistance}, {1, 3}}, PlainImage, curve},
      {"continuous curve arrow", &spline_cont_tool, {{2, 3}}, PlainImage, curve},
      {"circle spacing", &circle_tool, {{0, 1}, {1, 3}}, PlainImage, figure},
      {"ellipse spacing", &ellipse_tool, {{0, 2}, {1, 5}}, PlainImage, figure},
      {"fixed-size selection", &cut_resize_tool, {{1, 7}, {2, 4}}, PlainImage, corner},
      {"magic wand tolerance", &cut_wand_tool, {{0, 0}}, ShadedImage, far},
      {"fill tolerance", &fill_solid_tool, {{0, 3}}, ShadedImage, far},
      {"fill diagonal", &fill_solid_tool, {{1, 1}}, ShadedImage, fillAt},
      {"fill tint", &fill_solid_tool, {{2, 1}}, ShadedImage, dark},
      {"pattern fill tolerance", &fill_pattern_tool, {{0, 3}}, ShadedImage, far},
      {"pattern origin", &fill_pattern_tool, {{4, 1}}, TileBrush, far},
      {"clone picks up new paint", &clone_tool, {{0, 1}}, PatternedImage, CloneStroke},
      {"replace tolerance", &ch_col_tool, {{0, 3}}, ShadedImage, far},
      {"spray radius", &spray_tool, {{1, 2}}, PlainImage, Burst},
      {"spray density", &spray_tool, {{2, 1}}, PlainImage, Burst},
      {"airbrush radius", &airbrush_tool, {{1, 3}}, PlainImage, Burst},
      {"airbrush density", &airbrush_tool, {{2, 100}}, PlainImage, Burst},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // One step on a fresh picture, the tool chosen after `away`; `current`
    // runs while it is current, before the step.
    const auto stepAfter = [&](P_icon* away, const std::function<void()>& current) {
      Select(away);
      row.setup(*this);
      engine.seed(7);
      Select(row.tool);
      current();
      row.step(*this);
      return Pixels();
    };
    // What the tool paints with the values it was chosen with.
    std::vector<double> shown;
    const std::vector<std::uint32_t> before = stepAfter(&idle_tool, [&] {
      for (const auto& [index, value] : row.options) shown.push_back(double(GetToolOption(index)));
    });
    // Typed into the bar while the tool is current.
    const std::vector<std::uint32_t> typed = stepAfter(&idle_tool, [&] {
      for (const auto& [index, value] : row.options) Options().UserChanged(index, value);
    });
    // The same values once the tool was chosen again with them.
    const std::vector<std::uint32_t> chosen = stepAfter(&pen_one_tool, [&] {
      for (const auto& [index, value] : row.options) EXPECT_EQ(double(GetToolOption(index)), value);
    });

    EXPECT_NE(typed, before) << "the value makes no difference: the row tests nothing";
    EXPECT_EQ(typed, chosen);

    // The tool's remembered values back as they were.
    for (std::size_t k = 0; k < shown.size(); ++k) Options().UserChanged(row.options[k].first, shown[k]);
    Select(&idle_tool);
  }
}

}  // namespace
}  // namespace tools::testing::option_steps_test
