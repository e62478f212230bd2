// The image window's mouse without Qt: a recording tool link and window, the
// main window's timed events on a timer list ticked by hand.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/document/stroke_driver.h"
#include "app/document/undo_hooks.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "components/kit/timerlist.h"
#include "platform/forms.h"
#include "tests/app/undo_fixture.h"

namespace stroke_driver_test {

using namespace pixmora;
using platform::TShiftState;

namespace {

// One log shared by the tool link, the undo hook and the window, so a test can check the order of
// calls across all three. Calls() reads and empties it, and SetUp clears what an earlier test
// left.
std::vector<std::string> calls;

std::string At(QPoint p) { return "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")"; }

// Stand-ins for tool objects: only their identity matters here.
alignas(8) char toolA, toolB;
// No P_icon lives at these addresses. The pointers may be compared but never dereferenced.
P_icon* const ToolA = reinterpret_cast<P_icon*>(&toolA);
P_icon* const ToolB = reinterpret_cast<P_icon*>(&toolB);

// Stands in for the tool side of the driver: actions go to the log, and queries answer from the
// fields, which a test may change between two events.
class TRecordingTools : public TToolLink {
public:
  TToolAttributes attrs;
  P_icon* current = ToolA;
  bool selection = false;
  int grid = 0;                   // snaps to multiples of this; 0 grid off
  std::function<void()> onClick;  // what the tool does in its click

  void ShowToolFeedback() override { calls.push_back("show"); }
  void HideToolFeedback() override { calls.push_back("hide"); }
  void UpdateToolFeedback(bool hide, bool show) override {
    // The flags are written as digits, hide first: "update 01" shows without hiding, "update 11"
    // does both.
    calls.push_back("update " + std::to_string(hide) + std::to_string(show));
  }
  void RepaintFeedback() override { calls.push_back("repaint"); }
  void ReselectLastTool(bool hideFirst) override { calls.push_back("reselect " + std::to_string(hideFirst)); }
  void ResetDirtyRect() override { calls.push_back("resetdirty"); }
  // Logs the stage and the image position as the driver has set them before the call. onClick runs
  // afterwards, so a change it makes to the context or the current tool does not show in this
  // entry.
  void Click() override {
    const TToolContext& ctx = ToolContext();
    calls.push_back("click " + std::to_string(ctx.ClickStage) + " " + At(ctx.ImageCursor));
    if (onClick) onClick();
  }
  // Integer division drops the remainder: with grid 8, (13,19) becomes (8,16). A grid of 0 must
  // skip the division.
  QPoint SnapToGrid(QPoint p) const override { return grid ? QPoint(p.x() / grid * grid, p.y() / grid * grid) : p; }
  P_icon* CurrentTool() const override { return current; }
  // Differs from the 0 that viewCursor starts with, so a test can tell whether the driver set the
  // cursor.
  platform::TCursor CurrentToolCursor() const override { return -49; }
  TToolAttributes CurrentToolAttributes() const override { return attrs; }
  bool CurrentToolIsSelection() const override { return selection; }
};

// PushUndo recorded through the undo engine's hook, and refused there when
// a step is to fail.
struct TUndoRecorder {
  bool pushSucceeds = true;
  void Install() {
    // The hook keeps a pointer to this recorder, so it must not be called after the recorder is
    // gone. Each SetUp installs it anew for its own fixture.
    CurrentUndoHooks().Pushing = [this](UDBuffer&, const std::string& name, int left, int top, int right, int bottom) {
      calls.push_back("pushundo " + name + " " + std::to_string(left) + "," + std::to_string(top) + "," +
                      std::to_string(right) + "," + std::to_string(bottom));
      // False refuses the step. It is logged all the same, so a test sees the attempt as well as
      // its failure.
      return pushSucceeds;
    };
  }
};

// Each event stops itself when it fires, as the main window's handlers do.
kit::TKitTimerEvent* OneShot(platform::TComponent* owner, kit::TKitTimerList* list, int interval) {
  auto* e = new kit::TKitTimerEvent(owner);
  e->SetParentComponent(list);
  // Created switched off: the drag timer waits for StartDragTimer, the image change timer for the
  // test that needs it.
  e->SetEnabled(false);
  e->SetInterval(interval);
  e->OnTimer = [e](platform::TComponent*) { e->SetEnabled(false); };
  return e;
}

// Holds the window's state in plain fields that tests set and read. Only the two timers are real,
// so the driver's questions about them follow the list that Wait ticks.
class TRecordingWindow : public TStrokeWindow {
public:
  TRecordingWindow(kit::TKitTimerEvent* drag, kit::TKitTimerEvent* imageChange)
      : drag_(drag), imageChange_(imageChange) {}

  double zoom = 1;
  QSize image{20, 10};
  bool inactive = false, active = true, captured = false;
  QPoint cursor{-1, -1};       // the screen cursor in view coordinates
  // Added to a box position to get the view position: box (25,75) becomes view (-5,55).
  QPoint boxOrigin{-30, -20};  // the box's client origin in view coordinates
  // Each panel starts with its own number, so a panel left alone can be told from one that was
  // emptied.
  std::array<std::string, 4> panels{"0", "1", "2", "3"};
  platform::TCursor viewCursor = 0;
  UDBuffer* doc = nullptr;

  double ZoomFactor() const override { return zoom; }
  QSize ImageSize() const override { return image; }
  bool AppInactive() const override { return inactive; }
  bool IsActiveWindow() const override { return active; }
  bool ImageChangeTimerRuns() const override { return imageChange_->Enabled(); }
  bool DragTimerRuns() const override { return drag_->Enabled(); }
  void StartDragTimer(int interval) override {
    // The interval is set before the timer is switched on, so the period that starts is already
    // the requested one.
    drag_->SetInterval(interval);
    drag_->SetEnabled(true);
  }
  void StopDragTimer() override { drag_->SetEnabled(false); }
  void CaptureMouse() override { captured = true; }
  void ReleaseMouse() override { captured = false; }
  QPoint CursorInView() const override { return cursor; }
  QPoint BoxToView(QPoint p) const override { return p + boxOrigin; }
  // at() throws for a panel outside 0 to 3. The length is passed because a QLatin1String need not
  // end in a zero.
  void SetStatusText(int panel, QLatin1String text) override { panels.at(panel).assign(text.data(), text.size()); }
  void SetViewCursor(platform::TCursor c) override { viewCursor = c; }
  UDBuffer* Document() override { return doc; }
  void PaintSelectionOutline() override { calls.push_back("outline"); }

private:
  kit::TKitTimerEvent* drag_;
  kit::TKitTimerEvent* imageChange_;
};

// Feeds mouse and key events straight to the driver and compares the log, the global tool context
// and the window's fields. Time moves only through Wait, so how long a button is held is exact.
class MouseStrokes : public undo_test::UndoFixture {
protected:
  void SetUp() override {
    UndoFixture::SetUp();
    calls.clear();
    // The tool context is global. Without this reset a sequence left open by one test would turn
    // the first press of the next into its second click.
    ToolContext() = TToolContext{};
    // Starts with the pointer inside the view. While this flag is set, shift lock cannot be armed,
    // and a move updates the feedback even when the position is unchanged.
    ToolContext().FeedbackOutside = false;
    tools.attrs.SnapsToGrid = false;
    tools.attrs.ClearsSelection = false;
    oldTools = SetToolLink(&tools);
    undo.Install();
    list.Activate();
  }
  void TearDown() override {
    // The earlier link goes back before the fixture's own tools object is destroyed, so the global
    // link never points to a dead object.
    SetToolLink(oldTools);
    ToolContext() = TToolContext{};
    UndoFixture::TearDown();
  }

  // Moves the clock and ticks the main window's timer list.
  void Wait(int ms) {
    // The clock moves first, then the list is ticked once, so a timer whose period has run out by
    // then fires within this call.
    ticks.Advance(std::uint64_t(ms));
    list.Tick();
  }
  void Press(int x, int y, TShiftState shift = platform::ssLeft) {
    driver.ShowBufMouseDown(window, platform::mbLeft, shift, x, y);
  }
  void Move(int x, int y, TShiftState shift = {}) { driver.StoreMouseCoords(window, shift, x, y); }
  void Release() { driver.ShowBufMouseUp(window); }
  // Joins the log with "; " and empties it, so each check sees only the calls made since the last
  // one. A bare Calls() throws away entries that do not matter.
  std::string Calls() {
    std::string r;
    for (const std::string& c : calls) r += (r.empty() ? "" : "; ") + c;
    calls.clear();
    return r;
  }
  TToolContext& ctx() { return ToolContext(); }

  TRecordingTools tools;
  TUndoRecorder undo;
  TToolLink* oldTools = nullptr;
  // The order of these members matters: the list is made on the form, the timers on both, and the
  // window takes the timers' pointers.
  platform::TForm form{nullptr};
  kit::TKitTimerList& list = *new kit::TKitTimerList(&form);
  kit::TKitTimerEvent* dragTimer = OneShot(&form, &list, 300);
  kit::TKitTimerEvent* imageChangeTimer = OneShot(&form, &list, 100);
  TRecordingWindow window{dragTimer, imageChangeTimer};
  StrokeDriver driver;
};

// Image position is view position divided by zoom with the fraction dropped: 5 / 2 gives 2 and 3 /
// 0.5 gives 6. Negative values move toward zero, so -3 / 2 gives -1 and not -2, and -2 / 3 gives
// 0.
TEST_F(MouseStrokes, ViewPixelsBecomeImagePixelsByTheZoomTruncatedTowardZero) {
  struct Case {
    double zoom;
    int view, image;
  } cases[] = {{2, 0, 0}, {2, 1, 0}, {2, 5, 2}, {0.5, 3, 6}, {1, 7, 7}, {2, -3, -1}, {3, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " view " << c.view);
    window.zoom = c.zoom;
    Move(c.view, c.view);
    EXPECT_EQ(ctx().ImageCursor, QPoint(c.image, c.image));
    EXPECT_EQ(window.panels[1], std::to_string(c.image) + "," + std::to_string(c.image));
  }
}

TEST_F(MouseStrokes, APressReachesTheToolInImagePixels) {
  window.zoom = 2;
  Press(11, 7, platform::ssLeft | platform::ssCtrl);
  EXPECT_EQ(Calls(), "hide; click 0 (5,3); show");
  EXPECT_EQ(ctx().ViewMouse, QPoint(11, 7));
  // The shift state is kept as the plain bit set of the two flags passed.
  EXPECT_EQ(ctx().MouseShift, 0x0C);
  EXPECT_TRUE(ctx().MouseButtonDown);
  EXPECT_TRUE(window.captured);
}

TEST_F(MouseStrokes, PositionsSnapOnlyWhenTheToolAsks) {
  tools.grid = 8;
  for (bool snaps : {false, true}) {
    tools.attrs.SnapsToGrid = snaps;
    Move(13, 19);
    EXPECT_EQ(ctx().ImageCursor, snaps ? QPoint(8, 16) : QPoint(13, 19));
    Press(13, 19);
    EXPECT_EQ(ctx().ImageCursor, snaps ? QPoint(8, 16) : QPoint(13, 19));
    Release();
    // The quick release leaves the sequence waiting at stage 1. Back at 0, the second pass starts
    // a new one like the first.
    ctx().ClickStage = 0;
  }
}

TEST_F(MouseStrokes, ShiftLocksTheAxisTheMouseFirstMovesAlongMoreThanFourPixels) {
  ctx().ViewMouse = {10, 10};
  // The anchor is the ViewMouse of this moment, so the pointer position has to be set before
  // arming.
  driver.ArmShiftLock();
  ASSERT_TRUE(driver.ShiftLock());
  EXPECT_EQ(driver.LockAnchor(), QPoint(10, 10));

  Move(14, 10, platform::ssShift);  // exactly 4: undecided
  EXPECT_EQ(driver.LockAxis(), StrokeDriver::LockUndecided);
  Move(10, 14, platform::ssShift);
  EXPECT_EQ(driver.LockAxis(), StrokeDriver::LockUndecided);
  // The axis is chosen once the distance exceeds 4 from the anchor (10,10). The move that decides
  // it still goes through unchanged, at (15,12).
  Move(15, 12, platform::ssShift);  // 5 right, 2 down: y is held from the next event on
  EXPECT_EQ(driver.LockAxis(), StrokeDriver::LockHorizontal);
  EXPECT_EQ(ctx().ViewMouse, QPoint(15, 12));
  // From here y comes from the anchor: (20,30) is taken as (20,10).
  Move(20, 30, platform::ssShift);
  EXPECT_EQ(ctx().ViewMouse, QPoint(20, 10));
  // A press passes through the lock as well: (3,40) reaches the tool at (3,10).
  Press(3, 40, platform::ssShift | platform::ssLeft);
  EXPECT_EQ(ctx().ImageCursor, QPoint(3, 10));
  Release();

  // Any key release ends it, even with Shift still down.
  driver.FormKeyUp(window, platform::ssShift);
  EXPECT_FALSE(driver.ShiftLock());
  Move(20, 30, platform::ssShift);
  EXPECT_EQ(ctx().ViewMouse, QPoint(20, 30));
  EXPECT_EQ(driver.LockAxis(), StrokeDriver::LockUndecided);
}

TEST_F(MouseStrokes, ShiftLockHoldsXAndEndsWithoutShift) {
  ctx().ViewMouse = {10, 10};
  driver.ArmShiftLock();
  // 1 across and 8 up from the anchor: the vertical axis wins, and x stays at 10 from the next
  // move on.
  Move(11, 2, platform::ssShift);
  EXPECT_EQ(driver.LockAxis(), StrokeDriver::LockVertical);
  Move(30, 0, platform::ssShift);
  EXPECT_EQ(ctx().ViewMouse, QPoint(10, 0));
  // A move without Shift ends the lock before it is applied, so this very move is already free in
  // x.
  Move(30, 0);  // Shift came up
  EXPECT_EQ(ctx().ViewMouse, QPoint(30, 0));
  EXPECT_FALSE(driver.ShiftLock());

  // Not armed while feedback is outside the view, nor while an axis is held.
  ctx().FeedbackOutside = true;
  driver.ArmShiftLock();
  EXPECT_FALSE(driver.ShiftLock());
}

// A press puts the sequence at stage 3, button held. The release then decides: quick and near
// means a click, and the tool waits at stage 1 for the second; otherwise the release itself is the
// second point.
TEST_F(MouseStrokes, ATwoClickToolTellsAClickFromADrag) {
  struct Case {
    const char* what;
    int holdMs, dx;
    bool click;
  } cases[] = {
      {"quick and near", 100, 15, true},
      {"quick but 16 pixels away", 100, 16, false},
      {"held 300 ms", 300, 0, false},
  };
  window.zoom = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Press(4, 6);
    EXPECT_EQ(Calls(), "hide; click 0 (2,3); show");
    EXPECT_EQ(ctx().ClickStage, 3);
    EXPECT_EQ(driver.PressPoint(), QPoint(2, 3));
    // 100 ms leave the 300 ms drag timer running; 300 ms make it fire and stop. A stopped timer at
    // the release means a drag, even if the mouse never moved.
    Wait(c.holdMs);
    // dx is in image pixels, doubled for zoom 2. The limit counts image pixels too: 15, or 30 on
    // the view, is still near, and 16 is not.
    Move(4 + 2 * c.dx, 6);
    Calls();
    Release();
    EXPECT_FALSE(window.captured);
    EXPECT_FALSE(ctx().MouseButtonDown);
    if (c.click) {
      EXPECT_EQ(Calls(), "hide; update 01");
      EXPECT_EQ(ctx().ClickStage, 1);
      EXPECT_FALSE(dragTimer->Enabled());
      // The second click ends the line.
      Press(30, 8);
      // The second press ends the sequence at once, without waiting for its release: the dirty
      // area is reset and the feedback shown again at stage 0.
      EXPECT_EQ(Calls(), "hide; click 1 (15,4); resetdirty; update 01");
    } else {
      // The release is the line's end point.
      EXPECT_EQ(Calls(), "hide; click 3 " + At({2 + c.dx, 3}) + "; resetdirty; update 01");
    }
    EXPECT_EQ(ctx().ClickStage, 0);
    Release();
    // Lets a timer still running expire, so it cannot reach into the next case.
    Wait(1000);
  }
}

// With three clicks a drag gives the first two points, and the sequence then waits at stage 2 for
// one more press.
TEST_F(MouseStrokes, AThreeClickToolWaitsForEachClick) {
  tools.attrs.Clicks = 3;
  Press(5, 5);
  Move(40, 5);
  Calls();
  Release();  // dragged: the release is the second point
  EXPECT_EQ(Calls(), "hide; click 3 (40,5); update 01");
  EXPECT_EQ(ctx().ClickStage, 2);
  Press(7, 7);
  Release();
  // Both events are in this log: the press did all the work, and the release after the end of the
  // sequence added nothing.
  EXPECT_EQ(Calls(), "hide; click 2 (7,7); resetdirty; update 01");
  EXPECT_EQ(ctx().ClickStage, 0);
}

TEST_F(MouseStrokes, ToolsThatChangeOrEndTheSequenceThemselves) {
  // A tool that selects another one in its click: nothing more for that press.
  tools.onClick = [this] { tools.current = ToolB; };
  Press(1, 1);
  // No "show" follows: once the current tool has changed, the driver leaves the feedback alone,
  // keeps stage 0 and does not start the drag timer.
  EXPECT_EQ(Calls(), "hide; click 0 (1,1)");
  EXPECT_EQ(ctx().ClickStage, 0);
  EXPECT_FALSE(dragTimer->Enabled());
  Release();

  // A tool that ends its sequence in the release's click starts no new one.
  tools.current = ToolA;
  tools.onClick = nullptr;
  Press(1, 1);
  // Set only after the press, so that it is the release's click that ends the sequence.
  tools.onClick = [this] { ctx().ClickStage = 0; };
  // Runs the drag timer out. A quick release would count as a click and not call the tool at all.
  Wait(300);
  Calls();
  Release();
  // Neither "resetdirty" nor "update" follows, because the stage was already 0 when the click
  // returned.
  EXPECT_EQ(Calls(), "hide; click 3 (1,1)");
  EXPECT_EQ(ctx().ClickStage, 0);
}

// With Flags at 1, the end of a sequence selects the previous tool again in place of the usual
// reset and update. A press that ends it passes true for hideFirst, a release passes false.
TEST_F(MouseStrokes, TemporaryToolsGiveWayWhenTheirSequenceEnds) {
  tools.attrs.Flags = 1;
  tools.attrs.Clicks = 1;
  Press(2, 2);
  EXPECT_EQ(Calls(), "hide; click 0 (2,2); reselect 1");
  EXPECT_EQ(ctx().ClickStage, 0);
  Release();

  tools.attrs.Clicks = 2;
  Press(2, 2);
  Wait(300);
  Calls();
  Release();
  EXPECT_EQ(Calls(), "hide; click 3 (2,2); reselect 0");
}

// Stage 0 (no sequence) and 1, 2, 3 against EdgeMode 0, 1, 2, at zoom 2 over
// a 20 x 10 image.
TEST_F(MouseStrokes, TheEdgeRuleDecidesClampingLeavingAndMarginPresses) {
  window.zoom = 2;
  tools.attrs.Clicks = 3;
  for (int edgeMode : {0, 1, 2}) {
    for (int stage : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "EdgeMode " << edgeMode << " stage " << stage);
      // Stage 0 never clamps and neither does mode 0. Mode 1 clamps at stages 1 and 2 but not
      // while the first press is held, and mode 2 at stages 1, 2 and 3. That makes 5 of the 12
      // combinations.
      const bool clamps = stage != 0 && (edgeMode == 2 || (edgeMode == 1 && stage != 3));
      EXPECT_EQ(EdgeRuleHolds(edgeMode, stage), clamps);
      tools.attrs.EdgeMode = edgeMode;
      // Each combination needs a fresh context, since the margin press at the end of the loop body
      // can move the stage on.
      ctx() = TToolContext{};
      ctx().FeedbackOutside = false;
      ctx().ClickStage = stage;
      window.panels = {"0", "1", "2", "3"};

      // Moving left of and below the view.
      Move(-7, 50);
      EXPECT_EQ(ctx().ViewMouse, QPoint(-7, 50));
      // At zoom 2, (-7,50) is image (-3,25). Clamping moves it to the nearest pixel, (0,9), while
      // ViewMouse above keeps the raw position.
      EXPECT_EQ(ctx().ImageCursor, clamps ? QPoint(0, 9) : QPoint(-3, 25));
      Move(40, -1);  // the first view pixel past the image
      // 40 / 2 is column 20, one past the last, so it clamps to 19. -1 / 2 drops to row 0 either
      // way.
      EXPECT_EQ(ctx().ImageCursor, clamps ? QPoint(19, 0) : QPoint(20, 0));

      // Leaving the view, the pointer now right of it.
      window.cursor = {70, 3};
      window.panels = {"0", "1", "2", "3"};
      calls.clear();
      // The leave event carries no position, so a clamping sequence reads the screen cursor, here
      // (70,3), and follows it along the edge.
      driver.ClearMouseCoords(window);
      if (clamps) {
        EXPECT_EQ(ctx().ImageCursor, QPoint(19, 1));
        // The view position is clamped as well: 39 is the last column of the 40 pixel wide view,
        // and y 3 is inside and stays.
        EXPECT_EQ(ctx().ViewMouse, QPoint(39, 3));
        EXPECT_EQ(window.panels[1], "19,1");
      } else if (stage == 3 && edgeMode == 1) {
        // During a first drag in mode 1 the tool keeps its last image position from the move
        // above. Only ViewMouse is marked as outside, and neither panels nor feedback change.
        EXPECT_EQ(ctx().ImageCursor, QPoint(20, 0));
        EXPECT_EQ(ctx().ViewMouse, QPoint(-1, -1));
        EXPECT_EQ(Calls(), "");
        EXPECT_EQ(window.panels[2], "2");
      } else {
        // Without a sequence to keep alive the position is given up: the image cursor gets a value
        // far outside any image here, the feedback is hidden once, and panels 1 to 3 are emptied
        // while panel 0 stays.
        EXPECT_EQ(ctx().ImageCursor, QPoint(-32768, -32768));
        EXPECT_EQ(ctx().ViewMouse, QPoint(-1, -1));
        EXPECT_EQ(ctx().MouseShift, 0);
        EXPECT_TRUE(ctx().FeedbackOutside);
        EXPECT_EQ(Calls(), "hide");
        EXPECT_EQ(window.panels, (std::array<std::string, 4>{"0", "", "", ""}));
        driver.ClearMouseCoords(window);  // already outside: nothing again
        EXPECT_EQ(Calls(), "");
      }

      // A press in the margin, at box (25, 75) = view (-5, 55): the nearest
      // edge pixel of the 40 x 20 view, only during a sequence.
      calls.clear();
      driver.MaxSizeMouseDown(window, platform::mbLeft, platform::ssLeft, 25, 75);
      // Entry 0 is the "hide" that precedes a click. View (-5,55) clamps to the bottom left pixel,
      // (0,9).
      if (clamps) EXPECT_EQ(calls.at(1), "click " + std::to_string(stage) + " (0,9)");
      else EXPECT_EQ(Calls(), "");
      Release();
    }
  }
}

// A dropped press leaves no trace: no feedback call, no mouse capture, no button flag. It is not
// kept for later either; the user has to press again.
TEST_F(MouseStrokes, PressesAreDroppedWhileInactiveOrJustActivated) {
  window.inactive = true;
  Press(3, 3);
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(window.captured);
  EXPECT_FALSE(ctx().MouseButtonDown);
  window.inactive = false;

  imageChangeTimer->SetEnabled(true);  // another window just became active
  Press(3, 3);
  EXPECT_EQ(Calls(), "");
  Release();
  // The image change timer runs 100 ms and then stops itself, after which presses count again.
  Wait(100);
  EXPECT_FALSE(imageChangeTimer->Enabled());
  Press(3, 3);
  EXPECT_EQ(Calls(), "hide; click 0 (3,3); show");
}

TEST_F(MouseStrokes, ANewSequenceOpensTheUndoStepAndEmptiesTheRedoList) {
  UDBuffer doc;
  undo_test::Fill(doc, 20, 10, 7);
  // Two steps are made and then undone, which leaves two entries in the redo list. PushUndo goes
  // through the recording hook, so these steps reach the log too.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(pixmora::PushUndo(&doc, "Pen", nullptr, -1, -1, -1, -1));
  UndoStep(&doc, true);
  UndoStep(&doc, true);
  ASSERT_NE(doc.RedoSteps, nullptr);
  ASSERT_NE(doc.RedoSteps->next, nullptr);
  window.doc = &doc;
  tools.attrs.TakesUndo = true;
  tools.attrs.IconName = QStringLiteral("LineIcon");

  Calls();  // the steps made above

  // A failing step: the press is ignored and the grab released.
  undo.pushSucceeds = false;
  // The step is opened before the tool is called. When it is refused the tool never clicks, the
  // stage stays 0 and the redo list survives.
  Press(3, 3);
  EXPECT_EQ(Calls(), "hide; pushundo LineIcon -1,-1,-1,-1");
  EXPECT_FALSE(window.captured);
  EXPECT_FALSE(ctx().MouseButtonDown);
  EXPECT_EQ(ctx().ClickStage, 0);
  EXPECT_NE(doc.RedoSteps, nullptr);
  // The button still comes up after an ignored press, and this release must not be taken for the
  // end of a stroke.
  Release();
  EXPECT_EQ(Calls(), "");

  undo.pushSucceeds = true;
  Press(3, 3);
  EXPECT_EQ(Calls(), "hide; pushundo LineIcon -1,-1,-1,-1; click 0 (3,3); show");
  // Only a step that succeeds empties the redo list, and its memory count goes back to 0 with it.
  EXPECT_EQ(doc.RedoSteps, nullptr);
  EXPECT_EQ(doc.RedoMemKB, 0);
  // Held long enough for the release to end the sequence, so stage 1 below is set by the test
  // alone.
  Wait(300);
  Release();

  // Only a new sequence opens a step.
  ctx().ClickStage = 1;
  Calls();
  Press(4, 4);
  EXPECT_EQ(Calls(), "hide; click 1 (4,4); resetdirty; update 01");
  ExpectConsistent({&doc});
  doc.FreeUndoLists();
}

// The position panel is written on each followed move, but the feedback is updated only if the
// image position differs from ShownCursor or the feedback is outside.
TEST_F(MouseStrokes, MovesShowThePositionAndUpdateFeedbackOnlyWhenItChanged) {
  ctx().ShownCursor = {5, 3};
  Move(5, 3);
  EXPECT_EQ(window.panels[1], "5,3");
  EXPECT_EQ(Calls(), "");
  Move(6, 3);
  EXPECT_EQ(Calls(), "update 11");
  ctx().FeedbackOutside = true;
  // Set by hand because the recording tools draw nothing and so do not store where feedback was
  // last shown.
  ctx().ShownCursor = {6, 3};
  Move(6, 3);
  EXPECT_EQ(Calls(), "update 11");

  // Only the active window follows the mouse.
  window.active = false;
  Move(9, 9);
  // The position stays at that of the last followed move, (6,3).
  EXPECT_EQ(ctx().ImageCursor, QPoint(6, 3));
  EXPECT_EQ(Calls(), "");
}

// Feedback drawn on the canvas has to be drawn again after a paint, and the outline comes last so
// that it lies on top.
TEST_F(MouseStrokes, PaintRedrawsCanvasFeedbackBeforeTheOutline) {
  driver.ShowBufPaint(window);
  EXPECT_EQ(Calls(), "outline");
  ctx().FeedbackOnCanvas = true;
  driver.ShowBufPaint(window);
  EXPECT_EQ(Calls(), "repaint; outline");
}

// The tool's cursor returns only when neither Alt nor Ctrl remains down; Shift alone does not hold
// it back. For other tools a key release leaves the cursor as it was.
TEST_F(MouseStrokes, AKeyReleaseGivesASelectionToolItsCursorBackOnceAltAndCtrlAreUp) {
  struct Case {
    bool selection;
    TShiftState shift;
    platform::TCursor cursor;
  } cases[] = {
      {true, {}, -49}, {true, platform::ssShift, -49}, {true, platform::ssAlt, 0}, {true, platform::ssCtrl, 0},
      {false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selection << " " << c.shift.toInt());
    tools.selection = c.selection;
    window.viewCursor = 0;
    driver.FormKeyUp(window, c.shift);
    EXPECT_EQ(window.viewCursor, c.cursor);
  }
}

// Ctrl and Shift together are both taken out and replaced by Alt, while mouse button flags pass
// through. Either key alone is unchanged, and with Alt already held the result is a single Alt.
TEST(ToolShiftState, CtrlWithShiftStandsForAlt) {
  using platform::TShiftState;
  struct Case {
    TShiftState held, seen;
  } cases[] = {
      {TShiftState(platform::ssCtrl | platform::ssShift), TShiftState(platform::ssAlt)},
      {TShiftState(platform::ssCtrl | platform::ssShift | platform::ssLeft),
       TShiftState(platform::ssAlt | platform::ssLeft)},
      {TShiftState(platform::ssAlt), TShiftState(platform::ssAlt)},
      {TShiftState(platform::ssCtrl), TShiftState(platform::ssCtrl)},
      {TShiftState(platform::ssShift | platform::ssLeft), TShiftState(platform::ssShift | platform::ssLeft)},
      {TShiftState(platform::ssCtrl | platform::ssShift | platform::ssAlt), TShiftState(platform::ssAlt)},
  };
  for (const Case& c : cases) EXPECT_EQ(ToolShiftState(c.held), c.seen) << c.held.toInt();
}

}  // namespace

}  // namespace stroke_driver_test
