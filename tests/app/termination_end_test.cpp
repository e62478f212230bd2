// A termination signal at the moments of a run that hold the program in a
// question or an operation: the program ends by the normal shut-down, with
// the settings stored, and nothing is asked or shown from the signal on. The
// level question ended so was never answered: no level is stored.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QTimer>

#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/open_plus.h"
#include "app/forms/save_plus.h"
#include "app/services/preference_values.h"
#include "app/startup.h"
#include "platform/registry.h"
#include "platform/termination.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"

namespace termination_end_test {

using namespace pixmora;

namespace {

bool Stored(const char* key, const char* name) {
  platform::TRegistry reg;
  if (!reg.OpenKey(QString::fromLatin1(key), false)) return false;
  return reg.ValueExists(QString::fromLatin1(name));
}

void ForgetSettings() {
  platform::TRegistry reg;
  reg.DeleteKey(QStringLiteral("Software\\Dorvain\\PX"));
}

// What the run left: the program's windows go as they would at its end, and
// so do the file panels, which the application owns (a next run in this
// process would make them again under the same names).
void FreeTheRun() {
  while (ImgFormCount > 0) delete ImgForms[ImgFormCount - 1];
  delete MainForm;
  delete OpenPlus;
  delete SavePlus;
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Moment {
  const char* name;
  bool firstStart;   // no level stored: the level question comes
  bool damagedFile;  // a file named that cannot be read: its message comes
};

// One run of the program, signalled at the moment. Returns the name of the
// window the signal came to.
QString RunAndEnd(const Moment& m) {
  ForgetSettings();
  if (!m.firstStart) {
    platform::TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(QString::fromLatin1(PreferencesKey), true));
    reg.WriteInteger(QStringLiteral("Level"), 1);
    reg.WriteBool(QStringLiteral("ShowTOD"), true);
  }
  test_support::TempDir dir;
  std::vector<std::string> files;
  if (m.damagedFile) {
    files.push_back(dir / "damaged.png");
    std::ofstream(files.back()) << "not a picture";
  }
  test_support::RecordingBoxes boxes;
  // The signal comes while the program waits for an answer; the boxes shown
  // until then (and the one it came during) are counted.
  std::size_t shownAtTheSignal = 0;
  bool raised = false;
  QString signalledIn;
  auto raise = [&] {
    raised = true;
    shownAtTheSignal = boxes.shown.size();
    if (QWidget* modal = QApplication::activeModalWidget()) signalledIn = modal->objectName();
    std::raise(SIGTERM);
  };
  boxes.onShow = [&] {
    if (!raised && m.damagedFile) raise();
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!raised && QApplication::activeModalWidget()) raise();
  });
  poll.start(20);
  EXPECT_EQ(RunProgram(*platform::Application(), files), 0);
  poll.stop();
  EXPECT_TRUE(raised) << m.name;
  EXPECT_EQ(boxes.shown.size(), shownAtTheSignal)
      << m.name << ": " << (boxes.shown.empty() ? QString() : boxes.shown.back().text).toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Stored(PreferencesKey, "Level"), !m.firstStart) << m.name << ": a level is stored only when chosen";
  EXPECT_TRUE(Stored(PreferencesKey, "Clipping")) << m.name;
  EXPECT_TRUE(Stored("Software\\Dorvain\\PX\\Toolbars\\Toolbar", "Visible")) << m.name;
  EXPECT_FALSE(platform::TerminationRequested()) << "the watch went with the run";
  FreeTheRun();
  return signalledIn;
}

// The user never chose: no level is stored, so the next start asks again.
TEST(EndAtTheLevelQuestion, EndsWithTheSettingsStoredButNoLevelAndNothingShown) {
  EXPECT_EQ(RunAndEnd({"level question", true, false}), QStringLiteral("AskLevelForm"));
}

TEST(EndAtAMessageBox, EndsWithTheSettingsStoredAndNothingShown) {
  RunAndEnd({"message box at the start", false, true});
}

}  // namespace

}  // namespace termination_end_test
