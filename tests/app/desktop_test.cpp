// The desktop and the Color menu's Desktop commands: the wallpaper read and
// set through the desktop's settings command (recorded here, never run) or
// the store, the folders of the screens, and the imports and exports of the
// wallpaper and the start-up, waiting and shutdown screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/commands/wallpaper_commands.h"
#include "app/services/desktop.h"
#include "app/services/lang.h"
#include "components/docking/mru_list.h"
#include "imaging/gfxfile.h"
#include "platform/menus.h"
#include "platform/registry.h"
#include "platform/stringlist.h"
#include "tests/app/file_dialog_fakes.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace desktop_test {

using namespace pixmora;

namespace {

// Stands in for the settings command: records each call and gives the same
// answer to all.
class RecordingCommands : public TCommandRunner {
public:
  bool Available(const std::string&) override { return available; }
  int Run(const std::string& program, const std::vector<std::string>& args, std::string* output) override {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    calls.push_back(call);
    // Callers that only set something may pass no output.
    if (output) *output = answer;
    return exitCode;
  }
  bool available = true;
  std::string answer;
  // Anything but 0 stands for a command that failed or was refused.
  int exitCode = 0;
  std::vector<std::vector<std::string>> calls;
};

using Call = std::vector<std::string>;

// Creates the key when it is missing. It fills the store with what the desktop code reads when no
// settings command helps.
void StoreText(platform::HKEY root, const char* key, const char* name, const std::string& value) {
  platform::TRegistry reg;
  reg.SetRootKey(root);
  ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(key), true));
  reg.WriteString(QString::fromLatin1(name), QString::fromStdString(value));
  reg.CloseKey();
}

TEST(SettingText, QuotedAndReadBack) {
  struct Case {
    std::string text, quoted;
  } cases[] = {
      {"file:///tmp/a.bmp", "'file:///tmp/a.bmp'"},
      {"it's", "'it\\'s'"},
      {"back\\slash", "'back\\\\slash'"},
      {"", "''"},
  };
  // The line end is added because the command's answer ends with one; reading back has to drop it
  // along with the quotes and escapes.
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteSettingText(c.text), c.quoted);
    EXPECT_EQ(UnquoteSettingText(c.quoted + "\n"), c.text);
  }
  EXPECT_EQ(UnquoteSettingText("\"double\"\n"), "double");
  // An unquoted answer is an error message and not a value, and a lone quote is cut short; both
  // read as empty text, so neither is taken for a file name.
  EXPECT_EQ(UnquoteSettingText("No such schema\n"), "");
  EXPECT_EQ(UnquoteSettingText("'"), "");
}

TEST(SystemDesktop, ADesktopWithASettingsCommandReadsAndSetsTheWallpaperThroughIt) {
  test_support::SettingsFolder settings;
  RecordingCommands commands;
  // The desktop's name can be a list parted by colons; GNOME is recognised as one of its parts.
  TSystemDesktop gnome(commands, "ubuntu:GNOME");
  commands.answer = "'file:///home/u/My%20Pictures/sea.png'\n";
  // The setting holds a file address, so %20 comes back as a space here, and a space goes out as
  // %20 below.
  EXPECT_EQ(gnome.WallpaperFile(), "/home/u/My Pictures/sea.png");
  EXPECT_EQ(commands.calls, (std::vector<Call>{{"gsettings", "get", "org.gnome.desktop.background", "picture-uri"}}));

  commands.calls.clear();
  EXPECT_EQ(gnome.SetWallpaper("/tmp/a b/pixmora.bmp"), wrSet);
  // Light and dark style have a key each; setting one alone would leave the old picture in the
  // other style.
  EXPECT_EQ(commands.calls, (std::vector<Call>{{"gsettings", "set", "org.gnome.desktop.background", "picture-uri",
                                                "'file:///tmp/a%20b/pixmora.bmp'"},
                                               {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark",
                                                "'file:///tmp/a%20b/pixmora.bmp'"}}));

  // MATE keeps a path.
  commands.calls.clear();
  TSystemDesktop mate(commands, "MATE");
  commands.answer = "'/usr/share/backgrounds/x.jpg'\n";
  EXPECT_EQ(mate.WallpaperFile(), "/usr/share/backgrounds/x.jpg");
  // A plain path gets no percent codes, but its apostrophe still has to be escaped inside the
  // quotes.
  EXPECT_EQ(mate.SetWallpaper("/tmp/it's.bmp"), wrSet);
  // Only the last call is compared, since the read before it is in the list too.
  EXPECT_EQ(commands.calls.back(),
            (Call{"gsettings", "set", "org.mate.background", "picture-filename", "'/tmp/it\\'s.bmp'"}));

  // A refusal, an address that is no file, a failed read.
  commands.exitCode = 1;
  EXPECT_EQ(gnome.SetWallpaper("/tmp/x.bmp"), wrFailed);
  EXPECT_EQ(gnome.WallpaperFile(), "");
  commands.exitCode = 0;
  // A readable answer, but the address names no local file, so there is nothing to open.
  commands.answer = "'https://example.org/a.png'\n";
  EXPECT_EQ(gnome.WallpaperFile(), "");
}

TEST(SystemDesktop, WithoutASettingsCommandTheStoreNamesTheWallpaperAndNothingSetsIt) {
  test_support::SettingsFolder settings;
  RecordingCommands commands;
  TSystemDesktop other(commands, "KDE");
  EXPECT_EQ(other.WallpaperFile(), "");
  StoreText(platform::HKEY_CURRENT_USER, DesktopWallpaperKey, "Wallpaper", "/pictures/sky.bmp");
  EXPECT_EQ(other.WallpaperFile(), "/pictures/sky.bmp");
  // wrNoWay says that this desktop offers no means at all, whereas wrFailed above is a command
  // that was run and refused.
  EXPECT_EQ(other.SetWallpaper("/tmp/x.bmp"), wrNoWay);
  // Even a desktop that is known falls back to the store when its settings command is not
  // installed.
  commands.available = false;
  TSystemDesktop gnomeWithoutCommand(commands, "GNOME");
  EXPECT_EQ(gnomeWithoutCommand.WallpaperFile(), "/pictures/sky.bmp");
  EXPECT_EQ(gnomeWithoutCommand.SetWallpaper("/tmp/x.bmp"), wrNoWay);
  // Covers both desktops: neither the unknown one nor the one without the command may try to run
  // anything.
  EXPECT_TRUE(commands.calls.empty());
}

TEST(SystemDesktop, TheScreensFoldersAreSettingsWithTheSettingsFolderByDefault) {
  test_support::SettingsFolder settings;
  RecordingCommands commands;
  TSystemDesktop desktop(commands, "");
  EXPECT_EQ(desktop.WindowsFolder(), settings.path());
  EXPECT_EQ(desktop.BootFolder(), settings.path() + "/");
  EXPECT_EQ(ScreenFile(desktop, 2), settings / "logo.sys");
  EXPECT_EQ(ScreenFile(desktop, 3), settings / "logow.sys");
  EXPECT_EQ(ScreenFile(desktop, 4), settings / "logos.sys");
  EXPECT_EQ(WallpaperExportFile(desktop), settings / "pixmora.bmp");
  // One folder is stored with a closing slash and one without; both must give a path with a single
  // slash. Screen 2 follows BootDir and screen 3 WinDir.
  StoreText(platform::HKEY_LOCAL_MACHINE, DesktopSetupKey, "WinDir", "/srv/windows/");
  StoreText(platform::HKEY_LOCAL_MACHINE, DesktopSetupKey, "BootDir", "/srv/boot");
  EXPECT_EQ(ScreenFile(desktop, 3), "/srv/windows/logow.sys");
  EXPECT_EQ(ScreenFile(desktop, 2), "/srv/boot/logo.sys");
}

// The commands on a desktop whose settings command is recorded.
class DesktopCommands : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Puts the recorded desktop in place of the real one, so that no test changes the wallpaper of
    // the machine it runs on; TearDown puts the previous one back before the shell goes.
    previous_ = SetDesktop(&desktop);
  }
  void TearDown() override {
    SetDesktop(previous_);
    ShellTest::TearDown();
  }
  // A file that cannot be recognised fails the test but still returns an empty description, so the
  // caller's own checks run on.
  static rasteron::GFXFileDesc Described(const std::string& file) {
    rasteron::GFXFileDesc desc;
    EXPECT_TRUE(rasteron::GFXFile::Test(file, &desc)) << file;
    return desc;
  }
  // The Desktop submenu opens.
  void OpenDesktopMenu() { main->Desktop1->SubMenu()->aboutToShow(); }

  test_support::SettingsFolder settings;
  RecordingCommands commands;
  // Built from commands and therefore declared after it.
  TSystemDesktop desktop{commands, "GNOME"};

private:
  TDesktop* previous_ = nullptr;
};

TEST_F(DesktopCommands, AStartUpScreenIsExportedAtItsSizeAndImportedAtTwiceItsWidth) {
  Open({800, 600});
  OpenDesktopMenu();
  // No logo.sys exists yet, so there is nothing to import, while an open image is enough for the
  // export.
  EXPECT_FALSE(main->Import2->Enabled());
  EXPECT_TRUE(main->Export2->Enabled());

  boxes.answer = platform::IDYES;
  main->Export2->Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, LangText(QStringLiteral("SureStartupScr")));
  EXPECT_EQ(boxes.shown[0].flags, unsigned(platform::MB_YESNO | platform::MB_ICONQUESTION));
  const std::string logo = settings / "logo.sys";
  const rasteron::GFXFileDesc desc = Described(logo);
  EXPECT_EQ(desc.format, rasteron::GFXFile::GetDefaultFormat("*.bmp"));
  // The 800 x 600 image is stored as 320 x 400 in 8 bits. The import doubles the width and keeps
  // the height, which gives the 640 x 400 checked below.
  EXPECT_EQ(desc.width, 320);
  EXPECT_EQ(desc.height, 400);
  EXPECT_EQ(int(desc.bits), 8);

  OpenDesktopMenu();
  EXPECT_TRUE(main->Import2->Enabled());
  EXPECT_FALSE(main->Import3->Enabled());
  const int before = ImgFormCount;
  main->Import2->Click();
  ASSERT_EQ(ImgFormCount, before + 1);
  const UDBuffer& doc = ImageForm->Doc;
  EXPECT_EQ(doc.Width(), 640);
  EXPECT_EQ(doc.Height(), 400);
  EXPECT_EQ(doc.FileName, logo);
  EXPECT_EQ(doc.NeedsSaveAs, 1) << "saving asks for a name";
  // Still the one box from the export: importing asks nothing.
  EXPECT_EQ(boxes.shown.size(), 1u);
  // Opening the submenu may read the wallpaper setting, so reads are allowed here and a "set" is
  // not.
  for (const Call& call : commands.calls) EXPECT_EQ(call[1], "get") << "the screens leave the wallpaper alone";
}

TEST_F(DesktopCommands, NoToTheQuestionWritesNothing) {
  Open({100, 80});
  // Drops what opening the window recorded, so the check at the end sees the export's calls alone.
  tools.calls.clear();
  boxes.answer = platform::IDNO;
  main->Export4->Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, LangText(QStringLiteral("SureShutdownScr")));
  EXPECT_FALSE(std::filesystem::exists(settings / "logos.sys"));
  EXPECT_TRUE(tools.calls.empty()) << "the tool keeps its input";
}

TEST_F(DesktopCommands, AScreenFileThatDoesNotLoadOpensNoWindow) {
  Open({100, 80});
  tools.calls.clear();
  // The item is enabled because the file exists; its contents are looked at only when it is
  // imported.
  std::ofstream(settings / "logow.sys") << "not a picture";
  OpenDesktopMenu();
  EXPECT_TRUE(main->Import3->Enabled());
  const int before = ImgFormCount;
  main->Import3->Click();
  EXPECT_EQ(ImgFormCount, before);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.endsWith(LangText(QStringLiteral("FormNotSup"))));
  // The tool is given back after a failed load too; otherwise the user would be left without it.
  EXPECT_EQ(tools.calls, (std::vector<std::string>{"SuspendTool", "ResumeTool"}));
}

TEST_F(DesktopCommands, TheWallpaperIsSavedThenSetAndTheDocumentKeepsItsName) {
  TImageForm* w = Open({120, 90});
  w->Doc.FileName = "/pictures/mine.png";
  // A value unlike the usual 0 or 1, to show that the export neither clears nor raises the count.
  w->Doc.Modified = 3;
  main->Export1->Click();
  const std::string bmp = settings / "pixmora.bmp";
  EXPECT_EQ(Described(bmp).format, rasteron::GFXFile::GetDefaultFormat("*.bmp"));
  ASSERT_FALSE(commands.calls.empty());
  // The first call is the "set", since the submenu was not opened before. The address is written
  // here without percent codes, so the test relies on a settings path that needs none.
  EXPECT_EQ(commands.calls[0],
            (Call{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", "'file://" + bmp + "'"}));
  EXPECT_EQ(w->Doc.FileName, "/pictures/mine.png");
  EXPECT_EQ(w->Doc.Modified, 3);
  // The wallpaper is exported without a question, unlike the three screens.
  EXPECT_TRUE(boxes.shown.empty());

  // The wallpaper the desktop names opens as File > Open opens a file.
  commands.answer = "'file://" + bmp + "'\n";
  OpenDesktopMenu();
  EXPECT_TRUE(main->Import1->Enabled());
  main->Import1->Click();
  EXPECT_EQ(ImageForm->Doc.FileName, bmp);
  EXPECT_EQ(ImageForm->Doc.Width(), 120);
}

// The desktop's pictures are the system's files, not the user's: exporting
// one lists it neither in File's recent files nor in the save panel.
TEST_F(DesktopCommands, AnExportTouchesNoRecentList) {
  shell_test::ScriptedSaveDialog panel;
  TImageForm* w = Open({120, 90});
  w->Doc.FileName = "/pictures/mine.png";
  // Set by hand so that a change made by the export would show at the end.
  w->Doc.Untouched = 1;
  const QStringList before = main->MRUFileList1->Items()->ToStringList();
  boxes.answer = platform::IDYES;
  main->Export1->Click();
  // This export asks first, hence the prepared Yes.
  main->Export3->Click();
  // Both files must exist before the lists are compared; an export that did nothing would leave
  // them unchanged as well.
  ASSERT_TRUE(std::filesystem::exists(settings / "pixmora.bmp"));
  ASSERT_TRUE(std::filesystem::exists(settings / "logow.sys"));
  EXPECT_EQ(main->MRUFileList1->Items()->ToStringList(), before);
  EXPECT_TRUE(panel.recentFolders.empty());
  EXPECT_EQ(w->Doc.FileName, "/pictures/mine.png");
  EXPECT_EQ(w->Doc.Untouched, 1);
}

TEST_F(DesktopCommands, AWallpaperThatWasNotSavedIsNotSet) {
  Open({120, 90});
  // The wallpaper is written to this folder, and as it does not exist the save has to fail.
  StoreText(platform::HKEY_LOCAL_MACHINE, DesktopSetupKey, "WinDir", settings / "no such folder");
  main->Export1->Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(LangText(QStringLiteral("ErrSaveImg")) + "\n"))
      << boxes.shown[0].text.toStdString();
  // The desktop must not be pointed at a file that was never written.
  EXPECT_TRUE(commands.calls.empty());
}

TEST_F(DesktopCommands, WithoutAWallpaperImportIsOffAndADesktopWithoutAWaySaysSo) {
  Open({120, 90});
  // A quoted empty text is a valid answer and means that no wallpaper is set.
  commands.answer = "''\n";
  OpenDesktopMenu();
  EXPECT_FALSE(main->Import1->Enabled());

  commands.available = false;  // no settings command: the store, which has none
  OpenDesktopMenu();
  EXPECT_FALSE(main->Import1->Enabled());
  main->Export1->Click();
  // The picture is saved before the desktop is asked to show it, so the file is there even when
  // only the message follows.
  EXPECT_TRUE(std::filesystem::exists(settings / "pixmora.bmp"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, LangText(QStringLiteral("NoWallpaperWay")));
}

}  // namespace

}  // namespace desktop_test
