// The preferences: defaults on a first start, the values and types written
// back, the orders, the colours and gammas, and stored values that do not
// read. The main window and the system are scripted.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <QDir>

#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/system_info.h"
#include "app/startup.h"
#include "platform/registry.h"
#include "tests/support/env.h"
#include "tests/support/message_boxes.h"

namespace preferences_test {

using namespace pixmora;
using platform::TRegistry;

namespace {

// The cast makes the products 64-bit: 900 * GiB is about 9.7e11, far beyond a 32-bit integer.
constexpr std::uint64_t GiB = std::uint64_t(1) << 30;

// Answers with fixed figures, so the defaults worked out from memory and disk space come out the
// same on each machine. The temporary folder is only a name here and need not exist.
class FakeSystem : public TSystemInfo {
public:
  std::uint64_t TotalMemory() override { return total; }
  std::uint64_t AvailableMemory() override { return total / 2; }
  // Keeps the folder it was asked about, so a test can check that the budget was taken from the
  // drive of the undo folder.
  std::uint64_t FreeSpace(const std::string& folder) override {
    asked = folder;
    return free;
  }
  std::string TempFolder() override { return "/scratch/tmp/"; }
  // Both figures divide evenly into the expected budgets: 3 GiB / 3072 = 1048576 KB of memory, and
  // 900 GiB / 1024 / 3 = 314572800 KB of disk. A test changes them before LoadSettings, which
  // reads them.
  std::uint64_t total = 3 * GiB, free = 900 * GiB;
  std::string asked;
};

// Stands in for the main window on both sides: LoadSettings sets its place and colours, and
// SaveSettings reads them back. The two hooks run inside getters, which lets a test act in the
// middle of a save.
class FakeWindow : public TSettingsWindow {
public:
  int Left() override {
    if (onLeft) onLeft();
    return left;
  }
  int Top() override { return top; }
  void SetPlace(int l, int t) override { left = l, top = t; }
  bool IsZoomed() override { return zoomed; }
  void Maximize() override { zoomed = true; }
  platform::TColor DrawColor() override {
    if (onDrawColor) onDrawColor();
    return draw;
  }
  void SetDrawColor(platform::TColor c) override { draw = c; }
  platform::TColor BackColor() override { return back; }
  void SetBackColor(platform::TColor c) override { back = c; }
  // Counts the questions and answers level 1. A count that stays at 1 over a second load shows
  // that the stored level was used.
  int AskLevel() override {
    ++levelQuestions;
    return 1;
  }
  // The toolbar calls go into one string, so their order can be compared too. "hide" has no space
  // after it because a test looks at the last four characters.
  void UndockBars() override { calls += "undock "; }
  void SaveToolbarPositions(const QString& key) override { calls += "save:" + key.toStdString() + " "; }
  void HideBars() override { calls += "hide"; }

  // Start values that no default produces: a 0 or 0xFFFFFF found after a load must have been set
  // by it and cannot be left over.
  int left = -5, top = -5;
  bool zoomed = false;
  platform::TColor draw = -1, back = -1;
  int levelQuestions = 0;
  std::string calls;
  std::function<void()> onLeft, onDrawColor;
};

// A fresh settings folder, the scripted system and the built English file.
class PreferencesTest : public ::testing::Test {
protected:
  // Both have to be in place before LoadSettings runs: it loads the language from the program
  // folder and works out the undo defaults from the system information.
  void SetUp() override {
    oldDir_ = ProgramDir;
    ProgramDir = PIXMORA_PROGRAM_DIR;
    SetSystemInfo(&system_);
  }
  // The scripted system is a member and dies with the fixture, so it is unhooked first.
  // LoadSettings leaves a language object in the global Lang; it is deleted and set to null here
  // so that the next test starts without one.
  void TearDown() override {
    SetSystemInfo(nullptr);
    ProgramDir = oldDir_;
    delete Lang;
    Lang = nullptr;
  }
  // Writes values as an earlier run would have left them, and closes the key before the test goes
  // on to load. A failed ASSERT_TRUE leaves only this function: the test is marked as failed but
  // continues.
  static void Store(const std::function<void(TRegistry&)>& write) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(PreferencesKey, true));
    write(reg);
    reg.CloseKey();
  }

  test_support::SettingsFolder settings_;
  FakeSystem system_;
  FakeWindow window_;
  std::string oldDir_;
};

// One expected registry value. The variant holds an int or a string, and the type field decides
// which of the two is compared.
struct Stored {
  const char* name;
  platform::TRegDataType type;
  QVariant value;
};

// Names in the order SaveSettings writes them, 38 in all. The list is compared with the enumerated
// names as a whole, so a preference that is added, dropped or moved has to be changed here too;
// its size also serves as the count of a complete key.
const QStringList kWriteOrder = {
    "Level",      "Clipping",   "OptimBrush",  "InstBrush",    "AntiAlias",  "FixRefresh",      "ResizeNeigh",
    "AlwaysDock", "FlatIcons",  "MaxPX",       "MinToTaskbar", "ColorInHex", "AutoLoadPalette", "Palette",
    "DrawCol",    "BgndCol",    "BackupFiles", "DefPal",       "AutoReload", "CacheThumbs",     "MRUFiles",
    "UndoDir",    "UndoMem",    "UndoDisk",    "UsePXC",       "UseAdobe",   "AdobeLoc",        "ShowTOD",
    "TODIndex",   "DefFileExt", "ImageDir",    "BrushDir",     "UseGamma",   "UseDefGamma",     "GreyGamma",
    "RedGamma",   "GreenGamma", "BlueGamma"};

}  // namespace

TEST_F(PreferencesTest, FirstStartTakesEveryDefaultAndWritesItWithItsType) {
  test_support::RecordingBoxes boxes;
  // Nothing is stored yet, so each value takes its default, and the level, which has no silent
  // default, is asked for once.
  LoadSettings(window_);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(window_.left, 0);
  EXPECT_EQ(window_.top, 0);
  EXPECT_FALSE(window_.zoomed);
  EXPECT_EQ(window_.levelQuestions, 1);
  EXPECT_EQ(Language, "English");
  ASSERT_NE(Lang, nullptr);
  EXPECT_EQ(LangText("Err"), "Error");        // the language is loaded
  EXPECT_EQ(system_.asked, "/scratch/tmp/");  // free space of the undo folder
  EXPECT_FALSE(MinToTaskbar);
  // The default gamma 180 stands for 1.8, and 1.8 * 65536 = 117964.8 is rounded up to 117965. The
  // three channel offsets are 0, so the channels agree.
  EXPECT_EQ(TBuffer::GlobalGammaRed, 117965u);
  EXPECT_EQ(TBuffer::GlobalGammaGreen, 117965u);
  EXPECT_EQ(TBuffer::GlobalGammaBlue, 117965u);
  EXPECT_EQ(window_.draw, 0xFFFFFF);
  EXPECT_EQ(window_.back, 0);

  SaveSettings(window_);
  // The bars are undocked before their positions are saved and hidden only after that.
  EXPECT_EQ(window_.calls, "undock save:Software\\Dorvain\\PX\\Toolbars hide");
  using platform::rdInteger;
  using platform::rdString;
  const Stored table[] = {
      {"Level", rdInteger, 1},
      {"Clipping", rdInteger, 0},
      {"OptimBrush", rdInteger, 0},
      {"InstBrush", rdInteger, 0},
      {"AntiAlias", rdInteger, 0},
      {"FixRefresh", rdInteger, 0},
      {"ResizeNeigh", rdInteger, 1},
      {"AlwaysDock", rdInteger, 1},
      {"FlatIcons", rdInteger, 1},
      {"MaxPX", rdInteger, 0},
      {"MinToTaskbar", rdInteger, 0},
      {"ColorInHex", rdInteger, 0},
      {"AutoLoadPalette", rdInteger, 0},
      {"Palette", rdInteger, 8},
      {"DrawCol", rdInteger, 0xFFFFFF},
      {"BgndCol", rdInteger, 0},
      {"BackupFiles", rdInteger, 1},
      {"DefPal", rdString, ""},
      {"AutoReload", rdInteger, 0},
      {"CacheThumbs", rdInteger, 0},
      {"MRUFiles", rdInteger, 6},
      {"UndoDir", rdString, "/scratch/tmp/"},
      {"UndoMem", rdInteger, 1048576},  // 3 GiB / 3072
      {"UndoDisk", rdInteger, int(900 * GiB / 1024 / 3)},
      {"UsePXC", rdInteger, 1},
      {"UseAdobe", rdInteger, 1},
      {"AdobeLoc", rdString, ""},
      {"ShowTOD", rdInteger, 1},
      {"TODIndex", rdInteger, 0},
      {"DefFileExt", rdInteger, 0},
      {"ImageDir", rdString, ""},
      {"BrushDir", rdString, ""},
      {"UseGamma", rdInteger, 0},
      {"UseDefGamma", rdInteger, 0},
      {"GreyGamma", rdInteger, 180},
      {"RedGamma", rdInteger, 0},
      {"GreenGamma", rdInteger, 0},
      {"BlueGamma", rdInteger, 0},
  };
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(PreferencesKey));
  QStringList names;
  reg.GetValueNames(names);
  EXPECT_EQ(names, kWriteOrder);  // in the write order, without "Language"
  for (const Stored& s : table) {
    // The type is asserted before the value is read, so a value of the wrong type ends the test
    // here and is not read as something it is not.
    ASSERT_EQ(reg.GetDataType(s.name), s.type) << s.name;
    if (s.type == rdInteger) EXPECT_EQ(reg.ReadInteger(s.name), s.value.toInt()) << s.name;
    else EXPECT_EQ(reg.ReadString(s.name), s.value.toString()) << s.name;
  }
  // The preferences key is still open in reg. The leading backslash names the key from the root
  // and not below the open one.
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\") + MainFormKey));
  names.clear();
  reg.GetValueNames(names);
  EXPECT_EQ(names, (QStringList{"Left", "Top", "Maximized"}));
  EXPECT_EQ(reg.ReadInteger("Left"), 0);

  // The second start asks nothing.
  LoadSettings(window_);
  // Still 1, the count of the first load: the level now comes from the registry.
  EXPECT_EQ(window_.levelQuestions, 1);
  EXPECT_EQ(Level, 1);
}

TEST_F(PreferencesTest, MainWindowPlaceAndMaximisedStateComeBack) {
  window_.left = 120, window_.top = 45, window_.zoomed = true;
  LoadSettings(window_);
  // The load above found nothing stored and moved the window to (0, 0), so the place and state are
  // set again before they are saved.
  window_.left = 120, window_.top = 45, window_.zoomed = true;
  SaveSettings(window_);
  // A new window starts at (-5, -5) and not zoomed, so what it shows after the load can only come
  // from the registry.
  FakeWindow next;
  LoadSettings(next);
  EXPECT_EQ(next.left, 120);
  EXPECT_EQ(next.top, 45);
  EXPECT_TRUE(next.zoomed);

  // Without "Maximized" the place is (0, 0).
  TRegistry reg;
  // Left = 120 and Top = 45 stay stored. Only the third value goes, and that alone makes the load
  // ignore the other two.
  reg.OpenKey(MainFormKey, true);
  reg.DeleteValue("Maximized");
  reg.CloseKey();
  FakeWindow third;
  LoadSettings(third);
  EXPECT_EQ(third.left, 0);
  EXPECT_EQ(third.top, 0);
}

TEST_F(PreferencesTest, GammasAreSixteenDotSixteen) {
  // A channel's gamma is (grey + offset) / 100 in 16.16. Red is (220 - 20) / 100 = 2.0, which is
  // 131072. "GreenGamma" is not stored and counts as 0, so green is 2.2 * 65536 = 144179.2,
  // rounded to 144179. Blue would be (220 - 400) / 100 = -1.8 and is held at 0.
  Store([](TRegistry& r) {
    r.WriteInteger("GreyGamma", 220);
    r.WriteInteger("RedGamma", -20);
    r.WriteInteger("BlueGamma", -400);
  });
  LoadSettings(window_);
  EXPECT_EQ(TBuffer::GlobalGammaRed, 131072u);  // 2.0
  EXPECT_EQ(TBuffer::GlobalGammaGreen, 144179u);
  EXPECT_EQ(TBuffer::GlobalGammaBlue, 0u);  // below zero is no gamma
  EXPECT_EQ(GammaFixed(180, 0), 117965u);
}

TEST_F(PreferencesTest, SwatchColoursAreStoredAsPixelValues) {
  // The stored number has red in its high byte and blue in its low byte, so 0x0000FF is pure blue.
  // The window takes a TColor, and the value is converted on the way in and again on the way out.
  Store([](TRegistry& r) { r.WriteInteger("BgndCol", 0x0000FF); });
  LoadSettings(window_);
  EXPECT_EQ(window_.back, platform::RGB(0, 0, 255));
  window_.draw = platform::RGB(255, 0, 0);
  SaveSettings(window_);
  TRegistry reg;
  reg.OpenKeyReadOnly(PreferencesKey);
  // Pure red is stored as 0xFF0000. A pure colour is used because swapped channels would show at
  // once, while grey would hide them.
  EXPECT_EQ(reg.ReadInteger("DrawCol"), 0xFF0000);
  EXPECT_EQ(reg.ReadInteger("BgndCol"), 0x0000FF);
}

// Each case deletes one key during a save, from inside a getter the save calls. The write after it
// fails and must neither make the key again nor keep the other key from being written.
TEST_F(PreferencesTest, AFailingWriteStopsOnlyItsKey) {
  LoadSettings(window_);
  // The key vanishes under the writer: the write that follows fails.
  const auto dropKey = [](const char* key) {
    return [key] {
      TRegistry other;
      other.DeleteKey(QStringLiteral("\\") + key);
    };
  };
  struct Case {
    const char* failingKey;
    // A pointer to member picks the hook: Left() is read while the window's key is written,
    // DrawColor() while the preferences are.
    std::function<void()> FakeWindow::*hook;
    const char* intactKey;
    int intactCount;
  } cases[] = {
      {MainFormKey, &FakeWindow::onLeft, PreferencesKey, int(kWriteOrder.size())},
      {PreferencesKey, &FakeWindow::onDrawColor, MainFormKey, 3},
  };
  for (const Case& c : cases) {
    // Also brings back the key that the case before deleted.
    SaveSettings(window_);  // both keys complete
    window_.*c.hook = dropKey(c.failingKey);
    SaveSettings(window_);
    // Cleared at once, or the complete save of the next case would lose its key as well.
    window_.*c.hook = nullptr;
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\") + c.failingKey)) << c.failingKey;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\") + c.intactKey));
    QStringList names;
    reg.GetValueNames(names);
    EXPECT_EQ(names.size(), c.intactCount) << c.failingKey;
    // A failed write does not cut the save short: the bars are still hidden at the end.
    EXPECT_EQ(window_.calls.substr(window_.calls.size() - 4), "hide");
  }
}

TEST_F(PreferencesTest, EditedMinToTaskbarIsWrittenWhileTheRunKeepsItsOwn) {
  // Loading copies the stored value into both variables. From then on the dialog changes only
  // NewMinToTaskbar, which is the one SaveSettings writes, while MinToTaskbar keeps its value
  // until the next start.
  Store([](TRegistry& r) { r.WriteBool("MinToTaskbar", true); });
  LoadSettings(window_);
  EXPECT_TRUE(MinToTaskbar);
  EXPECT_TRUE(NewMinToTaskbar);
  NewMinToTaskbar = false;  // as the Preferences dialog sets it
  SaveSettings(window_);
  EXPECT_TRUE(MinToTaskbar);
  TRegistry reg;
  reg.OpenKeyReadOnly(PreferencesKey);
  EXPECT_FALSE(reg.ReadBool("MinToTaskbar"));
}

TEST_F(PreferencesTest, AValueOfAnotherTypeTakesItsDefaultAndIsReportedOnce) {
  // Three values have the wrong type, with a good one between them. The bad ones are handled one
  // by one, so "OptimBrush" after "Clipping" is still read.
  Store([](TRegistry& r) {
    r.WriteString("Clipping", "yes");
    r.WriteBool("OptimBrush", true);
    r.WriteString("Level", "expert");
    r.WriteInteger("UndoDir", 7);
  });
  test_support::RecordingBoxes boxes;
  LoadSettings(window_);
  EXPECT_FALSE(Clipping);
  EXPECT_TRUE(OptimBrush);  // the values after it are read
  EXPECT_EQ(UndoDir, "/scratch/tmp/");
  // A level that does not read counts as not stored, so the question is asked.
  EXPECT_EQ(window_.levelQuestions, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // One box for the whole load, with the names one to a line in the order they are read.
  EXPECT_TRUE(boxes.shown[0].text.endsWith("\n\nClipping\nLevel\nUndoDir")) << boxes.shown[0].text.toStdString();
  EXPECT_EQ(boxes.shown[0].caption, "Warning");

  // Written back with their types: the next start reads them quietly.
  TRegistry reg;
  // No SaveSettings has run: the load itself has already replaced the bad values. Level is 1
  // because that was the answer to the question.
  reg.OpenKeyReadOnly(PreferencesKey);
  EXPECT_EQ(reg.GetDataType("Clipping"), platform::rdInteger);
  EXPECT_EQ(reg.ReadInteger("Level"), 1);
  EXPECT_EQ(reg.ReadString("UndoDir"), "/scratch/tmp/");
  reg.CloseKey();
  LoadSettings(window_);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(window_.levelQuestions, 1);
}

// A stored undo folder that went is made again where its parent is, and
// replaced by the temporary folder where that went too.
TEST_F(PreferencesTest, AStoredUndoFolderThatWentIsMadeOrReplaced) {
  // The first folder has an existing parent and is made. The second lacks its parent too, so the
  // temporary folder is taken. The third exists already and is kept as it is.
  const struct {
    std::string stored, taken;
    bool made;
  } cases[] = {
      {settings_ / "undo/", settings_ / "undo/", true},
      {settings_ / "drive/undo/", "/scratch/tmp/", false},
      {settings_.path() + "/", settings_.path() + "/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Store([&](TRegistry& r) { r.WriteString("UndoDir", QString::fromStdString(c.stored)); });
    LoadSettings(window_);
    EXPECT_EQ(UndoDir, c.taken);
    // Where the temporary folder was taken, the stored one must not have been made along the way.
    EXPECT_EQ(QDir(QString::fromStdString(c.stored)).exists(), c.made || c.stored == c.taken);
  }
}

TEST_F(PreferencesTest, UndoBudgetsAreClampedToTheRegistryRange) {
  // A third of 7 TB in KB is 2505397589, above INT_MAX (2147483647). The memory figure, 16 TB /
  // 3072, is 5726623061 and above it too. Without the clamp both would wrap when stored as 32-bit
  // integers.
  system_.free = std::uint64_t(7) << 40;  // 7 TB free
  system_.total = std::uint64_t(16) << 40;
  LoadSettings(window_);
  EXPECT_EQ(UndoDisk, INT_MAX);
  EXPECT_EQ(UndoMem, INT_MAX);
}

// Uses no fixture and so asks the real system. Only relations that hold on each machine are
// checked, not amounts.
TEST(SystemInfo, AnswersFromTheSystem) {
  TSystemInfo& info = SystemInfo();
  EXPECT_GT(info.TotalMemory(), 0u);
  EXPECT_GT(info.AvailableMemory(), 0u);
  EXPECT_LE(info.AvailableMemory(), info.TotalMemory());
  test_support::TempDir dir;
  // A folder not made yet: the space of the folder it will be made in.
  EXPECT_GT(info.FreeSpace(dir / "not/made/yet"), 0u);
  {
    test_support::ScopedEnv env("TMPDIR", "/var/spool");
    // The variable has no separator at its end; the answer adds one, since callers append file
    // names directly.
    EXPECT_EQ(info.TempFolder(), "/var/spool/");
  }
  {
    test_support::ScopedEnv env("TMPDIR", "");
    EXPECT_EQ(info.TempFolder(), "/tmp/");
  }
}

}  // namespace preferences_test
