// The first run and the keys: an empty settings folder brings the level
// question before the main window; then, on three images, Alt+3 makes the
// third window the active one, keypad + twice zooms it in, and Shift+Page Up
// steps the drawing colour, shown in status panel 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/forms/ask_level_form.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/services/preferences.h"
#include "app/startup_link.h"
#include "components/docking/friendly_status_bar.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"
#include "tests/scenario/scenario.h"
#include "tests/support/data.h"

namespace keys_scenario_test {

using scenario::Scenario;

namespace {

QString Fixture(const char* relative) { return QString::fromStdString(test_support::DataPath(relative)); }

TEST(KeysScenario, FirstRunAsksTheLevelThenKeysSwitchZoomAndColour) {
  Scenario scenario;
  scenario.FirstRun = true;
  bool asked = false, mainWindowUp = true;
  // The question comes while the settings load, in a loop of its own.
  pixmora::OnStartUpStep = [&](int step) {
    if (step != 1) return;
    QTimer::singleShot(0, [&] {
      QWidget* question = scenario.WaitForWindow(QStringLiteral("TAskLevelForm"));
      if (!question) return;
      asked = true;
      mainWindowUp = !scenario.Windows(QStringLiteral("TMainForm")).empty();
      Scenario::Pump(100);
      scenario.Shoot(QStringLiteral("level-question"));
      QTest::mouseClick(static_cast<pixmora::TAskLevelForm*>(question)->ExpertBtn, Qt::LeftButton);
    });
  };
  const int code = scenario.Run(
      {Fixture("png/good/rgb8.png"), Fixture("png/good/g8.png"), Fixture("png/good/f2_rgb8.png")}, [](Scenario& s) {
        ASSERT_EQ(pixmora::ImgFormCount, 3);
        EXPECT_EQ(pixmora::Level, 1) << "Expert was chosen";
        pixmora::ActivateImageForm(0);
        Scenario::Pump(100);
        pixmora::TImageForm* third = pixmora::ImgForms[2];
        s.Shoot(QStringLiteral("first-active"));

        s.Press(nullptr, Qt::Key_3, Qt::AltModifier);
        ASSERT_EQ(pixmora::ImageForm, third);
        // Its caption is drawn in the active colours (alt-3.png).
        EXPECT_TRUE(Scenario::WaitUntil([third] { return third->isActiveWindow(); }));
        s.Shoot(QStringLiteral("alt-3"));

        const int zoom = third->ZoomPos;
        const QString caption = third->Caption();
        s.Press(nullptr, Qt::Key_Plus, Qt::KeypadModifier);
        s.Press(nullptr, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(third->ZoomPos, zoom + 2);
        EXPECT_TRUE(third->Caption().endsWith(QStringLiteral("[%1%]").arg((zoom + 2) * 100)))
            << third->Caption().toStdString() << " was " << caption.toStdString();
        s.Shoot(QStringLiteral("zoomed"));

        s.Press(nullptr, Qt::Key_PageUp, Qt::ShiftModifier);
        const QString panel = third->StatusBar->Panels()->Items(2)->Text();
        EXPECT_TRUE(panel.startsWith(QStringLiteral("h:"))) << panel.toStdString();
        EXPECT_TRUE(panel.contains(QStringLiteral(" s:")) && panel.contains(QStringLiteral(" v:")));
        s.Shoot(QStringLiteral("colour-keys"));
        s.ShootWindow(third, QStringLiteral("third-window"));
      });
  pixmora::OnStartUpStep = nullptr;
  EXPECT_TRUE(scenario.ScriptRan());
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(mainWindowUp) << "the question comes before the main window";
}

TEST(KeysScenario, TheMenusKeysWaitWhileAModalFormIsUp) {
  // Ctrl+N and Ctrl+Z typed into the New Picture form reach neither the File
  // menu (a second form of the same name cannot be made) nor the Edit menu;
  // once the form is gone, Ctrl+N opens it again.
  Scenario scenario;
  const int code = scenario.Run({Fixture("png/good/rgb8.png")}, [](Scenario& s) {
    int forms = 0, windows = 0;
    s.WhileModal([&] { ASSERT_TRUE(s.Trigger(QStringLiteral("New1"))); },
                 [&](QWidget* dialog) {
                   s.Press(dialog, Qt::Key_N, Qt::ControlModifier);
                   s.Press(dialog, Qt::Key_Z, Qt::ControlModifier);
                   // Also with a pop-up menu open over the form (a size
                   // field's own), which Qt gives every key first.
                   const auto edits = dialog->findChildren<QLineEdit*>();
                   ASSERT_FALSE(edits.empty());
                   QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                          edits.front()->mapToGlobal(QPoint(2, 2)));
                   QApplication::sendEvent(edits.front(), &menu);
                   EXPECT_TRUE(Scenario::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
                   s.Press(QApplication::activePopupWidget(), Qt::Key_N, Qt::ControlModifier);
                   if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                   Scenario::Pump(100);
                   forms = int(s.Windows(QStringLiteral("TNewForm")).size());
                   windows = pixmora::ImgFormCount;
                   s.Press(dialog, Qt::Key_Escape);
                 });
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(s.Boxes().empty()) << s.Boxes().front().text.toStdString();
    bool again = false;
    pixmora::ImgForms[0]->activateWindow();
    EXPECT_TRUE(Scenario::WaitUntil([] { return QApplication::activeWindow() == pixmora::ImgForms[0]; }));
    s.WhileModal([&] { s.Press(nullptr, Qt::Key_N, Qt::ControlModifier); },
                 [&](QWidget* dialog) {
                   again = Scenario::Named(dialog, QStringLiteral("TNewForm"));
                   s.Press(dialog, Qt::Key_Escape);
                 });
    EXPECT_TRUE(again);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace keys_scenario_test
