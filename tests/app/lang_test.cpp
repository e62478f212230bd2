// The language: the "[Messages]" table, form sections applied to published
// properties, the language files found beside the program, and every literal
// key of the sources present in English.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "app/services/lang.h"
#include "app/startup.h"
#include "components/docking/tree_scanner.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "resources/lang/lng_encoder.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"

namespace lang_test {

using namespace pixmora;

namespace {

// Writes small language files into a temporary program folder, loads them through the global Lang,
// and checks the texts it returns and the properties it sets on forms. The fixture swaps
// ProgramDir and Lang for each test and puts the folder back after. Load must come before
// TranslateForm, which works on the sections of the file last loaded. Failures show as message
// boxes, which RecordingBoxes collects while it is in scope. The last test instead loads the built
// English file and looks up every literal key found in the sources.
void WriteFile(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), qint64(bytes.size()));
}

// Packs the text first, so that Load has to decode it as it would a real language file.
void WriteLanguage(const std::string& path, const std::string& text) {
  const std::vector<std::uint8_t> file = lng::EncodeLanguageText(text);
  WriteFile(path, std::string(file.begin(), file.end()));
}

// A program folder of its own holding the test's language files, and a Lang.
class LangTest : public ::testing::Test {
protected:
  // The folder is set before Lang is made. It is a "bin" below the temporary folder, so that a
  // "share" folder can stand beside it, and it ends in a slash as file names are appended to it.
  void SetUp() override {
    oldDir_ = ProgramDir;
    QDir().mkpath(QString::fromStdString(dir_ / "bin"));
    ProgramDir = dir_ / "bin/";
    Lang = new TLang;
  }
  void TearDown() override {
    delete Lang;
    Lang = nullptr;
    ProgramDir = oldDir_;
  }
  std::string Path(const std::string& name) const { return dir_ / ("bin/" + name); }

  test_support::TempDir dir_;
  std::string oldDir_;
};

// One text for several tests: each odd line is a case. An @ in a value stands for a space, a bar
// ends a list item, and ">" as a key names the form that the lines after it address. The second,
// lower-case form section and the unknown form carry captions that must not reach NewForm.
const char* const kText =
    "; a comment\n"
    "[messages]\n"
    "Hello = Hello there\n"
    "Pad=@padded@\n"
    "Empty=\n"
    "; skipped\n"
    "\n"
    "a line without an equals sign\n"
    "Same=first\n"
    "Same=second\n"
    "[NewForm]\n"
    "Caption=New image\n"
    "OkBtn.Caption=@OK\n"
    "ShDir.Items=East|South||\n"
    "Panel1.Inner.Caption=deep\n"
    "Nobody.Caption=lost\n"
    "OkBtn.NoSuchProperty=x\n"
    "OkBtn.Hint=\n"
    "[newform]\n"
    "Caption=lower-case section\n"
    "[Translations]\n"
    ">=NewForm\n"
    "Caption=from translations\n"
    ">=NoSuchForm\n"
    "Caption=nowhere\n"
    "[BadNumber]\n"
    "Width=abc\n";

// The form the sections address: owned by the application, controls owned
// by the form, one nested below a panel.
struct NewForm {
  // Sections find the form and its controls by these names, so a renamed one is no longer reached.
  NewForm() {
    form->SetName(QStringLiteral("NewForm"));
    ok->SetName(QStringLiteral("OkBtn"));
    dir->SetName(QStringLiteral("ShDir"));
    panel->SetName(QStringLiteral("Panel1"));
    inner->SetName(QStringLiteral("Inner"));
  }
  // The controls go with the form through ownership, so they are not deleted here.
  ~NewForm() { delete form; }
  // Must stay the first member: members are initialised in order, and the controls below take it
  // as their owner.
  platform::TForm* form = new platform::TForm(platform::Application());
  platform::TButton* ok = new platform::TButton(form, form);
  platform::TComboBox* dir = new platform::TComboBox(form, form);
  platform::TPanel* panel = new platform::TPanel(form, form);
  // Owned by the panel, not the form, so its key needs the longer path Panel1.Inner.
  platform::TLabel* inner = new platform::TLabel(panel, panel);
};

}  // namespace

TEST_F(LangTest, MessagesSectionIsReadWhateverItsCase) {
  WriteLanguage(Path("Test.lng"), kText);
  Lang->Load(QStringLiteral("Test"));
  EXPECT_EQ(LangText("Hello"), "Hello there");
  EXPECT_EQ(LangText("Pad"), " padded ");
  EXPECT_EQ(LangText("Empty"), "Empty");  // an empty text shows the key
  EXPECT_EQ(LangText("Missing"), "Missing");
  // Both entries stay in the table, and the lookup stops at the first.
  EXPECT_EQ(LangText("Same"), "first");
  EXPECT_EQ(LangText("hello"), "hello");  // keys compare with case
  // Keys and texts are parallel lists. A line without an equals sign gets an empty key and keeps
  // the whole line as its text, here at index 3; comments and blank lines take no place.
  EXPECT_EQ(Lang->LangKeys, (QStringList{"Hello", "Pad", "Empty", "", "Same", "Same"}));
  EXPECT_EQ(Lang->LangTexts[3], "a line without an equals sign");
}

TEST_F(LangTest, MissingFileKeepsTheOldTable) {
  // The old table also supplies the words for reporting the failed load, which is why it defines
  // both message keys.
  WriteLanguage(Path("Test.lng"), "[Messages]\nError=Trouble\nCan't Load Language File=No language\n");
  Lang->Load(QStringLiteral("Test"));
  test_support::RecordingBoxes boxes;
  Lang->Load(QStringLiteral("Klingon"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "No language");
  EXPECT_EQ(boxes.shown[0].caption, "Trouble");  // the caption key is "Error"
  EXPECT_EQ(boxes.shown[0].flags, 48u);
  EXPECT_EQ(LangText("Error"), "Trouble");
}

TEST_F(LangTest, DamagedFileIsRefusedAndKeepsTheOldTable) {
  WriteLanguage(Path("Test.lng"), "[Messages]\nErr=Old\n");
  Lang->Load(QStringLiteral("Test"));
  // Three codes of one bit: more than the code space holds.
  WriteFile(Path("Broken.lng"), std::string("\x10\0\0\0\x01\x03", 6) + "abc");
  test_support::RecordingBoxes boxes;
  Lang->Load(QStringLiteral("Broken"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  // This table has no entry for the message, so the key itself is shown.
  EXPECT_EQ(boxes.shown[0].text, "Can't Load Language File");
  EXPECT_EQ(LangText("Err"), "Old");
}

TEST_F(LangTest, FormSectionsSetPublishedProperties) {
  WriteLanguage(Path("Test.lng"), kText);
  Lang->Load(QStringLiteral("Test"));
  NewForm f;
  f.ok->SetHint(QStringLiteral("kept"));
  // The section also names an unknown control and an unknown property; both are passed over and
  // the remaining lines still apply.
  Lang->TranslateForm(QStringLiteral("[NewForm]"));
  EXPECT_EQ(f.form->Caption(), "New image");
  EXPECT_EQ(f.ok->Caption(), " OK");
  EXPECT_EQ(f.ok->Hint(), "kept");  // an empty value sets nothing
  // The value is East|South||: the last bar closes the empty third item and does not start a
  // fourth.
  EXPECT_EQ(f.dir->Items(), (QStringList{"East", "South", ""}));
  EXPECT_EQ(f.dir->ItemIndex(), 0);  // a combo box shows its first item
  EXPECT_EQ(f.inner->Caption(), "deep");
}

TEST_F(LangTest, SectionNamesMatchWithCase) {
  // The lower-case section differs from the requested name only in case, and unlike [Messages] it
  // must not match.
  WriteLanguage(Path("Test.lng"), std::string("[Messages]\n[newform]\nCaption=lower\n"));
  Lang->Load(QStringLiteral("Test"));
  NewForm f;
  f.form->SetCaption(QStringLiteral("before"));
  Lang->TranslateForm(QStringLiteral("[NewForm]"));
  EXPECT_EQ(f.form->Caption(), "before");
}

TEST_F(LangTest, TranslationsChooseTheirRootWithGreaterThan) {
  WriteLanguage(Path("Test.lng"), kText);
  Lang->Load(QStringLiteral("Test"));
  NewForm f;
  Lang->TranslateForm(QStringLiteral("[Translations]"));
  // The later caption under the unknown form must be dropped, not applied to the form chosen
  // before it.
  EXPECT_EQ(f.form->Caption(), "from translations");
}

// A section's place and size for its form stay inside the work area and no
// smaller than the form was built; a form the section leaves alone stays
// where it is.
TEST_F(LangTest, AFormsGeometryFromASectionStaysInsideTheWorkArea) {
  const QRect area = platform::NearestWorkArea(QRect(0, 0, 1, 1));
  // Width 99999 is cut to the area's width, which also pulls the left edge back from 10 to the
  // area's own, and height -5 rises to the built 120. Top 99999 ends 120 above the area's bottom,
  // so the whole form shows.
  const struct {
    const char* entries;
    QRect expected;  // -1: the work area's own
  } cases[] = {
      {"Width=99999\nHeight=-5\n", QRect(area.left(), 40, area.width(), 120)},
      {"Left=-20000\nTop=50\nWidth=300\n", QRect(area.left(), 50, 300, 120)},
      {"Left=30\nTop=99999\n", QRect(30, area.top() + area.height() - 120, 200, 120)},
      {"Width=250\nHeight=150\n", QRect(area.left() + 10, 40, 250, 150)},
      {"Caption=only a caption\n", QRect(-500, 40, 200, 120)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    WriteLanguage(Path("Test.lng"), std::string("[Messages]\n[NewForm]\n") + c.entries);
    Lang->Load(QStringLiteral("Test"));
    NewForm f;
    // Only the entry that starts with Caption begins off the screen at -500, to show that a
    // section without geometry does not pull the form back in.
    const int left = std::string(c.entries).find("Caption") == 0 ? -500 : area.left() + 10;
    // The 200 x 120 set here is the built size, below which a section cannot shrink the form.
    f.form->SetBounds(left, 40, 200, 120);
    Lang->TranslateForm(QStringLiteral("[NewForm]"));
    EXPECT_EQ(QRect(f.form->Left(), f.form->Top(), f.form->Width(), f.form->Height()), c.expected);
  }
}

TEST_F(LangTest, AnOlderFileReachesTheFormulaFilterItemUnderItsOldName) {
  platform::TForm form(platform::Application());
  form.SetName(QStringLiteral("MainForm"));
  auto* item = new platform::TMenuItem(&form);
  item->SetName(QStringLiteral("FormulaFilter1"));
  for (const char* key : {"FormulaFilter1", "FilterFactory1"}) {
    // Reset on each pass, so the second key cannot pass on the caption the first one set.
    item->SetCaption(QStringLiteral("before"));
    WriteLanguage(Path("Test.lng"),
                  std::string("[Messages]\n[Translations]\n>=MainForm\n") + key + ".Caption=&Formel\n");
    Lang->Load(QStringLiteral("Test"));
    Lang->TranslateForm(QStringLiteral("[Translations]"));
    EXPECT_EQ(item->Caption(), "&Formel") << key;
  }
}

TEST_F(LangTest, NumberThatDoesNotReadIsReportedByTheLoop) {
  WriteLanguage(Path("Test.lng"), kText);
  Lang->Load(QStringLiteral("Test"));
  platform::TForm* form = new platform::TForm(platform::Application());
  form->SetName(QStringLiteral("BadNumber"));
  form->SetWidth(200);
  // Called directly, the conversion error reaches the caller; the button below shows the same
  // error caught and turned into a message box.
  EXPECT_THROW(Lang->TranslateForm(QStringLiteral("[BadNumber]")), platform::EConvertError);

  // As a menu command would run it: the application reports it once.
  test_support::RecordingBoxes boxes;
  platform::TButton command(nullptr);
  command.OnClick = [](platform::TComponent*) { Lang->TranslateForm(QStringLiteral("[BadNumber]")); };
  command.click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains("abc"));
  // Neither attempt may have changed the width before failing.
  EXPECT_EQ(form->Width(), 200);
  delete form;
}

TEST_F(LangTest, LanguageFilesAreFoundIgnoringCase) {
  WriteLanguage(Path("ENGLISH.LNG"), "[Messages]\nErr=Upper\n");
  WriteLanguage(Path("deutsch.lng"), "[Messages]\n");
  WriteFile(Path("notes.txt"), "x");
  // The second place searched, beside the program folder rather than in it.
  QDir().mkpath(QString::fromStdString(dir_ / "share/pixmora/lang"));
  const std::string shared = dir_ / "share/pixmora/lang/Francais.lng";
  WriteLanguage(shared, "[Messages]\nErr=Erreur\n");

  docking::TTreeScanner scanner(platform::Application());
  ScanLanguageFiles(scanner);
  // Both folders make one sorted list. Names lose their extension and take a capital first letter
  // with the rest lower, so ENGLISH.LNG is listed as English; notes.txt is left out.
  EXPECT_EQ(Lang->LangFiles, (QStringList{"Deutsch", "English", "Francais"}));

  Lang->Load(QStringLiteral("English"));
  EXPECT_EQ(LangText("Err"), "Upper");
  // Asked for in lower case, the file Francais.lng is still found.
  Lang->Load(QStringLiteral("francais"));
  EXPECT_EQ(LangText("Err"), "Erreur");
}

TEST(LangKeys, EveryLiteralKeyOfTheSourcesHasAnEnglishText) {
  const std::string oldDir = ProgramDir;
  ProgramDir = PIXMORA_PROGRAM_DIR;
  // A table of its own, whose keys are searched directly: LangText returns the key for a missing
  // text and would hide the gap.
  TLang english;
  {
    test_support::RecordingBoxes boxes;
    english.Load(QStringLiteral("English"));
    ASSERT_TRUE(boxes.shown.empty());
  }
  ProgramDir = oldDir;

  // LangText("Key"), LangMessageBox("Key", "Caption", ...), also through Shell(),
  // and a tool's SetStatusHint("Key").
  const QRegularExpression call(QStringLiteral(
      R"re((Lang(?:Text|MessageBox)|SetStatusHint)\(\s*"((?:[^"\\]|\\.)*)"(?:\s*,\s*"((?:[^"\\]|\\.)*)")?)re"));
  QStringList missing;
  int found = 0;
  for (const char* folder : {"app", "program", "tools", "filters"}) {
    const QString root = QStringLiteral(PIXMORA_SOURCE_ROOT "/") + QString::fromLatin1(folder);
    if (!QDir(root).exists()) continue;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QString source = QString::fromUtf8(f.readAll());
      for (auto m = call.globalMatch(source); m.hasNext();) {
        const auto match = m.next();
        // Group 2 is the first literal of a call and group 3 the second, such as a message box's
        // caption.
        for (int group : {2, 3}) {
          const QString key = match.captured(group);
          // A call with one literal leaves group 3 unmatched, with a start of -1; without this
          // test its empty string would be looked up as a key.
          if (match.capturedStart(group) < 0) continue;
          ++found;
          if (!english.LangKeys.contains(key)) missing << key + " (" + it.fileName() + ")";
        }
      }
    }
  }
  // Guards against passing on nothing, should the folders or the pattern stop matching.
  EXPECT_GT(found, 3);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

}  // namespace lang_test
