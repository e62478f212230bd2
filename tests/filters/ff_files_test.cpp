// Formula Filter sources (*.afs): the line reader, the value lines, the
// sections and their ends, the names, and Load and Save through the
// dialog's file dialogs with what stays after each fault.
#include "filters/formula/afs_file.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <QApplication>

#include <gtest/gtest.h>

#include "platform/stdctrls.h"
#include "tests/filters/ff_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace ff_files_test {
namespace {

using namespace filters;
using FFFilesTest = ff_fixture::FFDialogTest;

// "%RGB-1.0", the values, then the rest as given.
std::string Header(const char* values = "0\r1\r2\r3\r4\r5\r6\r7\r") { return std::string("%RGB-1.0\r") + values; }

// Entry 2 has nothing after its blank and entry 3 has three blanks after its colon, so loading
// these must give "" and "Radius".
const char Names[] = "1: one\r\r2: \r\r3:   Radius\r\r4: four\r\r5: five\r\r6: six\r\r7: seven\r\r8: eight\r\r";
// A lone dash stands for an empty text. The first expression and its end take 5 + 4 = 9
// characters, so Texts + 9 starts at g.
const char Texts[] = "255-r\r\n\r\rg\r\n\r\rb\r\n\r\ra\r\n\r\rCat\r\r-\r\rMe\r\r-\r\r";

// The file lives in a directory local to the call, so source and the returned counts are what a
// test can look at. Source is not cleared here, so a test that passes the same one twice also sees
// whether old content goes.
TAFSRead Load(const std::string& bytes, TAFSSource& source) {
  test_support::TempDir dir;
  test_support::WriteFile(dir / "f.afs", bytes);
  return LoadAFS(dir / "f.afs", source);
}

// Writes beyond a size fail (as on a full disk) while it lives.
class FileSizeLimit {
public:
  // SIGXFSZ ends the process by default, so it is ignored before the limit drops; a write past the
  // limit then returns an error. Lowering the soft limit alone lets the destructor raise it again
  // without privileges. Both settings hold for the whole process, so keep the object's life short.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so no write meets the small limit with the old handler in place.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(AFSLines, ALineEndsAtCrLfOrCrLfAndALongOneIsCutAt1023) {
  test_support::TempDir dir;
  const std::string longLine(1500, 'x');
  // CR LF is one end but LF CR is two, which puts the empty line between d and e.
  test_support::WriteFile(dir / "lines", "a\rb\nc\r\nd\n\re" + std::string("\r") + longLine + "\rlast");
  std::FILE* f = std::fopen((dir / "lines").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char line[AFSLineSize];
  const char* want[] = {"a", "b", "c", "d", "", "e"};
  for (const char* w : want) {
    ASSERT_TRUE(ReadTextLine(line, AFSLineSize, f));
    EXPECT_STREQ(line, w);
  }
  // The 1500 characters come back as 1023 and then 477: a cut loses nothing, but the caller gets
  // two lines from one.
  ASSERT_TRUE(ReadTextLine(line, AFSLineSize, f));
  EXPECT_EQ(std::string(line), longLine.substr(0, 1023));
  ASSERT_TRUE(ReadTextLine(line, AFSLineSize, f));
  EXPECT_EQ(std::string(line), longLine.substr(1023));
  // False means that the file ended before a line end was seen, and the buffer may still hold
  // text, so a caller has to look at both.
  EXPECT_FALSE(ReadTextLine(line, AFSLineSize, f));
  EXPECT_STREQ(line, "last");
  EXPECT_FALSE(ReadTextLine(line, AFSLineSize, f));
  EXPECT_STREQ(line, "");
  std::fclose(f);
}

// Blanks, a tab or a sign may lead the digits, but even one blank after them refuses the line.
// Numbers out of range are accepted and brought into 0 to 255: 300 gives 255 and -5 gives 0.
TEST(AFSLines, AValueLineHoldsOneNumberAndNothingAfterIt) {
  const struct {
    const char* line;
    bool ok;
    int value;
  } cases[] = {{"12", true, 12},  {" 12", true, 12}, {"\t+7", true, 7},         {"12 ", false, 0},
               {"12x", false, 0}, {"", false, 0},    {"x", false, 0},           {"300", true, 255},
               {"-5", true, 0},   {"-", false, 0},   {"99999999999", true, 255}};
  for (const auto& k : cases) {
    int value = -1;
    EXPECT_EQ(ParseAFSValue(k.line, value), k.ok) << '"' << k.line << '"';
    if (k.ok) {
      EXPECT_EQ(value, k.value) << k.line;
    }
  }
}

TEST(AFSLines, CrLfFilesLoadLikeCrOnesAndDashesAreEmptyTexts) {
  std::string cr;
  const std::string written = Header() + "r\r\n+1\r\n\r\r" + std::string(Texts + 9) + Names;
  // Dropping each LF leaves a file with CR ends; the second loop makes each CR a CR LF, so the two
  // files differ in their line ends alone.
  for (char ch : written)
    if (ch != '\n') cr += ch;
  std::string crlf;
  for (char ch : cr) crlf += ch == '\r' ? std::string("\r\n") : std::string(1, ch);
  TAFSSource a, b;
  ASSERT_EQ(Load(cr, a).Result, TAFSResult::Ok);
  ASSERT_EQ(Load(crlf, b).Result, TAFSResult::Ok);
  for (const TAFSSource* s : {&a, &b}) {
    EXPECT_EQ(s->Channels[0], (std::vector<std::string>{"r", "+1"}));
    EXPECT_EQ(s->Channels[1], std::vector<std::string>{"g"});
    EXPECT_EQ(s->Fourth, "a");
    EXPECT_EQ(s->Info, (std::array<std::string, 4>{"Cat", "", "Me", ""}));
    EXPECT_EQ(s->Names[1], "");
    EXPECT_EQ(s->Names[2], "Radius");
    EXPECT_EQ(s->Values[7], 7);
  }
}

TEST(AFSLines, FaultsAndEarlyEndsStopWhereTheyAre) {
  // The counts tell how far the reader came. "12 " fails as the third value and leaves 2, a file
  // that ends after 6 lacks the eighth value and leaves 7, and "2 two" has no colon and leaves 1
  // name. An end among the names is no fault: the rest become empty and all 8 count.
  const struct {
    std::string bytes;
    TAFSResult result;
    int values, names;
  } cases[] = {
      {"%RGB-1.1\r", TAFSResult::NotValid, 0, 0},
      {Header("0\r1\r12 \r"), TAFSResult::NotValid, 2, 0},
      {Header("0\r1\r2\r3\r4\r5\r6\r"), TAFSResult::NotValid, 7, 0},
      {Header() + Texts + "1: one\r\r2 two\r\r", TAFSResult::NotValid, 8, 1},
      {Header() + Texts + "1: one\r\r", TAFSResult::Ok, 8, 8},
  };
  for (const auto& k : cases) {
    TAFSSource s;
    // The old names show whether those past the end of the file are cleared or left alone.
    s.Names.fill("old");
    const TAFSRead read = Load(k.bytes, s);
    EXPECT_EQ(read.Result, k.result) << k.bytes;
    EXPECT_EQ(read.ValuesRead, k.values) << k.bytes;
    EXPECT_EQ(read.NamesRead, k.names) << k.bytes;
    if (k.names == 8) {
      EXPECT_EQ(s.Names[0], "one");
      EXPECT_EQ(s.Names[1], "");  // the file ended before it
      EXPECT_EQ(s.Names[7], "");
    }
  }
}

// Red takes the text before the end of the file even without a line end; for blue the same kind of
// line, b+1, is dropped and the channel stays empty.
TEST(AFSLines, ALastLineWithoutItsEndCountsForRedOnly) {
  TAFSSource s;
  EXPECT_EQ(Load(Header() + "r+1", s).Result, TAFSResult::Ok);
  EXPECT_EQ(s.Channels[0], std::vector<std::string>{"r+1"});
  EXPECT_TRUE(s.Channels[1].empty());
  EXPECT_EQ(Load(Header() + "r\r\r\rg\r\r\rb+1", s).Result, TAFSResult::Ok);
  EXPECT_EQ(s.Channels[1], std::vector<std::string>{"g"});
  EXPECT_TRUE(s.Channels[2].empty());
  // An empty first line is red's all the same.
  EXPECT_EQ(Load(Header() + "\rg\r", s).Result, TAFSResult::Ok);
  EXPECT_EQ(s.Channels[0], std::vector<std::string>{""});
  EXPECT_EQ(s.Channels[1], std::vector<std::string>{"g"});
}

TEST_F(FFFilesTest, SaveAndLoadGiveBackTheTextsNamesAndValues) {
  test_support::TempDir dir;
  AnswerDialogs();
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->RedCh, "255-r\n +ctl(1)");
  SetMemo(form->GreenCh, "g");
  SetMemo(form->BlueCh, "b*2\n/3\n-1");
  FFState.Expressions[3] = "a-1";
  form->Category->SetText("Tests");
  form->Title->SetText("");
  form->Author->SetText("Me");
  form->Copyright->SetText("(c) 2026");
  for (int n = 0; n < FFControlCount; ++n) {
    // One name is empty and the positions run from 5 to 215 in steps of 30, so a value that lands
    // on the wrong slider shows.
    form->NameEdits[n]->SetText(n == 4 ? QString() : QStringLiteral("N%1").arg(n));
    form->Sliders[n]->SetPosition(n * 30 + 5);
  }
  chosen = QString::fromStdString(dir / "saved.afs");
  form->SaveBtn->Click();
  // Expression lines end in CR LF with two CRs after the last; the other texts and the names end
  // in two CRs. The empty title is written as a dash, while the empty fifth name keeps its number
  // and colon.
  EXPECT_EQ(test_support::ReadFile(dir / "saved.afs"),
            "%RGB-1.0\r5\r35\r65\r95\r125\r155\r185\r215\r"
            "255-r\r\n +ctl(1)\r\n\r\rg\r\n\r\rb*2\r\n/3\r\n-1\r\n\r\ra-1\r\n\r\r"
            "Tests\r\r-\r\rMe\r\r(c) 2026\r\r"
            "1: N0\r\r2: N1\r\r3: N2\r\r4: N3\r\r5: \r\r6: N5\r\r7: N6\r\r8: N7\r\r");
  EXPECT_EQ(FFState.Folder, dir.path());

  SetMemo(form->RedCh, "0");
  SetMemo(form->BlueCh, "0");
  FFState.Expressions[3] = "";
  form->Title->SetText("x");
  form->Copyright->SetText("");
  for (int n = 0; n < FFControlCount; ++n) {
    form->NameEdits[n]->SetText("");
    form->Sliders[n]->SetPosition(0);
  }
  form->LoadBtn->Click();
  EXPECT_EQ(startedIn.toStdString(), dir.path());
  EXPECT_EQ(form->RedCh->Text(), "255-r\n +ctl(1)");
  EXPECT_EQ(form->BlueCh->Text(), "b*2\n/3\n-1");
  EXPECT_EQ(FFState.Expressions[3], "a-1");
  EXPECT_EQ(form->Category->Text(), "Tests");
  EXPECT_EQ(form->Title->Text(), "");
  EXPECT_EQ(form->Copyright->Text(), "(c) 2026");
  for (int n = 0; n < FFControlCount; ++n) {
    EXPECT_EQ(form->NameEdits[n]->Text(), n == 4 ? QString() : QStringLiteral("N%1").arg(n)) << n;
    EXPECT_EQ(form->Sliders[n]->Position(), n * 30 + 5) << n;
    EXPECT_EQ(FFState.ControlValues[n], n * 30 + 5) << n;
  }
  EXPECT_EQ(FFState.Loading, 0);
  EXPECT_TRUE(Boxes().empty());
  // The loaded texts are compiled and previewed.
  form->PreviewBtn->Click();
  // ctl(1) is the second slider, 1 * 30 + 5 = 35. A red of 10 gives 245 + 35 = 280, held at 255; a
  // blue of 1 gives 2 / 3 = 0, less 1, held at 0.
  EXPECT_EQ(Pixels(), Expected([](unsigned p, int, int) {
              return Rgb(std::min(255 - R(p) + 35, 255), G(p), std::max(B(p) * 2 / 3 - 1, 0));
            }));
}

// Empty and blank expressions, empty lines and lines of blanks inside them,
// and empty texts and names: each comes back as it was saved, and nothing
// moves into the next section.
TEST_F(FFFilesTest, EmptyAndBlankSectionsComeBackAsTheyWereSaved) {
  // The rows hold what could pass for a section end or a mark of the format: empty lines at the
  // start, middle and end, lines of blanks, a category that begins with a dash, a name with a
  // colon.
  const struct {
    const char *red, *green, *blue, *fourth, *category, *name;
  } cases[] = {
      {"r", "", "b", "a", "Cat", "Radius"},         {"", "", "", "", "", ""},
      {"r\n\nr", "g\n\n\ng", "\nb", "a", "C", "N"}, {"r\n", "\ng\n", "b\n \n", "", "-x", ""},
      {" ", "  ", "g\n  \n ", " ", " ", " "},       {"\n", "r", "\n\n", "  ", "", "a:b"},
  };
  test_support::TempDir dir;
  AnswerDialogs();
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  chosen = QString::fromStdString(dir / "round.afs");
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << k.red << "\" \"" << k.green << "\" \"" << k.blue << '"');
    SetMemo(form->RedCh, k.red);
    SetMemo(form->GreenCh, k.green);
    SetMemo(form->BlueCh, k.blue);
    FFState.Expressions[3] = k.fourth;
    form->Category->SetText(k.category);
    form->Title->SetText("Title");
    form->Author->SetText("");
    form->Copyright->SetText("1: Radius");
    for (int n = 0; n < FFControlCount; ++n) {
      form->NameEdits[n]->SetText(n == 0 ? k.name : "");
      form->Sliders[n]->SetPosition(n + 1);
    }
    const QStringList saved[] = {form->RedCh->Lines(), form->GreenCh->Lines(), form->BlueCh->Lines()};
    form->SaveBtn->Click();

    // Load runs in the same dialog, so a field that it skipped would still show 0 or "lost".
    for (platform::TMemo* memo : {form->RedCh, form->GreenCh, form->BlueCh}) SetMemo(memo, "0");
    FFState.Expressions[3] = "lost";
    for (platform::TEdit* edit : {form->Category, form->Title, form->Author, form->Copyright}) edit->SetText("lost");
    for (int n = 0; n < FFControlCount; ++n) {
      form->NameEdits[n]->SetText("lost");
      form->Sliders[n]->SetPosition(0);
    }
    form->LoadBtn->Click();
    EXPECT_TRUE(Boxes().empty());
    // An empty memo has no line or one empty line: its text is what counts.
    EXPECT_EQ(form->RedCh->Lines().join('\n'), saved[0].join('\n'));
    EXPECT_EQ(form->GreenCh->Lines().join('\n'), saved[1].join('\n'));
    EXPECT_EQ(form->BlueCh->Lines().join('\n'), saved[2].join('\n'));
    EXPECT_EQ(FFState.Expressions[3], k.fourth);
    EXPECT_EQ(form->Category->Text(), k.category);
    EXPECT_EQ(form->Title->Text(), "Title");
    EXPECT_EQ(form->Author->Text(), "");
    EXPECT_EQ(form->Copyright->Text(), "1: Radius");
    // Blanks that lead a name are not kept (the reader skips them).
    EXPECT_EQ(form->NameEdits[0]->Text(), QString::fromLatin1(k.name).trimmed());
    for (int n = 0; n < FFControlCount; ++n) {
      if (n > 0) {
        EXPECT_EQ(form->NameEdits[n]->Text(), "") << n;
      }
      EXPECT_EQ(form->Sliders[n]->Position(), n + 1) << n;
    }
  }
}

// Files of the format written elsewhere: an empty line inside an expression
// still ends it, and a line of blanks still belongs to it (one blank less).
TEST(AFSLines, FilesFromElsewhereReadTheirSectionsAsBefore) {
  TAFSSource s;
  // The single empty line after r closes red, so x is green, g is blue and b is the fourth. The
  // line of one blank after g stays with blue and is read as an empty line.
  ASSERT_EQ(Load(Header() + "r\r\n\r\nx\r\n\r\rg\r\n \r\n\r\rb\r\n\r\rCat\r\r-\r\rMe\r\r-\r\r" + Names, s).Result,
            TAFSResult::Ok);
  EXPECT_EQ(s.Channels[0], std::vector<std::string>{"r"});
  EXPECT_EQ(s.Channels[1], std::vector<std::string>{"x"});
  EXPECT_EQ(s.Channels[2], (std::vector<std::string>{"g", ""}));
  EXPECT_EQ(s.Fourth, "b");
  EXPECT_EQ(s.Info[0], "Cat");
  EXPECT_EQ(s.Names[2], "Radius");
}

TEST_F(FFFilesTest, ARefusedFileKeepsWhatWasReadAndTheSlidersInRange) {
  test_support::TempDir dir;
  AnswerDialogs();
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  // The 300 is brought to 255 and does not refuse the file. The fault is the last name, which has
  // no colon; what was read before it still goes into the dialog.
  test_support::WriteFile(dir / "bad.afs", Header("300\r0\r2\r3\r4\r5\r6\r7\r") +
                                               "r/2\r\r\rg\r\r\rb\r\r\ra\r\r\r-\r\r" +
                                               "T\r\r-\r\r-\r\r1: one\r\r2 two\r\r");
  chosen = QString::fromStdString(dir / "bad.afs");
  form->LoadBtn->Click();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox(NotValidFF,Err,48)"});
  EXPECT_EQ(FFState.Loading, 0);
  EXPECT_EQ(form->Sliders[0]->Position(), 255);
  EXPECT_EQ(FFState.ControlValues[0], 255);
  EXPECT_EQ(form->RedCh->Text(), "r/2");
  EXPECT_EQ(form->Title->Text(), "T");
  EXPECT_EQ(form->NameEdits[0]->Text(), "one");
  // What the dialog shows is what runs.
  EXPECT_EQ(R(*FFPreviewResult.PixelAt(0, 0)), R(*FFPreviewSource.PixelAt(0, 0)) / 2);

  test_support::WriteFile(dir / "bad2.afs", Header("1\r2\r 3 \r"));
  chosen = QString::fromStdString(dir / "bad2.afs");
  form->LoadBtn->Click();
  EXPECT_EQ(Boxes().size(), 2u);
  // Both sliders stand at 2 for different reasons: this one has the new file's second value, the
  // next one still has the third value of bad.afs.
  EXPECT_EQ(form->Sliders[1]->Position(), 2);
  EXPECT_EQ(form->Sliders[2]->Position(), 2);  // not read
  EXPECT_EQ(form->RedCh->Text(), "r/2");
  EXPECT_EQ(FFState.Loading, 0);

  chosen = QString::fromStdString(dir / "missing.afs");
  form->LoadBtn->Click();
  EXPECT_EQ(Boxes().back(), "MessageBox(CantOpenFilter,Err,48)");
  EXPECT_EQ(form->RedCh->Text(), "r/2");
  EXPECT_EQ(FFState.Loading, 0);

  chosen.clear();  // cancelled
  form->LoadBtn->Click();
  EXPECT_EQ(Boxes().size(), 3u);
}

TEST_F(FFFilesTest, AFailedSaveLeavesTheOldFile) {
  test_support::TempDir dir;
  AnswerDialogs();
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  test_support::WriteFile(dir / "old.afs", "old");
  chosen = QString::fromStdString(dir / "old.afs");
  {
    // The heading takes 9 bytes, eight zeros with their ends 16, and r, g and b 5 each, so 40
    // bytes are full with the names still to come. The block lifts the limit before the checks.
    const FileSizeLimit full(40);
    form->SaveBtn->Click();
  }
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox(CantSaveFilter,Err,48)"});
  EXPECT_EQ(test_support::ReadFile(dir / "old.afs"), "old");
  // A half-written file left under another name would fail here.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"old.afs"});

  chosen = QString::fromStdString(dir / "missing/new.afs");
  form->SaveBtn->Click();
  EXPECT_EQ(Boxes().size(), 2u);
}

}  // namespace
}  // namespace ff_files_test
