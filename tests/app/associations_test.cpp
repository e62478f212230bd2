// File-type associations: the records in the classes root, their mirror in
// the desktop's defaults (mimeapps.list, the desktop entry, the MIME
// package), and the Preferences dialog's extension lines applied. The store,
// the data folder and the config folder are the test's own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <QDir>
#include <QProcess>

#include "app/commands/prefs_command.h"
#include "app/services/associations.h"
#include "app/services/mime_defaults.h"
#include "platform/registry.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/env.h"

namespace associations_test {

using namespace pixmora;

namespace {

// A missing file reads as "<missing>", so a test can tell it from an empty one.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
}

void WriteAll(const std::string& path, const std::string& text) {
  // An ofstream creates the file but not its folders, so these are made first.
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  std::ofstream(path, std::ios::binary) << text;
}

// The default value of a key of the classes root; "<none>" without the key.
std::string ClassOf(const char* key) {
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_CLASSES_ROOT);
  if (!reg.OpenKeyReadOnly(QStringLiteral("\\") + key)) return "<none>";
  return reg.ReadString(QString()).toStdString();
}

// An empty name sets the key's default value, the one ClassOf reads; other names set values beside
// it. A failed ASSERT_TRUE leaves only this helper, and the calling test runs on.
void SetClass(const char* key, const char* name, const char* value) {
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\") + key, true));
  reg.WriteString(QString::fromLatin1(name), QString::fromLatin1(value));
  reg.CloseKey();
}

// The store and the desktop's folders of the test.
class Desktop {
public:
  Desktop() : data_("XDG_DATA_HOME", home_ / "data"), config_("XDG_CONFIG_HOME", home_ / "config") {}
  std::string MimeApps() const { return home_ / "config/mimeapps.list"; }
  std::string DesktopEntry() const { return home_ / "data/applications/pixmora.desktop"; }
  std::string Package() const { return home_ / "data/mime/packages/pixmora.xml"; }

private:
  // The order matters: home_ must exist before the constructor builds the two environment values
  // from it, and members go in reverse, so the variables are let go before the folder they point
  // into.
  test_support::SettingsFolder settings_;
  test_support::TempDir home_;
  test_support::ScopedEnv data_, config_;
};

// image/png stands in three sections, but only the line under Default Applications may change. The
// comment, the blank line and the entry without a closing semicolon must come through untouched.
const std::string OtherLines =
    "# kept as it is\n"
    "[Added Associations]\n"
    "image/png=gimp.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "text/plain=editor.desktop\n"
    "image/png=viewer.desktop;\n"
    "[Removed Associations]\n"
    "image/png=other.desktop;\n";

// Each call returns the first mask without its asterisk and cuts it, with its semicolon, from the
// caller's list. An empty list gives empty text, so a caller can loop until then.
TEST(Associations, ExtractExtensionTakesTheMasksOffOneByOne) {
  std::string list = "*.JPG;*.JPEG;*.JFIF";
  EXPECT_EQ(ExtractExtension(list), ".JPG");
  EXPECT_EQ(list, "*.JPEG;*.JFIF");
  EXPECT_EQ(ExtractExtension(list), ".JPEG");
  EXPECT_EQ(ExtractExtension(list), ".JFIF");
  EXPECT_EQ(list, "");
  EXPECT_EQ(ExtractExtension(list), "");
}

TEST(Associations, AForeignClassIsKeptUnderTheProgramsClassAndGivenBack) {
  Desktop desktop;
  SetClass(".png", "", "pngfile");
  // The foreign class is kept as a value of this key, so the key has to exist before the extension
  // is taken; the next test shows what happens without it.
  SetClass("Pixmora", "x", "y");  // the class key an installation made
  EXPECT_FALSE(IsAssociated(".PNG"));

  // Associated in capitals and looked up in small letters: the case of an extension makes no
  // difference.
  AssociateExtension(".PNG");
  EXPECT_TRUE(IsAssociated(".png"));
  EXPECT_EQ(ClassOf(".png"), "Pixmora");
  // The key stays open past UnassociateExtension, so the last check reads the same backup value
  // after the extension was given back.
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Pixmora")));
  EXPECT_EQ(reg.ReadString(QStringLiteral(".png")), QStringLiteral("pngfile"));

  UnassociateExtension(".png");
  EXPECT_FALSE(IsAssociated(".png"));
  EXPECT_EQ(ClassOf(".png"), "pngfile");
  EXPECT_EQ(reg.ReadString(QStringLiteral(".png")), QStringLiteral("pngfile"));  // the backup stays
}

TEST(Associations, WithoutTheClassKeyAForeignExtensionStaysAndNewOnesAreTaken) {
  Desktop desktop;
  SetClass(".gif", "", "giffile");
  // With no class key there is nowhere to keep "giffile", so the extension is left alone and the
  // desktop's list is not even created.
  AssociateExtension(".gif");
  EXPECT_EQ(ClassOf(".gif"), "giffile");
  EXPECT_EQ(ReadAll(desktop.MimeApps()), "<missing>");

  // An extension without a class has nothing to back up, so the missing class key does not stop
  // this one.
  AssociateExtension(".tga");  // no key yet
  EXPECT_EQ(ClassOf(".tga"), "Pixmora");
  UnassociateExtension(".tga");  // nothing stored: an empty class
  EXPECT_EQ(ClassOf(".tga"), "");
}

TEST(Associations, TheDesktopsDefaultFollowsAndOtherLinesStayByteForByte) {
  Desktop desktop;
  WriteAll(desktop.MimeApps(), OtherLines);
  AssociateExtension(".png");
  std::string expected = OtherLines;
  // The search text includes "viewer" to find the line under Default Applications and not the one
  // under Added Associations. The 10 characters replaced are "image/png=", which makes the line
  // "image/png=pixmora.desktop;viewer.desktop;": ours goes first and the earlier program stays
  // behind it.
  expected.replace(expected.find("image/png=viewer"), 10, "image/png=pixmora.desktop;");
  EXPECT_EQ(ReadAll(desktop.MimeApps()), expected);
  const std::string entry = ReadAll(desktop.DesktopEntry());
  EXPECT_NE(entry.find("\nExec="), std::string::npos);
  EXPECT_NE(entry.find("image/png;"), std::string::npos);

  AssociateExtension(".png");  // already ours: no second entry
  EXPECT_EQ(ReadAll(desktop.MimeApps()), expected);
  // Giving the type back takes out just our entry, which brings back the starting text byte for
  // byte.
  UnassociateExtension(".png");
  EXPECT_EQ(ReadAll(desktop.MimeApps()), OtherLines);
}

// Both extensions map to image/jpeg, so taking the second adds no line. The line goes when the
// last of the two is given back, and the section header that was added stays behind, empty.
TEST(Associations, ATypeStaysOursWhileAnyOfItsExtensionsIs) {
  Desktop desktop;
  AssociateExtension(".jpg");
  AssociateExtension(".jpeg");
  const std::string both = ReadAll(desktop.MimeApps());
  EXPECT_EQ(both, "[Default Applications]\nimage/jpeg=pixmora.desktop;\n");
  UnassociateExtension(".jpg");
  EXPECT_EQ(ReadAll(desktop.MimeApps()), both);
  UnassociateExtension(".jpeg");
  EXPECT_EQ(ReadAll(desktop.MimeApps()), "[Default Applications]\n");
}

TEST(Associations, FormatsTheDatabaseDoesNotKnowGetOurPackage) {
  Desktop desktop;
  // The package lists more than the extension just taken: the .jfif glob is there though only .frm
  // was associated. .png is left out, as its type needs no help from us.
  AssociateExtension(".frm");
  const std::string package = ReadAll(desktop.Package());
  EXPECT_NE(package.find("<mime-type type=\"image/x-pixmora-frame\">"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.frm\"/>"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.jfif\"/>"), std::string::npos);  // a glob for a common type
  EXPECT_EQ(package.find("*.png"), std::string::npos);
  EXPECT_NE(ReadAll(desktop.MimeApps()).find("image/x-pixmora-frame=pixmora.desktop;"), std::string::npos);
}

struct DefaultsCase {
  const char* before;
  const char* added;  // with image/png taken
};

TEST(Associations, MimeAppsListEditsTouchOnlyTheTypesLine) {
  // In order: an empty file, a last line without a line end, a bare header, a file with CRLF ends,
  // a type that already lists us in the middle, and a type whose name merely starts with ours. The
  // line put into the CRLF file ends in a plain newline while the others keep their ends. An
  // existing entry moves to the front and is not doubled.
  const DefaultsCase cases[] = {
      {"", "[Default Applications]\nimage/png=pixmora.desktop;\n"},
      {"[Other]\na=b", "[Other]\na=b\n[Default Applications]\nimage/png=pixmora.desktop;\n"},
      {"[Default Applications]", "[Default Applications]\nimage/png=pixmora.desktop;\n"},
      {"[Default Applications]\r\nx/y=a;\r\n", "[Default Applications]\r\nimage/png=pixmora.desktop;\nx/y=a;\r\n"},
      {"[Default Applications]\nimage/png=a;pixmora.desktop;b\n",
       "[Default Applications]\nimage/png=pixmora.desktop;a;b\n"},
      {"[Default Applications]\nimage/pngx=a\n", "[Default Applications]\nimage/png=pixmora.desktop;\nimage/pngx=a\n"},
  };
  for (const DefaultsCase& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string added = AddDefaultApplication(c.before, "image/png", "pixmora.desktop");
    EXPECT_EQ(added, c.added);
    // Adding a second time must change nothing, whatever form the first call left.
    EXPECT_EQ(AddDefaultApplication(added, "image/png", "pixmora.desktop"), added);
  }
  // Giving the type back restores what another program had.
  EXPECT_EQ(RemoveDefaultApplication("[Default Applications]\nimage/png=pixmora.desktop;a;b\n", "image/png",
                                     "pixmora.desktop"),
            "[Default Applications]\nimage/png=a;b\n");
  // The same line in another section is not a default, so it stays.
  EXPECT_EQ(
      RemoveDefaultApplication("[Added Associations]\nimage/png=pixmora.desktop;\n", "image/png", "pixmora.desktop"),
      "[Added Associations]\nimage/png=pixmora.desktop;\n");
}

// The extension lines of the Preferences dialog, applied.
class PrefsAssociations : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Replaces the Preferences dialog by one that records the values it was given and lets the
    // test's script edit them; the script's result is returned as the dialog's own. script must be
    // set before the menu item is clicked, since calling an empty std::function throws.
    previous_ = SetPrefsDialogFactory([this](TMainForm&) {
      struct Dialog : TPrefsDialog {
        explicit Dialog(PrefsAssociations& t) : test(t) {}
        bool Execute(TPrefsValues& v) override {
          // Copied before the script runs, so shown holds the states the dialog opened with and
          // not those it handed back.
          test.shown = v;
          return test.script(v);
        }
        PrefsAssociations& test;
      };
      return std::make_unique<Dialog>(*this);
    });
  }
  void TearDown() override {
    // The factory captures this fixture, so it has to be replaced before the fixture goes.
    SetPrefsDialogFactory(previous_);
    ShellTest::TearDown();
  }
  // The JPEG line ("*.JPG;*.JPEG;*.JFIF") set to the state.
  void SetJpegLine(int state) {
    // 0 is unchecked, 1 checked and 2 grey, meaning that some of the line's extensions are ours
    // and some are not. The other lines keep the state they were shown with.
    script = [state](TPrefsValues& v) {
      for (std::size_t i = 0; i < v.ExtensLines.size(); ++i)
        if (v.ExtensLines[i] == "JPEG") v.ExtensStates[i] = state;
      return true;
    };
    main->PrefsMenuClick(nullptr);
  }
  // The state the last dialog opened with, so it tells what the previous change led to; -1 when no
  // JPEG line was shown.
  int JpegState() const {
    for (std::size_t i = 0; i < shown.ExtensLines.size(); ++i)
      if (shown.ExtensLines[i] == "JPEG") return shown.ExtensStates[i];
    return -1;
  }

  Desktop desktop;
  std::function<bool(TPrefsValues&)> script;
  TPrefsValues shown;

private:
  TPrefsDialogFactory previous_;
};

TEST_F(PrefsAssociations, AGreyLineLeftGreyChangesNothingCheckedTakesAllUncheckedGivesBack) {
  SetClass(".jpeg", "", "jpegfile");
  // An old backup that differs from the current class. Taking .jpeg below must replace it, or the
  // give-back would bring "oldjpeg" and not "jpegfile".
  SetClass("Pixmora", ".jpeg", "oldjpeg");
  AssociateExtension(".jpg");
  // .jpg is ours, .jpeg belongs to another program and .jfif has no class, so the line opens grey;
  // handing back 2 must leave all three as they are.
  SetJpegLine(2);
  EXPECT_EQ(JpegState(), 2);
  ASSERT_EQ(shown.StartedGrey.size(), shown.ExtensLines.size());
  EXPECT_EQ(ClassOf(".jpeg"), "jpegfile");
  EXPECT_EQ(ClassOf(".jfif"), "<none>");

  SetJpegLine(1);
  // Still 2, since this dialog opened before its own change was applied; the next one shows 1.
  EXPECT_EQ(JpegState(), 2);
  EXPECT_TRUE(IsAssociated(".jpg") && IsAssociated(".jpeg") && IsAssociated(".jfif"));

  SetJpegLine(0);
  EXPECT_EQ(JpegState(), 1);
  // .jpg and .jfif had no class before, so they end up with an empty one, while .jpeg gets its own
  // back.
  EXPECT_EQ(ClassOf(".jpg"), "");
  EXPECT_EQ(ClassOf(".jpeg"), "jpegfile");
  EXPECT_EQ(ClassOf(".jfif"), "");
  EXPECT_EQ(ReadAll(desktop.MimeApps()), "[Default Applications]\n");
}

TEST_F(PrefsAssociations, AGreyLineUncheckedLeavesTheExtensionsOfOtherPrograms) {
  SetClass(".jpeg", "", "jpegfile");
  SetClass("Pixmora", ".jpeg", "");  // a stale backup that would blank it
  AssociateExtension(".jpg");
  // Unchecking a grey line gives back .jpg alone. If .jpeg were given back too, the empty backup
  // would overwrite "jpegfile"; .jfif must not even gain a key.
  SetJpegLine(0);
  EXPECT_FALSE(IsAssociated(".jpg"));
  EXPECT_EQ(ClassOf(".jpeg"), "jpegfile");
  EXPECT_EQ(ClassOf(".jfif"), "<none>");
}

}  // namespace

}  // namespace associations_test
