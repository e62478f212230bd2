#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QTest>

#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/window_place.h"

namespace window_place_test {

using namespace platform;

TEST(AskedPlace, AWindowTakenOnElsewhereIsAskedBackTwiceAtMost) {
  TAskedPlace place;
  place.Asked({0, 69});
  // Not shown yet: nothing is asked.
  EXPECT_FALSE(place.Seen({0, 0}));
  place.Start();
  EXPECT_FALSE(place.Seen({0, 69})) << "where asked";
  EXPECT_EQ(place.Seen({0, 0}), QPoint(0, 69)) << "framed at the origin";
  EXPECT_EQ(place.Seen({0, 87}), QPoint(0, 69)) << "a caption lower";
  EXPECT_FALSE(place.Seen({0, 87})) << "a manager that insists is not fought";
  // Shown again: the manager takes it on anew.
  place.Start();
  EXPECT_EQ(place.Seen({0, 87}), QPoint(0, 69));
  // A new place asked meanwhile is the one asked back.
  place.Asked({40, 160});
  EXPECT_EQ(place.Seen({0, 0}), QPoint(40, 160));
  // Once taken on, the window's places are the user's.
  place.Start();
  place.Stop();
  EXPECT_FALSE(place.Seen({300, 300}));
}

namespace {

// A window whose maximise is the program's own, noting each time it
// replaced the window manager's.
class OwnMaximizeForm : public TForm {
public:
  explicit OwnMaximizeForm(bool own, bool keepAsked = false) : TForm(nullptr) {
    SetOwnMaximize(own);
    // Kept by where the server has it: not put back without a display.
    SetKeepAskedPlace(keepAsked);
  }
  std::vector<TOwnMaximize> owned;

protected:
  void OwnMaximize(TOwnMaximize What) override {
    owned.push_back(What);
    TForm::OwnMaximize(What);
  }
  // The manager's maximised place spans the work area.
  bool ManagerSized() const override { return width() >= DesktopWorkArea().width(); }
};

const QRect Normal(40, 60, 300, 200);

// The window manager maximises the window: its maximised place first, then
// its state (the order a busy machine gives).
void ManagerMaximizes(QWidget& w) {
  w.setGeometry(DesktopWorkArea());
  w.setWindowState(w.windowState() | Qt::WindowMaximized);
}

void Show(OwnMaximizeForm& form) {
  form.SetBounds(Normal.x(), Normal.y(), Normal.width(), Normal.height());
  form.show();
  QCoreApplication::processEvents();
}

}  // namespace

TEST(WindowPlace, TheManagersMaximiseIsTheProgramsOwnAndRestoresToTheNormalPlace) {
  OwnMaximizeForm form(true);
  Show(form);
  ManagerMaximizes(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.IsZoomed(); }, 3000));
  EXPECT_EQ(form.owned, std::vector{TOwnMaximize::Take});
  EXPECT_FALSE(form.windowState() & Qt::WindowMaximized) << "the manager's maximise is taken off";
  // Its toggle (a second Alt+F10) arrives as its maximise again: the restore.
  ManagerMaximizes(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsZoomed(); }, 3000));
  EXPECT_EQ(form.owned, (std::vector{TOwnMaximize::Take, TOwnMaximize::Restore}));
  EXPECT_EQ(form.geometry(), Normal);
}

TEST(WindowPlace, APlaceFromOutsideIsTheNormalOneOnlyOnceTheWindowStayedThere) {
  OwnMaximizeForm form(true, true);
  Show(form);
  // A manager on its way to its maximise moves the window first.
  form.move(0, 0);
  QCoreApplication::processEvents();
  ManagerMaximizes(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.IsZoomed(); }, 3000));
  form.Perform(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_EQ(form.geometry(), Normal);
  // The user's move, where the window stays, is the normal place.
  form.move(100, 120);
  QTest::qWait(600);
  ManagerMaximizes(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.IsZoomed(); }, 3000));
  form.Perform(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_EQ(form.geometry(), QRect(QPoint(100, 120), Normal.size()));
}

TEST(WindowPlace, WithoutItsOwnMaximiseTheManagersStays) {
  OwnMaximizeForm form(false);
  Show(form);
  ManagerMaximizes(form);
  QTest::qWait(600);
  EXPECT_TRUE(form.owned.empty());
  EXPECT_FALSE(form.IsZoomed());
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

TEST(WindowPlace, AWindowMovedElsewhereSoonAfterItsShowingIsPutBackTwiceAtMost) {
  OwnMaximizeForm form(false);
  Show(form);
  for (const QPoint elsewhere : {QPoint(0, 0), QPoint(0, 18)}) {
    form.move(elsewhere);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.geometry(), Normal) << "put back from " << elsewhere.x() << "," << elsewhere.y();
  }
  form.move(0, 18);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.pos(), QPoint(0, 18)) << "a manager that insists is not fought";
}

}  // namespace window_place_test
