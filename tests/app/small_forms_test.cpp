// The full-screen preview, the About panel and the level question.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/forms/about_panel.h"
#include "app/forms/ask_level_form.h"
#include "app/forms/preview_form.h"
#include "app/forms/view.h"
#include "platform/extctrls.h"
#include "platform/help.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "tests/app/shell_fixture.h"

namespace small_forms_test {

using namespace pixmora;
using namespace platform;

namespace {

// Once a modal form is up, inside runs with it (and must end it).
template <class Form>
void WhileModal(const std::function<void()>& action, const std::function<void(Form&)>& inside) {
  bool seen = false;
  // Queued before the action, because the action blocks in the form's modal loop and this timer
  // fires from inside that loop.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    // Keys go to the focus widget of the active window, so the checks must not start until the
    // form is active.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    seen = true;
    inside(*form);
    // A failed check must not leave the test waiting.
    if (form->ModalResult() == mrNone) {
      // ADD_FAILURE records the failure and carries on, so the next line still ends the modal
      // loop.
      ADD_FAILURE() << "the form is still up";
      form->SetModalResult(mrCancel);
    }
  });
  // Returns once the modal form has ended, by which time the timer's work is done and seen is
  // settled.
  action();
  EXPECT_TRUE(seen);
}

// Stands in for the help viewer: it keeps the addresses and answers true, as if the page had
// opened.
class RecordingViewer : public THelpViewer {
public:
  bool Open(const QUrl& page) override {
    pages.push_back(page.toString());
    return true;
  }
  std::vector<QString> pages;
};

using SmallForms = shell_test::ShellTest;

// The factor is the smaller of the two screen-to-image ratios, capped at 1, and the result is
// centred. For 3840 x 1080 it is 0.5, giving 1920 x 540 with a top of (1080 - 540) / 2 = 270. For
// 1920 x 4320 it is 0.25, giving 480 x 1080 with a left of 720. A 100 x 100 image keeps its size.
TEST(PreviewLayout, ShowsTheImageAsLargeAsFitsButNeverLarger) {
  const struct {
    QSize image;
    QRect view;
  } cases[] = {
      {{3840, 1080}, {0, 270, 1920, 540}},
      {{100, 100}, {910, 490, 100, 100}},
      {{1920, 4320}, {720, 0, 480, 1080}},
      {{1920, 1080}, {0, 0, 1920, 1080}},
  };
  for (const auto& c : cases) {
    const TPreviewLayout layout = PreviewLayout({1920, 1080}, c.image);
    EXPECT_EQ(layout.view, c.view) << c.image.width() << "x" << c.image.height();
  }
  // n : 10000 with the factor cut to four decimals; the view reduces it.
  EXPECT_EQ(PreviewLayout({1920, 1080}, {3840, 1080}).zoom, 5000u | 10000u << 16);
  TBuffer view(nullptr);
  // 5000 : 10000 is divided by its common factor of 5000, which leaves 1 : 2.
  view.SetZoom(PreviewLayout({1920, 1080}, {3840, 1080}).zoom);
  EXPECT_EQ(ZoomNumerator(view.GetZoom()), 1u);
  EXPECT_EQ(ZoomDenominator(view.GetZoom()), 2u);
}

TEST_F(SmallForms, PreviewCoversTheScreenUntilAKeyOrAClick) {
  Open({3840, 1080});
  for (bool key : {true, false}) {
    SCOPED_TRACE(key ? "key" : "click");
    // Opening the window or the round before may have recorded calls, and the comparison below is
    // for the exact list.
    tools.calls.clear();
    WhileModal<TPreviewForm>([this] { main->Preview1->Click(); },
                             [key](TPreviewForm& f) {
                               EXPECT_EQ(f.geometry(), QRect(0, 0, 1920, 1080));
                               // The same place PreviewLayout gives for this image, relative to a
                               // form that covers the fixed screen.
                               EXPECT_EQ(f.Buffer1->geometry(), QRect(0, 270, 1920, 540));
                               EXPECT_EQ(f.Color(), clBlack);
                               if (key) {
                                 // The key goes to whichever widget holds the focus, as a real one
                                 // would, so the form must react even when a child has it.
                                 QWidget* focus = QApplication::focusWidget();
                                 ASSERT_NE(focus, nullptr);
                                 QTest::keyClick(focus, Qt::Key_A);
                               } else QTest::mouseClick(f.Buffer1, Qt::LeftButton);
                             });
    // Checked after the preview has ended: the tool is suspended once and resumed once, with no
    // other tool call between.
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"SuspendTool", "ResumeTool"}));
  }
}

TEST_F(SmallForms, AboutPanelOpensTheHomePageOnlyFromItsHotSpot) {
  RecordingViewer viewer;
  // The viewer lives on this test's stack, so the previous one is kept and put back before the
  // test returns.
  THelpViewer* previous = SetHelpViewer(&viewer);
  // The hot spot runs from 314 to 435 across and from 4 to 17 down, both ends included. The cases
  // take two opposite corners, then one pixel to the left, one pixel below and a point far away.
  const struct {
    QPoint at;
    bool opens;
  } cases[] = {{{314, 4}, true}, {{435, 17}, true}, {{313, 4}, false}, {{314, 18}, false}, {{200, 200}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.at.x()).arg(c.at.y()).toStdString());
    viewer.pages.clear();
    // A QPointer turns null when its object is deleted, which is how the test sees that the panel
    // freed itself.
    QPointer<TAboutPanel> panel = new TAboutPanel(Application());
    panel->Show();
    EXPECT_EQ(panel->ClientWidth(), 441);
    EXPECT_EQ(panel->ClientHeight(), 341);
    QTest::mouseClick(panel->Image1, Qt::LeftButton, {}, c.at);
    EXPECT_EQ(viewer.pages.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(viewer.pages[0], QString::fromLatin1(HomepageAddress));
    }
    // The click closes and frees the panel either way.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
  }
  SetHelpViewer(previous);
}

// Closed, the splash leaves the screen at once: its free waits for the
// loop, and at the start the tip's modal loop comes first.
TEST_F(SmallForms, TheSplashLeavesTheScreenWhenClosedBeforeItIsFreed) {
  // The panel is looked up among the top-level widgets and handed back as a QPointer, so it can
  // still be asked about after it has been freed.
  const auto splash = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* panel = qobject_cast<TAboutPanel*>(w)) return QPointer<TAboutPanel>(panel);
    return QPointer<TAboutPanel>();
  };
  CreateSplash();
  ShowSplash();
  const QPointer<TAboutPanel> panel = splash();
  ASSERT_FALSE(panel.isNull());
  EXPECT_TRUE(panel->isVisible());
  CloseSplash();
  ASSERT_FALSE(panel.isNull()) << "freed by the loop, not at once";
  // Closed but not yet deleted: the panel must already be hidden, since the deferred delete is not
  // delivered until the next line.
  EXPECT_FALSE(panel->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(panel.isNull());
}

TEST_F(SmallForms, AboutPanelShowsTheHandOverItsHotSpotAndClosesOnAKey) {
  QPointer<TAboutPanel> panel = new TAboutPanel(Application());
  panel->Show();
  ASSERT_FALSE(panel->Image1->Picture().isNull());
  // The handler is called directly with coordinates, so the real pointer plays no part. (320, 10)
  // lies in the hot spot and (320, 30) below it.
  panel->Image1MouseMove(panel->Image1, {}, 320, 10);
  EXPECT_EQ(panel->Image1->Cursor(), TAboutPanel::crHand);
  panel->Image1MouseMove(panel->Image1, {}, 320, 30);
  EXPECT_EQ(panel->Image1->Cursor(), crDefault);
  panel->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(panel.isNull());
}

TEST_F(SmallForms, HelpAboutShowsAnAboutPanelWithItsHomePageMark) {
  auto panels = [] {
    std::vector<TAboutPanel*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* panel = qobject_cast<TAboutPanel*>(w)) found.push_back(panel);
    return found;
  };
  // Panels already alive before the click are noted, so that just the new one is counted.
  const std::vector<TAboutPanel*> before = panels();
  main->About1->Click();
  std::vector<TAboutPanel*> shown;
  for (TAboutPanel* p : panels())
    if (std::find(before.begin(), before.end(), p) == before.end()) shown.push_back(p);
  ASSERT_EQ(shown.size(), 1u);
  QPointer<TAboutPanel> panel = shown[0];
  EXPECT_TRUE(panel->isVisible());
  // Not being modal, the panel lets Click return while it is still up, so no WhileModal is needed
  // here.
  EXPECT_FALSE(panel->isModal());
  const QImage picture = panel->Image1->Picture();
  // Hiding the mark paints this spot in the corner's colour, so a difference between the two
  // pixels means the mark is there.
  EXPECT_NE(picture.pixelColor(320, 10), picture.pixelColor(0, 0)) << "not the splash's picture";
  panel->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(panel.isNull());
}

// The About box has the program's keys wherever the window manager left the
// focus (here: on the main window). A key that types closes it and goes no
// further (its release does, as to the window active next); the splash
// takes no key.
TEST_F(SmallForms, HelpAboutTakesTheKeysTheMainWindowGets) {
  // The visibility test passes over panels that are closed but still waiting to be freed.
  const auto about = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* panel = qobject_cast<TAboutPanel*>(w); panel && panel->isVisible()) return QPointer<TAboutPanel>(panel);
    return QPointer<TAboutPanel>();
  };
  int mainKeys = 0;
  // Counts the key presses that reach the main window's own handler. It refers to a local
  // variable, so it has to be taken off before the test ends.
  main->OnKeyDown = [&mainKeys](TComponent*, std::uint16_t&, TShiftState) { ++mainKeys; };
  // Shift alone types nothing, so it is the one case that leaves the box open.
  const struct {
    Qt::Key key;
    bool closes;
  } cases[] = {
      {Qt::Key_A, true}, {Qt::Key_Space, true}, {Qt::Key_Return, true}, {Qt::Key_Escape, true}, {Qt::Key_Shift, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    main->About1->Click();
    const QPointer<TAboutPanel> panel = about();
    ASSERT_FALSE(panel.isNull());
    // Sent to the main window on purpose: the box has to pick the key up from there.
    QTest::keyClick(main, c.key);
    // The panel can still be read here, because its deletion is deferred until the events are sent
    // below.
    EXPECT_EQ(panel->isVisible(), !c.closes);
    // Zero for Shift as well: a key that does not close the box is still kept from the main
    // window.
    EXPECT_EQ(mainKeys, 0);
    // After Shift the box is still open and would otherwise be found again in the next round.
    if (panel) panel->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
  }
  // Once the box is gone, the keys are the main window's again.
  QTest::keyClick(main, Qt::Key_A);
  EXPECT_EQ(mainKeys, 1);
  // The fixture deletes the main window after this test's locals are gone, so the handler must not
  // outlive mainKeys.
  main->OnKeyDown = nullptr;

  CreateSplash();
  ShowSplash();
  const QPointer<TAboutPanel> splash = about();
  ASSERT_FALSE(splash.isNull());
  QTest::keyClick(main, Qt::Key_A);
  EXPECT_TRUE(splash->isVisible());
  CloseSplash();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SmallForms, TheSplashHasNoHomePageMark) {
  TAboutPanel about(nullptr);
  // QImage shares its data and copies on write, so this picture stays as it was when the mark is
  // painted over.
  const QImage picture = about.Image1->Picture();
  about.HideHomepageMark();
  const QImage splash = about.Image1->Picture();
  const QColor background = picture.pixelColor(0, 0);
  // Inside the hot spot, right and bottom exclusive: the background colour.
  EXPECT_EQ(splash.pixelColor(314, 4), background);
  EXPECT_EQ(splash.pixelColor(435, 16), background);
  EXPECT_NE(picture.pixelColor(320, 10), background) << "the picture has a mark there";
  // The hot spot's last row and what lies beside it stay as drawn.
  EXPECT_EQ(splash.pixelColor(320, 17), picture.pixelColor(320, 17));
  EXPECT_EQ(splash.pixelColor(313, 10), picture.pixelColor(313, 10));
}

TEST_F(SmallForms, TheLevelQuestionSetsTheLevelOnlyByItsButtons) {
  // Novice is level 0 and expert level 1, each asked from the other level so that a change shows.
  // Closing is tried from both and must keep what was set.
  const struct {
    const char* answer;
    int before, after;
  } cases[] = {{"novice", 1, 0}, {"expert", 0, 1}, {"close", 1, 1}, {"close", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Level = c.before;
    // -1 is neither level, so a result that was never assigned cannot pass.
    int result = -1;
    WhileModal<TAskLevelForm>([&result] { result = AskUserLevel(); },
                              [&c](TAskLevelForm& f) {
                                const QString answer = QString::fromLatin1(c.answer);
                                if (answer == "novice") QTest::mouseClick(f.NoviceBtn, Qt::LeftButton);
                                else if (answer == "expert") QTest::mouseClick(f.ExpertBtn, Qt::LeftButton);
                                else f.Close();
                              });
    EXPECT_EQ(Level, c.after);
    // The function returns the level now in force, even when the form was just closed.
    EXPECT_EQ(result, c.after);
  }
}

}  // namespace

}  // namespace small_forms_test
