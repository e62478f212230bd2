// Scanning against a stand-in SANE library whose device query sleeps or
// never returns: the start-up asks no device, Select Source and Acquire wait
// for the list with the windows painted and give up on a silent device, and
// a call that never returned holds neither a later Acquire nor the end.
#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/commands/scan_print.h"
#include "components/docking/toolbar_button.h"
#include "platform/menus.h"
#include "platform/scanner.h"
#include "tests/app/file_test_support.h"

namespace scan_standin_test {

using namespace pixmora;

// Each suite here has a process of its own (tests/discover_suites.cmake): the
// library is chosen before the program first loads one.
class StandInTest : public shell_test::FileTest {
protected:
  static void SetUpTestSuite() {
    qputenv("PIXMORA_SANE_LIBRARY", PIXMORA_SANE_STANDIN);
    qputenv("PIXMORA_STANDIN_LOG", LogPath().c_str());
  }
  void SetUp() override {
    FileTest::SetUp();
    std::remove(LogPath().c_str());
    platform::SetScannerPatience(400);
  }
  void TearDown() override {
    Release();
    platform::SetScannerPatience(15000);
    FileTest::TearDown();
  }
  static void TearDownTestSuite() { std::remove(LogPath().c_str()); }
  // The process's own: runs of the suite at the same time (two builds' test
  // runs on one machine) must not read each other's calls.
  static std::string LogPath() {
    return (std::filesystem::temp_directory_path() / ("pixmora-standin-" + std::to_string(getpid()) + ".log")).string();
  }
  // The calls the library saw, one a line.
  static std::string Calls() {
    std::ifstream in(LogPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Devices(const char* mode) { qputenv("PIXMORA_STANDIN_DEVICES", mode); }
  // Lets a hanging query return, and waits until it has.
  static void Release() {
    if (void* so = dlopen(PIXMORA_SANE_STANDIN, RTLD_NOW | RTLD_NOLOAD)) {
      if (auto release = reinterpret_cast<void (*)()>(dlsym(so, "sane_standin_release"))) release();
      dlclose(so);
    }
    QElapsedTimer t;
    t.start();
    while (Calls().find("get_devices done") == std::string::npos && Calls().find("get_devices") != std::string::npos &&
           t.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Counts timer ticks while the program waits: the windows' events run.
  struct Ticks {
    QTimer timer;
    int count = 0;
    Ticks() {
      QObject::connect(&timer, &QTimer::timeout, [this] { ++count; });
      timer.start(20);
    }
  };
};

TEST_F(StandInTest, StartUpAsksNoDeviceAndOffersScanning) {
  Devices("hang");
  shell_test::StoreLevel(1);
  QElapsedTimer t;
  t.start();
  main->StartUp({});
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(main->SelectSource1->Enabled());
  EXPECT_TRUE(main->Acquire1->Enabled());
  EXPECT_EQ(Calls().find("get_devices"), std::string::npos) << Calls();
}

TEST_F(StandInTest, SelectSourceWaitsForASlowListWithTheWindowsRunning) {
  Devices("200");
  Ticks counted;
  QInputDialog* seen = nullptr;
  // The dialog comes once the list is there; it offers the device.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      seen = d;
      EXPECT_EQ(d->comboBoxItems(), QStringList{QStringLiteral("standin:0")});
      d->accept();
    }
  });
  poll.start(10);
  main->SelectSource1Click(main->SelectSource1);
  EXPECT_TRUE(seen);
  EXPECT_GE(counted.count, 5) << "the loop ran while the list was made";
  EXPECT_EQ(platform::SelectedScanner(), QStringLiteral("standin:0"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StandInTest, AcquireFromASlowDeviceOpensItsFrame) {
  Devices("300");
  main->Acquire1Click(main->Acquire1);
  ASSERT_EQ(ImgFormCount, 1);
  UDBuffer& doc = ImageForm->Doc;
  ASSERT_EQ(doc.Width(), 2);
  ASSERT_EQ(doc.Height(), 2);
  EXPECT_EQ(*doc.PixelAt(0, 0), 0xFF0000u);
  EXPECT_EQ(*doc.PixelAt(1, 1), 0xFFFFFFu);
  EXPECT_EQ(tools.calls.front(), "SuspendTool");
  EXPECT_EQ(tools.calls.back(), "ResumeTool");
}

TEST_F(StandInTest, TheEndEndsASessionThatAnswered) {
  Devices("0");
  EXPECT_EQ(platform::ScannerDevices(), QStringList{QStringLiteral("standin:0")});
  platform::EndScanning();
  EXPECT_NE(Calls().find("get_devices\nget_devices done\nexit\n"), std::string::npos) << Calls();
}

// Every backend answered, with no device: none was found (no word of a
// device that did not answer).
TEST_F(StandInTest, AnEmptyListSaysNoScannerWasFound) {
  Devices("none");
  main->SelectSource1Click(main->SelectSource1);
  main->Acquire1Click(main->Acquire1);
  EXPECT_EQ(ImgFormCount, 0);
  ASSERT_EQ(boxes.shown.size(), 2u);
  for (const auto& box : boxes.shown) EXPECT_EQ(box.text.toStdString(), LangText("NoScannerFound"));
}

// Last of its suite: the session ends unended, and no other starts.
TEST_F(StandInTest, ASilentDeviceIsGivenUpAndHoldsNeitherALaterAcquireNorTheEnd) {
  Devices("hang");
  Ticks counted;
  QElapsedTimer t;
  t.start();
  main->SelectSource1Click(main->SelectSource1);
  EXPECT_GE(t.elapsed(), 350);
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_GE(counted.count, 5);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text.toStdString(), LangText("NoScanner"));

  // The call still hangs: Acquire says so at once.
  t.restart();
  main->Acquire1Click(main->Acquire1);
  EXPECT_LT(t.elapsed(), 300);
  EXPECT_EQ(ImgFormCount, 0);
  EXPECT_EQ(boxes.shown.size(), 2u);

  // The end does not wait for it, nor ends the session under it.
  t.restart();
  platform::EndScanning();
  EXPECT_LT(t.elapsed(), 300);
  EXPECT_EQ(Calls().find("exit"), std::string::npos) << Calls();
}

// No SANE installed: nothing to scan with.
class NoSaneTest : public shell_test::FileTest {
protected:
  static void SetUpTestSuite() { qputenv("PIXMORA_SANE_LIBRARY", "/nonexistent/libsane.so.1"); }
};

TEST_F(NoSaneTest, StartUpDisablesBothItemsAndTheButton) {
  EXPECT_TRUE(main->Acquire1->Enabled());
  EXPECT_TRUE(main->AcquireBtn->Enabled());
  shell_test::StoreLevel(1);
  main->StartUp({});
  EXPECT_FALSE(main->SelectSource1->Enabled());
  EXPECT_FALSE(main->Acquire1->Enabled());
  EXPECT_FALSE(main->AcquireBtn->Enabled());
}

}  // namespace scan_standin_test
