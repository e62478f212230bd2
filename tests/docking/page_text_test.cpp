// The page printer's text: friendly headers, table cells, wrapping, line
// heights, the header's saved state, low bands, narrow columns and the text
// file, measured with a font whose every character is 10 pixels wide.
#include <gtest/gtest.h>

#include <QApplication>

#include "components/docking/page_printer.h"
#include "components/docking/page_text.h"
#include "platform/forms.h"
#include "tests/docking/page_fakes.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace page_text_test {

using namespace platform;
using namespace docking;
using pagetest::Drawn;
using pagetest::FakePrinter;
using pagetest::PageTexts;
using pagetest::ScopedPrinter;

namespace {

// Every test gets a TPagePrinter that prints to a FakePrinter and measures text with FixedMeasure,
// so expected positions can be worked out by hand. A test sets the layout, runs BeginDoc to
// EndDoc, and then reads back the drawn texts of a page through Texts.
class PageTextTest : public testing::Test {
protected:
  void SetUp() override {
    // The fake is put in place before the page printer exists, so the page printer never meets a
    // real printer.
    fake = new FakePrinter;
    scoped = std::make_unique<ScopedPrinter>(fake);
    form = std::make_unique<TForm>(nullptr);
    pp = new TPagePrinter(form.get(), form.get());
    pp->SetTextMeasure(std::make_unique<pagetest::FixedMeasure>());
  }
  // The form goes first because it owns pp, which is thus destroyed while the fake printer is
  // still installed. A test may already have reset the form; a second reset of an empty unique_ptr
  // does nothing.
  void TearDown() override {
    form.reset();
    scoped.reset();
  }
  // Pages count from 1. The texts come in the order they were drawn, which the tests rely on when
  // they index them.
  std::vector<Drawn> Texts(int page = 1) { return PageTexts(pp->GetPages(page)); }

  FakePrinter* fake = nullptr;
  std::unique_ptr<ScopedPrinter> scoped;
  std::unique_ptr<TForm> form;
  // Owned by form, so it dangles once form is reset and must not be deleted on its own.
  TPagePrinter* pp = nullptr;
};

TEST_F(PageTextTest, FriendlyHeaderMakesColumnsAndPrintsThePageAtTheRightMargin) {
  pp->SetMeasureUnit(muMillimeters);
  // The two margins take 15.9 mm of paper 215.9 mm wide, which leaves the round 200 mm that the
  // column widths below are shares of.
  pp->SetMarginLeft(7.95);
  pp->SetMarginRight(7.95);  // 200 mm printable
  pp->SetMarginTop(20);
  // Each alignment code opens a column, and the columns share the printable width equally: two
  // codes over 200 mm give 100 mm each.
  pp->SetFriendlyHeader("&lImage&rPage &p");
  EXPECT_EQ(pp->Header(), "Image|Page {$PAGE}");
  EXPECT_EQ(pp->HeaderFormat(), "<100|>100");

  pp->BeginDoc();
  // Two calls after BeginDoc make three pages, so the page number is tested on a page other than
  // the first.
  pp->NewPage();
  pp->NewPage();
  pp->EndDoc();
  const auto texts = Texts(3);
  // No body text is written, so the header's two cells are all there is on the page.
  ASSERT_EQ(texts.size(), 2u);
  const int p = 6;  // the offset from a column's edge at 300 pixels per inch
  EXPECT_EQ(texts[0].text, "Image");
  EXPECT_EQ(texts[0].pos.x(), pp->StartingLeft() + p);
  EXPECT_EQ(texts[1].text, "Page 3");
  // "Page 3" has 6 characters, 60 pixels, and ends 6 pixels short of the right edge.
  EXPECT_EQ(texts[1].pos.x(), pp->StartingLeft() + pp->PixelPrintWidth() - p - 60);
  // Centred in the 20 mm band above the margin: (236 - 42) / 2 from the
  // paper's edge, 75 pixels of which are the printer's border.
  EXPECT_EQ(texts[1].pos.y(), 97 - 75 + 42 * 4 / 5);
  // The cursor is where the page began.
  EXPECT_EQ(pp->GetCanvasPosition(), QPoint(0, 0));
}

TEST_F(PageTextTest, FriendlyCodes) {
  pp->SetMeasureUnit(muMillimeters);
  pp->SetMarginLeft(7.95);
  pp->SetMarginRight(7.95);
  // Text before the first code counts as a left column, and three columns over 200 mm get 66.67
  // each. An unknown code leaves a blank, as does the file code while no name is set. Columns
  // without text still keep their separator and their share of the width.
  const struct {
    const char* friendly;
    const char* header;
    const char* format;
  } cases[] = {
      {"&cTitle", "Title", "^200"},
      {"A&&B", "A&B", "<200"},
      {"A&xB&f", "A B ", "<200"},  // no such code; no file name
      {"&l&r", "|", "<100|>100"},
      {"Left&cMid&rPage &p of &i", "Left|Mid|Page {$PAGE} of {$TITLE}", "<66.67|^66.67|>66.67"},
  };
  for (const auto& c : cases) {
    pp->SetFriendlyFooter(c.friendly);
    EXPECT_EQ(pp->Footer(), c.header) << c.friendly;
    EXPECT_EQ(pp->FooterFormat(), c.format) << c.friendly;
  }
  // With a name set, the small f gives the name without its folder and the capital F the whole
  // path.
  pp->SetFileName("/home/me/photo.png");
  pp->SetFriendlyHeader("&f &F");
  EXPECT_EQ(pp->Header(), "photo.png /home/me/photo.png");
}

TEST_F(PageTextTest, ALineFeedInACellContinuesOnTheNextLine) {
  pp->SetTableFormat("<2");
  pp->BeginDoc();
  pp->WriteTableLine("one\ntwo");
  pp->WriteTableLine("three");
  pp->EndDoc();
  const auto texts = Texts();
  // The row with the line feed is two lines high, so the next row starts below its second line and
  // not below its first.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "one");
  EXPECT_EQ(texts[1].text, "two");
  EXPECT_EQ(texts[2].text, "three");
  EXPECT_EQ(texts[1].pos.y() - texts[0].pos.y(), pp->LineHeight());
  EXPECT_EQ(texts[2].pos.y() - texts[1].pos.y(), pp->LineHeight());
}

TEST_F(PageTextTest, CellsWrapAtWordsAndAlign) {
  pp->SetTableFormat("<1|^1|>1");  // 300 pixels, 30 characters less the offsets
  pp->BeginDoc();
  pp->WriteTableLine("a long cell that will not fit in one line|mid|right");
  pp->EndDoc();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 4u);
  // These 29 characters take 290 of the column's 300 pixels and the next word would need 320, so
  // the cell breaks there. The comparison trims because the blank at the break may stay with the
  // first part.
  EXPECT_EQ(texts[0].text.trimmed(), "a long cell that will not fit");
  EXPECT_EQ(texts[1].text, "mid");
  // Centring uses the full column width without the edge offset: 300 + 270 / 2 = 435 pixels from
  // the left.
  EXPECT_EQ(texts[1].pos.x(), pp->StartingLeft() + 300 + (300 - 30) / 2);
  EXPECT_EQ(texts[2].text, "right");
  EXPECT_EQ(texts[2].pos.x(), pp->StartingLeft() + 600 + 300 - 50 - 6);
  // The row is drawn line by line across the columns, so the rest of the first cell comes after
  // the first lines of the other two.
  EXPECT_EQ(texts[3].text, "in one line");
  EXPECT_EQ(texts[3].pos.x(), pp->StartingLeft() + 6);
}

TEST_F(PageTextTest, WriteLinesGoesThroughTheTableFormatWhenAsked) {
  pp->SetLinesList({"a|b", "c|d"});
  EXPECT_EQ(pp->Lines()->Count(), 2);
  pp->SetTableFormat("<1|<1");
  pp->BeginDoc();
  pp->WriteLines(true);
  pp->WriteLines(false);
  pp->EndDoc();
  std::vector<QString> seen;
  for (const Drawn& d : Texts()) seen.push_back(d.text);
  // The bar separates cells only when the table format is used. With false, the same lines print
  // whole, bar included.
  EXPECT_EQ(seen, (std::vector<QString>{"a", "b", "c", "d", "a|b", "c|d"}));
  EXPECT_EQ(Texts()[1].pos.x(), pp->StartingLeft() + 300 + 6);
}

TEST_F(PageTextTest, WriteLineWithoutWordWrapPrintsWhatFits) {
  pp->SetWordWrap(false);
  // 300 characters need 3000 pixels and the line has 2400, so 240 fit.
  const QString text(300, QLatin1Char('x'));
  pp->BeginDoc();
  pp->WriteLine(text);
  pp->SetWordWrap(true);
  pp->WriteLine("first words " + text);
  pp->EndDoc();
  const auto texts = Texts();
  // The wrapped line breaks after its two words, and then the long run is cut after 240
  // characters. Its last 60 need a further line, hence no exact count.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(pp->PixelPrintWidth(), 2400);
  EXPECT_EQ(texts[0].text, QString(240, QLatin1Char('x')));
  // This directly follows the cut line, which shows that without word wrap the 60 characters that
  // did not fit are dropped and not carried over.
  EXPECT_EQ(texts[1].text.trimmed(), "first words");
  EXPECT_EQ(texts[2].text, QString(240, QLatin1Char('x')));
}

TEST_F(PageTextTest, LineHeightFollowsLineSpacing) {
  // 12 points of 1/72 inch at 300 pixels per inch: 12 * 300 / 72 = 50.
  pp->Font()->SetSize(12);  // 50 pixels at 300 pixels per inch
  const std::pair<TLineSpacing, int> cases[] = {
      {lsHalfSpace, 25}, {lsSingleSpace, 50}, {lsSingleAndAHalf, 75}, {lsDoubleSpace, 100}};
  for (auto [spacing, height] : cases) {
    pp->SetLineSpacing(spacing);
    EXPECT_EQ(pp->LineHeight(), height);
  }
}

TEST_F(PageTextTest, WriteContinuesTheLineAndNewLineMovesDown) {
  pp->BeginDoc();
  pp->Write("ab");
  pp->Write("cd");
  // Four characters of 10 pixels on the first line; Write leaves the cursor behind the text and
  // does not move down.
  EXPECT_EQ(pp->GetCanvasPosition(), QPoint(40, 0));
  EXPECT_EQ(pp->NewLine(), 1);
  // One step back reaches the first line, and from there PrevLine refuses and returns false.
  EXPECT_TRUE(pp->PrevLine());
  EXPECT_FALSE(pp->PrevLine());
  pp->SetAlignment(taRightJustify);
  pp->WriteLine("end");
  pp->WriteLineAligned(taCenter, "mid");
  // WriteLineAligned uses its alignment for the one line and then puts the old one back.
  EXPECT_EQ(pp->Alignment(), taRightJustify);
  pp->EndDoc();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1].pos.x(), pp->StartingLeft() + 20);
  EXPECT_EQ(texts[2].pos.x(), pp->StartingLeft() + 2400 - 30);
  EXPECT_EQ(texts[3].pos.x(), pp->StartingLeft() + (2400 - 30) / 2);
}

TEST_F(PageTextTest, AFullPageStartsANewOne) {
  // Paper 3300 pixels high less 3105 for this margin and 75 for the bottom one leaves 120. Two
  // lines take 84, and a third would need 126.
  pp->SetMarginTop(10.35);  // 120 pixels: room for 2 lines of 42
  pp->BeginDoc();
  for (int i = 0; i < 5; ++i) pp->WriteLine(QString::number(i));
  pp->EndDoc();
  // Five lines at two a page fill pages of 2, 2 and 1.
  EXPECT_EQ(pp->GetPageCount(), 3);
  EXPECT_EQ(Texts(2).front().text, "2");
}

TEST(PageTextRoutines, TokensSubstitutionsTabsAndBlanks) {
  QStringList list;
  const std::pair<QString, QStringList> tokens[] = {
      {"a||b", {"a", "", "b"}}, {"", {""}}, {"|", {"", ""}}, {"one", {"one"}}};
  for (const auto& [text, want] : tokens) {
    // The same list is passed each time, so TokenizeString has to replace its contents. A text
    // with n separators gives n + 1 tokens, and an empty text gives one empty token.
    TokenizeString(text, '|', list);
    EXPECT_EQ(list, want) << text.toStdString();
  }
  // Matches are taken from the left without overlap: five letters give two replacements and leave
  // one over.
  EXPECT_EQ(ReplaceSubString("aa", "b", "aaaaa a"), "bba a");
  // The inserted text is not searched again; otherwise a replacement that contains the searched
  // text would never end.
  EXPECT_EQ(ReplaceSubString("{$X}", "{$X}{$X}", "1{$X}2"), "1{$X}{$X}2");
  EXPECT_EQ(ReplaceSubString("", "b", "abc"), "abc");
  // The blank itself is kept, and a text without one comes back whole.
  EXPECT_EQ(StripBackToWhiteSpace("one two three"), "one two ");
  EXPECT_EQ(StripBackToWhiteSpace("word"), "word");
  EXPECT_EQ(ExpandTabsAsSpaces("a\tb", 4), "a   b");
  // Tabs fill up to the next multiple of the tab size. After four characters the text already
  // stands on a stop, so the tab adds a full four blanks.
  EXPECT_EQ(ExpandTabsAsSpaces("abcd\te", 4), "abcd    e");
  EXPECT_EQ(ExpandTabsAsSpaces("\t\t", 3), "      ");
  EXPECT_EQ(ExpandTabsAsSpaces("a\tb", 0), "a b");
  EXPECT_EQ(GenSpace(3), "   ");
  EXPECT_EQ(GenSpace(-1), "");
}

TEST_F(PageTextTest, SplitLineBreaksAtTheLastBlankAndTakesAtLeastOneCharacter) {
  const struct {
    const char* text;
    bool skip;
    int width;
    const char* part;
    const char* rest;
  } cases[] = {
      {"hello world", false, 70, "hello ", "world"},
      {"hello world", false, 50, "hello", " world"},
      {"hello world", true, 50, "hello", "world"},
      {"abcdefgh", false, 30, "abc", "defgh"},
      {"short", false, 100, "short", ""},
      {"abc", false, 0, "a", "bc"},
      {"abc", false, -20, "a", "bc"},
  };
  for (const auto& c : cases) {
    QString part, text = c.text;
    // SplitLine moves the first part out of text and leaves the rest in it. At width 70 seven
    // characters fit, and the break falls back to the blank after "hello". At width 50 the word
    // fits exactly and the blank starts the rest, unless skip drops it. Width 0 or less still
    // takes one character, so a caller that loops until text is empty comes to an end.
    pp->SplitLine(part, text, c.skip, c.width);
    EXPECT_EQ(part, c.part) << c.text << " " << c.width;
    EXPECT_EQ(text, c.rest) << c.text << " " << c.width;
  }
  EXPECT_EQ(pp->GetClippedLine("abcdef", 35), "abc");
  // Unlike SplitLine, clipping may return nothing when not even one character fits.
  EXPECT_EQ(pp->GetClippedLine("abcdef", 5), "");
}

TEST_F(PageTextTest, HeaderStateIsRestoredWhenWritingItFails) {
  TFont big;
  big.Assign(*pp->Font());
  big.SetSize(20);
  pp->SetHeaderFont(&big);
  pp->SetAutoHeaderFont(false);
  pp->SetHeader("BOOM");
  pp->SetHeaderFormat("<3");
  // Format and grid differ from what the header uses, so a header setting left behind after the
  // failure would show below.
  pp->SetTableFormat("<1|<2");
  pp->SetTableGrid(true);
  const int size = pp->Font()->Size();
  // BeginDoc writes the first page's header, so the error raised by this header text comes out of
  // it.
  EXPECT_THROW(pp->BeginDoc(), EConvertError);
  EXPECT_EQ(pp->Font()->Size(), size);
  EXPECT_EQ(pp->TableFormat(), "<1|<2");
  EXPECT_TRUE(pp->TableGrid());
  EXPECT_FALSE(pp->AutoHeaderFont());
  EXPECT_TRUE(pp->AutoFooterFont());
  EXPECT_EQ(pp->GetCanvasPosition(), QPoint(0, 0));
  // 42 is the line height of the normal 10-point font; the 20-point header font would give 83.
  EXPECT_EQ(pp->LineHeight(), 42);
  // The next line is no header line: it moves the cursor down.
  pp->SetHeader("");
  pp->WriteLine("text");
  EXPECT_EQ(pp->GetCanvasPosition(), QPoint(0, 42));
}

TEST_F(PageTextTest, BandsLowerThanALineStayOnThePage) {
  TFont big;
  big.Assign(*pp->Font());
  big.SetSize(20);  // 83 pixels, more than the 75-pixel margins
  pp->SetAutoHeaderFont(false);
  pp->SetAutoFooterFont(false);
  pp->SetHeaderFont(&big);
  pp->SetFooterFont(&big);
  pp->SetHeader("top");
  pp->SetHeaderFormat("<8");
  pp->SetFooter("bottom");
  pp->SetFooterFormat("<8");
  pp->BeginDoc();
  // A document without body text still has one page with its header and footer.
  pp->EndDoc();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  const int ascent = 83 * 4 / 5;
  EXPECT_EQ(pp->StartingTop(), 0);
  // Centred, the line would start at (75 - 83) / 2 = -4 from the paper's edge, outside the
  // printable area, so it is moved down to 0.
  EXPECT_EQ(texts[0].pos.y(), ascent);              // at the top of the printable area
  EXPECT_EQ(texts[1].pos.y(), 3150 - 83 + ascent);  // its line ends at the bottom
}

TEST_F(PageTextTest, AColumnNarrowerThanACharacterStillWrapsToAnEnd) {
  pp->BeginDoc();
  pp->WriteTableLine("abc");  // no format: one column of DefaultColWidth 0
  pp->EndDoc();
  const auto texts = Texts();
  // One character on each line. Were a line allowed to take none, the wrapping would not end.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "a");
  EXPECT_EQ(texts[2].text, "c");
}

TEST_F(PageTextTest, PrintToFileWritesTheTextWholeAtEndDoc) {
  test_support::TempDir dir;
  const std::string path = dir / "out.txt";
  test_support::WriteFile(path, "old");
  pp->SetPrintToFile(true);
  pp->SetFileName(QString::fromStdString(path));
  pp->SetTableFormat("<0.1|>0.1");  // 30 pixels: 3 characters
  pp->BeginDoc();
  pp->WriteLine("a");
  pp->WriteTableLine("x|y");
  pp->SetAlignment(taRightJustify);
  pp->WriteLine("r");
  EXPECT_EQ(pp->NewPage(), 2);
  pp->Write("b");
  // The text is held back until EndDoc, so the old file is still whole here.
  EXPECT_EQ(test_support::ReadFile(path), "old");
  pp->EndDoc();
  EXPECT_FALSE(pp->Printing());
  // The line has 240 characters, so a right-justified single letter follows 239 blanks.
  const std::string right(239, ' ');
  // A page break is a form feed on a line of its own. The last text came from Write, so no line
  // end follows it.
  EXPECT_EQ(test_support::ReadFile(path), "a\nx  y\n" + right + "r\n\f\nb");
  // Text output draws no pages.
  EXPECT_EQ(pp->GetPageCount(), 0);
}

TEST_F(PageTextTest, AnAbandonedTextFileLeavesTheOldFile) {
  test_support::TempDir dir;
  const std::string path = dir / "out.txt";
  test_support::WriteFile(path, "old");
  pp->SetPrintToFile(true);
  pp->SetFileName(QString::fromStdString(path));
  pp->BeginDoc();
  pp->WriteLine("new");
  // Destroying the form takes the page printer with it in the middle of the document, before any
  // EndDoc.
  form.reset();
  EXPECT_EQ(test_support::ReadFile(path), "old");
  // No temporary file may stay behind in the folder either.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.txt"});
}

}  // namespace

}  // namespace page_text_test
