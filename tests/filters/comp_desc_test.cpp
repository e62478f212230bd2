// A component's description as the scan reads it: the version, the keys,
// the help file and context, and the parameters' defaults packed into the
// value block.
#include <climits>
#include <clocale>
#include <cstring>
#include <utility>

#include <QLocale>

#include <gtest/gtest.h>

#include "app/services/lang.h"
#include "filters/components/component_table.h"
#include "filters/components/param_limits.h"
#include "filters/components/param_lines.h"
#include "platform/convert.h"

namespace comp_desc_test {

using namespace filters;

namespace {

// Parses one description into a fresh table without menu or palette.
class CompDescTest : public ::testing::Test {
protected:
  void SetUp() override {
    CompCount = 0;
    CompMenu = nullptr;
  }
  void TearDown() override { CompCount = 0; }
  // Each call starts the table again at entry 0, so one test can parse many descriptions. The path
  // is set before parsing and is expected to survive it. A reference from Entry() names the same
  // slot, so after a later call it shows the later description.
  bool Parse(const std::string& desc) {
    CompCount = 0;
    CompDescText = desc;
    CompTable[0].Path = "/comps/x.pxc";
    return ParseCompDescription(0);
  }
  const PXCDSTR& Entry() const { return CompTable[0]; }
};

// The offset counts bytes in the packed block, not parameters. The copy avoids reading an int
// through a pointer that may not be aligned for one.
std::int32_t Int32At(const PXCVALUES& v, int at) {
  std::int32_t x;
  std::memcpy(&x, v.Bytes + at, 4);
  return x;
}

}  // namespace

// The limit is checked both ways: 1.5 is refused and 2 is kept. 3e38 still fits a float, whose
// largest value is about 3.4e38, while 1e39 does not.
TEST_F(CompDescTest, VersionDecidesWhetherTheFileIsAComponent) {
  struct Case {
    const char* desc;
    bool kept;
  } cases[] = {
      {"Ver=1.5\rName=A", false},
      {"Ver=2\rName=A", true},
      {"Ver=2.00\rName=A", true},
      {"Ver=\rName=A", false},
      {"Ver=abc\rName=A", false},
      {"Name=A", false},
      {"Ver=2,5\rName=A", false},  // a comma is no decimal
                                   // separator
      // Numbers that are not finite, or not as a float, are no version.
      {"Ver=inf\rName=A", false},
      {"Ver=infinity\rName=A", false},
      {"Ver=nan\rName=A", false},
      {"Ver=1e39\rName=A", false},
      {"Ver=3e38\rName=A", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.desc), c.kept) << c.desc;
    // A refused description must leave the count at 0, or its half-read entry would pass for a
    // component.
    EXPECT_EQ(CompCount, c.kept ? 1 : 0) << c.desc;
  }
  Parse("Ver=2.50\rName=A");
  EXPECT_FLOAT_EQ(Entry().Version, 2.5f);
  EXPECT_EQ(Entry().Path, "/comps/x.pxc");
}

TEST_F(CompDescTest, VersionIsReadWithAPointUnderADecimalCommaLocale) {
  // The name is copied because the string setlocale returns may be overwritten by the next call.
  const std::string oldC = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const QLocale oldQt;
  QLocale::setDefault(QLocale(QLocale::German));
  // Without a comma in force the checks below would pass without proving anything.
  ASSERT_EQ(platform::DecimalSeparator(), u',');

  EXPECT_TRUE(Parse("Ver=2.00\rName=A"));
  EXPECT_FALSE(Parse("Ver=1.5\rName=A"));
  EXPECT_TRUE(Parse("Ver=2.5\rName=A"));
  // The value is the real check: a reader that obeys the locale would stop at the point and get 2,
  // which is still a version that is kept.
  EXPECT_FLOAT_EQ(Entry().Version, 2.5f);
  // Nothing was switched to read it.
  EXPECT_EQ(platform::DecimalSeparator(), u',');

  // Both locales belong to the whole process, so they go back for the tests that follow.
  QLocale::setDefault(oldQt);
  std::setlocale(LC_ALL, oldC.c_str());
}

// The lower-case name is passed over, the line feed stays inside the value, and the second Name is
// ignored.
TEST_F(CompDescTest, KeysAreCaseSensitiveFirstOccurrenceAndEndAtACarriageReturnOnly) {
  ASSERT_TRUE(Parse("Ver=2\rname=lower\rName=First\nline\rName=Second\rCopyright=(c) Me\rContact=me@x\rOpt=PWU"));
  EXPECT_EQ(Entry().Name, "First\nline");
  EXPECT_EQ(Entry().Copyright, "(c) Me");
  EXPECT_EQ(Entry().Contact, "me@x");
  EXPECT_EQ(Entry().Options, "PWU");
  EXPECT_EQ(Entry().ToolIndex, -1);
  ASSERT_TRUE(Parse("Ver=2\rName=Last"));
  EXPECT_EQ(Entry().Name, "Last");
  // The entry is used again, so a key absent from the new description must not keep the text of
  // the one before.
  EXPECT_EQ(Entry().Copyright, "");
}

TEST_F(CompDescTest, HelpGivesTheFileAndTheContext) {
  // The translated case needs its text in place before parsing. Only a help name without a comma
  // is upper-cased and looked up; with a comma the name stays as written, even when the context
  // after it is unusable, as in "12,5".
  pixmora::Lang = new pixmora::TLang;
  pixmora::Lang->LangKeys << "~PLAIN.HLP";
  pixmora::Lang->LangTexts << "plain-translated";
  struct Case {
    const char* help;
    const char* file;
    int context;
  } cases[] = {
      {"Help=file.hlp,310", "file.hlp", 310},
      {"Help=plain.hlp", "plain-translated", 100},  // upper-cased, then translated
      {"Help=other.hlp", "OTHER.HLP", 100},
      {"Help=x,abc", "x", 100},  // no whole number: the default context
      {"Help=x,", "x", 100},
      {"Help=x,12,5", "x", 100},
      {"Name=NoHelp", "", 100},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Parse(std::string("Ver=2\r") + c.help)) << c.help;
    EXPECT_EQ(Entry().HelpFile, c.file) << c.help;
    EXPECT_EQ(Entry().HelpContext, c.context) << c.help;
  }
  delete pixmora::Lang;
  // The pointer is global, so it must not be left on the deleted object.
  pixmora::Lang = nullptr;
}

TEST_F(CompDescTest, ParametersEndAtTheFirstMissingLine) {
  ASSERT_TRUE(Parse("Ver=2\rPar1=I,One,0,9,3\rPar3=I,Three,0,9,4"));
  EXPECT_EQ(Entry().ParTypes[0], PXCT_INT);
  EXPECT_EQ(Entry().ParTypes[2], PXCT_NONE);
  EXPECT_EQ(Entry().ParLines[2], "I,Three,0,9,4");  // kept, but not a parameter
  // Par3 would have put 4 at offset 4; the zero there shows that the gap at Par2 kept it out of
  // the block.
  EXPECT_EQ(Int32At(Entry().Defaults, 0), 3);
  EXPECT_EQ(Int32At(Entry().Defaults, 4), 0);
  // A line shorter than three characters ends the list too.
  ASSERT_TRUE(Parse("Ver=2\rPar1=B,\rPar2=I,Two,0,9,4"));
  // "B," has only two characters, so Par2 is not reached although its own line is good.
  EXPECT_EQ(Entry().ParTypes[1], PXCT_NONE);
}

TEST_F(CompDescTest, DefaultsArePackedByType) {
  ASSERT_TRUE(Parse("Ver=2\rPar1=I2,Caption,1,100,10"));
  EXPECT_EQ(Entry().ParTypes[0], PXCT_INT);
  EXPECT_EQ(Int32At(Entry().Defaults, 0), 10);
  // The current values start as a copy of the defaults.
  EXPECT_EQ(std::memcmp(&Entry().Values, &Entry().Defaults, sizeof(PXCVALUES)), 0);

  // F, B, P, I: 8 + 0 + 4 + 4 bytes; the point's x at 8, its y at 10.
  ASSERT_TRUE(Parse("Ver=2\rPar1=F,Amount,2,0.5,0,10,1.5\rPar2=B,Press\rPar3=P,Point,32768,65535\rPar4=I,N,0,9,7"));
  const PXCDSTR& e = Entry();
  // A button has a type but takes no bytes, so the point follows the float directly at 8 and the
  // integer lands at 12.
  EXPECT_EQ((std::vector<int>{e.ParTypes[0], e.ParTypes[1], e.ParTypes[2], e.ParTypes[3]}),
            (std::vector<int>{PXCT_FLOAT, PXCT_BUTTON, PXCT_POINT, PXCT_INT}));
  double amount;
  std::memcpy(&amount, e.Defaults.Bytes, 8);
  EXPECT_EQ(amount, 1.5);
  std::uint16_t x, y;
  std::memcpy(&x, e.Defaults.Bytes + 8, 2);
  std::memcpy(&y, e.Defaults.Bytes + 10, 2);
  EXPECT_EQ(x, 32768);
  EXPECT_EQ(y, 65535);
  EXPECT_EQ(Int32At(e.Defaults, 12), 7);
  // The values end at byte 15, and the byte after them stays zero.
  EXPECT_EQ(e.Defaults.Bytes[16], 0);

  // The other types, one each.
  ASSERT_TRUE(
      Parse("Ver=2\rPar1=C,Check,5\rPar2=S,Slide,0,255,128\rPar3=L,List,3,One,Two,Three,2\r"
            "Par4=O,Colour,FF8000\rPar5=G1,Image,1"));
  // Any trace of the 5 is gone: a check is stored as 1. The list's default is the number after its
  // captions, and the colour's hex digits are stored as the same number.
  EXPECT_EQ(Int32At(Entry().Defaults, 0), 1);  // checked
  EXPECT_EQ(Int32At(Entry().Defaults, 4), 128);
  EXPECT_EQ(Int32At(Entry().Defaults, 8), 2);
  EXPECT_EQ(Int32At(Entry().Defaults, 12), 0xFF8000);
  EXPECT_EQ(Int32At(Entry().Defaults, 16), 1);
  EXPECT_EQ(Entry().ParTypes[4], PXCT_IMAGE);
}

TEST_F(CompDescTest, AnUnparsableLineHasTypeZeroAndNoBytes) {
  // Most lines break one rule: a missing default, a missing caption, a digit that is not hex, a
  // coordinate above 65535, no comma after the type, a level of two digits. 1e999 is too large
  // even for a double.
  const char* lines[] = {
      "X,Unknown,1",
      "i,Lower,0,9,1",
      "I,Short,1,100",
      "I,Word,1,100,ten",
      "F,Bad,2,0.5,0,10,1x",
      "L,List,3,One,Two",
      "O,Colour,GG0000",
      "P,Point,70000,0",
      "Inope",
      "I22,Two digits,1,9,1",
      "F,Inf,2,inf,0,10,1",
      "F,NaN,2,0.5,0,10,nan",
      "F,Huge,2,0.5,0,1e999,1",
  };
  for (const char* line : lines) {
    // Unlike a missing line, a bad one does not end the list, so Par2 must still be read.
    ASSERT_TRUE(Parse(std::string("Ver=2\rPar1=") + line + "\rPar2=I,After,0,9,5")) << line;
    EXPECT_EQ(Entry().ParTypes[0], PXCT_NONE) << line;
    EXPECT_EQ(Entry().ParTypes[1], PXCT_INT) << line;
    EXPECT_EQ(Int32At(Entry().Defaults, 0), 5) << line;  // the next value moves up
  }
}

// A range moved up, then down, one limit per message, ends where the
// component put it; a description's limits come in order.
TEST(ParamLimits, ARangeMovesOneLimitAtATime) {
  std::int64_t min = 1, max = 100;
  // A minimum of 200 passes the maximum of 100, so the maximum moves along and the width of 99 is
  // kept: 200 to 299.
  SetOneLimit(min, max, TLimitSet::Min, 200);
  EXPECT_EQ(std::make_pair(min, max), std::make_pair(std::int64_t(200), std::int64_t(299)));
  SetOneLimit(min, max, TLimitSet::Max, 300);
  EXPECT_EQ(std::make_pair(min, max), std::make_pair(std::int64_t(200), std::int64_t(300)));
  // Now the maximum drops below the minimum, which has to give way; the minimum set next must
  // leave the 50 alone.
  SetOneLimit(min, max, TLimitSet::Max, 50);
  SetOneLimit(min, max, TLimitSet::Min, 0);
  EXPECT_EQ(std::make_pair(min, max), std::make_pair(std::int64_t(0), std::int64_t(50)));
  // Limits given in the wrong order are swapped.
  EXPECT_EQ(IntSpinLimits(100, 1).Min, 1);
  EXPECT_EQ(IntSpinLimits(100, 1).Max, 100);
  // The full range is too wide for an int, so it is cut to INT32_MAX - 2 steps from the end that
  // is kept: INT32_MIN + 2147483645 is -3, and 2147483646 - 2147483645 is 1.
  EXPECT_EQ(FitSliderLimits(INT32_MIN, INT32_MAX - 1, 2, TSliderKeep::Min).Max, -3);
  EXPECT_EQ(FitSliderLimits(INT32_MIN, INT32_MAX - 1, 2, TSliderKeep::Max).Min, 1);
  // The number of decimals is held within 0 to 15.
  EXPECT_EQ(FloatDecimals(99), 15);
  EXPECT_EQ(FloatDecimals(-5), 0);
}

TEST(ParamLines, SplitGivesLevelCaptionAndFields) {
  TParamLine line;
  ASSERT_TRUE(SplitParamLine("L3,Mode,2,Soft,Hard,1", line));
  EXPECT_EQ(line.Type, PXCT_LIST);
  EXPECT_EQ(line.Level, 3);
  EXPECT_EQ(line.Caption, "Mode");
  // The fields stay text and leave out type, level and caption; here they are the count, the two
  // captions and the default.
  EXPECT_EQ(line.Fields, (std::vector<std::string>{"2", "Soft", "Hard", "1"}));
  // An unknown type letter fails, and so does a letter with nothing after it.
  EXPECT_FALSE(SplitParamLine("Q,Mode,1", line));
  EXPECT_FALSE(SplitParamLine("I", line));
}

}  // namespace comp_desc_test
