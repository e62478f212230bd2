// Tool windows: dock changes and their events, floating, last docks,
// freeing docks and forms, visibility while floating, the frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "components/docking/dockwin.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "tests/docking/fixed_bar.h"

namespace toolwin_test {

using namespace platform;
using namespace docking;

namespace {

// The form owns both docks, while the bar is created without an owner, so the fixture frees it
// itself. Each test starts with the bar on no dock and with no form to float on, which is why the
// floating tests dock it to top_ first and then undock it.
class ToolWinTest : public ::testing::Test {
protected:
  ToolWinTest() {
    // The lambda captures this fixture and reads active_ at the time of each query, so a test
    // simulates losing the foreground by clearing the flag. The destructor has to take the source
    // away again, or later queries would read a destroyed fixture.
    SetForegroundSource([this] { return active_; });
    form_ = new TForm(nullptr);
    form_->SetBounds(10, 10, 400, 300);
    top_ = new TDockEx(form_, form_);
    left_ = new TDockEx(form_, form_);
    left_->SetPosition(dpLeft);
    bar_ = new FixedBar(nullptr, 40, 20);
    bar_->SetName("Bar");
  }
  // The bar goes before the form whose docks it may still sit on. A test that frees the form
  // itself sets form_ to null, which makes the second delete harmless.
  ~ToolWinTest() override {
    delete bar_;
    delete form_;
    SetForegroundSource(nullptr);
  }
  // The handlers append to the member log_, and that is what the tests compare. The hidden event
  // also samples visibility: a bar still on screen at that moment logs "hidden?" and fails the
  // comparison.
  std::vector<QString> Record() {
    std::vector<QString> log;
    bar_->OnDockChanging = [this](TComponent*) { log_.push_back("changing"); };
    bar_->OnDockChangingEx = [this](TComponent*, TDockEx*) { log_.push_back("changingEx"); };
    bar_->OnRecreating = [this](TComponent*) { log_.push_back("recreating"); };
    bar_->OnDockChangingHidden = [this](TComponent*, TDockEx*) {
      log_.push_back(bar_->isVisible() ? "hidden?" : "hidden");
    };
    bar_->OnRecreated = [this](TComponent*) { log_.push_back("recreated"); };
    bar_->OnDockChanged = [this](TComponent*) { log_.push_back("changed"); };
    return log;
  }
  bool active_ = true;
  TForm* form_;
  TDockEx* top_;
  TDockEx* left_;
  FixedBar* bar_;
  std::vector<QString> log_;
};

// Setting the dock the bar already has, or clearing its parent component, must leave the log
// empty.
TEST_F(ToolWinTest, DockChangeFiresEventsInOrderAndNoneForSameDock) {
  Record();
  bar_->SetDockedTo(top_);
  EXPECT_EQ(log_, (std::vector<QString>{"changing", "changingEx", "recreating", "hidden", "recreated", "changed"}));
  log_.clear();
  bar_->SetDockedTo(top_);
  EXPECT_TRUE(log_.empty());
  bar_->SetParentComponent(nullptr);
  EXPECT_TRUE(log_.empty());
}

// The position set while floating, 300 and 200, has to survive a stay on another dock: docking
// stores it, and the next undocking restores it.
TEST_F(ToolWinTest, FloatingReturnsToFloatPosition) {
  bar_->SetDockedTo(top_);
  bar_->SetDockedTo(nullptr);
  bar_->SetBounds(300, 200, bar_->Width(), bar_->Height());
  bar_->SetDockedTo(left_);
  EXPECT_EQ(bar_->FloatLeft(), 300);
  bar_->SetDockedTo(nullptr);
  EXPECT_EQ(bar_->Left(), 300);
  EXPECT_EQ(bar_->Top(), 200);
  EXPECT_TRUE(bar_->Widget()->isWindow());
  EXPECT_EQ(bar_->Widget()->parentWidget(), nullptr);  // never a Qt child of the form
  EXPECT_TRUE(bar_->Widget()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

// The bars take rows 0, 1 and 2. While the middle one floats, its last dock holds row 1 open, so
// arranging leaves the third bar in row 2. Turning the use of the last dock off forgets the dock
// as well, and the next arranging moves the third bar up to row 1.
TEST_F(ToolWinTest, UseLastDockKeepsTheRowAndSettingLastDockSetsUse) {
  auto* other = new FixedBar(form_, 40, 20);
  other->SetDockRow(0);
  other->SetDockedTo(top_);
  bar_->SetDockRow(1);
  bar_->SetDockedTo(top_);
  auto* third = new FixedBar(form_, 40, 20);
  third->SetDockRow(2);
  third->SetDockedTo(top_);
  bar_->SetDockedTo(nullptr);
  top_->ArrangeToolbars(false);
  EXPECT_EQ(third->DockRow(), 2);  // row 1 stays reserved
  EXPECT_EQ(bar_->LastDock(), top_);
  bar_->SetUseLastDock(false);
  EXPECT_EQ(bar_->LastDock(), nullptr);
  top_->ArrangeToolbars(false);
  EXPECT_EQ(third->DockRow(), 1);
  bar_->SetLastDock(left_);
  EXPECT_TRUE(bar_->UseLastDock());
}

// The dock is referenced twice, as default dock and as last dock, and its destruction must clear
// both references in the bar.
TEST_F(ToolWinTest, FreeingADockThatIsDefaultAndLastDock) {
  auto* dock = new TDockEx(form_, form_);
  bar_->SetDefaultDock(dock);
  bar_->SetDockedTo(dock);
  bar_->SetDockedTo(nullptr);
  ASSERT_EQ(bar_->LastDock(), dock);
  delete dock;
  EXPECT_EQ(bar_->DefaultDock(), nullptr);
  EXPECT_EQ(bar_->LastDock(), nullptr);
  bar_->SetDockedTo(top_);  // no stale reference is touched
  EXPECT_EQ(top_->ToolbarCount(), 1);
}

// Both bars are floating when the form dies, and both must outlive it. The one above all forms
// stays on its floating host, which merely loses its attached form, while the one in the default
// mode ends up without a parent. The second bar has no owner, so the test deletes it.
TEST_F(ToolWinTest, FreeingTheForm) {
  bar_->SetFloatingMode(fmOnTopOfAllForms);
  bar_->SetDockedTo(top_);
  bar_->SetDockedTo(nullptr);
  auto* second = new FixedBar(nullptr, 40, 20);
  second->SetDockedTo(top_);
  second->SetDockedTo(nullptr);
  delete form_;
  form_ = nullptr;
  EXPECT_NE(bar_->FloatingHost(), nullptr);
  EXPECT_EQ(bar_->ParentComponent(), bar_->FloatingHost());
  EXPECT_EQ(bar_->FloatingHost()->AttachedForm(), nullptr);
  EXPECT_EQ(second->ParentComponent(), nullptr);
  delete second;
}

TEST_F(ToolWinTest, HidesWithMinimisedFormAndWhenInactive) {
  form_->Show();
  bar_->SetDockedTo(top_);
  bar_->SetDockedTo(nullptr);
  EXPECT_TRUE(bar_->GetShowingState());
  EXPECT_TRUE(bar_->Widget()->isVisible());
  form_->ShowWindow(SW_MINIMIZE);
  bar_->UpdateVisibility();
  EXPECT_FALSE(bar_->Widget()->isVisible());
  form_->ShowWindow(SW_RESTORE);
  bar_->UpdateVisibility();
  EXPECT_TRUE(bar_->Widget()->isVisible());
  active_ = false;
  bar_->UpdateVisibility();
  EXPECT_FALSE(bar_->Widget()->isVisible());
  // The application still counts as inactive here, so the setter itself has to bring the bar back,
  // with its caption drawn inactive.
  bar_->SetHideWhenInactive(false);
  EXPECT_TRUE(bar_->Widget()->isVisible());
  EXPECT_TRUE(bar_->CaptionInactive());
}

// Topmost follows the enabled state of the widget in both directions, with no other call in
// between.
TEST_F(ToolWinTest, TopmostOffWhileDisabled) {
  bar_->SetFloatingMode(fmOnTopOfAllForms);
  bar_->SetDockedTo(top_);
  bar_->SetDockedTo(nullptr);
  EXPECT_TRUE(bar_->Topmost());
  bar_->Widget()->setEnabled(false);
  EXPECT_FALSE(bar_->Topmost());
  bar_->Widget()->setEnabled(true);
  EXPECT_TRUE(bar_->Topmost());
}

// The work area spans x 100 to 300 and y 50 to 150. A 400 by 300 window cannot fit, so its
// top-left corner is put at 100, 50. A 40 by 30 window is moved just far enough to touch the far
// edges: 300 - 40 = 260 and 150 - 30 = 120. The environment is shared state, hence the copy
// restored at the end.
TEST_F(ToolWinTest, LargerThanWorkAreaEndsTopLeft) {
  const TToolWindowEnvironment saved = ToolWindowEnvironment();
  ToolWindowEnvironment().WorkAreaNearRect = [](const QRect&) { return QRect(100, 50, 200, 100); };
  bar_->SetDockedTo(top_);
  bar_->SetDockedTo(nullptr);
  bar_->SetBounds(500, 500, 400, 300);
  bar_->MoveOnScreen(false);
  EXPECT_EQ(bar_->Widget()->pos(), QPoint(100, 50));
  bar_->SetBounds(500, 500, 40, 30);
  bar_->MoveOnScreen(true);  // off the area: brought back
  EXPECT_EQ(bar_->Widget()->pos(), QPoint(260, 120));
  ToolWindowEnvironment() = saved;
}

TEST_F(ToolWinTest, RefusalsRaiseTheirTexts) {
  auto* stranger = new TDockEx(nullptr);
  QObject plain;
  try {
    bar_->SetParentComponent(bar_);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "A tool window can only be placed on a TDockEx or directly on the form");
  }
  EXPECT_EQ(bar_->ParentComponent(), nullptr);
  // The bar has not been docked yet, so there is no form to float on, and undocking raises. The
  // text carries the name given in the fixture.
  try {
    bar_->SetDockedTo(nullptr);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Bar' has no parent window");
  }
  delete stranger;
}

// Borders take 4 in each direction, as the row without a handle shows. The handle adds its
// thickness along one axis: 9 for double gives 13, 6 for single gives 10, and a close button makes
// it 14, giving 18. On the left dock the handle lies across the top, so the 9 moves to y. With
// dragging disallowed the handle and its close button take no space.
TEST_F(ToolWinTest, NonClientSizesPerStateAndStyle) {
  struct Case {
    bool allowDrag, closeDocked;
    TDragHandleStyle style;
    TDockEx* dock;
    int x, y;
  } cases[] = {
      {true, false, dhDouble, top_, 13, 4}, {true, false, dhSingle, top_, 10, 4},  {true, false, dhNone, top_, 4, 4},
      {true, true, dhNone, top_, 18, 4},    {true, false, dhDouble, left_, 4, 13}, {false, true, dhDouble, top_, 4, 4},
  };
  for (const Case& c : cases) {
    c.dock->SetAllowDrag(c.allowDrag);
    bar_->SetCloseButtonWhenDocked(c.closeDocked);
    bar_->SetDragHandleStyle(c.style);
    bar_->SetDockedTo(c.dock);
    bar_->RecalcFrame();
    EXPECT_EQ(bar_->NonClientX(), c.x) << c.closeDocked << c.style;
    EXPECT_EQ(bar_->NonClientY(), c.y) << c.closeDocked << c.style;
  }
  bar_->SetDockedTo(nullptr);
  // Floating, the border counts on both sides and the caption adds to the height alone, so hiding
  // the caption takes off exactly cap.
  const int b = bar_->FloatingBorderSize(), cap = TCustomToolWindowEx::FloatingCaptionHeight();
  EXPECT_EQ(bar_->NonClientX(), 2 * b);
  EXPECT_EQ(bar_->NonClientY(), 2 * b + cap);
  bar_->SetShowCaption(false);
  EXPECT_EQ(bar_->NonClientY(), 2 * b);
}

// The first index tells whether there is a close button, the second is the numeric value of the
// style, so reordering that enum breaks these tables. With a close button the thickness is 14 for
// each style.
TEST(ToolWinFrame, HandleAndGripTables) {
  const int handle[2][3] = {{9, 0, 6}, {14, 14, 14}};
  const int grip[2][3] = {{2, 0, 1}, {3, 0, 5}};
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(TCustomToolWindowEx::HandleThickness(c, TDragHandleStyle(s)), handle[c][s]);
      EXPECT_EQ(TCustomToolWindowEx::GripOffset(c, TDragHandleStyle(s)), grip[c][s]);
    }
}

TEST(ToolWinFrame, CaptionCutWithEllipsisToNoFewerThanFourCharactersInAll) {
  QFont f;
  f.setPixelSize(11);
  QFontMetrics m(f);
  const QString text = "Palette of colours";
  EXPECT_EQ(TCustomToolWindowEx::FitCaption(text, m, 1000), text);
  // The limit is measured with the same metrics, so the expected cut doesn't depend on the font
  // installed. A width of 2 has no room even for the dots, yet one letter is kept in front of
  // them.
  const QString cut = TCustomToolWindowEx::FitCaption(text, m, m.horizontalAdvance("Palette...") + 1);
  EXPECT_EQ(cut, "Palette...");
  EXPECT_EQ(TCustomToolWindowEx::FitCaption(text, m, 2), "P...");
}

TEST_F(ToolWinTest, TenInvalidationsPaintOnce) {
  form_->Show();
  bar_->SetDockedTo(top_);
  // Paints caused by showing and docking are flushed first, so the counter difference covers just
  // the ten requests.
  QApplication::processEvents();
  const int before = bar_->FramePaintCount();
  for (int i = 0; i < 10; ++i) bar_->RedrawFrame();
  QApplication::processEvents();
  EXPECT_EQ(bar_->FramePaintCount(), before + 1);
}

// The edge of 2 plus a grip offset of 2 puts the first bar at 4. Each bar is 3 pixels wide,
// covering 4 to 6 and 7 to 9. The handle is 9 thick, so it ends at 2 + 9 = 11, the first client
// pixel. Sampling at mid height keeps clear of the ends of the bars.
TEST_F(ToolWinTest, GripPixels) {
  form_->Show();
  bar_->SetDockedTo(top_);  // dhDouble, no close button: bars at depths 4 and 7
  const QImage shot = bar_->grab().toImage();
  const QRgb light = ColorToQColor(clBtnHighlight).rgb(), shadow = ColorToQColor(clBtnShadow).rgb();
  const int mid = bar_->Height() / 2;
  EXPECT_EQ(shot.pixel(4, mid), light);   // raised inner edge: light top-left
  EXPECT_EQ(shot.pixel(6, mid), shadow);  // dark bottom-right
  EXPECT_EQ(shot.pixel(7, mid), light);
  EXPECT_EQ(shot.pixel(9, mid), shadow);
  EXPECT_NE(shot.pixel(11, mid), shadow);  // the handle ends before the client area
}

}  // namespace

}  // namespace toolwin_test
