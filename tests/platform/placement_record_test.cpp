// The window placement of own-frame forms, WM_INITMENUPOPUP, the forms'
// Position, the application's main form and the registry of form classes.
#include <gtest/gtest.h>

#include <QMenu>

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/formclasses.h"
#include "platform/forms.h"
#include "platform/screen.h"

namespace placement_record_test {

using namespace platform;

namespace {

// Q_OBJECT gives this class and the next a meta-object of their own; the .moc include at the end
// of the file brings in the code for it.
class TToolForm : public TForm {
  Q_OBJECT
public:
  using TForm::TForm;
};

// Derived from TToolForm to give IsClassOf a case that must fail: a TToolForm is not a
// TSmallToolForm.
class TSmallToolForm : public TToolForm {
  Q_OBJECT
public:
  using TToolForm::TToolForm;
};

TEST(WindowPlacement, ReportsTheNormalBoundsInEveryState) {
  TForm form(nullptr);
  form.SetBounds(30, 40, 300, 200);
  TWindowPlacement p = form.GetWindowPlacement();
  EXPECT_EQ(p.showCmd, SW_SHOWNORMAL);
  EXPECT_EQ(p.flags, 0u);
  EXPECT_EQ(p.ptMinPosition, QPoint(-1, -1));
  EXPECT_EQ(p.ptMaxPosition, QPoint(-1, -1));
  // TRect holds edges, not a size: left 30 plus width 300 is 330, top 40 plus height 200 is 240.
  EXPECT_EQ(p.rcNormalPosition, (TRect{30, 40, 330, 240}));
  form.Show();
  form.ShowWindow(SW_MAXIMIZE);
  p = form.GetWindowPlacement();
  EXPECT_EQ(p.showCmd, SW_SHOWMAXIMIZED);
  EXPECT_EQ(p.rcNormalPosition, (TRect{30, 40, 330, 240}));
}

TEST(WindowPlacement, SetTakesTheBoundsThePositionsAndTheShowCommand) {
  TForm form(nullptr);
  TWindowPlacement p;
  p.showCmd = SW_HIDE;
  p.ptMinPosition = QPoint(1, 2);
  p.ptMaxPosition = QPoint(7, 9);
  p.rcNormalPosition = TRect{50, 60, 450, 360};
  form.SetWindowPlacement(p);
  EXPECT_FALSE(form.isVisible());
  // The edges turn back into a size: 450 - 50 is 400 wide, 360 - 60 is 300 high.
  EXPECT_EQ(form.geometry(), QRect(50, 60, 400, 300));
  const TWindowPlacement back = form.GetWindowPlacement();
  EXPECT_EQ(back.ptMinPosition, QPoint(1, 2));
  EXPECT_EQ(back.ptMaxPosition, QPoint(7, 9));
  p.showCmd = SW_SHOWMAXIMIZED;
  form.SetWindowPlacement(p);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.IsZoomed());
  EXPECT_EQ(form.pos(), QPoint(7, 9)) << "maximised at the maximised position";
  // Maximised, a new normal rectangle waits for the restore.
  p.rcNormalPosition = TRect{10, 20, 210, 170};
  // showCmd is still SW_SHOWMAXIMIZED, so the form stays zoomed. The new rectangle shows only
  // after the restore, as 200 by 150 at 10, 20.
  form.SetWindowPlacement(p);
  EXPECT_TRUE(form.IsZoomed());
  form.ShowWindow(SW_RESTORE);
  EXPECT_EQ(form.geometry(), QRect(10, 20, 200, 150));
}

// Sees WM_INITMENUPOPUP after the system set the items' states.
class TMenuForm : public TForm {
public:
  using TForm::TForm;
  std::vector<bool> sizeEnabled;
  int systemMenus = 0;

protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_INITMENUPOPUP) {
      // The high word of LParam is 1 for a window's system menu and 0 for other menus, so the sum
      // counts the system menus.
      systemMenus += HiWord(m.LParam);
      auto* menu = reinterpret_cast<QMenu*>(m.WParam);
      // Notes the state on arrival, before the form changes anything itself.
      sizeEnabled.push_back(menu == GetSystemMenu() && SystemMenuItem(SC_SIZE)->isEnabled());
      // Changed before the message goes on to TForm. The test then finds the item still disabled,
      // so nothing after this may set the states again.
      EnableMenuCommand(menu, SC_MOVE, false);
    }
    TForm::Dispatch(m);
  }
};

TEST(SystemMenu, InitMenuPopupComesAfterTheSystemsStatesAndMayChangeThem) {
  TMenuForm form(nullptr);
  form.Show();
  form.PrepareSystemMenu();
  EXPECT_EQ(form.systemMenus, 1);
  EXPECT_EQ(form.sizeEnabled, std::vector<bool>{true});
  EXPECT_FALSE(form.SystemMenuItem(SC_MOVE)->isEnabled());
  form.ShowWindow(SW_MAXIMIZE);
  form.PrepareSystemMenu();
  // The first entry is from the normal state. Maximised, the form cannot be sized, and the item is
  // already disabled when the message arrives.
  EXPECT_EQ(form.sizeEnabled, (std::vector<bool>{true, false}));
}

TEST(FormPosition, CentresMoveTheFormEachTimeItIsShownAfterOnShow) {
  const QRect area = DesktopWorkArea();
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  form.SetPosition(poDesktopCenter);
  QPoint atShow;
  form.OnShow = [&](TComponent*) { atShow = form.pos(); };
  form.Show();
  EXPECT_EQ(atShow, QPoint(0, 0)) << "OnShow comes first";
  EXPECT_EQ(form.geometry().center(), area.center());
  form.Hide();
  // Moved away while hidden, so only a second centring by Show can bring the form back to the
  // middle.
  form.SetBounds(5, 5, 200, 100);
  form.Show();
  EXPECT_EQ(form.geometry().center(), area.center());

  TForm screen(nullptr);
  screen.SetBounds(0, 0, 100, 60);
  screen.SetPosition(poScreenCenter);
  screen.Show();
  // poScreenCenter is measured on the whole screen, poDesktopCenter above on the work area, which
  // can be smaller.
  EXPECT_EQ(screen.pos(), QPoint((Screen()->Width() - 100) / 2, (Screen()->Height() - 60) / 2));

  TForm designed(nullptr);
  designed.SetBounds(12, 34, 100, 60);
  designed.Show();
  EXPECT_EQ(designed.pos(), QPoint(12, 34));
}

TEST(FormPosition, TheDefaultPlacesAndSizesOnTheFirstShowingOnly) {
  TForm form(nullptr);
  form.SetBounds(300, 300, 100, 60);
  form.SetPosition(poDefault);
  form.Show();
  const QRect area = DesktopWorkArea();
  // Three quarters of the work area, multiplied before the integer division so that as little as
  // possible is lost in rounding. The 100 by 60 set before is overridden.
  EXPECT_EQ(form.size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
  EXPECT_TRUE(area.contains(form.pos()));
  form.Hide();
  form.SetBounds(1, 2, 100, 60);
  form.Show();
  // On the second showing the bounds set by hand stand, unlike with the centred positions, which
  // apply again each time.
  EXPECT_EQ(form.geometry(), QRect(1, 2, 100, 60));
}

TEST(FormClasses, TheRegistryFindsAClassByNameIgnoringCase) {
  RegisterClass(FormClassOf<TToolForm>());
  RegisterClass(FormClassOf<TSmallToolForm>());
  const TFormClass found = GetClass(QStringLiteral("ttoolform"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found.ClassName(), QStringLiteral("TToolForm"));
  EXPECT_FALSE(GetClass(QStringLiteral("TNoForm")));
  // Made without an owner, so the test has to delete it.
  TCustomForm* made = found.Create(nullptr);
  EXPECT_EQ(made->ClassName(), QStringLiteral("TToolForm"));
  EXPECT_TRUE(found.IsClassOf(made));
  EXPECT_FALSE(FormClassOf<TSmallToolForm>().IsClassOf(made));
  delete made;
  // Only the derived class is taken out again; this test leaves TToolForm registered.
  UnRegisterClass(FormClassOf<TSmallToolForm>());
  EXPECT_FALSE(GetClass(QStringLiteral("TSmallToolForm")));
}

TEST(FormClasses, TheFirstFormMadeThroughTheApplicationIsTheMainForm) {
  TApplication* app = Application();
  // An earlier test in the same process may have left a main form, so what is said about becoming
  // it and ceasing to be it is checked only if there was none.
  TCustomForm* first = app->MainForm();
  TCustomForm* made = app->CreateForm(FormClassOf<TToolForm>());
  EXPECT_EQ(made->Owner(), app);
  if (!first) {
    EXPECT_EQ(app->MainForm(), made);
  }
  TCustomForm* second = app->CreateForm(FormClassOf<TToolForm>());
  EXPECT_NE(app->MainForm(), second);
  // The application owns both forms, but they are deleted here so that later tests do not find
  // them. The one that may be the main form goes last, and MainForm must then be null and not
  // point at freed memory.
  delete second;
  delete made;
  if (!first) {
    EXPECT_EQ(app->MainForm(), nullptr) << "a freed main form is no longer the main form";
  }
}

// A rectangle that touches an area stays put; any other moves just far enough to lie inside the
// nearest one, its size unchanged. For 2500, 650 with 300 by 200 the second area ends at 1800 and
// 600, so the result is 1800 - 300 = 1500 and 600 - 200 = 400. If it is too big to fit, the area's
// top left corner wins.
TEST(WorkAreas, ARectangleOffEveryAreaMovesOntoTheNearest) {
  const std::vector<QRect> areas{QRect(0, 0, 1000, 700), QRect(1000, 0, 800, 600)};
  const struct {
    QRect in, out;
  } cases[] = {
      {QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},      // on a screen: unchanged
      {QRect(-250, 50, 300, 200), QRect(-250, 50, 300, 200)},      // partly on one: unchanged
      {QRect(-900, 100, 300, 200), QRect(0, 100, 300, 200)},       // left of the first
      {QRect(2500, 650, 300, 200), QRect(1500, 400, 300, 200)},    // right of and below the second
      {QRect(1200, -5000, 100, 100), QRect(1200, 0, 100, 100)},    // above the second
      {QRect(3000, 3000, 2000, 2000), QRect(1000, 0, 2000, 2000)}  // too big: its top left inside
  };
  for (const auto& c : cases) EXPECT_EQ(MoveOntoWorkArea(c.in, areas), c.out) << c.in.x() << "," << c.in.y();
}

TEST(WindowProcedure, MessagesSentAndPostedToAControlPassItsWindowProcedure) {
  TPanel panel(nullptr);
  std::vector<unsigned> seen;
  const TControl::TWndMethod old = panel.WindowProc;
  // old is captured by value because this assignment replaces the member it was read from. Calling
  // panel.WindowProc in here instead would recurse without end.
  panel.WindowProc = [&, old](TMessage& m) {
    // Numbers below WM_USER belong to the system and are left out, so that none of them can upset
    // the expected list.
    if (m.Msg >= WM_USER) seen.push_back(m.Msg);
    old(m);
  };
  SendMessage(&panel, WM_USER + 1);
  PostMessage(&panel, WM_USER + 2);
  panel.Perform(WM_USER + 3);
  QCoreApplication::processEvents();
  // SendMessage and Perform run at once and the posted message waits for the event loop, hence 1,
  // 3, 2.
  EXPECT_EQ(seen, (std::vector<unsigned>{WM_USER + 1, WM_USER + 3, WM_USER + 2}));
}

}  // namespace

}  // namespace placement_record_test

#include "placement_record_test.moc"
