// The main window's start-up sequence and the program's entry on its
// application: the steps in order, the splash, the blank or the named files,
// the level question of a first run, the scanner items, the tip's notice,
// the tool panel's height, the display check.
#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "app/commands/file_io.h"
#include "app/forms/about_panel.h"
#include "app/forms/ask_level_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_dialogs.h"
#include "app/services/lang.h"
#include "app/services/preference_values.h"
#include "app/startup.h"
#include "app/startup_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/mru_list.h"
#include "components/kit/timerlist.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/app/file_test_support.h"
#include "tests/app/sane_test_device.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/data.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace main_startup_test {

using namespace pixmora;

namespace {

class RecordingStartUp : public TStartUpLink {
public:
  void LoadToolCursors() override { calls.push_back("LoadToolCursors"); }
  void BuildToolPalette() override { calls.push_back("BuildToolPalette"); }
  int LastToolGroup() const override { return lastToolGroup; }
  void BuildPaletteBar() override { calls.push_back("BuildPaletteBar"); }
  std::vector<std::string> calls;
  int lastToolGroup = -1;
};

// The splash as a window: an About panel among the top-level windows,
// hidden or shown. A closed one is freed at once, as the message loop would.
std::string SplashState() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TAboutPanel*>(w)) QCoreApplication::sendPostedEvents(w, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TAboutPanel*>(w)) return w->isVisible() ? "shown" : "hidden";
  return "none";
}

// The splash's state at each of the 31 steps, given from the step where
// each state begins.
std::vector<std::string> SplashFrom(const std::map<int, std::string>& starts) {
  std::vector<std::string> states;
  std::string state = "none";
  for (int n = 1; n <= 31; ++n) {
    if (auto it = starts.find(n); it != starts.end()) state = it->second;
    states.push_back(state);
  }
  return states;
}

class MainStartUpTest : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The language files lie beside the program.
    programDir_ = ProgramDir;
    ProgramDir = PIXMORA_PROGRAM_DIR;
    previousLink_ = SetStartUpLink(&link);
    shell_test::StoreLevel(1);
    OnStartUpStep = [this](int n) {
      steps.push_back(n);
      splash.push_back(SplashState());
      if (n == 31) ShowTOD = showTip;  // the settings were read at step 1
    };
    previousTip_ = SetTipDialogFactory([this](TMainForm&) {
      ++tips;
      return std::unique_ptr<TTipDialog>();
    });
  }
  void TearDown() override {
    // A splash left behind by a sequence that failed is freed here.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TAboutPanel*>(w)) w->deleteLater();
    SetTipDialogFactory(previousTip_);
    OnStartUpStep = nullptr;
    SetStartUpLink(previousLink_);
    ProgramDir = programDir_;
    ShellTest::TearDown();
  }
  // What the sequence leaves behind, step by step to its last: a sequence
  // that stopped early, or skipped a step, leaves one of these undone.
  void ExpectTheWholeSequenceRan() {
    ASSERT_NE(Lang, nullptr) << "1: the settings and the language";
    EXPECT_FALSE(platform::Application()->HelpFile().isEmpty()) << "2: the help file";
    EXPECT_EQ(WorkArea, platform::DesktopWorkArea()) << "4: the work area";
    EXPECT_EQ(main->Tag(), main->MenuWidth() + (main->Width() - main->ClientWidth()) + 32) << "5: the width";
    EXPECT_EQ(CaptionActiveColor, platform::clGradientActiveCaption) << "8: the caption colours";
    EXPECT_EQ(main->ToolbarVisib->Checked(), main->Toolbar->Visible()) << "19: the bars' items";
    EXPECT_TRUE(main->isVisible()) << "20: the main window";
    EXPECT_TRUE(main->TimerList->Active()) << "26: the timed events";
    EXPECT_EQ(main->MRUFileList1->Maximum(), MRUFiles) << "28: the recent files' length";
    EXPECT_TRUE(Lang->LangFiles.contains(QStringLiteral("English"))) << "29: the language list";
  }

  RecordingStartUp link;
  std::vector<int> steps;
  std::vector<std::string> splash;
  bool showTip = false;
  int tips = 0;

private:
  TStartUpLink* previousLink_ = nullptr;
  TTipDialogFactory previousTip_;
  std::string programDir_;
};

TEST_F(MainStartUpTest, WithoutFilesEveryStepRunsAndOneUntouchedBlankOpens) {
  main->StartUp({});
  ExpectTheWholeSequenceRan();
  // Made at step 3, shown at step 7, closed at step 30.
  EXPECT_EQ(splash, SplashFrom({{4, "hidden"}, {8, "shown"}, {31, "none"}}));
  EXPECT_EQ(link.calls, (std::vector<std::string>{"BuildToolPalette", "BuildPaletteBar"}));
  ASSERT_EQ(ImgFormCount, 1);
  const UDBuffer& doc = ImgForms[0]->Doc;
  EXPECT_EQ(QSize(doc.Width(), doc.Height()), QSize(384, 288));
  EXPECT_EQ(doc.Untouched, 1);
  EXPECT_EQ(doc.Modified, 0);
  EXPECT_EQ(ImgForms[0]->Caption(), "Untitled 1 [100%]");
  EXPECT_EQ(FirstFileArg, -1);
  EXPECT_EQ(main->NewImageWidth, 384);
  EXPECT_EQ(main->NewImageHeight, 288);
  EXPECT_TRUE(main->Toolbar->Visible());
  EXPECT_TRUE(main->ToolbarVisib->Checked());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(main->PaletteVisib->Checked());
}

// The failed load's recovery turns its lone window into the untitled blank,
// so a window is open after the images' step and the sequence goes on.
TEST_F(MainStartUpTest, AFirstFileThatFailsStopsTheLoadingAndLeavesTheBlank) {
  test_support::TempDir dir;
  const std::string bad = dir / "broken.png";
  test_support::WriteFile(bad, "not a picture");
  main->StartUp({bad, test_support::DataPath("png/good/rgb8.png")});
  ExpectTheWholeSequenceRan();
  ASSERT_EQ(ImgFormCount, 1) << "the second file is not loaded";
  EXPECT_EQ(ImgForms[0]->Doc.Untouched, 1);
  EXPECT_EQ(ImgForms[0]->Doc.FileName, "");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromStdString(bad)));
  EXPECT_EQ(splash, SplashFrom({})) << "never made";
  EXPECT_EQ(FirstFileArg, 1);
}

TEST_F(MainStartUpTest, NamedFilesOpenWithoutBlankOrSplash) {
  main->StartUp({test_support::DataPath("png/good/rgb8.png")});
  ExpectTheWholeSequenceRan();
  ASSERT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImgForms[0]->Doc.Untouched, 0);
  EXPECT_EQ(splash, SplashFrom({})) << "never made";
  for (const auto& b : boxes.shown) ADD_FAILURE() << b.caption.toStdString() << ": " << b.text.toStdString();
}

// A JPEG named at the start decodes while the main window is made: the
// window shows the picture decoded then (here the file changes after it),
// with the description and the status text of a load.
TEST_F(MainStartUpTest, AJpegNamedDecodesWhileTheWindowsAreMade) {
  test_support::TempDir dir;
  const std::string photo = dir / "photo.jpg";
  const std::string first = test_support::ReadFile(test_support::DataPath("jpeg/base_420.jpg"));
  test_support::WriteFile(photo, first);
  UDBuffer direct;
  rasteron::GFXFileDesc desc;
  ASSERT_TRUE(rasteron::GFXFile::Load(direct, photo, nullptr, 0, &desc));
  BeginStartupDecode(photo);
  FinishStartupDecode();
  test_support::WriteFile(photo, test_support::ReadFile(test_support::DataPath("jpeg/base_444.jpg")));
  main->StartUp({photo});
  EndStartupDecode();
  ExpectTheWholeSequenceRan();
  ASSERT_EQ(ImgFormCount, 1);
  const UDBuffer& doc = ImgForms[0]->Doc;
  EXPECT_TRUE(shell_test::SamePixels(doc, direct));
  rasteron::GFXSaveParams params;
  params = desc;
  EXPECT_EQ(doc.SaveParams.format, params.format);
  EXPECT_EQ(doc.SaveParams.bits, params.bits);
  EXPECT_EQ(doc.SaveParams.grey, params.grey);
  EXPECT_EQ(doc.SaveParams.interlaced, params.interlaced);
  EXPECT_EQ(doc.FileName, photo);
  EXPECT_TRUE(ImgForms[0]
                  ->StatusBar->Panels()
                  ->Items(spToolHint)
                  ->Text()
                  .startsWith(QString::fromStdString(LangText("ImgLoaded"))));
  for (const auto& b : boxes.shown) ADD_FAILURE() << b.caption.toStdString() << ": " << b.text.toStdString();
}

// A named JPEG the early decode cannot read is read again by the load,
// which says why as before; a named file of another type is not decoded early.
// The decode may be begun before the toolkit starts, for the command line's
// first word, and again for the first file: a second begin for the same file
// keeps the decode under way; one for another file takes its place.
TEST_F(MainStartUpTest, ADecodeBegunAgainKeepsItsFileOrTakesTheNewOnes) {
  test_support::TempDir dir;
  const std::string photo = dir / "photo.jpg", other = dir / "other.jpg";
  const std::string first = test_support::ReadFile(test_support::DataPath("jpeg/base_420.jpg"));
  const std::string second = test_support::ReadFile(test_support::DataPath("jpeg/base_444.jpg"));
  test_support::WriteFile(photo, first);
  test_support::WriteFile(other, second);
  UDBuffer firstPixels, secondPixels;
  ASSERT_TRUE(rasteron::GFXFile::Load(firstPixels, photo, nullptr, 0, nullptr));
  ASSERT_TRUE(rasteron::GFXFile::Load(secondPixels, other, nullptr, 0, nullptr));
  struct Case {
    std::string early, named;
    const UDBuffer* shown;  // what the window shows: the pixels decoded early
  };
  for (const Case& c : {Case{photo, photo, &firstPixels}, Case{photo, other, &secondPixels}}) {
    SCOPED_TRACE(c.named);
    BeginStartupDecode(c.early);
    FinishStartupDecode();
    // The file the first decode read changes: a decode begun again for it
    // would show the new picture.
    test_support::WriteFile(photo, second);
    BeginStartupDecode(c.named);
    FinishStartupDecode();
    // The files change after the decodes: the window shows what was decoded.
    test_support::WriteFile(photo, second);
    test_support::WriteFile(other, first);
    main->StartUp({c.named});
    EndStartupDecode();
    ASSERT_EQ(ImgFormCount, 1);
    EXPECT_TRUE(shell_test::SamePixels(ImgForms[0]->Doc, *c.shown));
    while (ImgFormCount > 0) delete ImgForms[ImgFormCount - 1];
    test_support::WriteFile(photo, first);
    test_support::WriteFile(other, second);
  }
  for (const auto& b : boxes.shown) ADD_FAILURE() << b.caption.toStdString() << ": " << b.text.toStdString();
}

TEST_F(MainStartUpTest, ANamedJpegThatFailsIsReportedByTheLoad) {
  test_support::TempDir dir;
  const std::string bad = dir / "broken.jpg";
  test_support::WriteFile(bad, "not a picture");
  BeginStartupDecode(bad);
  main->StartUp({bad});
  EndStartupDecode();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromStdString(bad)));
  EXPECT_EQ(ImgForms[0]->Doc.Untouched, 1);
}

TEST_F(MainStartUpTest, TheTipComesAfterTheEventOnlyWhenSwitchedOn) {
  for (bool on : {false, true}) {
    showTip = on;
    tips = 0;
    main->StartUp({});
    EXPECT_EQ(tips, 0) << "posted, not run";
    QCoreApplication::processEvents();
    EXPECT_EQ(tips, on ? 1 : 0) << on;
    while (ImgFormCount > 0) delete ImgForms[ImgFormCount - 1];
  }
}

TEST_F(MainStartUpTest, ToolPanelTakesTheHeightOfThePalettesGroups) {
  link.lastToolGroup = 30;
  main->StartUp({});
  EXPECT_EQ(main->ToolPanel->Height(), 450);
}

TEST_F(MainStartUpTest, TheMainWindowsConstructorLoadsTheToolCursors) {
  delete main;
  main = new TMainForm(platform::Application());
  EXPECT_EQ(link.calls, std::vector<std::string>{"LoadToolCursors"});
}

TEST(ToolPanelHeight, TwoColumnsOf28PixelButtons) {
  struct Case {
    int lastToolGroup;
    bool usePXC;
    int height;
  } cases[] = {
      {30, false, 450}, {16, false, 254} /* the start-up palette */, {16, true, 254}, {15, true, 226}, {-1, false, 30}};
  for (const Case& c : cases)
    EXPECT_EQ(ToolPanelHeight(c.lastToolGroup, c.usePXC), c.height) << c.lastToolGroup << " " << c.usePXC;
}

// The scanner items need SANE, not a device: none is asked for at the start
// (the test's settings folder names no backend).
TEST_F(MainStartUpTest, TheWindowIsAsWideAsItsMenuAndTheScannerItemsNeedSane) {
  main->StartUp({});
  const int width = main->MenuWidth() + (main->Width() - main->ClientWidth()) + 32;
  EXPECT_GT(main->MenuWidth(), 8 * 20) << "eight menus";
  EXPECT_EQ(main->Tag(), width);
  EXPECT_GE(main->ClientWidth(), width);
  EXPECT_EQ(main->SelectSource1->Enabled(), shell_test::SaneTestDevice::SaneInstalled());
  EXPECT_EQ(main->Acquire1->Enabled(), shell_test::SaneTestDevice::SaneInstalled());
}

TEST_F(MainStartUpTest, ScannerItemsAreLeftToTheirCommandWhenAScannerIsThere) {
  if (!shell_test::SaneTestDevice::SaneInstalled())
    GTEST_SKIP() << "SANE is not installed (scripts/deps.sh installs it)";
  shell_test::SaneTestDevice device;
  main->SelectSource1->OnClick = [](platform::TComponent*) {};
  main->SelectSource1->SetEnabled(true);
  main->StartUp({});
  EXPECT_TRUE(main->SelectSource1->Enabled());
  EXPECT_TRUE(main->Acquire1->Enabled());
}

// The first run stores no level: the settings loader asks, before any other
// window, and the answer is the level.
TEST_F(MainStartUpTest, TheFirstRunAsksTheLevelBeforeTheSplash) {
  test_support::SettingsFolder firstRun;
  Level = 0;
  std::vector<int> askedAt;
  std::string splashWhenAsked;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* modal = QApplication::activeModalWidget();
    auto* question = qobject_cast<TAskLevelForm*>(modal);
    if (!question) {
      ADD_FAILURE() << "another modal window: " << modal->metaObject()->className();
      modal->close();
      return;
    }
    askedAt = steps;
    splashWhenAsked = SplashState();
    QTest::mouseClick(question->ExpertBtn, Qt::LeftButton);
    // A failed click must not leave the test waiting.
    if (question->ModalResult() == platform::mrNone) question->SetModalResult(platform::mrCancel);
  });
  main->StartUp({});
  EXPECT_EQ(askedAt, std::vector<int>{1}) << "the settings' step";
  EXPECT_EQ(splashWhenAsked, "none");
  EXPECT_EQ(Level, 1);
  ExpectTheWholeSequenceRan();
}

TEST(RunProgram, AShallowDisplayEndsWithItsMessageBeforeAnyWindow) {
  test_support::RecordingBoxes boxes;
  const auto previous = DisplayDepth;
  DisplayDepth = [] { return 8; };
  EXPECT_EQ(RunProgram(*platform::Application(), {}), 0);
  DisplayDepth = previous;
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "First switch to HiColor or True Color display mode");
  EXPECT_EQ(boxes.shown[0].caption, "Pixmora");
  EXPECT_TRUE(boxes.shown[0].flags & platform::MB_ICONWARNING);
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(ImgFormCount, 0);
}

}  // namespace

}  // namespace main_startup_test
