/*
 * Drives the platform layer's drag and drop with synthetic mouse and key events and with direct
 * calls to BeginDrag, DragTo and DragDone. One fixture builds a form with three panels whose
 * handlers append a line to a shared log, and a test compares that log with the exact sequence it
 * expects. Because the drag is reached through free functions, it is state shared by the whole
 * program, so a drag must be ended before the next test starts. The last test stands apart and
 * checks the table from cursor numbers to Qt shapes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QTest>

#include "platform/drag.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

namespace drag_test {

using namespace platform;

namespace {

// The trailing return covers a value outside the three enumerators, so a bad state shows up as "?"
// in the log and fails the comparison.
const char* StateName(TDragState s) {
  switch (s) {
    case dsDragEnter: return "enter";
    case dsDragLeave: return "leave";
    case dsDragMove: return "move";
  }
  return "?";
}

// A form with a source panel S and two targets, A and B, side by side. Every
// drag event lands in one log, so the order across controls shows.
class Drag : public testing::Test {
protected:
  // S alone gets start and end handlers here. A test that drags from another control has to set
  // its own, as the freeing test does for A and C.
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 300, 200);
    S = Panel("S", 10, 10);
    A = Panel("A", 10, 100);
    B = Panel("B", 150, 100);
    form->Show();
    for (TControl* c : {S, A, B}) Watch(c);
    S->OnStartDrag = [this](TComponent* Sender) { Log(Sender, "start"); };
    S->OnEndDrag = [this](TComponent* Sender, TComponent* Target, int X, int Y) {
      Log(Sender, "end " + NameOf(Target) + " " + Pt(X, Y));
    };
  }

  void TearDown() override {
    // Ends whatever drag the test left behind, such as the waiting one at the end of
    // OneDragAtATime, while the form and its panels still exist.
    DragDone(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // nothing left pushed
  }

  // Mouse presses are deliberately absent from the log: OnMouseDown stays free for a test to set,
  // and expected logs begin with what follows the press.
  void Watch(TControl* c) {
    c->OnDragOver = [this](TComponent* Sender, TComponent* Source, int X, int Y, TDragState State, bool& Accept) {
      Log(Sender, std::string(StateName(State)) + " " + Pt(X, Y) + " from " + NameOf(Source));
      // Acceptance is looked up by sender at each enter and move, so a test can change accepts
      // between drags. On a leave, Accept keeps whatever value the caller passed.
      if (State != dsDragLeave) Accept = accepts.count(Sender) != 0;
    };
    c->OnDragDrop = [this](TComponent* Sender, TComponent* Source, int X, int Y) {
      Log(Sender, "drop " + Pt(X, Y) + " from " + NameOf(Source));
    };
    c->OnMouseMove = [this](TComponent* Sender, TShiftState, int, int) { Log(Sender, "mousemove"); };
    c->OnMouseUp = [this](TComponent* Sender, TMouseButton, TShiftState, int, int) { Log(Sender, "mouseup"); };
    c->OnClick = [this](TComponent* Sender) { Log(Sender, "click"); };
  }

  TPanel* Panel(const char* name, int x, int y) {
    auto* p = new TPanel(form.get(), form.get());
    p->SetName(name);
    p->SetBounds(x, y, 80, 40);
    return p;
  }
  static std::string NameOf(TComponent* c) { return c ? c->Name().toStdString() : "none"; }
  static std::string Pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  void Log(TComponent* Sender, const std::string& what) { log.push_back(NameOf(Sender) + " " + what); }
  // Hands over the log and empties it, so the next comparison sees only later events. A bare
  // Take() discards the lines that lead up to the step under test.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  // DragTo takes screen points, while Press, Move and Release take the widget's own coordinates.
  static QPoint At(TControl* c, int x, int y) { return c->ClientToScreen(QPoint(x, y)); }
  static Qt::CursorShape Cursor() {
    const QCursor* c = QApplication::overrideCursor();
    return c ? c->shape() : Qt::BitmapCursor;  // none pushed
  }

  // Real mouse events, delivered to the widget under the point as the window
  // system would with the button held.
  static void Press(TControl* c, int x, int y) { QTest::mousePress(c->Widget(), Qt::LeftButton, {}, QPoint(x, y)); }
  static void Move(TControl* c, int x, int y) { QTest::mouseMove(c->Widget(), QPoint(x, y)); }
  static void Release(TControl* c, int x, int y) { QTest::mouseRelease(c->Widget(), Qt::LeftButton, {}, QPoint(x, y)); }

  // Members are destroyed in reverse order, so log and accepts go before the form. The handlers
  // use both, which is another reason for TearDown to end the drag first.
  std::unique_ptr<TForm> form;
  TPanel* S = nullptr;
  TPanel* A = nullptr;
  TPanel* B = nullptr;
  std::set<TComponent*> accepts;
  std::vector<std::string> log;
};

TEST_F(Drag, EnterMoveAndLeaveFollowThePointerAcrossTargets) {
  accepts = {A};
  // BeginDrag(false) only arms the drag: S counts as dragging, but DragStarted() stays false and
  // "S start" is not logged until the pointer has moved far enough.
  S->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int, int) { S->BeginDrag(false); };
  Press(S, 5, 5);
  EXPECT_TRUE(S->Dragging());
  EXPECT_FALSE(DragStarted());
  Move(A, 3, 4);
  EXPECT_TRUE(DragStarted());
  EXPECT_EQ(DragTarget(), A);
  EXPECT_EQ(Cursor(), Qt::DragMoveCursor);  // the source's crDrag over a taker
  Move(A, 7, 8);
  // A sits at 10,100 and B at 150,100 on the form. Point 1,2 in B is therefore 151,102 on the form
  // and 141,2 in A, which is what A's leave reports. Going back, 20,30 in A is -120,30 in B.
  Move(B, 1, 2);
  EXPECT_EQ(Cursor(), Qt::ForbiddenCursor);  // B refuses
  Move(B, 1, 3);
  Move(A, 20, 30);
  EXPECT_EQ(Cursor(), Qt::DragMoveCursor);
  // The release over a target that accepts gives leave, then drop, then the source's end, and no
  // mouseup or click reaches a control.
  Release(A, 20, 30);
  EXPECT_FALSE(S->Dragging());
  // A leaving control gets the new point in its own coordinates.
  EXPECT_EQ(Take(), (std::vector<std::string>{"S start", "A enter 3,4 from S", "A move 7,8 from S",
                                              "A leave 141,2 from S", "B enter 1,2 from S", "B move 1,3 from S",
                                              "B leave -120,30 from S", "A enter 20,30 from S", "A leave 20,30 from S",
                                              "A drop 20,30 from S", "S end A 20,30"}));
  // The mouse belongs to the controls again.
  Move(B, 5, 5);
  Press(B, 5, 5);
  Release(B, 5, 5);
  // The move before the press leaves no line, since no button was held; the press leaves none
  // because it is not logged.
  EXPECT_EQ(Take(), (std::vector<std::string>{"B mouseup", "B click"}));
}

// Both cases run in one fixture, so the refusal also shows that the accepted drop before it left
// nothing behind. A refused drop reaches the source as an end with no target at 0,0.
TEST_F(Drag, OnlyATargetThatTakesTheDragGetsTheDrop) {
  struct Case {
    bool takes;
    std::vector<std::string> expected;
  } cases[] = {
      {true, {"A leave 6,7 from S", "A drop 6,7 from S", "S end A 6,7"}},
      {false, {"A leave 6,7 from S", "S end none 0,0"}},
  };
  S->SetDragCursor(crHandPoint);
  for (const Case& c : cases) {
    accepts.clear();
    if (c.takes) accepts.insert(A);
    // BeginDrag(true) starts at once, with no press and no threshold, so DragTo and DragDone can
    // stand in for the mouse.
    S->BeginDrag(true);
    DragTo(At(A, 6, 7));
    EXPECT_EQ(DragAccepted(), c.takes);
    EXPECT_EQ(Cursor(), c.takes ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    Take();
    DragDone(true);
    EXPECT_EQ(Take(), c.expected) << c.takes;
  }
}

// Acceptance starts out false and only OnDragOver can grant it. B is still the current target, but
// having a drop handler does not make it a taker.
TEST_F(Drag, ATargetWithoutDragOverHandlerRefuses) {
  B->OnDragOver = nullptr;  // it still has OnDragDrop
  S->BeginDrag(true);
  DragTo(At(B, 5, 5));
  EXPECT_EQ(DragTarget(), B);
  EXPECT_FALSE(DragAccepted());
  Take();
  DragDone(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"S end none 0,0"}));
}

// The distance is measured on each axis by itself. From 10,10 to 15,6 is 5 across and 4 up, which
// does not start a drag although the straight line is about 6.4; 6 down alone does.
TEST_F(Drag, AClickWithinTheThresholdIsAClick) {
  S->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int, int) { S->BeginDrag(false); };
  Press(S, 10, 10);
  Move(S, 15, 6);  // 5 pixels: not more than the threshold
  Release(S, 15, 6);
  EXPECT_FALSE(S->Dragging());
  EXPECT_EQ(Take(), (std::vector<std::string>{"S mousemove", "S mouseup", "S click"}));

  // One pixel more starts it; the control sees no more of the mouse.
  Press(S, 10, 10);
  Move(S, 10, 16);
  EXPECT_TRUE(DragStarted());
  Move(S, 10, 20);
  Release(S, 10, 20);
  // S is now the target of its own drag, and since accepts is empty it refuses, hence the end with
  // no target.
  EXPECT_EQ(Take(), (std::vector<std::string>{"S start", "S enter 10,16 from S", "S move 10,20 from S",
                                              "S leave 10,20 from S", "S end none 0,0"}));

  // A threshold of its own, counted from the press.
  for (int threshold : {0, 12}) {
    Press(S, 20, 20);
    // The handler has already armed a drag with the default threshold, and this call replaces it.
    // With 12, the point 12,-12 away must not start the drag and -13,0 must; with 0, staying put
    // must not and one pixel must.
    S->BeginDrag(false, threshold);
    DragTo(At(S, 20, 20) + QPoint(threshold, -threshold));
    EXPECT_FALSE(DragStarted()) << threshold;
    DragTo(At(S, 20, 20) + QPoint(-threshold - 1, 0));
    EXPECT_TRUE(DragStarted()) << threshold;
    DragDone(false);
    // The drag is already cancelled; this pairs the press so that the next round begins with the
    // button up.
    Release(S, 20, 20);
  }
}

TEST_F(Drag, EscapeCancels) {
  accepts = {A, B};
  auto* edit = new TEdit(form.get(), form.get());
  edit->SetBounds(150, 10, 80, 20);
  std::vector<std::uint16_t> keys;
  edit->OnKeyDown = [&](TComponent*, std::uint16_t& Key, TShiftState) { keys.push_back(Key); };
  form->activateWindow();
  // The Escape is sent to the edit, so the form has to be active and the edit focused first. If
  // the window never activates, the test stops here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000));
  edit->setFocus();
  S->BeginDrag(true);
  DragTo(At(A, 2, 2));
  Take();
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(S->Dragging());
  EXPECT_EQ(Take(), (std::vector<std::string>{"A leave 2,2 from S", "S end none 0,0"}));
  EXPECT_TRUE(keys.empty());  // the key was the drag's
  // The same key now arrives at the edit, which proves that its handler works and that the empty
  // list above means the drag took the first one.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(keys.size(), 1u);

  // EndDrag(false) cancels the same way; EndDrag(true) drops.
  S->BeginDrag(true);
  DragTo(At(B, 2, 2));
  Take();
  S->EndDrag(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B leave 2,2 from S", "S end none 0,0"}));
  S->BeginDrag(true);
  DragTo(At(B, 2, 2));
  Take();
  // Only the source can end a drag through EndDrag; a call on another control changes nothing.
  A->EndDrag(true);  // not A's drag
  EXPECT_TRUE(S->Dragging());
  S->EndDrag(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B leave 2,2 from S", "B drop 2,2 from S", "S end B 2,2"}));
}

// Automatic mode needs no OnMouseDown handler: a left press arms the drag by itself, and a release
// without movement still ends as a click.
TEST_F(Drag, AutomaticModeDragsOnItsOwnAndStillClicks) {
  accepts = {B};
  S->SetDragMode(dmAutomatic);
  Press(S, 10, 10);
  Release(S, 10, 10);
  EXPECT_EQ(Take(), (std::vector<std::string>{"S mouseup", "S click"}));
  // The right button does not drag.
  QTest::mousePress(S->Widget(), Qt::RightButton, {}, QPoint(10, 10));
  // This moves 30 across and 20 down, well past the default threshold, so only the choice of
  // button keeps the drag from starting.
  Move(S, 40, 30);
  QTest::mouseRelease(S->Widget(), Qt::RightButton, {}, QPoint(40, 30));
  EXPECT_EQ(Take(), (std::vector<std::string>{"S mousemove", "S mouseup"}));

  Press(S, 10, 10);
  Move(B, 4, 4);
  Release(B, 4, 4);
  EXPECT_EQ(Take(), (std::vector<std::string>{"S start", "B enter 4,4 from S", "B leave 4,4 from S",
                                              "B drop 4,4 from S", "S end B 4,4"}));
}

// The label covers 5,5 in A but is disabled, and the plain widget at 45,5 is no platform control,
// so both points fall through to A. Client point 400,400 lies outside the 300 by 200 form and has
// no target.
TEST_F(Drag, TargetsAreTheNearestEnabledControls) {
  accepts = {A, form.get()};
  form->SetName("F");
  Watch(form.get());
  auto* disabled = new TLabel(form.get(), A);
  disabled->SetBounds(0, 0, 20, 20);
  disabled->SetEnabled(false);
  auto* plain = new QWidget(A);
  plain->setGeometry(40, 0, 20, 20);
  plain->show();
  S->BeginDrag(true);
  for (auto [point, target] : {std::pair{At(A, 5, 5), static_cast<TControl*>(A)},
                               {At(A, 45, 5), A},
                               {At(form.get(), 250, 180), form.get()},
                               {form->ClientToScreen(QPoint(400, 400)), nullptr}}) {
    DragTo(point);
    EXPECT_EQ(DragTarget(), target) << point.x() << "," << point.y();
  }
  Take();
  DragTo(At(form.get(), 250, 170));
  // The previous point had no target, so entering the form is not preceded by a leave.
  EXPECT_EQ(Take(), (std::vector<std::string>{"F enter 250,170 from S"}));
  EXPECT_TRUE(DragAccepted());
}

// A drag that has started blocks a second BeginDrag, while one still waiting for its threshold is
// replaced.
TEST_F(Drag, OneDragAtATime) {
  S->BeginDrag(true);
  A->BeginDrag(true);
  EXPECT_EQ(DragControl(), S);
  EXPECT_FALSE(A->Dragging());
  DragDone(false);
  // A drag that only waits gives way to a newer one.
  S->BeginDrag(false);
  A->BeginDrag(false);
  EXPECT_EQ(DragControl(), A);
  EXPECT_FALSE(S->Dragging());
}

TEST_F(Drag, FreeingTheSourceOrTheTargetEndsCleanly) {
  accepts = {A, B};
  // The source goes mid-drag: the target hears the drag left, nothing else.
  Press(S, 5, 5);
  S->BeginDrag(false);
  Move(A, 5, 5);
  Take();
  delete S;
  S = nullptr;
  EXPECT_EQ(DragControl(), nullptr);
  // The source reads "none" because S is already gone when A hears the leave, and no end event
  // follows.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A leave 5,5 from none"}));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  Release(A, 5, 5);  // the release is an ordinary one again
  EXPECT_EQ(Take(), (std::vector<std::string>{"A mouseup", "A click"}));

  // The target goes: the drag is over nothing until the next move.
  A->OnEndDrag = [this](TComponent* Sender, TComponent* Target, int X, int Y) {
    Log(Sender, "end " + NameOf(Target) + " " + Pt(X, Y));
  };
  A->BeginDrag(true);
  DragTo(At(B, 5, 5));
  EXPECT_EQ(Cursor(), Qt::DragMoveCursor);
  delete B;
  B = nullptr;
  EXPECT_EQ(DragTarget(), nullptr);
  // The cursor turns to the refusing shape as soon as the target dies, without waiting for another
  // move.
  EXPECT_EQ(Cursor(), Qt::ForbiddenCursor);
  Take();
  DragDone(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A end none 0,0"}));

  // A drop handler that frees the source: the source hears nothing more.
  auto* C = Panel("C", 150, 10);
  C->OnEndDrag = [this](TComponent* Sender, TComponent*, int, int) { Log(Sender, "end"); };
  // Deletes the source while the drop is still being delivered, so the drag code must not touch it
  // after this handler returns.
  A->OnDragDrop = [&](TComponent*, TComponent* Source, int, int) { delete Source; };
  C->BeginDrag(true);
  DragTo(At(A, 5, 5));
  Take();
  DragDone(true);
  // The drop leaves no line because A's logging handler was replaced; C's missing "end" is the
  // point of the check.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A leave 5,5 from C"}));
  EXPECT_EQ(form->FindComponent("C"), nullptr);
}

// Numbers without a constant, here -5 and 7, must fall back to the arrow. Several numbers may
// share a shape, as crNoDrop and crNo do.
TEST(DragCursor, StandardNumbersMapToQtShapes) {
  const std::pair<TCursor, Qt::CursorShape> cases[] = {
      {crDefault, Qt::ArrowCursor},
      {crNone, Qt::BlankCursor},
      {crArrow, Qt::ArrowCursor},
      {crCross, Qt::CrossCursor},
      {crIBeam, Qt::IBeamCursor},
      {crSizeNESW, Qt::SizeBDiagCursor},
      {crSizeNS, Qt::SizeVerCursor},
      {crSizeNWSE, Qt::SizeFDiagCursor},
      {crSizeWE, Qt::SizeHorCursor},
      {crUpArrow, Qt::UpArrowCursor},
      {crHourGlass, Qt::WaitCursor},
      {crDrag, Qt::DragMoveCursor},
      {crNoDrop, Qt::ForbiddenCursor},
      {crHSplit, Qt::SplitHCursor},
      {crVSplit, Qt::SplitVCursor},
      {crMultiDrag, Qt::DragCopyCursor},
      {crNo, Qt::ForbiddenCursor},
      {crAppStart, Qt::BusyCursor},
      {crHelp, Qt::WhatsThisCursor},
      {crHandPoint, Qt::PointingHandCursor},
      {crSizeAll, Qt::SizeAllCursor},
      {-5, Qt::ArrowCursor},
      {7, Qt::ArrowCursor},
  };
  for (const auto& [cursor, shape] : cases) EXPECT_EQ(CursorShapeOf(cursor), shape) << cursor;
}

}  // namespace

}  // namespace drag_test
