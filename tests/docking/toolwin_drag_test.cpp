// The move, size and close-button loops of tool windows, driven by recorded
// mouse and key sequences posted before the loop starts; the keyboard
// modifiers, the cursor and the work area are injected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "components/docking/docktlbr.h"
#include "components/docking/toolwin_drag.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "tests/docking/fixed_bar.h"

namespace toolwin_drag_test {

using namespace platform;
using namespace docking;

namespace {

// Runs the modal loops for moving, sizing and closing without a real mouse. A test first posts its
// moves, keys and release to the bar's event queue, then calls Drag, BeginSizing or
// TrackCloseButton, which works through that queue and returns when an event ends the loop;
// without such an event queued the loop would have nothing to stop it. The fixture replaces
// process-wide hooks for the pointer, the modifiers and the work area, and records what a step
// reports in steps_ and shapes_. Tests then compare the recorded steps with where the bar ended
// up.
class DragTest : public ::testing::Test {
protected:
  DragTest() {
    SetForegroundSource([] { return true; });
    // Both saves must come before the assignments below, or the destructor would put the test's
    // own hooks back.
    saved_ = DragEnvironment();
    savedArea_ = ToolWindowEnvironment().WorkAreaNearRect;
    ToolWindowEnvironment().WorkAreaNearRect = [](const QRect&) { return QRect(0, 0, 1280, 1024); };
    DragEnvironment().WorkAreaAtPoint = [](QPoint) { return QRect(0, 0, 1280, 1024); };
    // Read through this when the loop asks, so a test can set modifiers_ after the fixture is
    // built. The cursor source below works the same way with cursor_.
    DragEnvironment().KeyboardModifiers = [this] { return modifiers_; };
    DragEnvironment().OnStep = [this](const TDragStep& s) {
      steps_.push_back(s);
      const QCursor* c = QGuiApplication::overrideCursor();
      // No override cursor is recorded as an arrow, so shapes_ gains one entry per step and shares
      // its indexes with steps_.
      shapes_.push_back(c ? c->shape() : Qt::ArrowCursor);
    };
    SetCursorPosSource([this] { return cursor_; });
    form_ = new TForm(nullptr);
    form_->SetBounds(100, 100, 600, 400);
    top_ = new TDockEx(form_, form_);
    top_->SetName("Top");
    left_ = new TDockEx(form_, form_);
    left_->SetName("Left");
    left_->SetPosition(dpLeft);
    form_->show();
    bar_ = new FixedBar(form_, 60, 20);
    bar_->SetName("Bar");
    bar_->SetParentComponent(form_);
    // The form covers y 100 to 499, so a bar at y 600 starts floating clear of it and of its
    // docks.
    bar_->SetBounds(500, 600, bar_->Width(), bar_->Height());
    // Delivers what showing the form has queued, so it does not mix with the sequences a test
    // posts later.
    QApplication::processEvents();
  }
  ~DragTest() override {
    // The form goes while the hooks are still in place. The hooks must then be replaced, since
    // their lambdas hold this and would outlive the fixture.
    delete form_;
    DragEnvironment() = saved_;
    ToolWindowEnvironment().WorkAreaNearRect = savedArea_;
    SetCursorPosSource(nullptr);
    SetForegroundSource(nullptr);
  }
  static QRect ScreenRect(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
  void Post(QEvent::Type t, QPoint global, Qt::MouseButton b = Qt::NoButton) {
    // Qt reports the buttons still down after the event, so a release carries none while moves and
    // presses carry the left one.
    const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // The local position is worked out when the event is posted and goes stale once the bar moves;
    // the global one stays right. The queue takes ownership of the event.
    QCoreApplication::postEvent(bar_, new QMouseEvent(t, bar_->mapFromGlobal(global), global, b, held, Qt::NoModifier));
  }
  void Move(QPoint g) { Post(QEvent::MouseMove, g); }
  void Release(QPoint g) { Post(QEvent::MouseButtonRelease, g, Qt::LeftButton); }
  void Key(QEvent::Type t, int key) { QCoreApplication::postEvent(bar_, new QKeyEvent(t, key, Qt::NoModifier)); }
  // Starts a move held at the bar's client point (5, 5) after the frame.
  void Drag(TCustomToolWindowEx* w = nullptr) {
    w = w ? w : bar_;
    const QPoint grab = w->WindowClientRect().topLeft() + QPoint(5, 5);
    // The injected pointer must agree with the grab point, or the first step would already see the
    // bar displaced. BeginMoving then runs the whole drag before it returns.
    cursor_ = w->mapToGlobal(grab);
    w->BeginMoving(grab.x(), grab.y());
  }
  // A point well inside the left dock's catching zone.
  QPoint OverLeft() { return ScreenRect(left_).center() + QPoint(0, 60); }

  TDragEnvironment saved_;
  std::function<QRect(const QRect&)> savedArea_;
  // Starts with no modifier; a test sets it before calling Drag.
  Qt::KeyboardModifiers modifiers_;
  QPoint cursor_;
  std::vector<TDragStep> steps_;
  std::vector<Qt::CursorShape> shapes_;
  TForm* form_;
  TDockEx *top_, *left_;
  FixedBar* bar_;
};

TEST_F(DragTest, CandidateOrder) {
  // Created out of order; a dock that is hidden, fixed or not allowed is left out.
  auto* right = new TDockEx(form_, form_);
  right->SetPosition(dpRight);
  auto* bottom = new TDockEx(form_, form_);
  bottom->SetPosition(dpBottom);
  // A dock inside a panel of the form is expected after the docks that sit on the form itself,
  // whatever its position.
  auto* panel = new QWidget(form_->ClientWidget());
  panel->setGeometry(200, 100, 100, 100);
  auto* inner = new TDockEx(form_, panel);
  panel->show();
  auto* fixed = new TDockEx(form_, form_);
  fixed->SetAllowDrag(false);
  auto* hidden = new TDockEx(form_, form_);
  hidden->hide();
  // A form earlier in the screen's list comes after the bar's own one.
  auto* other = new TForm(nullptr);
  auto* otherTop = new TDockEx(other, other);
  auto* otherRight = new TDockEx(other, other);
  otherRight->SetPosition(dpRight);
  auto* third = new TForm(nullptr);
  auto* thirdTop = new TDockEx(third, third);
  auto* stranger = new TForm(nullptr);
  // This form is never passed to AddDockForm, so its dock must not appear among the candidates.
  new TDockEx(stranger, stranger);
  for (TForm* f : {other, third, stranger}) f->show();
  // The third form is added before the other one, yet the other one's docks are expected first:
  // the order of these calls does not decide.
  bar_->AddDockForm(third);
  bar_->AddDockForm(other);
  std::vector<TDockEx*> expected{top_, bottom, left_, right, inner, otherTop, otherRight, thirdTop};
  EXPECT_EQ(BuildDockCandidates(bar_), expected);
  // DockableTo holds one bit per dock position. With top and right set, the bottom and left docks
  // drop out and the rest keep their order.
  bar_->DockableTo = (1u << dpTop) | (1u << dpRight);
  expected = {top_, right, inner, otherTop, otherRight, thirdTop};
  EXPECT_EQ(BuildDockCandidates(bar_), expected);
  delete other;
  delete third;
  delete stranger;
}

TEST_F(DragTest, DropOnADockAndFloatAgain) {
  const QPoint over = OverLeft();
  Move(over);
  Release(over);
  Drag();
  ASSERT_EQ(bar_->DockedTo(), left_);
  EXPECT_EQ(bar_->DockRow(), 0);
  ASSERT_FALSE(steps_.empty());
  EXPECT_EQ(steps_.back().Target, left_);
  // Over a dock the outline is drawn 1 pixel thick; away from docks it is as thick as the floating
  // border, which the second half checks.
  EXPECT_EQ(steps_.back().Thickness, 1);

  // Cleared so that back() below can only come from the second drag.
  steps_.clear();
  const QPoint away(700, 500);
  Move(away);
  Release(away);
  Drag();
  EXPECT_FALSE(bar_->Docked());
  EXPECT_EQ(steps_.back().Target, nullptr);
  EXPECT_EQ(steps_.back().Thickness, bar_->FloatingBorderSize());
  EXPECT_EQ(bar_->geometry().topLeft(), steps_.back().Outline.topLeft());
  // The drop also stores the floating place, so it must match the outline as the window itself
  // does.
  EXPECT_EQ(QPoint(bar_->FloatLeft(), bar_->FloatTop()), steps_.back().Outline.topLeft());
}

// A place is kept clear of the form as the form is when the bar floats, not
// as it was when the place was stored; the place a drag drops it at stays.
TEST_F(DragTest, EachTimeTheBarFloatsItsPlaceIsCheckedButADroppedOneStays) {
  bar_->SetDockedTo(left_);
  // The form ends at x 699, so 800 is clear of it and the stored place can be used as it is.
  bar_->SetFloatPlace(800, 150);
  bar_->SetDockedTo(nullptr);
  EXPECT_EQ(bar_->geometry().topLeft(), QPoint(800, 150)) << "clear of the form: the stored place";

  // The form now spans the top of the screen over that place (maximised).
  bar_->SetDockedTo(left_);
  form_->SetBounds(0, 0, 1280, 400);
  bar_->SetDockedTo(nullptr);
  const QRect frame = form_->frameGeometry();
  // QRect::bottom() is the last row inside the frame, hence the + 1. The x of 800 is kept, as
  // moving down is enough.
  EXPECT_EQ(bar_->geometry().topLeft(), QPoint(800, frame.bottom() + 1)) << "the nearest clear place: below it";
  EXPECT_FALSE(bar_->geometry().intersects(frame));

  // Dragged out of the dock and dropped over the form.
  bar_->SetDockedTo(left_);
  // Above the form's lower edge at 400, so the dropped bar overlaps the form and would show any
  // correction.
  const QPoint over(640, 380);
  Move(over);
  Release(over);
  Drag();
  ASSERT_FALSE(bar_->Docked());
  EXPECT_EQ(bar_->geometry().topLeft(), steps_.back().Outline.topLeft());
  EXPECT_TRUE(bar_->geometry().intersects(frame));
}

TEST_F(DragTest, CtrlHeldNeverDocksAndItsReleaseReevaluatesAtOnce) {
  modifiers_ = Qt::ControlModifier;
  const QPoint over = OverLeft();
  Move(over);
  Key(QEvent::KeyRelease, Qt::Key_Control);
  Key(QEvent::KeyPress, Qt::Key_Control);
  Release(over);
  Drag();
  // One step for the start of the drag, one for the move and one for each Ctrl event; the mouse
  // release ends the loop without adding another.
  ASSERT_EQ(steps_.size(), 4u);
  EXPECT_EQ(steps_[1].Target, nullptr);  // the move: Ctrl held from the start
  // modifiers_ still reports Ctrl here, so the key event itself has to change the state.
  EXPECT_EQ(steps_[2].Target, left_);    // released: at once, without a move
  EXPECT_EQ(steps_[3].Target, nullptr);  // pressed during the drag
  EXPECT_FALSE(bar_->Docked());
}

TEST_F(DragTest, EscapeAndASecondPressLeaveTheBarWhereItWas) {
  const QRect before = bar_->geometry();
  // The outline is over the left dock when Escape arrives, so cancelling has to discard a docking
  // that was ready to happen.
  Move(OverLeft());
  Key(QEvent::KeyPress, Qt::Key_Escape);
  Release(OverLeft());
  Drag();
  EXPECT_FALSE(bar_->Docked());
  EXPECT_EQ(bar_->geometry(), before);
  // Escape ended the loop with the release still queued. Left there, it could end the next drag in
  // place of the second press.
  QApplication::processEvents();  // the release left over

  Move(QPoint(800, 300));
  Post(QEvent::MouseButtonPress, QPoint(800, 300), Qt::LeftButton);
  Drag();
  EXPECT_EQ(bar_->geometry(), before);
  EXPECT_FALSE(QApplication::topLevelWidgets().contains(nullptr));
  // The outline is a top-level window of its own, so a cancelled drag must not leave one visible
  // on the screen.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->objectName() == "DragOutline" && w->isVisible());
}

TEST_F(DragTest, CannotFloatAwayFromDocksShowsTheForbiddenSignAndChangesNothing) {
  bar_->SetDockedTo(top_);
  bar_->DockMode = dmCannotFloat;
  const QRect before = bar_->geometry();
  const QPoint away(900, 800);
  Move(away);
  Release(away);
  Drag();
  // Index 0 is the start of the drag and index 1 the move away from the docks.
  ASSERT_EQ(steps_.size(), 2u);
  EXPECT_TRUE(steps_[1].Forbidden);
  // An empty outline means no drop is on offer at this point, so the release changes nothing.
  EXPECT_TRUE(steps_[1].Outline.isEmpty());
  EXPECT_EQ(shapes_[1], Qt::ForbiddenCursor);
  EXPECT_EQ(bar_->DockedTo(), top_);
  EXPECT_EQ(bar_->geometry(), before);
  // The override cursor is application-wide; the loop has to take back what it set, or the
  // forbidden sign would stay after the drag.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DragTest, CannotFloatOrChangeDocksStaysInItsDock) {
  bar_->SetDockedTo(top_);
  bar_->DockMode = dmCannotFloatOrChangeDocks;
  Move(OverLeft());
  Release(OverLeft());
  Drag();
  // The left dock would catch the bar here, but this mode rules out a change of dock, so the step
  // has no target.
  EXPECT_EQ(steps_.back().Target, nullptr);
  EXPECT_EQ(bar_->DockedTo(), top_);
  // Along its own dock it moves.
  const QPoint along = ScreenRect(top_).topLeft() + QPoint(200, 5);
  Move(along);
  Release(along);
  Drag();
  EXPECT_EQ(bar_->DockedTo(), top_);
  // A loose bound: the pointer goes 200 pixels along the dock, and the grab offset and frame take
  // a little off that.
  EXPECT_GT(bar_->DockPos(), 100);
}

TEST_F(DragTest, RefusingDockPassesToTheNext) {
  // The corner where the top and the left dock both catch the bar.
  bar_->SetDockedTo(left_);
  bar_->SetDockedTo(top_);
  bar_->SetParentComponent(form_);
  const QPoint corner = ScreenRect(top_).topLeft() + QPoint(4, 4);
  std::vector<TDockEx*> asked;
  top_->OnRequestDock = [&](TDockEx* d, TCustomToolWindowEx* b, bool& accept) {
    EXPECT_EQ(b, bar_);
    asked.push_back(d);
    // The answer goes back through the reference. The left dock's handler leaves it untouched, and
    // the bar docks there, so acceptance is the default.
    accept = false;
  };
  left_->OnRequestDock = [&](TDockEx* d, TCustomToolWindowEx*, bool&) { asked.push_back(d); };
  Move(corner);
  Release(corner);
  Drag();
  EXPECT_EQ(steps_.back().Target, left_);
  EXPECT_EQ(bar_->DockedTo(), left_);
  // The docks may be asked again at each step, so the order is checked on the last two questions:
  // top first, then left after the refusal.
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[asked.size() - 2], top_);
  EXPECT_EQ(asked.back(), left_);
}

TEST_F(DragTest, PressOnASeparatorDragsOnAButtonNot) {
  auto* tb = new docking::TToolbarEx(form_);
  tb->SetName("Tb");
  auto* button = new TCustomControl(form_);
  button->SetBounds(0, 0, 23, 22);
  button->SetParent(tb);
  auto* sep = new docking::TToolbarSepEx(form_);
  sep->SetParentToolbar(tb);
  auto* disabled = new TCustomControl(form_);
  disabled->SetBounds(0, 0, 23, 22);
  disabled->SetParent(tb);
  disabled->setEnabled(false);
  tb->SetDockedTo(top_);
  QApplication::processEvents();
  // Tells whether a press on the target starts a move loop, judged by whether any step was
  // recorded.
  auto press = [&](QWidget* target) {
    steps_.clear();
    const QPoint local(2, 2);
    const QPoint global = target->mapToGlobal(local);
    cursor_ = global;
    // Posted before the press, because the loop would run inside sendEvent and needs its release
    // already waiting in the queue.
    QCoreApplication::postEvent(tb, new QMouseEvent(QEvent::MouseButtonRelease, tb->mapFromGlobal(global), global,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QMouseEvent e(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
    // Where no loop started, the release is still queued; it is drained here so it cannot end the
    // loop of the next press.
    QApplication::processEvents();
    return !steps_.empty();
  };
  EXPECT_TRUE(press(sep));
  EXPECT_FALSE(press(button));
  EXPECT_FALSE(press(disabled));
  EXPECT_TRUE(press(tb));  // the drag handle
  EXPECT_EQ(tb->DockedTo(), top_);
}

TEST_F(DragTest, APressThatComesBackToAHiddenBarMovesNothing) {
  // A press on a bar's control that opened a dialog reaches the bar only
  // after the dialog closed, and the bar was hidden meanwhile: no move loop
  // starts, with no button held, to follow the pointer.
  const QPoint local = bar_->WindowClientRect().center() - bar_->WindowClientRect().topLeft();
  const QPoint global = bar_->ClientWidget()->mapToGlobal(local);
  cursor_ = global;
  bar_->hide();
  // Queued even though no loop is expected, so that one started by mistake would end instead of
  // hanging the test.
  Release(global);
  QMouseEvent e(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar_->ClientWidget(), &e);
  // Uses up the release that no loop took; the shown bar gets a fresh one below.
  QApplication::processEvents();
  EXPECT_TRUE(steps_.empty());
  // Shown, the same press moves it.
  bar_->show();
  Release(global);
  QApplication::sendEvent(bar_->ClientWidget(), &e);
  QApplication::processEvents();
  EXPECT_FALSE(steps_.empty());
}

TEST_F(DragTest, DoubleClickDocksIntoTheDefaultDockAheadOfTheRow) {
  auto* first = new FixedBar(form_, 40, 20);
  first->SetDockedTo(top_);
  // The event goes to the client widget, so its local position is counted from the client corner,
  // while the global one is mapped from the whole window.
  auto dbl = [&] {
    const QPoint p = bar_->WindowClientRect().center();
    QMouseEvent e(QEvent::MouseButtonDblClick, p - bar_->WindowClientRect().topLeft(), bar_->mapToGlobal(p),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar_->ClientWidget(), &e);
  };
  const QRect before = bar_->geometry();
  // Without a default dock a double press has nowhere to send the bar, so nothing may change.
  dbl();
  EXPECT_FALSE(bar_->Docked());
  EXPECT_EQ(bar_->geometry(), before);
  bar_->SetDefaultDock(top_);
  dbl();
  ASSERT_EQ(bar_->DockedTo(), top_);
  EXPECT_EQ(bar_->DockRow(), 0);
  // The bar goes into the row that already holds the other one and takes the place ahead of it,
  // not a row of its own.
  EXPECT_LT(bar_->Left(), first->Left());
  EXPECT_TRUE(steps_.empty());  // no move loop ran
  // Docked, a double press floats it again.
  dbl();
  EXPECT_FALSE(bar_->Docked());
}

// A toolbar that tells how its sizing ends.
class CountingToolbar : public docking::TToolbarEx {
public:
  using TToolbarEx::TToolbarEx;
  // One entry per call, so comparing the whole vector proves both the outcome and that sizing
  // ended exactly once.
  std::vector<bool> ends;
  void ResizeEnd(bool Applied) override {
    ends.push_back(Applied);
    // The base class still has to finish the sizing; the override just listens.
    TToolbarEx::ResizeEnd(Applied);
  }
};

TEST_F(DragTest, ToolbarSizeOutlineJumpsBetweenLayoutsAndEndsOnce) {
  auto* tb = new CountingToolbar(form_);
  tb->SetName("Tb");
  for (int i = 0; i < 6; ++i) {
    auto* c = new TCustomControl(form_);
    c->SetBounds(0, 0, 23, 22);
    c->SetParent(tb);
    // Separators follow the second and fourth buttons, which makes three groups of two and so
    // several layouts to jump between.
    if (i % 2 && i < 5) (new docking::TToolbarSepEx(form_))->SetParentToolbar(tb);
  }
  tb->SetDockedTo(top_);
  tb->SetParentComponent(form_);
  tb->SetBounds(300, 500, tb->Width(), tb->Height());
  std::vector<QSize> layouts;
  for (QPoint s : tb->BuildPotentialSizesList()) {
    // Turns the client size into the outer one in place, since the outlines compared below include
    // the floating frame.
    tb->AddFloatingNCAreaToSize(s);
    layouts.emplace_back(s.x(), s.y());
  }
  ASSERT_GT(layouts.size(), 1u);
  const QRect start = tb->geometry();
  cursor_ = QPoint(start.right(), start.center().y());
  // Steps of 3 pixels pass through many widths that match no layout; the outline must still show
  // one of the listed sizes each time.
  for (int x = cursor_.x() - 1; x > start.left() + 10; x -= 3) Move(QPoint(x, cursor_.y()));
  Release(QPoint(start.left() + 10, cursor_.y()));
  tb->BeginSizing(twshRight);
  ASSERT_GT(steps_.size(), 3u);
  bool changed = false;
  for (const TDragStep& s : steps_) {
    EXPECT_NE(std::find(layouts.begin(), layouts.end(), s.Outline.size()), layouts.end())
        << s.Outline.width() << "x" << s.Outline.height();
    changed |= s.Outline.size() != start.size();
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(tb->ends, std::vector<bool>{true});
  // What is applied at the end is the last outline shown, not the raw pointer position.
  EXPECT_EQ(tb->geometry(), steps_.back().Outline);

  tb->ends.clear();
  Move(QPoint(start.left() + 40, cursor_.y()));
  Key(QEvent::KeyPress, Qt::Key_Escape);
  const QRect kept = tb->geometry();
  tb->BeginSizing(twshRight);
  // Cancelling also ends the sizing once, this time with false, and the geometry stays as it was.
  EXPECT_EQ(tb->ends, std::vector<bool>{false});
  EXPECT_EQ(tb->geometry(), kept);
}

TEST_F(DragTest, SizingNeverGoesBelowTheMinimum) {
  const QRect start = bar_->geometry();
  cursor_ = start.bottomRight();
  // The corner is pulled 50 pixels beyond the opposite one, which would give a negative size if
  // nothing held it.
  Move(start.topLeft() - QPoint(50, 50));
  Release(start.topLeft() - QPoint(50, 50));
  bar_->BeginSizing(twshBottomRight);
  // Window size less client size is the frame alone, so the check holds when the client area has
  // shrunk to nothing.
  EXPECT_EQ(bar_->geometry().size(),
            QSize(bar_->Width() - bar_->ClientWidget()->width(), bar_->Height() - bar_->ClientWidget()->height()));
}

TEST_F(DragTest, SizingKeepsTheCursorInsideTheWorkArea) {
  // Toolbars leave this off: their edge follows the cursor anywhere.
  ASSERT_TRUE(bar_->Params().ConfineCursorWhileSizing);
  const QRect start = bar_->geometry();
  cursor_ = start.bottomRight();
  Move(QPoint(3000, 2000));
  Release(QPoint(3000, 2000));
  bar_->BeginSizing(twshBottomRight);
  // The work area is 1280 by 1024 from (0, 0), so its last pixel is (1279, 1023). The grab was
  // exactly on the corner, so the corner lands where the pointer is held.
  EXPECT_EQ(bar_->geometry().bottomRight(), QPoint(1279, 1023));
}

TEST_F(DragTest, CloseButtonClosesOnlyWhenReleasedOnIt) {
  int closed = 0;
  bar_->OnClose = [&](TComponent*) { ++closed; };
  const QPoint on = bar_->mapToGlobal(bar_->FloatingCloseButtonArea().center());
  // Far enough to the left and below to be outside the button, so a release there must not close
  // the bar.
  const QPoint off = on + QPoint(-40, 30);
  Move(off);
  Release(off);
  bar_->TrackCloseButton();
  EXPECT_TRUE(bar_->Visible());
  EXPECT_FALSE(bar_->CloseButtonPressed());

  bool canClose = false;
  // Captures canClose by reference, so setting it to true later changes the answer without a new
  // handler.
  bar_->OnCloseQuery = [&](TComponent*, bool& can) { can = canClose; };
  Move(off);
  Move(on);
  Release(on);
  bar_->TrackCloseButton();
  EXPECT_TRUE(bar_->Visible());
  // A refused query stops the close before OnClose, so the count stays at 0 even though the
  // release was on the button.
  EXPECT_EQ(closed, 0);

  canClose = true;
  Move(off);
  Move(on);
  Release(on);
  bar_->TrackCloseButton();
  EXPECT_FALSE(bar_->Visible());
  EXPECT_EQ(closed, 1);
}

TEST_F(DragTest, FramePressesRouteToTheLoops) {
  // The floating frame's right edge starts the size loop, the close button
  // its tracking: pressing and releasing there.
  const int b = bar_->FloatingBorderSize();
  // The last pixel column of the window, part of the right border, at a height away from the
  // corners.
  const QPoint edge = bar_->mapToGlobal(QPoint(bar_->width() - 1, bar_->height() / 2 + 5));
  cursor_ = edge;
  Move(edge + QPoint(30, 0));
  Release(edge + QPoint(30, 0));
  const int w = bar_->width();
  QMouseEvent e(QEvent::MouseButtonPress, bar_->mapFromGlobal(edge), edge, Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
  // The size loop runs inside this call and takes the move and release queued above, so the new
  // width can be read straight after: 30 pixels of pointer travel, 30 of width.
  QApplication::sendEvent(bar_, &e);
  EXPECT_EQ(bar_->width(), w + 30);
  EXPECT_GT(b, 0);
}

}  // namespace

}  // namespace toolwin_drag_test
