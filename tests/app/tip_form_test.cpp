// The tip of the day: the lines of the tip file, which tip each opening and
// each Next Tip shows, "TODIndex" going round, the Help button, the missing
// and the empty file, and the tip file the program ships.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <QFileInfo>
#include <QUrl>

#include "app/forms/tip_form.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/help.h"
#include "platform/keys.h"
#include "platform/stdctrls.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"

namespace tip_form_test {

using namespace pixmora;

namespace {

// A number counts as the topic only when a comma follows its digits directly and it fits an int.
// Otherwise the topic is 0 and the whole line stays text, digits and comma included. Only the
// first comma splits: "1234,one, two, three" keeps its later commas. A trailing "\n" or "\r\n" is
// dropped.
TEST(TipLine, ANumberAndACommaGiveTheTopicTheRestIsTheText) {
  struct Case {
    std::string line;
    int context;
    std::string text;
  } cases[] = {
      {"12,Draw a line.\n", 12, "Draw a line."},
      {"0,No topic\r\n", 0, "No topic"},
      {"1234,one, two, three", 1234, "one, two, three"},
      {"  7,after blanks", 7, "after blanks"},
      {"Just text, no number\n", 0, "Just text, no number"},
      {"12 and no comma", 0, "12 and no comma"},
      {"12", 0, "12"},
      {",a comma first", 0, ",a comma first"},
      {"99999999999,too large", 0, "99999999999,too large"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    const TTip tip = ParseTipLine(c.line);
    EXPECT_EQ(tip.HelpContext, c.context) << c.line;
    EXPECT_EQ(tip.Text, c.text) << c.line;
  }
}

class TipFormTest : public testing::Test {
protected:
  void SetUp() override {
    // The globals are saved before the fixture changes them, because TearDown puts them back for
    // the tests that follow in the same process.
    programDir_ = ProgramDir;
    lang_ = Lang;
    Lang = nullptr;  // the tip file is then "TODFile"
    showTod_ = ShowTOD;
    todIndex_ = TODIndex;
    // The file name is appended to ProgramDir without a separator, so the slash has to be part of
    // it.
    ProgramDir = dir.path() + "/";
    TODIndex = 0;
    // A place kept from an earlier form would otherwise move the first form of this test away from
    // the centre.
    TTipForm::ForgetPlace();
  }
  void TearDown() override {
    ProgramDir = programDir_;
    Lang = lang_;
    ShowTOD = showTod_;
    TODIndex = todIndex_;
  }
  // Binary mode keeps line ends and lengths as given, which the test of the long line relies on.
  // The temporary stream closes at the end of the statement, so the file is complete before a form
  // reads it.
  void WriteTips(const std::string& text, const std::string& name = "TODFile") {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // What one opening of the dialog shows.
  std::string Opening() {
    // Constructing the form already picks the tip and moves TODIndex on, so each call counts as
    // one opening. The caption is copied into a std::string because the form is gone when the call
    // returns.
    TTipForm form(platform::Application());
    return form.TipText->Caption().toStdString();
  }

  test_support::TempDir dir;
  test_support::RecordingBoxes boxes;

private:
  std::string programDir_;
  TLang* lang_ = nullptr;
  bool showTod_ = true;
  int todIndex_ = 0;
};

TEST_F(TipFormTest, EachOpeningShowsTheNextTipAndTheLastIsFollowedByTheFirst) {
  WriteTips("1,zero\n2,one\n3,two\n");
  EXPECT_EQ(Opening(), "zero");
  EXPECT_EQ(Opening(), "one");
  EXPECT_EQ(Opening(), "two");
  // TODIndex is the index of the tip to show next, and after the last of three tips it rests at 3,
  // one past the end. The return to 0 happens at the next opening, which shows tip 0 and leaves 1.
  EXPECT_EQ(TODIndex, 3);
  EXPECT_EQ(Opening(), "zero");
  EXPECT_EQ(TODIndex, 1);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TipFormTest, AnIndexBeyondAShorterFileStartsAtTheFirstTip) {
  WriteTips("1,zero\n2,one\n3,two\n");
  // With three tips, 40 is out of range: the opening shows tip 0 and leaves 1, then the click
  // shows tip 1 and leaves 2.
  TODIndex = 40;
  TTipForm form(platform::Application());
  EXPECT_EQ(form.TipText->Caption(), "zero");
  form.NextTipBtn->click();
  EXPECT_EQ(form.TipText->Caption(), "one");
  EXPECT_EQ(TODIndex, 2);
}

class RecordingViewer : public platform::THelpViewer {
public:
  bool Open(const QUrl& page) override {
    pages.push_back(page.toLocalFile());
    return true;
  }
  std::vector<QString> pages;
};

TEST_F(TipFormTest, HelpOpensTheTipsTopicAndATipWithoutOneDisablesIt) {
  WriteTips("1234,with a topic\n0,without one\n");
  test_support::TempDir help;
  // The page's name is the topic number, so topic 1234 leads to 1234.html.
  std::ofstream(help / "1234.html") << "<p>topic</p>";
  std::ofstream(help / "index.html") << "<p>contents</p>";
  RecordingViewer viewer;
  // The previous viewer is kept and put back at the end, since this one lives on the test's stack.
  platform::THelpViewer* previousViewer = platform::SetHelpViewer(&viewer);
  const QString previousHelp = platform::Application()->HelpFile();
  platform::Application()->SetHelpFile(QString::fromStdString(help.path()));

  TTipForm form(platform::Application());
  EXPECT_TRUE(form.HelpBtn->isEnabled());
  form.HelpBtn->click();
  ASSERT_EQ(viewer.pages.size(), 1u);
  EXPECT_EQ(QFileInfo(viewer.pages[0]).fileName(), "1234.html");
  form.NextTipBtn->click();
  EXPECT_EQ(form.TipText->Caption(), "without one");
  EXPECT_FALSE(form.HelpBtn->isEnabled());

  platform::Application()->SetHelpFile(previousHelp);
  platform::SetHelpViewer(previousViewer);
}

TEST_F(TipFormTest, TheLanguageNamesTheTipFileAndWithoutTheKeyItIsTODFile) {
  WriteTips("5,from TODFile\n");
  WriteTips("5,from the language's file\n", "Tips.txt");
  EXPECT_EQ(TipFileName(), dir / "TODFile");
  EXPECT_EQ(Opening(), "from TODFile");

  // With the English texts beside the program, "TODFile" names Tips.txt.
  ProgramDir = PIXMORA_PROGRAM_DIR;
  TLang english;
  english.Load(QStringLiteral("English"));
  Lang = &english;
  EXPECT_EQ(TipFileName(), std::string(PIXMORA_PROGRAM_DIR) + "Tips.txt");
  ProgramDir = dir.path() + "/";
  TODIndex = 0;
  EXPECT_EQ(Opening(), "from the language's file");
  // The global must not keep pointing at the local language, which is destroyed when the test body
  // ends.
  Lang = nullptr;
}

TEST_F(TipFormTest, AMissingFileSaysSoEachTimeAndKeepsTheIndex) {
  TODIndex = 2;
  TTipForm form(platform::Application());
  EXPECT_EQ(form.TipText->Caption(), "");
  form.NextTipBtn->click();
  // One box comes from the constructor and one from the click on Next Tip, so a failed read is
  // reported again at each try.
  ASSERT_EQ(boxes.shown.size(), 2u);
  for (const test_support::ShownBox& box : boxes.shown) {
    EXPECT_EQ(box.text, LangText(QStringLiteral("NoTOD")));
    EXPECT_EQ(box.caption, LangText(QStringLiteral("Err")));
    EXPECT_EQ(box.flags, unsigned(platform::MB_ICONEXCLAMATION));
  }
  EXPECT_EQ(TODIndex, 2);
}

TEST_F(TipFormTest, AnEmptyFileShowsNoTipAndKeepsTheIndex) {
  // The file exists but holds no line, so unlike the missing file it raises no message box.
  WriteTips("");
  TODIndex = 2;
  TTipForm form(platform::Application());
  EXPECT_EQ(form.TipText->Caption(), "");
  EXPECT_FALSE(form.HelpBtn->isEnabled());
  EXPECT_EQ(TODIndex, 2);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TipFormTest, ALineLongerThanAPieceIsTwoTips) {
  const std::string text(1500, 'x');
  // The line has 1502 characters before its line end. The first piece takes 1023 of them, "9," and
  // 1021 x. The remaining 479 form a second piece without a number, which is therefore all text.
  WriteTips("9," + text + "\n1,next\n");
  EXPECT_EQ(Opening(), text.substr(0, 1021));  // 1023 characters read, "9," cut off
  EXPECT_EQ(Opening(), text.substr(1021));
  EXPECT_EQ(Opening(), "next");
}

TEST_F(TipFormTest, EscapeClosesAndClosingKeepsThePlaceAndTheCheckBox) {
  WriteTips("1,tip\n");
  ShowTOD = true;
  {
    TTipForm form(platform::Application());
    EXPECT_TRUE(form.ShowTipsCB->Checked());
    EXPECT_EQ(form.ClientWidth(), 362);
    EXPECT_EQ(form.ClientHeight(), 237);
    const QRect area = platform::DesktopWorkArea();
    EXPECT_EQ(form.Left(), area.left() + (area.width() - form.Width()) / 2);
    std::uint16_t key = platform::VK_ESCAPE;
    form.FormKeyDown(&form, key, {});
    EXPECT_EQ(form.ModalResult(), platform::mrOk);
    // Both changes are made after Escape has set the modal result, and they are checked once the
    // form is gone: what counts is the state at closing, not at the key press.
    form.ShowTipsCB->SetChecked(false);
    form.SetBounds(33, 44, form.Width(), form.Height());
  }
  EXPECT_FALSE(ShowTOD);
  TTipForm again(platform::Application());
  EXPECT_EQ(again.BoundsRect().topLeft(), QPoint(33, 44));
  EXPECT_FALSE(again.ShowTipsCB->Checked());
}

// The tip file the program ships: about twenty tips, each read whole, each
// topic with a page in the help folder.
TEST(ShippedTips, EveryTipFitsItsPieceAndItsTopicHasAPage) {
  std::ifstream in(std::string(PIXMORA_SOURCE_ROOT) + "/resources/tips/Tips.txt");
  ASSERT_TRUE(in);
  int count = 0;
  std::set<int> topics;
  for (std::string line; std::getline(in, line); ++count) {
    // getline drops the line end, so 1 is added for it. A line may take 1023 characters with its
    // end, the size of one piece; a longer one would show as two tips.
    EXPECT_LT(line.size() + 1, 1024u) << line;
    const TTip tip = ParseTipLine(line);
    EXPECT_NE(line.find(','), std::string::npos) << line;
    EXPECT_FALSE(tip.Text.empty()) << line;
    // Topic 0 stands for no help page and must not be looked up as 0.html. The set keeps a topic
    // shared by several tips from counting twice towards the minimum below.
    if (tip.HelpContext) topics.insert(tip.HelpContext);
  }
  EXPECT_GE(count, 18);
  EXPECT_GE(topics.size(), 5u);
  for (int topic : topics)
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(PIXMORA_SOURCE_ROOT "/resources/help/%1.html").arg(topic))) << topic;
}

}  // namespace

}  // namespace tip_form_test
