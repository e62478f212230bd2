// The clone tool through the image window's mouse sequencing, on an image
// whose every pixel tells where it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/services/preference_values.h"
#include "tests/tools/stroke_fixture.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/option_bar_model.h"

namespace tools::testing::clone_test {
namespace {

// The pixel the pattern has at (x, y).
unsigned Pat(int x, int y) { return unsigned(y) << 8 | unsigned(x); }

// The option bars built as the program builds them, the clone's from its
// description in the language file.
class CloneHost : public UndoingHost {
public:
  using UndoingHost::UndoingHost;
  // Answers the one key that describes the clone tool's option bar and leaves other keys to the
  // base. The bar's control 0, which the tests switch, is the one for picking up new paint.
  std::string LangText(const std::string& key) override {
    return key == "CLONEBAR" ? "Clone,C,Pick up new paint,0,Copy from the image as it is now"
                             : UndoingHost::LangText(key);
  }
  // The tools:: prefix reaches the real function; the bare name would call this override again.
  void ShowOptionBar(P_icon* tool) override { tools::ShowOptionBar(tool); }
  void HideOptionBar(P_icon* oldTool, P_icon* newTool) override { tools::HideOptionBar(oldTool, newTool); }
};

class CloneTest : public StrokeTest {
protected:
  void SetUp() override {
    StrokeTest::SetUp();
    // The host is exchanged after the base SetUp, so the tests get real option bars when they
    // select the clone tool.
    context.Host = &cloneHost;
    Patterned(40, 30);
  }
  // clone_tool is a global object, so its offset, picking state and mode would otherwise carry
  // over into the next test.
  void TearDown() override {
    StrokeTest::TearDown();
    clone_tool.SourceX = clone_tool.SourceY = 0;
    clone_tool.Picking = false;
    clone_tool.CloneMode = 1;
    clone_tool.PickUpNew = false;
    clone_tool.StatusHint.clear();
  }

  // Every pixel holds its own place, x in the low byte and y in the next: (100, 50) is 0x3264.
  // Values stay unique only while both sides are at most 256 pixels.
  void Patterned(int w, int h) {
    NewImage(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *image.PixelAt(x, y) = Pat(x, y);
  }

  // '#' opaque, '.' transparent; handle in the centre.
  void ShapedBrush(const std::vector<std::string>& rows, std::uint8_t mode = bmColor) {
    pixmora::UDBuffer& b = *context.UserBrush;
    b.Alloc({int(rows[0].size()), int(rows.size())});
    // The opaque colour has bits above the low 16, which no pattern value here has. If the brush's
    // own colour were painted instead of cloned pixels, the comparison would show it.
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) *b.PixelAt(x, y) = rows[y][x] == '#' ? 0x3060C0u : TransparentPixel;
    context.Brush.ColorMode = mode;
    context.Brush.Multicolor = 1;
    context.Brush.Handle = bhCentre;
    UpdatePaintBrush(false);
  }

  // Sent to the driver directly because the press must carry the Alt state, which makes it pick a
  // source instead of painting.
  void AltClick(int x, int y) {
    Move(x, y);
    driver.ShowBufMouseDown(window, platform::mbLeft, platform::ssLeft | platform::ssAlt, x, y);
    Release();
  }

  // Clone from (fromX, fromY) at the brush's first press (x, y).
  void PickAndClick(int fromX, int fromY, int x, int y, bool right = false) {
    // The offset fixed by the click is the source less the target: from (15, 12) to (10, 10) it is
    // (5, 2). The pointer leaves at the end, before the image is compared.
    AltClick(fromX, fromY);
    ClickAt(x, y, right);
    Leave();
  }

  // Pixels that no longer hold their own pattern value.
  int Changed() const {
    // Each comparison adds 1 for a pixel that differs from its pattern value. A pixel cloned onto
    // itself would not be counted.
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) n += At(x, y) != Pat(x, y);
    return n;
  }

  bool OptionSet() const {
    const OptionControl* c = Options().OptionControls(0);
    // A missing control fails the test here, and the check on the next line keeps it from being
    // read through a null pointer.
    EXPECT_NE(c, nullptr);
    return c && c->Value != 0;
  }

  CloneHost cloneHost{log};
};

TEST_F(CloneTest, AnAltClickPicksTheSourceAndTheNextPressFixesTheOffset) {
  Patterned(120, 70);
  SquareBrush(3);
  Select(&clone_tool);
  AltClick(100, 50);
  EXPECT_TRUE(clone_tool.Picking);
  // Picking paints nothing and leaves no step behind.
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(image.Modified, 0);
  Move(10, 10);
  EXPECT_EQ(cloneHost.panel2.back(), "[90,40]");  // what the next press would fix

  // The offset becomes (100 - 10, 50 - 10) = (90, 40). The 3 x 3 brush about (10, 10) covers 9 to
  // 11 on both axes, which gives the nine changed pixels and the step's rectangle.
  ClickAt(10, 10);
  Leave();
  EXPECT_FALSE(clone_tool.Picking);
  EXPECT_EQ(clone_tool.SourceX, 90);
  EXPECT_EQ(clone_tool.SourceY, 40);
  for (int y = 9; y <= 11; ++y)
    for (int x = 9; x <= 11; ++x) EXPECT_EQ(At(x, y), Pat(x + 90, y + 40)) << x << "," << y;
  EXPECT_EQ(Changed(), 9);
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepName(), "CloneIcon");
  EXPECT_EQ(NewestStepRect(), "9,9,11,11");
  EXPECT_EQ(image.Modified, 1);

  // The offset holds for later strokes; a fast drag leaves gaps between prints.
  Move(30, 20);
  EXPECT_EQ(cloneHost.panel2.back(), "[90,40]");
  // Prints at x = 10, 14 and 18 cover 9 to 11, 13 to 15 and 17 to 19, so columns 12 and 16 stay
  // untouched. Row 30 takes its source from row 70, one past the last row of the image.
  Drag({{10, 30}, {14, 30}, {18, 30}});
  Leave();
  for (int x = 9; x <= 19; ++x) {
    const bool printed = x != 12 && x != 16;
    EXPECT_EQ(At(x, 30), printed ? Pat(x + 90, 70 - 1) : Pat(x, 30)) << x;  // sources below the image repeat row 69
  }
  EXPECT_EQ(NewestStepRect(), "9,29,19,31");
  EXPECT_EQ(image.Modified, 2);
  UndoAll();
  EXPECT_EQ(Changed(), 0);
}

// The brush covers x = 8 to 12 and its source lies one pixel to the left. When the current image
// is read, pixel 8 takes the value of 7, pixel 9 takes the new value of 8, and so on, so all five
// end up as pixel 7. Read from the image before the stroke, each simply takes its left neighbour.
TEST_F(CloneTest, PickingUpNewPaintSmearsARowAndTheImageAsBeforeShiftsIt) {
  for (const bool pickUp : {true, false}) {
    SCOPED_TRACE(pickUp ? "pick up new paint" : "as before the stroke");
    Patterned(40, 30);
    ShapedBrush({"#####"});
    Select(&clone_tool);
    Options().UserChanged(0, pickUp);
    PickAndClick(9, 5, 10, 5);  // the source one pixel to the left
    EXPECT_EQ(clone_tool.CloneMode, pickUp ? 0 : 1);
    for (int x = 8; x <= 12; ++x) EXPECT_EQ(At(x, 5), pickUp ? Pat(7, 5) : Pat(x - 1, 5)) << x;
    EXPECT_EQ(Changed(), 5);
  }
}

TEST_F(CloneTest, OnlyOpaqueBrushPixelsAreWrittenWhateverTheColourMode) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    bool right;
  };
  for (const Case& k : {Case{"paint", bmPaint, false}, Case{"colour", bmColor, false},
                        Case{"replace", bmReplace, false}, Case{"right button", bmColor, true}}) {
    SCOPED_TRACE(k.name);
    Patterned(40, 30);
    ShapedBrush({"#.#", ".#.", "#.#"}, k.mode);
    Select(&clone_tool);
    PickAndClick(15, 12, 10, 10, k.right);
    for (int y = 9; y <= 11; ++y)
      for (int x = 9; x <= 11; ++x) {
        // The brush is a chequerboard centred on (10, 10), so its opaque pixels are those where x
        // + y is even: four corners and the centre, five in all.
        const bool opaque = (x + y) % 2 == 0;
        EXPECT_EQ(At(x, y), opaque ? Pat(x + 5, y + 2) : Pat(x, y)) << x << "," << y;
      }
    EXPECT_EQ(Changed(), 5);
  }
}

TEST_F(CloneTest, WithClippingNothingOutsideTheVisiblePartIsWritten) {
  const bool old = pixmora::Clipping;
  pixmora::Clipping = true;
  // At 6 the 5 x 5 brush spans 4 to 8 and loses row and column 4; at 13 it spans 11 to 15 and
  // loses row and column 15.
  for (const int at : {6, 13}) {  // the brush crosses the top-left, then the bottom-right edge
    SCOPED_TRACE(at);
    Patterned(40, 30);
    context.View = ViewGeometry{1, 5, 5, 10, 10};  // 5 .. 14 visible on both axes
    SquareBrush(5);
    Select(&clone_tool);
    PickAndClick(at + 2, at + 2, at, at);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        // Written pixels lie both in the visible part and within two pixels of the click; the
        // whole image is checked, so a stray write anywhere shows.
        const bool written = x >= 5 && x <= 14 && y >= 5 && y <= 14 && std::abs(x - at) <= 2 && std::abs(y - at) <= 2;
        ASSERT_EQ(At(x, y), written ? Pat(x + 2, y + 2) : Pat(x, y)) << x << "," << y;
      }
  }
  pixmora::Clipping = old;
}

TEST_F(CloneTest, SourcesOutsideTheImageRepeatItsEdgeInBothModes) {
  struct Case {
    QPoint from, at;
  };
  for (const bool pickUp : {false, true})
    for (const Case& k : {Case{{1, 1}, {20, 15}}, Case{{38, 28}, {5, 5}}, Case{{0, 27}, {30, 2}}}) {
      SCOPED_TRACE(std::string(pickUp ? "current image, " : "before the stroke, ") + std::to_string(k.at.x()));
      Patterned(40, 30);
      SquareBrush(5);
      Select(&clone_tool);
      Options().UserChanged(0, pickUp);
      PickAndClick(k.from.x(), k.from.y(), k.at.x(), k.at.y());
      // Sources past an edge are clamped to it. In the first case dx is 1 - 20 = -19, so column 18
      // would read -1 and takes column 0; in the second dx is 33, so column 7 would read 40 and
      // takes 39. No source area overlaps its target, which is why both modes give the same
      // result.
      const int dx = k.from.x() - k.at.x(), dy = k.from.y() - k.at.y();
      for (int y = k.at.y() - 2; y <= k.at.y() + 2; ++y)
        for (int x = k.at.x() - 2; x <= k.at.x() + 2; ++x)
          EXPECT_EQ(At(x, y), Pat(std::clamp(x + dx, 0, 39), std::clamp(y + dy, 0, 29))) << x << "," << y;
    }
}

TEST_F(CloneTest, ShortClicksLeaveTheUsersChoiceAlone) {
  for (const bool pickUp : {false, true}) {
    SCOPED_TRACE(pickUp);
    Select(&clone_tool);
    Options().UserChanged(0, pickUp);
    // Neither the Alt-click that picks the source nor the painting clicks may flip the option.
    PickAndClick(20, 20, 10, 10);
    EXPECT_EQ(OptionSet(), pickUp);
    ClickAt(12, 12);
    EXPECT_EQ(OptionSet(), pickUp);
    // Kept while another tool is current, and shown again on return.
    Select(&pen_cont_tool);
    // While another tool is current the choice is read from the tool's own field, and the bar
    // takes it up again when the clone tool returns.
    EXPECT_EQ(clone_tool.PickUpNew, pickUp);
    Select(&clone_tool);
    EXPECT_EQ(OptionSet(), pickUp);
  }
}

TEST_F(CloneTest, TheMarkerShowsThePickedPointThenTheSourceUnderThePointer) {
  Select(&clone_tool);
  AltClick(30, 20);
  // Until a press fixes the offset, the marker stays on the picked point while the pointer moves.
  // It is a cross reaching 4 pixels each way: (30, 20) gives 26 to 34 and 16 to 24.
  Move(5, 5);
  log.clear();
  RepaintCanvasFeedback();
  EXPECT_EQ(log, (Log{"OverlayXorLine(26,16,34,24)", "OverlayXorLine(34,16,26,24)"}));

  ClickAt(10, 10);  // the offset becomes (20, 10)
  // The marker now follows at the fixed offset: pointer (12, 12) plus (20, 10) is (32, 22), the
  // middle of the cross checked below.
  Move(12, 12);
  log.clear();
  RepaintCanvasFeedback();
  EXPECT_EQ(log, (Log{"OverlayXorLine(28,18,36,26)", "OverlayXorLine(36,18,28,26)"}));

  // Leaving the view takes it away.
  log.clear();
  Leave();
  // The area to redraw ends one past the cross at the right and bottom, 37 and 27 against 36 and
  // 26, so the last pixels of the lines are included.
  EXPECT_NE(std::find(log.begin(), log.end(), "InvalidateView(28,18,37,27)"), log.end());
  EXPECT_FALSE(context.FeedbackOnCanvas);
  log.clear();
  RepaintCanvasFeedback();
  EXPECT_TRUE(log.empty());
}

TEST_F(CloneTest, ASuspendedStrokeStandsAsAStepAndASwitchedAwayOneIsTakenBack) {
  SquareBrush(3);
  Select(&clone_tool);
  AltClick(20, 20);
  Press(10, 10);
  window.dragTimer = false;
  // Hands the new position in while the button is down, so the stroke already reaches x = 14 when
  // it is suspended. Prints at 10 and 14 give the rectangle from 9 to 15.
  driver.StoreMouseCoords(window, platform::ssLeft, 14, 10);
  SuspendTool();
  ResumeTool();
  Release();
  Leave();
  // Suspending closes the stroke as a finished step; the release after the resume must not add a
  // second one.
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepRect(), "9,9,15,11");
  EXPECT_EQ(image.Modified, 1);

  Press(10, 20);
  window.dragTimer = false;
  driver.StoreMouseCoords(window, platform::ssLeft, 14, 20);
  // Another tool is chosen with the button still down. Unlike a suspended stroke, this one is
  // undone, so row 20 must hold its pattern again.
  Select(&idle_tool);
  // The earlier stroke's step is untouched.
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(NewestStepRect(), "9,9,15,11");
  for (int x = 9; x <= 15; ++x) EXPECT_EQ(At(x, 20), Pat(x, 20)) << x;
  // Undoing the one remaining step must restore the whole image, which shows that the abandoned
  // stroke left nothing outside the undo list.
  UndoAll();
  EXPECT_EQ(Changed(), 0);
}

}  // namespace
}  // namespace tools::testing::clone_test
