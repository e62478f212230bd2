// Options > Preferences with a scripted dialog: what the record shows, and
// what OK applies (language, level, undo folder and budgets, the warning of
// "MinToTaskbar", gamma) or Cancel puts back.
#include <cmath>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>

#include "app/commands/prefs_command.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_settings.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/system_info.h"
#include "app/startup.h"
#include "components/docking/ds_progress.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "platform/comctrls.h"
#include "platform/menus.h"
#include "platform/registry.h"
#include "resources/lang/lng_encoder.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace prefs_command_test {

using namespace pixmora;

namespace {

// Replaces only the temporary folder; the other questions are answered by TSystemInfo itself.
class FixedTemp : public TSystemInfo {
public:
  explicit FixedTemp(std::string folder) : folder_(std::move(folder)) {}
  std::string TempFolder() override { return folder_; }

private:
  std::string folder_;
};

// Encodes the text into the form TLang loads. The stream is opened as binary so that no byte is
// changed, and it is a temporary that closes at the end of the statement, so the file is complete
// on return.
void WriteLanguage(const std::string& path, const std::string& text) {
  const std::vector<std::uint8_t> file = lng::EncodeLanguageText(text);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// The preferences a run of the command may change, put back afterwards.
struct SavedPreferences {
  // The initialisers read the globals when the object is built and the destructor writes the same
  // values back. A preference that a test starts to change needs a line in both places, or its
  // value leaks into the tests that follow.
  std::string undoDir = UndoDir, language = Language;
  int undoMem = UndoMem, undoDisk = UndoDisk, grey = GreyGamma, red = RedGamma, green = GreenGamma, blue = BlueGamma;
  bool newMinToTaskbar = NewMinToTaskbar, icm = TBuffer::GlobalICM, gammaCorr = TBuffer::GlobalGammaCorr;
  bool antiAlias = AntiAlias, instBrush = InstBrush, clipping = Clipping;
  std::uint32_t gammaRed = TBuffer::GlobalGammaRed, gammaGreen = TBuffer::GlobalGammaGreen,
                gammaBlue = TBuffer::GlobalGammaBlue;
  std::string programDir = ProgramDir;
  ~SavedPreferences() {
    UndoDir = undoDir;
    Language = language;
    UndoMem = undoMem;
    UndoDisk = undoDisk;
    GreyGamma = grey;
    RedGamma = red;
    GreenGamma = green;
    BlueGamma = blue;
    NewMinToTaskbar = newMinToTaskbar;
    TBuffer::GlobalICM = icm;
    TBuffer::GlobalGammaCorr = gammaCorr;
    TBuffer::GlobalGammaRed = gammaRed;
    TBuffer::GlobalGammaGreen = gammaGreen;
    TBuffer::GlobalGammaBlue = gammaBlue;
    AntiAlias = antiAlias;
    InstBrush = instBrush;
    Clipping = clipping;
    ProgramDir = programDir;
  }
};

class PrefsCommandTest : public shell_test::ShellTest {
protected:
  // The command gets its dialog from a factory. The one set here hands the record to the test's
  // script, so a test plays the user by changing the record and answering true for OK or false for
  // Cancel.
  void SetUp() override {
    ShellTest::SetUp();
    previous_ = SetPrefsDialogFactory([this](TMainForm&) {
      struct Dialog : TPrefsDialog {
        explicit Dialog(PrefsCommandTest& t) : test(t) {}
        // The record comes by reference: what the script changes is what the command finds after
        // the dialog closes.
        bool Execute(TPrefsValues& v) override {
          ++test.runs;
          return test.script(v);
        }
        PrefsCommandTest& test;
      };
      return std::make_unique<Dialog>(*this);
    });
    // Two languages in a program folder of the test's own.
    QDir().mkpath(QString::fromStdString(dir / "bin"));
    QDir().mkpath(QString::fromStdString(dir / "tmp"));
    // Ends in a separator because file names are appended to it directly.
    ProgramDir = dir / "bin/";
    // Holds only two messages. A text that is in neither file comes back as its own key, which is
    // why the tests compare boxes with keys such as "NoSuchDir".
    WriteLanguage(dir / "bin/English.lng", "[Messages]\nAABtn=Smooth edges\nHelpFile=help\n");
    WriteLanguage(dir / "bin/Deutsch.lng", "[Messages]\nAABtn=Kanten glaetten\nHelpFile=hilfe\n");
    oldLang_ = Lang;
    Lang = new TLang;
    Language = "English";
    Lang->Load(QStringLiteral("English"));
    // The position in this list is the record's LangIndex: 0 is Deutsch, 1 is English.
    Lang->LangFiles = QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")};
    previousInfo_ = SetSystemInfo(&temp_);
    ResetUndoSettings();
  }
  // Undoes SetUp in reverse order. The image windows go first, while the language and the system
  // information they were opened with are still there.
  void TearDown() override {
    while (ImgFormCount > 0) delete ImgForms[ImgFormCount - 1];
    SetSystemInfo(previousInfo_);
    delete Lang;
    Lang = oldLang_;
    SetPrefsDialogFactory(previous_);
    ShellTest::TearDown();
  }
  // Runs the command with the script's changes, answering OK.
  void Apply(const std::function<void(TPrefsValues&)>& change) {
    // The change is copied into the script, which outlives this call; a captured reference would
    // dangle. The command runs to its end inside the click, so its effects can be checked as soon
    // as Apply returns.
    script = [change](TPrefsValues& v) {
      change(v);
      return true;
    };
    main->PrefsMenuClick(nullptr);
  }
  std::string StoredLanguage() {
    platform::TRegistry reg;
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(PreferencesKey))) return "<none>";
    return reg.ValueExists(QStringLiteral("Language")) ? reg.ReadString(QStringLiteral("Language")).toStdString()
                                                       : "<none>";
  }

  // Declared first, so it reads the globals before SetUp changes them and puts them back after the
  // members below are gone.
  SavedPreferences saved;
  test_support::SettingsFolder settings;
  test_support::TempDir dir;
  // Built from dir and therefore declared after it.
  FixedTemp temp_{dir.path() + "/tmp/"};
  std::function<bool(TPrefsValues&)> script;
  int runs = 0;

private:
  TPrefsDialogFactory previous_;
  TSystemInfo* previousInfo_ = nullptr;
  TLang* oldLang_ = nullptr;
};

TEST_F(PrefsCommandTest, TheRecordShowsTheSettings) {
  // The setting is in KB and the record in MB: 3584 / 1024 = 3.5.
  UndoMem = 3 * 1024 + 512;
  GreyGamma = 150;
  // The record shows the opposite of this flag: no correction of one's own means that UseDefaults
  // is checked.
  TBuffer::GlobalGammaCorr = false;
  TPrefsValues shown;
  // Copies the record and answers Cancel, so looking at it applies nothing.
  script = [&](TPrefsValues& v) {
    shown = v;
    return false;
  };
  main->PrefsMenuClick(nullptr);
  ASSERT_EQ(runs, 1);
  EXPECT_EQ(shown.UndoMem, 3.5);
  EXPECT_EQ(shown.GreyGamma, 150);
  EXPECT_TRUE(shown.UseDefaults);
  ASSERT_EQ(shown.Langs.size(), 2u);
  EXPECT_EQ(shown.LangIndex, 1);
  // The two lists run in parallel, one state to each line.
  EXPECT_EQ(shown.ExtensLines.size(), shown.ExtensStates.size());
  EXPECT_GE(shown.ExtensLines.size(), 12u);
}

TEST_F(PrefsCommandTest, TheSameLanguageLoadsNothingAndWritesNothing) {
  Open();
  // Set by hand as a marker: applying a language writes the button's hint again, so the text
  // survives only if nothing was loaded.
  ImgForms[0]->AntiAliasBtn->SetHint(QStringLiteral("unchanged"));
  Apply([](TPrefsValues&) {});
  EXPECT_EQ(ImgForms[0]->AntiAliasBtn->Hint(), QStringLiteral("unchanged"));
  EXPECT_EQ(StoredLanguage(), "<none>");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PrefsCommandTest, ANewLanguageIsLoadedShownAndStoredAtOnce) {
  Open();
  Apply([](TPrefsValues& v) { v.LangIndex = 0; });
  EXPECT_EQ(Language, "Deutsch");
  EXPECT_EQ(LangText("AABtn"), "Kanten glaetten");
  EXPECT_EQ(ImgForms[0]->AntiAliasBtn->Hint(), QStringLiteral("Kanten glaetten"));
  // Stored by the command itself, without waiting for SaveSettings, which does not write
  // "Language".
  EXPECT_EQ(StoredLanguage(), "Deutsch");
}

// The program's own English file and a second language made from it whose
// "[Translations]" marks every caption: the switch gives every named item of
// the main window's menus the second language's caption, and the switch back
// the English one the window was built with.
TEST_F(PrefsCommandTest, EveryMenuItemOfTheMainWindowTakesTheNewLanguageAndEnglishBack) {
  const QString english = QString::fromStdString(dir / "bin/English.lng");
  // QFile::copy does not overwrite, so the short file from SetUp has to go first. The full one is
  // then loaded again to make Lang->Text() give its text.
  ASSERT_TRUE(QFile::remove(english));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PIXMORA_PROGRAM_DIR "English.lng"), english));
  Lang->Load(QStringLiteral("English"));
  std::string second = "[Messages]\nAABtn=Kanten glaetten\n";
  bool translations = false;
  // Copies the "[Translations]" section with its heading and marks the captions: "X.Caption=Open"
  // becomes "X.Caption=D-Open". Each heading sets the flag anew, so the copying ends at the next
  // section. The 9 in mid() is the length of ".Caption=".
  for (const QString& line : QString::fromStdString(Lang->Text()).split(u'\n')) {
    if (line.startsWith(u'[')) translations = line.trimmed() == QStringLiteral("[Translations]");
    if (!translations) continue;
    const qsizetype eq = line.indexOf(QStringLiteral(".Caption="));
    second += (eq < 0 ? line : line.left(eq) + QStringLiteral(".Caption=D-") + line.mid(eq + 9)).toStdString() + "\n";
  }
  WriteLanguage(dir / "bin/Deutsch.lng", second);

  std::vector<std::pair<platform::TMenuItem*, QString>> items;  // with the caption it was built with
  // Walks the menus to any depth; it is a std::function because the lambda has to call itself.
  // Separators and unnamed items are left out of the list, as no translation can address them, but
  // their children are still visited.
  std::function<void(platform::TMenuItem*)> collect = [&](platform::TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      platform::TMenuItem* item = parent->Items(i);
      if (!item->Name().isEmpty() && item->Caption() != QStringLiteral("-")) items.emplace_back(item, item->Caption());
      collect(item);
    }
  };
  collect(main->MainMenu1->Items());
  // Keeps the loops below from passing on an empty or cut list.
  ASSERT_GE(items.size(), 100u);

  Apply([](TPrefsValues& v) { v.LangIndex = 0; });
  ASSERT_EQ(Language, "Deutsch");
  for (const auto& [item, built] : items)
    EXPECT_EQ(item->Caption(), QStringLiteral("D-") + built) << item->Name().toStdString();
  Apply([](TPrefsValues& v) { v.LangIndex = 1; });
  ASSERT_EQ(Language, "English");
  for (const auto& [item, built] : items) EXPECT_EQ(item->Caption(), built) << item->Name().toStdString();
}

TEST_F(PrefsCommandTest, AnUnreadableLanguageKeepsTheOldOne) {
  // The file goes after LangFiles was filled, so the language can still be chosen but no longer be
  // loaded.
  QFile::remove(QString::fromStdString(dir / "bin/Deutsch.lng"));
  Apply([](TPrefsValues& v) { v.LangIndex = 0; });
  EXPECT_EQ(Language, "English");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("CantFindLngFile"));
  EXPECT_EQ(StoredLanguage(), "<none>");
}

TEST_F(PrefsCommandTest, NoviceToExpertShowsTheTogglesAndMovesTheProgressStartInEveryWindow) {
  // Set before the windows open, so they start in the novice layout with the toggles hidden.
  Level = 0;
  Open();
  Open();
  std::vector<int> starts, panels;
  for (int i = 0; i < ImgFormCount; ++i) {
    EXPECT_FALSE(ImgForms[i]->AntiAliasBtn->Visible());
    // Tag holds the left start of the progress bar. Both numbers are kept for each window, since
    // the checks are about the difference and not the absolute place.
    starts.push_back(int(ImgForms[i]->ProgressBar->Tag()));
    panels.push_back(ImgForms[i]->StatusBar->Panels()->Items(0)->Width());
  }
  Apply([](TPrefsValues& v) { v.Level = 1; });
  EXPECT_EQ(Level, 1);
  for (int i = 0; i < ImgFormCount; ++i) {
    EXPECT_TRUE(ImgForms[i]->AntiAliasBtn->Visible());
    EXPECT_TRUE(ImgForms[i]->InstBrushBtn->Visible());
    // The toggles take 28 pixels, so the bar's start and the first panel's width have to grow by
    // the same amount, or the bar would no longer lie in its panel.
    EXPECT_EQ(ImgForms[i]->ProgressBar->Tag(), starts[i] + 28);
    EXPECT_EQ(ImgForms[i]->StatusBar->Panels()->Items(0)->Width(), panels[i] + 28);
  }
  Apply([](TPrefsValues& v) { v.Level = 0; });
  EXPECT_EQ(Level, 0);
  for (int i = 0; i < ImgFormCount; ++i) {
    EXPECT_FALSE(ImgForms[i]->AntiAliasBtn->Visible());
    // Going back takes off exactly what was added, so repeated switching cannot make the layout
    // drift.
    EXPECT_EQ(ImgForms[i]->ProgressBar->Tag(), starts[i]);
    EXPECT_EQ(ImgForms[i]->StatusBar->Panels()->Items(0)->Width(), panels[i]);
  }
}

TEST_F(PrefsCommandTest, TheUndoFolderGetsItsSeparatorOrTheTempFolderOrStaysWhenMissing) {
  QDir().mkpath(QString::fromStdString(dir / "undo"));
  struct Case {
    std::string entry, stored;
    bool message;
  };
  // The rows build on each other: the last one names a folder that does not exist and expects the
  // one left by the row before it.
  const Case cases[] = {
      {dir / "undo", dir / "undo/", false},
      {dir / "undo/", dir / "undo/", false},
      {"", dir.path() + "/tmp/", false},
      {dir / "missing", dir.path() + "/tmp/", true},  // the folder before stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    boxes.shown.clear();
    Apply([&](TPrefsValues& v) { v.UndoDir = c.entry; });
    EXPECT_EQ(UndoDir, c.stored);
    // An assert, because shown[0] below must exist.
    ASSERT_EQ(boxes.shown.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(boxes.shown[0].text, QStringLiteral("NoSuchDir"));
      EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Err"));
    }
  }
}

TEST_F(PrefsCommandTest, NewBudgetsAreEnforcedAtOnce) {
  // 100 MB each in KB, wide enough for the three steps to stay in memory until the budget is cut.
  // The undo folder has to exist, as the steps pushed out are written there.
  UndoMem = 100 * 1024;
  UndoDisk = 100 * 1024;
  QDir().mkpath(QString::fromStdString(dir / "undo"));
  UndoDir = dir / "undo/";
  // 128 * 128 pixels at 4 bytes are 65536 bytes.
  TImageForm* w = Open({128, 128});  // 64 KB a step
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PushUndo(&w->Doc, "Test", nullptr, -1, 0, 0, 0));
  ASSERT_GE(UndoMemUsed, 3 * 64);
  const std::int32_t disk = UndoDiskUsed;
  Apply([](TPrefsValues& v) {
    // 0.1 * 1024 = 102.4, cut to 102 KB. One step of 64 KB fits and two would need 128, so two of
    // the three have to move to disk, which is the 2 * 64 checked at the end.
    v.UndoMem = 0.1;  // 102 KB: room for one step
    v.UndoDisk = 50;
  });
  EXPECT_EQ(UndoMem, 102);
  EXPECT_EQ(UndoDisk, 50 * 1024);
  EXPECT_LE(UndoMemUsed, 102);
  EXPECT_GE(UndoDiskUsed, disk + 2 * 64);
}

TEST_F(PrefsCommandTest, ChangingMinToTaskbarSaysItTakesEffectNextTime) {
  // Flips whatever value the record shows, so the test does not depend on the default. The second
  // OK changes nothing and must not bring the box again.
  Apply([](TPrefsValues& v) { v.MinToTaskbar = !v.MinToTaskbar; });
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("SettingsNextTime"));
  EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Warn"));
  Apply([](TPrefsValues&) {});
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(PrefsCommandTest, TheGammaValuesReachTheViews) {
  // The grey value is the base and the channels are offsets: red 200 / 100 = 2.0 gives 131072,
  // green 2.1 * 65536 = 137625.6 rounds to 137626, and blue 1.8 gives 117965. UseGamma sets
  // GlobalICM, and clearing UseDefaults turns GlobalGammaCorr on.
  Apply([](TPrefsValues& v) {
    v.UseGamma = true;
    v.UseDefaults = false;
    v.GreyGamma = 200;
    v.RedGamma = 0;
    v.GreenGamma = 10;
    v.BlueGamma = -20;
  });
  EXPECT_TRUE(TBuffer::GlobalICM);
  EXPECT_TRUE(TBuffer::GlobalGammaCorr);
  EXPECT_EQ(TBuffer::GlobalGammaRed, 131072u);
  EXPECT_EQ(TBuffer::GlobalGammaGreen, 137626u);
  EXPECT_EQ(TBuffer::GlobalGammaBlue, 117965u);
  EXPECT_EQ(GreenGamma, 10);
}

TEST_F(PrefsCommandTest, CancelShowsTheRealAntiAliasAndInstantBrushAgain) {
  // The real values are all off, so a button still down after Cancel could only be left from the
  // preview.
  AntiAlias = false;
  InstBrush = false;
  Clipping = false;
  Open();
  script = [](TPrefsValues& v) {
    // The dialog's live preview of its two boxes.
    ImgForms[0]->AntiAliasBtn->SetDown(true);
    ImgForms[0]->InstBrushBtn->SetDown(true);
    // Changed only in the record, which Cancel throws away; the two buttons were changed on the
    // window itself and have to be set back.
    v.Clipping = true;
    return false;
  };
  main->PrefsMenuClick(nullptr);
  EXPECT_FALSE(ImgForms[0]->AntiAliasBtn->Down());
  EXPECT_FALSE(ImgForms[0]->InstBrushBtn->Down());
  EXPECT_FALSE(Clipping);
}

}  // namespace

}  // namespace prefs_command_test
