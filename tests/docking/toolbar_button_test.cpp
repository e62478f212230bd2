// The toolbar button: groups, repeating, drop-down and combo buttons, hot
// tracking, painting, keys, the action link and the published defaults.
// Timers are fired by hand; the pointer and the application's activity are
// injected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

#include "components/docking/dockcmn.h"
#include "components/docking/toolbar_button.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/properties.h"
#include "platform/screen.h"
#include "platform/winmsg.h"

namespace toolbar_button_test {

using namespace platform;
using namespace docking;

namespace {

// Records where and how it was asked to pop up instead of showing itself.
class RecordingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  // OnPopup runs before anything is recorded, so a handler can still fill the menu. The alignment
  // is noted at this moment because the button changes it only for the time of the popup.
  // whileOpen then plays the part of the user while the menu is open, before Popup returns to the
  // button.
  void Popup(int X, int Y) override {
    if (OnPopup) OnPopup(this);
    points.emplace_back(X, Y);
    alignments.push_back(Alignment());
    components.push_back(PopupComponent);
    if (whileOpen) whileOpen();
  }
  std::vector<QPoint> points;
  std::vector<TPopupAlignment> alignments;
  std::vector<TComponent*> components;
  std::function<void()> whileOpen;
};

// Each test works on a shown form with buttons made by Button. The pointer and the activity of the
// application come from cursor and active. Sending a mouse event does not move cursor, so a test
// that presses a button first places the pointer with Center, PointAt or MoveTo.
class ButtonTest : public testing::Test {
protected:
  void SetUp() override {
    oldCursor = SetCursorPosSource([this] { return cursor; });
    oldForeground = SetForegroundSource([this] { return active; });
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 300, 120);
    form->Show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The buttons go while the injected pointer and activity are still in place. The sources and
    // the dock position function are global and must not reach the next test.
    delete form;
    docking::GetToolbarDockPosProc = nullptr;
    SetCursorPosSource(oldCursor);
    SetForegroundSource(oldForeground);
  }
  // The form owns the button. 23 by 22 is the default size, which the border and combo tests count
  // on, and each click is added to clicks with its sender.
  TToolbarButtonEx* Button(int left, int group = 0) {
    auto* b = new TToolbarButtonEx(form, form);
    b->SetBounds(left, 10, 23, 22);
    b->SetGroupIndex(group);
    b->OnClick = [this](TComponent* sender) { clicks.push_back(sender); };
    return b;
  }
  // Sets only the injected position and sends no event, so the button does not learn of it until
  // it asks.
  void PointAt(TControl* c, QPoint p) { cursor = c->ClientToScreen(p); }
  void Center(TControl* c) { PointAt(c, QPoint(c->Width() / 2, c->Height() / 2)); }
  // The event carries its own point, but cursor stays as it is; the two have to agree for an
  // ordinary click.
  void Press(TToolbarButtonEx* b, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonPress, p, b->mapToGlobal(QPointF(p)), button, button, Qt::NoModifier);
    QApplication::sendEvent(b, &e);
  }
  void Release(TToolbarButtonEx* b, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    // On a release the button is named as the cause but no longer among those held, as Qt delivers
    // it.
    QMouseEvent e(QEvent::MouseButtonRelease, p, b->mapToGlobal(QPointF(p)), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &e);
  }
  void ClickOn(TToolbarButtonEx* b) {
    Center(b);
    Press(b, QPoint(5, 5));
    Release(b, QPoint(5, 5));
  }
  // A move of the pointer onto a point of a widget, as the system delivers it.
  void MoveTo(QWidget* w, QPoint p) {
    cursor = w->mapToGlobal(p);
    QMouseEvent e(QEvent::MouseMove, p, QPointF(cursor), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  QImage Render(TToolbarButtonEx* b) {
    QImage image(b->size(), QImage::Format_RGB32);
    b->render(&image);
    return image;
  }
  // Runs the event loop until it waits for input.
  void RunUntilIdle() {
    QEventLoop loop;
    // The 20 milliseconds let the loop run dry and so reach the idle state on which the button
    // drops its leftovers from an open menu.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }

  TForm* form = nullptr;
  // Far outside the form, so no button is under the pointer at the start.
  QPoint cursor{-1000, -1000};
  bool active = true;
  std::vector<TComponent*> clicks;
  TCursorPosSource oldCursor;
  TForegroundSource oldForeground;
};

TEST_F(ButtonTest, WithoutAGroupItIsNeverDown) {
  TToolbarButtonEx* b = Button(10);
  // With group index 0, SetDown is ignored and a click leaves the button up.
  b->SetDown(true);
  EXPECT_FALSE(b->Down());
  ClickOn(b);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonTest, AGroupOfFourWithoutAllowAllUp) {
  TToolbarButtonEx* b[4];
  for (int i = 0; i < 4; ++i) b[i] = Button(10 + 30 * i, 1);
  ClickOn(b[0]);
  EXPECT_TRUE(b[0]->Down());
  // Down is shown by the state bsExclusive, which stays after the release.
  EXPECT_EQ(b[0]->State(), bsExclusive);
  ClickOn(b[0]);  // pressing a down button does not raise it
  EXPECT_TRUE(b[0]->Down());
  ClickOn(b[2]);
  EXPECT_TRUE(b[2]->Down());
  EXPECT_FALSE(b[0]->Down());
  EXPECT_EQ(b[0]->State(), bsUp);
  b[2]->SetDown(false);  // nor by the program
  EXPECT_TRUE(b[2]->Down());
  b[3]->SetDown(true);
  EXPECT_FALSE(b[2]->Down());
  // The three user clicks count, the one on the button that was already down included. SetDown
  // fires no click.
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(ButtonTest, SettingAllowAllUpOrTheGroupCopiesAllowAllUpToTheGroup) {
  TToolbarButtonEx* a = Button(10, 2);
  TToolbarButtonEx* b = Button(40, 2);
  TToolbarButtonEx* other = Button(70, 3);
  a->SetAllowAllUp(true);
  // The setting belongs to the whole group, so the other member takes it over while the button of
  // group 3 does not.
  EXPECT_TRUE(b->AllowAllUp());
  EXPECT_FALSE(other->AllowAllUp());
  b->SetDown(true);
  // Possible only because all buttons of the group may now be up.
  b->SetDown(false);
  EXPECT_FALSE(b->Down());
  // A new member passes its own (False) on when it joins.
  TToolbarButtonEx* c = Button(100);
  c->SetGroupIndex(2);
  // The group takes the newcomer's value and not the other way round, so a button that joins late
  // can switch the setting off for all.
  EXPECT_FALSE(a->AllowAllUp());
  EXPECT_FALSE(b->AllowAllUp());
}

TEST_F(ButtonTest, ARepeatingButtonClicksOnThePressAfterTheDelayAndThenEveryInterval) {
  TToolbarButtonEx* b = Button(10);
  b->SetRepeating(true);
  Center(b);
  Press(b, QPoint(5, 5));
  EXPECT_EQ(clicks.size(), 1u);
  ASSERT_NE(b->RepeatTimer(), nullptr);
  // The first wait is RepeatDelay, 400 ms; after the first repeat the timer goes over to
  // RepeatInterval, 100 ms.
  EXPECT_EQ(b->RepeatTimer()->Interval(), 400);
  EXPECT_TRUE(b->RepeatTimer()->Enabled());
  b->RepeatTimer()->Timer();
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(b->RepeatTimer()->Interval(), 100);
  b->RepeatTimer()->Timer();
  EXPECT_EQ(clicks.size(), 3u);
  // Outside the button it pauses.
  cursor = b->ClientToScreen(QPoint(60, 5));
  // This tick finds the pointer outside, so it clicks nothing and stops the timer. The button
  // stays pressed.
  b->RepeatTimer()->Timer();
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_FALSE(b->RepeatTimer()->Enabled());
  // Back inside, a move starts it again.
  MoveTo(b, QPoint(6, 6));
  EXPECT_TRUE(b->RepeatTimer()->Enabled());
  b->RepeatTimer()->Timer();
  EXPECT_EQ(clicks.size(), 4u);
  Release(b, QPoint(6, 6));
  EXPECT_EQ(clicks.size(), 4u);  // none on the release
  // The timer exists only while the button is pressed.
  EXPECT_EQ(b->RepeatTimer(), nullptr);
}

TEST_F(ButtonTest, AComboButtonOpensItsMenuFromTheArrowPartOnly) {
  TToolbarButtonEx* b = Button(10);
  auto* menu = new RecordingMenu(form);
  bool filled = false;
  menu->OnPopup = [&](TComponent*) { filled = true; };  // an empty menu filled as it opens
  b->SetDropdownMenu(menu);
  b->SetDropdownCombo(true);
  // The combo part adds the arrow width of 9 and 2 more pixels.
  EXPECT_EQ(b->Width(), 23 + 11);
  b->SetRepeating(true);
  // The main part: a normal, repeating click.
  Center(b);
  Press(b, QPoint(5, 5));
  Release(b, QPoint(5, 5));
  // The repeating button clicked on the press, so the release adds nothing.
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(menu->points.empty());
  // The last 11 pixels: the menu at once, on the press, at the bottom-left corner.
  PointAt(b, QPoint(b->Width() - 11, 5));
  // The width is 34, so x = 23 is the first pixel of the arrow part; one further left would still
  // be the main part.
  Press(b, QPoint(b->Width() - 11, 5));
  ASSERT_EQ(menu->points.size(), 1u);
  EXPECT_TRUE(filled);
  // The corner is taken from the whole button and not from the arrow part.
  EXPECT_EQ(menu->points[0], b->ClientToScreen(QPoint(0, b->Height())));
  EXPECT_EQ(menu->alignments[0], paLeft);
  EXPECT_EQ(menu->components[0], b);
  Release(b, QPoint(b->Width() - 11, 5));
  // The arrow part opens the menu without a click.
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(b->State(), bsMouseIn);  // not pressed; hot under the pointer
  EXPECT_FALSE(b->Pressing());
}

TEST_F(ButtonTest, TheClickThatClosesTheMenuDoesNotOpenItAgain) {
  TToolbarButtonEx* b = Button(10);
  TToolbarButtonEx* other = Button(60);
  auto* menu = new RecordingMenu(form);
  b->SetDropdownMenu(menu);
  b->SetDropdownArrow(true);
  // The events are posted and not sent, so they wait in the queue until the menu has closed, like
  // input that the menu let through.
  menu->whileOpen = [&] {
    // The user clicks the button again to close the menu, and then another one.
    for (QWidget* w : {static_cast<QWidget*>(b), static_cast<QWidget*>(other)}) {
      QApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      QApplication::postEvent(
          w, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                             Qt::NoButton, Qt::NoModifier));
    }
  };
  Center(b);
  // Popup returns at once, so after this press the menu counts as closed and the posted events are
  // still waiting.
  Press(b, QPoint(5, 5));
  ASSERT_EQ(menu->points.size(), 1u);
  EXPECT_EQ(clicks, std::vector<TComponent*>{b});  // a non-combo drop-down clicks first
  // Otherwise the popup at the end of the test would post the same events again.
  menu->whileOpen = nullptr;
  // The release counts as a click only with the pointer over the button, so the pointer has to be
  // on the other one when the queue is handled.
  Center(other);
  QApplication::processEvents();
  EXPECT_EQ(menu->points.size(), 1u);                       // the press on the button was dropped
  EXPECT_EQ(clicks, (std::vector<TComponent*>{b, other}));  // the other one was kept
  // The button ignores presses on itself only until the application is idle again.
  RunUntilIdle();
  Center(b);
  Press(b, QPoint(5, 5));  // later presses open it again
  EXPECT_EQ(menu->points.size(), 2u);
}

TEST_F(ButtonTest, OnDropdownMayKeepTheMenuClosed) {
  TToolbarButtonEx* b = Button(10);
  auto* menu = new RecordingMenu(form);
  b->SetDropdownMenu(menu);
  // With show false the menu does not open at all, although the button has one.
  b->OnDropdown = [](TComponent*, bool& show, bool& remove) { show = false, remove = false; };
  Center(b);
  Press(b, QPoint(5, 5));
  EXPECT_TRUE(menu->points.empty());
  // The menu tells the button when it is freed, so the button does not keep a dangling pointer.
  delete menu;  // a freed menu is no longer the button's
  EXPECT_EQ(b->DropdownMenu(), nullptr);
  EXPECT_FALSE(b->HasDropdown());
}

TEST_F(ButtonTest, MenuCornersBesideVerticalToolbars) {
  TToolbarButtonEx* b = Button(10);
  auto* menu = new RecordingMenu(form);
  menu->SetAlignment(paCenter);
  b->SetDropdownMenu(menu);
  // Beside a left toolbar the menu opens at the button's top right corner, and beside a right one
  // it ends at the top left corner, so neither covers the toolbar. Otherwise it hangs below the
  // button.
  struct Case {
    docking::TGetToolbarDockPosType dock;
    QPoint corner;
    TPopupAlignment alignment;
  } cases[] = {{docking::gtpLeft, QPoint(23, 0), paLeft},
               {docking::gtpRight, QPoint(0, 0), paRight},
               {docking::gtpTop, QPoint(0, 22), paLeft}};
  // Static, so that the lambda can read it without a capture.
  static docking::TGetToolbarDockPosType dock;
  docking::GetToolbarDockPosProc = [](TControl*) { return dock; };
  for (const Case& c : cases) {
    dock = c.dock;
    Center(b);
    b->Click();
    ASSERT_FALSE(menu->points.empty());
    EXPECT_EQ(menu->points.back(), b->ClientToScreen(c.corner)) << c.dock;
    EXPECT_EQ(menu->alignments.back(), c.alignment) << c.dock;
    // The button sets the alignment on the menu just for the popup, so the menu's own value has to
    // be back afterwards.
    EXPECT_EQ(menu->Alignment(), paCenter);  // restored
    // Each round opens the menu anew, so what the last popup left behind has to be cleared first.
    RunUntilIdle();
  }
}

TEST_F(ButtonTest, DropdownSizesAndMargin) {
  TToolbarButtonEx* b = Button(10);
  b->SetDropdownArrowWidth(3);
  // Widths under 7 are raised to 7, and the combo part then adds 7 + 2 = 9.
  EXPECT_EQ(b->DropdownArrowWidth(), 7);
  b->SetDropdownCombo(true);
  EXPECT_EQ(b->Width(), 23 + 9);
  b->SetDropdownArrowWidth(12);
  // A new arrow width changes the button at once while the combo part is on: 12 + 2 = 14.
  EXPECT_EQ(b->Width(), 23 + 14);
  b->SetDropdownCombo(false);
  EXPECT_EQ(b->Width(), 23);
  b->SetMargin(3);
  // Values below -1 are ignored and the old margin stays; -1 itself is allowed.
  b->SetMargin(-2);
  EXPECT_EQ(b->Margin(), 3);
  b->SetMargin(-1);
  EXPECT_EQ(b->Margin(), -1);
  b->SetNumGlyphs(9);
  // The number of glyphs is kept between 1 and 5.
  EXPECT_EQ(b->NumGlyphs(), 5);
  b->SetNumGlyphs(0);
  EXPECT_EQ(b->NumGlyphs(), 1);
}

TEST_F(ButtonTest, HotMovesToTheNextFlatButtonAtOnce) {
  TToolbarButtonEx* a = Button(10);
  // The first button spans 10 to 32, so this one follows without a gap and the pointer passes over
  // nothing in between.
  TToolbarButtonEx* b = Button(33);
  MoveTo(a, QPoint(5, 5));
  EXPECT_TRUE(a->MouseOver());
  EXPECT_EQ(a->State(), bsMouseIn);
  EXPECT_EQ(TrackedButton(), a);
  ASSERT_NE(ButtonMouseTimer(), nullptr);
  EXPECT_TRUE(ButtonMouseTimer()->Enabled());
  MoveTo(b, QPoint(5, 5));
  // No timer was fired: the new button itself ends the hot look of the old one, so two are not hot
  // at once.
  EXPECT_FALSE(a->MouseOver());
  EXPECT_EQ(a->State(), bsUp);
  EXPECT_TRUE(b->MouseOver());
  EXPECT_EQ(TrackedButton(), b);
  // Off every button: the next move anywhere ends it.
  MoveTo(form->ClientWidget(), QPoint(250, 90));
  EXPECT_FALSE(b->MouseOver());
  EXPECT_EQ(TrackedButton(), nullptr);
  // With no button tracked the timer rests but is kept for the next one.
  EXPECT_FALSE(ButtonMouseTimer()->Enabled());
}

TEST_F(ButtonTest, TheTimerEndsTheHotLookWhenThePointerLeftUnseen) {
  TToolbarButtonEx* a = Button(10);
  MoveTo(a, QPoint(5, 5));
  ASSERT_TRUE(a->MouseOver());
  ButtonMouseTimer()->Timer();
  EXPECT_TRUE(a->MouseOver());  // still under the pointer
  // Only the position changes and no event is sent, as when the pointer jumps out of the window;
  // the timer has to find out by itself.
  cursor = QPoint(-1000, -1000);
  ButtonMouseTimer()->Timer();
  EXPECT_FALSE(a->MouseOver());
  EXPECT_FALSE(ButtonMouseTimer()->Enabled());
}

TEST_F(ButtonTest, NoHotLookWhileTheApplicationIsInactiveUnlessAsked) {
  TToolbarButtonEx* a = Button(10);
  TToolbarButtonEx* b = Button(33);
  // This button may be hot in an inactive application too.
  b->SetShowBorderWhenInactive(true);
  active = false;
  MoveTo(a, QPoint(5, 5));
  EXPECT_FALSE(a->MouseOver());
  MoveTo(b, QPoint(5, 5));
  EXPECT_TRUE(b->MouseOver());
  // Deactivation ends the hot look of the others only.
  active = true;
  MoveTo(a, QPoint(5, 5));
  ASSERT_TRUE(a->MouseOver());
  // A first parameter of 0 says that the application is being deactivated. active stays true here,
  // so it is the message alone that ends the hot look.
  docking::SentMessageWatcher(form, WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(a->MouseOver());
  MoveTo(b, QPoint(5, 5));
  docking::SentMessageWatcher(form, WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(b->MouseOver());
}

TEST_F(ButtonTest, DisablingEndsHotAndPressing) {
  TToolbarButtonEx* b = Button(10);
  // Repeating, so that the press also starts a timer that disabling has to remove.
  b->SetRepeating(true);
  Center(b);
  MoveTo(b, QPoint(5, 5));
  Press(b, QPoint(5, 5));
  ASSERT_TRUE(b->Pressing());
  ASSERT_TRUE(b->MouseOver());
  b->SetEnabled(false);
  EXPECT_FALSE(b->Pressing());
  EXPECT_FALSE(b->MouseOver());
  EXPECT_EQ(b->State(), bsDisabled);
  EXPECT_EQ(TrackedButton(), nullptr);
  EXPECT_EQ(b->RepeatTimer(), nullptr);
  b->SetEnabled(true);
  // Enabling does not bring back the hot look, even with the pointer still over the button; that
  // takes a new move.
  EXPECT_EQ(b->State(), bsUp);
}

TEST_F(ButtonTest, AClickStaysHotUnderThePointerAndEndsWhenItLeaves) {
  TToolbarButtonEx* b = Button(10);
  MoveTo(b, QPoint(5, 5));
  ClickOn(b);
  EXPECT_TRUE(b->MouseOver());
  EXPECT_EQ(TrackedButton(), b);  // so the timer can end it
  cursor = QPoint(-1000, -1000);
  ButtonMouseTimer()->Timer();
  EXPECT_FALSE(b->MouseOver());
}

// The format is 0xAARRGGBB. The alpha of FF is needed because pixel() returns it for the RGB32
// images that Render makes.
const QRgb Face = 0xFFC0C0C0, White = 0xFFFFFFFF, Grey = 0xFF808080, Black = 0xFF000000;

TEST_F(ButtonTest, BordersOfFlatAndRaisedButtons) {
  // A group in which all may be up lets the test hold the button down and raise it again from
  // code.
  TToolbarButtonEx* b = Button(10, 1);
  b->SetAllowAllUp(true);
  // The last column and row of a button 23 by 22 pixels in size.
  const int r = 22, bottom = 21;
  struct Expect {
    const char* name;
    QRgb topLeft, inner, bottomRight, innerBottomRight;
  };
  // Samples the outer and the inner line of the border at two opposite corners. Light at the top
  // left and dark at the bottom right looks raised, the reverse sunken.
  auto check = [&](const Expect& e) {
    const QImage image = Render(b);
    EXPECT_EQ(image.pixel(0, 0), e.topLeft) << e.name;
    EXPECT_EQ(image.pixel(1, 1), e.inner) << e.name;
    EXPECT_EQ(image.pixel(r, bottom), e.bottomRight) << e.name;
    EXPECT_EQ(image.pixel(r - 1, bottom - 1), e.innerBottomRight) << e.name;
  };
  check({"flat at rest", Face, Face, Face, Face});
  MoveTo(b, QPoint(5, 5));
  check({"flat and hot", White, Face, Grey, Face});
  b->SetDown(true);
  // The pointer leaves and the timer ends the hot look, so the next picture shows the down state
  // alone.
  cursor = QPoint(-1000, -1000);
  ButtonMouseTimer()->Timer();
  // Held down: sunken, and the pattern's highlight where x + y is even.
  check({"flat and down", Grey, White, White, Face});
  const QImage down = Render(b);
  // 2 + 1 and 3 + 2 are odd and show the face, 4 + 2 is even and shows the highlight. In the same
  // way the sample at (1, 1) is white and the one at (21, 20) is not.
  EXPECT_EQ(down.pixel(2, 1), Face);
  EXPECT_EQ(down.pixel(3, 2), Face);
  EXPECT_EQ(down.pixel(4, 2), White);
  EXPECT_TRUE(PressedPatternBuilt());
  b->SetHighlightWhenDown(false);
  check({"down without highlight", Grey, Face, White, Face});
  b->SetDown(false);
  b->SetFlat(false);
  check({"raised", White, Face, Black, Grey});
  b->SetNoBorder(true);
  check({"no border", Face, Face, Face, Face});
}

TEST_F(ButtonTest, ThePressedPatternGoesWithTheLastButton) {
  {
    TToolbarButtonEx* b = Button(10, 1);
    b->SetDown(true);
    Render(b);
    EXPECT_TRUE(PressedPatternBuilt());
    // The count covers every button in the process, so a button leaked by an earlier test would
    // show here too.
    EXPECT_EQ(LiveButtonCount(), 1);
  }
  // Deleting the form frees its only button. A new form replaces it because TearDown deletes form
  // again.
  delete form;
  form = new TForm(nullptr);
  EXPECT_EQ(LiveButtonCount(), 0);
  EXPECT_FALSE(PressedPatternBuilt());
  // The hot timer is shared by the buttons in the same way as the pattern and goes with the last
  // of them.
  EXPECT_EQ(ButtonMouseTimer(), nullptr);
}

TEST_F(ButtonTest, ACaptionAcceleratorAndTheDialogKeysClickIt) {
  TToolbarButtonEx* b = Button(10);
  b->SetCaption("E&xit");
  b->SetWidth(60);
  // The form passes the character on to its controls, and the button answers to the letter behind
  // the ampersand.
  EXPECT_TRUE(form->DialogChar(u'x'));
  EXPECT_EQ(clicks.size(), 1u);
  b->SetDefault(true);
  EXPECT_TRUE(form->DialogKey(VK_RETURN));
  // Escape needs Cancel, which is not set yet.
  EXPECT_FALSE(form->DialogKey(VK_ESCAPE));
  b->SetCancel(true);
  EXPECT_TRUE(form->DialogKey(VK_ESCAPE));
  EXPECT_EQ(clicks.size(), 3u);
  // The Default key counts only without Shift.
  EXPECT_FALSE(b->DialogKey(VK_RETURN, ssShift));
  // Without a visible caption the button answers neither to its accelerator nor to Return,
  // although Default is still set.
  b->SetDisplayMode(dmGlyphOnly);
  EXPECT_FALSE(form->DialogChar(u'x'));
  EXPECT_FALSE(form->DialogKey(VK_RETURN));
  b->SetDisplayMode(dmBoth);
  b->SetEnabled(false);
  EXPECT_FALSE(form->DialogKey(VK_RETURN));
  // One click each from the letter, Return and Escape; the refused keys added none.
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(ButtonTest, ADoubleClickCountsOnlyWhileDown) {
  TToolbarButtonEx* b = Button(10, 1);
  b->SetAllowAllUp(true);
  int doubles = 0;
  b->OnDblClick = [&](TComponent*) { ++doubles; };
  auto dbl = [&] {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &e);
    // The release ends the press that the double click began, so the next round starts clean.
    Release(b, QPoint(5, 5));
  };
  Center(b);
  dbl();
  EXPECT_EQ(doubles, 0);
  // Sets the state needed for the second round, whatever the first one left behind.
  b->SetDown(true);
  dbl();
  EXPECT_EQ(doubles, 1);
}

TEST_F(ButtonTest, TheActionLink) {
  TToolbarButtonEx* b = Button(10, 1);
  b->SetAllowAllUp(true);
  TAction action(nullptr);
  action.SetChecked(true);
  action.SetHelpContext(12);
  action.SetImageIndex(3);
  action.SetCaption("Undo");
  b->SetAction(&action);
  // Linking copies the action's values to the button, with Checked becoming Down.
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->HelpContext(), 12);
  EXPECT_EQ(b->ImageIndex(), 3);
  EXPECT_EQ(b->Caption(), "Undo");
  // Linked while equal: the button follows.
  action.SetChecked(false);
  EXPECT_FALSE(b->Down());
  // Changed on the button, the property is no longer linked.
  b->SetHelpContext(5);
  action.SetHelpContext(20);
  EXPECT_EQ(b->HelpContext(), 5);
  b->SetImageIndex(1);
  action.SetImageIndex(4);
  EXPECT_EQ(b->ImageIndex(), 1);
  // Without OnClick, a click runs the action.
  int executed = 0;
  action.OnExecute = [&](TComponent*) { ++executed; };
  // The fixture gives each button an OnClick, which would otherwise be called in place of the
  // action.
  b->OnClick = nullptr;
  b->Click();
  EXPECT_EQ(executed, 1);
  // Assigning the button to an action gives it Checked from Down.
  TAction copy(nullptr);
  b->SetDown(true);
  copy.Assign(b);
  EXPECT_TRUE(copy.Checked());
  // Unlinking has to take the button off the action's list, or the action would go on updating it.
  b->SetAction(nullptr);
  EXPECT_EQ(action.ClientCount(), 0);
}

TEST_F(ButtonTest, AnActionThatOnlyFillsDefaultsKeepsWhatTheButtonSet) {
  TToolbarButtonEx* b = Button(10, 1);
  b->SetAllowAllUp(true);
  b->SetDown(true);
  b->SetHelpContext(7);
  TAction action(nullptr);
  action.SetHelpContext(9);
  action.SetImageIndex(2);
  // While the action is loading, SetAction fills in only what still has its default on the button,
  // so values set on the button itself are not overwritten.
  action.BeginLoad();
  b->SetAction(&action);
  action.EndLoad();
  // The action is not checked, so an ordinary link would have raised the button.
  EXPECT_TRUE(b->Down());          // taken only when not down
  EXPECT_EQ(b->HelpContext(), 7);  // only when its own is 0
  EXPECT_EQ(b->ImageIndex(), 2);   // only when its own is -1
}

TEST_F(ButtonTest, AFreedActionLeavesTheButton) {
  TToolbarButtonEx* b = Button(10);
  auto* action = new TAction(nullptr);
  b->SetAction(action);
  // The action tells its clients when it is freed, so the button lets go of it.
  delete action;
  EXPECT_EQ(b->Action(), nullptr);
}

TEST(ToolbarButtonDefaults, PublishedDefaults) {
  // Neither owner nor parent, so the values are those of the constructor alone.
  TToolbarButtonEx b(nullptr);
  struct Case {
    const char* name;
    QVariant value;
  } cases[] = {
      {"Alignment", int(taCenter)},
      {"AllowAllUp", false},
      {"Cancel", false},
      {"GroupIndex", 0},
      {"Default", false},
      {"DisplayMode", int(dmBoth)},
      {"Down", false},
      {"DropdownAlways", false},
      {"DropdownArrow", true},
      {"DropdownArrowWidth", 9},
      {"DropdownCombo", false},
      {"Flat", true},
      {"HelpContext", 0},
      {"HighlightWhenDown", true},
      {"ImageIndex", -1},
      {"Layout", int(blGlyphLeft)},
      {"Margin", -1},
      {"ModalResult", 0},
      {"NoBorder", false},
      {"NumGlyphs", 1},
      {"OldDisabledStyle", false},
      {"Opaque", true},
      {"ParentFont", true},
      {"ParentShowHint", true},
      {"Repeating", false},
      {"RepeatDelay", 400},
      {"RepeatInterval", 100},
      {"ShowBorderWhenInactive", false},
      {"Spacing", 4},
      {"Version", QString("Dockbar version 1.0")},
      {"Visible", true},
      {"WordWrap", false},
      {"Enabled", true},
  };
  for (const Case& c : cases) {
    const QVariant v = GetPropertyByName(&b, c.name);
    // An invalid value means that no property is published under this name.
    ASSERT_TRUE(v.isValid()) << c.name;
    // The type of the expected value picks the comparison; enumerations are listed as int and fall
    // into the last branch.
    if (c.value.typeId() == QMetaType::Bool) EXPECT_EQ(v.toBool(), c.value.toBool()) << c.name;
    else if (c.value.typeId() == QMetaType::QString) EXPECT_EQ(v.toString(), c.value.toString()) << c.name;
    else EXPECT_EQ(v.toInt(), c.value.toInt()) << c.name;
  }
  EXPECT_EQ(b.Width(), 23);
  EXPECT_EQ(b.Height(), 22);
  EXPECT_EQ(b.Color(), clBtnFace);
  EXPECT_FALSE(b.ParentColor());
  EXPECT_TRUE(b.CallDormant());
  // Setting Version raises no error but has no effect, so a stored older value can be read in
  // without changing it.
  SetPropertyByName(&b, "Version", QString("2.0"));
  EXPECT_EQ(b.Version(), "Dockbar version 1.0");
}

}  // namespace

}  // namespace toolbar_button_test
