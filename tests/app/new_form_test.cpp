// The New Picture dialog: the size it offers and takes back, its range, where
// it opens, its keys and its help.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/forms/new_form.h"
#include "components/kit/kit_label.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/stdctrls.h"

namespace new_form_test {

using namespace pixmora;

namespace {

// Runs the action; once the dialog is up, inside runs with it (and must end it).
void WithDialog(const std::function<void()>& action, const std::function<void(TNewForm&)>& inside) {
  // Stays false when no dialog came up or a check in the timer's function failed, since an ASSERT
  // there leaves that function only, not the test.
  bool seen = false;
  // Queued before the action, because the action blocks in the dialog's own event loop until the
  // dialog ends; the timer fires inside that loop.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    auto* form = qobject_cast<TNewForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    // Focus and key presses are dependable only in the active window, so inside waits for the
    // activation.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    seen = true;
    inside(*form);
  });
  action();
  EXPECT_TRUE(seen);
}

// Width and height carry values both ways: what one accepted call stores in them is what the next
// call offers.
TEST(NewForm, OffersTheLastAcceptedSizeAndKeepsItOnCancel) {
  int width = 384, height = 288;
  bool accepted = false;
  WithDialog([&] { accepted = AskNewImageSize(width, height); },
             [](TNewForm& f) {
               EXPECT_EQ(f.SizeX->GetAsInteger(), 384);
               EXPECT_EQ(f.SizeY->GetAsInteger(), 288);
               EXPECT_EQ(f.SizeX->Alignment(), platform::taRightJustify);
               EXPECT_EQ(f.SizeY->Alignment(), platform::taRightJustify);
               f.SizeX->setText("1000");
               f.SizeY->setText("50");
               QTest::mouseClick(f.OkBtn, Qt::LeftButton);
             });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 50);

  // The second run starts from 1000 by 50 with accepted still true, so the cancel has to return
  // false, and the typed 7 must not reach width.
  WithDialog([&] { accepted = AskNewImageSize(width, height); },
             [](TNewForm& f) {
               EXPECT_EQ(f.SizeX->GetAsInteger(), 1000);
               EXPECT_EQ(f.SizeY->GetAsInteger(), 50);
               f.SizeX->setText("7");
               QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
             });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 50);
}

// A side out of range is no reason to refuse: OK still accepts, and the value is moved to the
// nearer limit, 0 to 1 and 16385 to 16384.
TEST(NewForm, KeepsEachSideBetweenOneAnd16384) {
  const struct {
    const char* typed;
    int taken;
  } cases[] = {{"0", 1}, {"1", 1}, {"16384", 16384}, {"16385", 16384}, {"99999", 16384}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // 10 is none of the expected results, so a call that left the variables alone would fail each
    // case.
    int width = 10, height = 10;
    WithDialog([&] { EXPECT_TRUE(AskNewImageSize(width, height)); },
               [&](TNewForm& f) {
                 f.SizeX->setText(c.typed);
                 f.SizeY->setText(c.typed);
                 QTest::mouseClick(f.OkBtn, Qt::LeftButton);
               });
    EXPECT_EQ(width, c.taken);
    EXPECT_EQ(height, c.taken);
  }
}

TEST(NewForm, OpensCentredFirstThenWhereItWasClosed) {
  // The remembered place outlives the dialogs, so it is cleared here against earlier tests and
  // again at the end for later ones.
  TNewForm::ForgetPlace();
  const QRect area = platform::DesktopWorkArea();
  QPoint moved;
  {
    TNewForm form(platform::Application());
    const QRect r = form.geometry();
    // One pixel of slack, as halving an odd difference in size rounds.
    EXPECT_LE(std::abs(r.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(r.center().y() - area.center().y()), 1);
    // A spot near the work area's corner, far from the centred one, so the second dialog cannot
    // match it by chance.
    moved = area.topLeft() + QPoint(37, 45);
    form.SetBounds(moved.x(), moved.y(), form.Width(), form.Height());
  }
  // Built after the first form's scope has ended, so the position can only come from what that
  // form left behind.
  TNewForm again(platform::Application());
  EXPECT_EQ(again.geometry().topLeft(), moved);
  TNewForm::ForgetPlace();
}

// The key decides, not the button in focus: Enter on Cancel accepts, and Escape on OK cancels.
TEST(NewForm, EscapeCancelsAndEnterAcceptsFromAnyControl) {
  struct Case {
    const char* what;
    // A function rather than a pointer, because the dialog does not exist until the case runs.
    std::function<QWidget*(TNewForm&)> focus;
    Qt::Key key;
    bool accepted;
  };
  const Case cases[] = {
      {"Escape in the width", [](TNewForm& f) { return f.SizeX; }, Qt::Key_Escape, false},
      {"Enter in the height", [](TNewForm& f) { return f.SizeY; }, Qt::Key_Return, true},
      {"Enter on Cancel", [](TNewForm& f) { return f.CancelBtn; }, Qt::Key_Return, true},
      {"Escape on OK", [](TNewForm& f) { return f.OkBtn; }, Qt::Key_Escape, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int width = 20, height = 30;
    // Starts as the opposite of the expected answer, so the result has to come from the call.
    bool accepted = !c.accepted;
    WithDialog([&] { accepted = AskNewImageSize(width, height); },
               [&](TNewForm& f) {
                 f.SizeX->setText("64");
                 QWidget* target = c.focus(f);
                 target->setFocus();
                 // Makes sure the control really took the focus; otherwise the case would not test
                 // the control it names.
                 ASSERT_EQ(QApplication::focusWidget(), target);
                 QTest::keyClick(target, c.key);
               });
    EXPECT_EQ(accepted, c.accepted);
    // The typed 64 arrives only on acceptance; a cancel keeps the 20 passed in.
    EXPECT_EQ(width, c.accepted ? 64 : 20);
  }
}

// The labels take the size their captions need, the accelerator's underline
// included: what switching their auto size off and on again gives them.
TEST(NewForm, TheSizeLabelsAreAsLargeAsTheirCaptions) {
  TNewForm form(platform::Application());
  for (kit::TKitLabel* label : {form.KitLabel1, form.KitLabel2}) {
    SCOPED_TRACE(label->Name().toStdString());
    // Taken before the toggling, which makes the label work out its size afresh; equal rectangles
    // mean that the form had already placed it at that size.
    const QRect placed = label->geometry();
    label->SetAutoSize(false);
    label->SetAutoSize(true);
    EXPECT_EQ(label->geometry(), placed);
    EXPECT_EQ(placed.left(), 8);
  }
}

// A second File > New while the dialog runs asks nothing: its key came from
// a window the dialog did not block.
TEST(NewForm, AskedAgainWhileItRunsItAsksNothing) {
  int width = 20, height = 30;
  bool accepted = false;
  WithDialog([&] { accepted = AskNewImageSize(width, height); },
             [](TNewForm& f) {
               // This call runs inside the first one's event loop. It has to return at once with
               // false and leave its own variables alone.
               int w = 5, h = 6;
               EXPECT_FALSE(AskNewImageSize(w, h));
               EXPECT_EQ(w, 5);
               // No second dialog was put on top, and the first one still works: its 64 is
               // accepted below.
               EXPECT_EQ(QApplication::activeModalWidget(), &f);
               f.SizeX->setText("64");
               QTest::mouseClick(f.OkBtn, Qt::LeftButton);
             });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(width, 64);
}

TEST(NewForm, HelpShowsTheDialogsPage) {
  platform::TApplication* app = platform::Application();
  // The handler belongs to the application, which other tests share, so it is put back after the
  // dialog ends.
  const auto saved = app->OnHelp;
  std::vector<int> asked;
  app->OnHelp = [&](int context) { asked.push_back(context); };
  int width = 1, height = 1;
  WithDialog([&] { AskNewImageSize(width, height); },
             [](TNewForm& f) {
               QTest::mouseClick(f.HelpBtn, Qt::LeftButton);
               EXPECT_TRUE(f.isVisible()) << "help leaves the dialog open";
               // Help does not end the dialog, so this click is what lets AskNewImageSize return.
               QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
             });
  app->OnHelp = saved;
  // Exactly one request, with the dialog's own help context.
  EXPECT_EQ(asked, std::vector<int>{1110});
}

}  // namespace

}  // namespace new_form_test
