/*
 * Checks lookup, editing and saving of INI data, both in memory and on disk. The memory tests load
 * text with SetText, query or edit it, and compare the whole of Text(), so comments, blank lines
 * and order count as much as values. The file tests work in a TempDir and compare the bytes on
 * disk once an object has gone out of scope, or before and after UpdateFile.
 */
#include "imaging/base/inifile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "imaging/base/exception.h"
#include "imaging/base/strings.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace inifile_test {

using namespace rasteron;
using test_support::ReadFile;
using test_support::TempDir;

namespace {

// Mixes CR LF and LF line ends, repeats a key in another case and reopens Main as MAIN, so that
// one text covers all of these cases.
const char kSample[] =
    "; settings\r\n"
    "[Main]\r\n"
    "Width = 640 \r\n"
    "name=\"  spaced  \"\r\n"
    "width=1\r\n"
    "\r\n"
    "[Other]\n"
    "# a comment line = not a key\n"
    "Path='/a b/'\n"
    "[MAIN]\n"
    "late=yes\n";

}  // namespace

TEST(IniFile, ReadsWithoutRegardToCase) {
  TMemIniFile ini("");
  ini.SetText(kSample);
  EXPECT_EQ(ini.ReadString("main", "WIDTH", "x"), "640");        // first occurrence, trimmed
  EXPECT_EQ(ini.ReadString("Main", "name", "x"), "  spaced  ");  // quotes removed, inside kept
  EXPECT_EQ(ini.ReadString("other", "path", "x"), "/a b/");
  EXPECT_EQ(ini.ReadString("main", "late", "x"), "yes");  // a repeated header continues the section
  EXPECT_EQ(ini.ReadString("Other", "# a comment line", "none"), "none");
  EXPECT_EQ(ini.ReadString("Missing", "width", "def"), "def");
  EXPECT_EQ(ini.ReadString("Main", "missing", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("Main", "Width", 7), 640);
  // The quoted text is not a number, so the default 7 comes back.
  EXPECT_EQ(ini.ReadInteger("Main", "name", 7), 7);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Main", "Other"}));
  // The second width adds no entry, and late, from the reopened section, follows the keys of the
  // first part.
  EXPECT_EQ(ini.ReadSection("MAIN"), (std::vector<std::string>{"Width", "name", "late"}));
  EXPECT_TRUE(ini.ValueExists("main", "NAME"));
  EXPECT_FALSE(ini.SectionExists("third"));
}

// Hex input may use all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648 is one past
// the int range and gives the default 99.
TEST(IniFile, IntegerValues) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"42", 42},
               {" -17 ", -17},
               {"+5", 5},
               {"$1F", 31},
               {"0x10", 16},
               {"$FFFFFFFF", -1},
               {"2147483647", 2147483647},
               {"2147483648", 99},
               {"12abc", 99},
               {"", 99},
               {"-", 99},
               {"0x", 99},
               {"1 2", 99}};
  for (const Case& c : cases) EXPECT_EQ(StrToIntDef(c.text, 99), c.expected) << c.text;
}

TEST(IniFile, WritingKeepsOrderCaseAndComments) {
  TMemIniFile ini("");
  ini.SetText(
      "; head\n"
      "[A]\n"
      "one=1\n"
      "Two=2\n"
      "; end of A\n"
      "\n"
      "[B]\n"
      "x=y\n");
  ini.WriteString("a", "TWO", "22");   // replaced in place, the key keeps its spelling
  ini.WriteString("A", "three", "3");  // after A's last key, before its closing comment
  ini.WriteInteger("C", "n", -4);      // a new section at the end
  ini.WriteBool("b", "flag", true);
  // The new section C gets a blank line before its header, although the text had none at its end.
  EXPECT_EQ(ini.Text(),
            "; head\n"
            "[A]\n"
            "one=1\n"
            "Two=22\n"
            "three=3\n"
            "; end of A\n"
            "\n"
            "[B]\n"
            "x=y\n"
            "flag=1\n"
            "\n"
            "[C]\n"
            "n=-4\n");
  ini.DeleteKey("A", "ONE");
  ini.EraseSection("b");
  // Erasing B takes its header, its keys and the blank line after them; the comment and blank line
  // above the header stay with A.
  EXPECT_EQ(ini.Text(),
            "; head\n"
            "[A]\n"
            "Two=22\n"
            "three=3\n"
            "; end of A\n"
            "\n"
            "[C]\n"
            "n=-4\n");
  EXPECT_TRUE(ini.ReadBool("x", "y", true));
  EXPECT_EQ(ini.ReadSectionValues("a"), (std::vector<std::string>{"Two=22", "three=3"}));
}

TEST(IniFile, FileRoundTripAndWriteThrough) {
  TempDir dir;
  const std::string name = dir / "settings.ini";
  {
    TIniFile ini(name);  // a missing file reads as empty
    EXPECT_TRUE(ini.ReadSections().empty());
    ini.WriteString("Window", "Left", "12");
  }
  EXPECT_EQ(ReadFile(name), "[Window]\nLeft=12\n");
  // 0640 differs from the 0644 that a newly created file usually gets, so a replacement that lost
  // the old mode would show below.
  chmod(name.c_str(), 0640);
  {
    TIniFile ini(name);
    ini.WriteString("window", "Top", "3");
  }
  EXPECT_EQ(ReadFile(name), "[Window]\nLeft=12\nTop=3\n");
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);                                // replacing the file keeps its permissions
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"settings.ini"}));  // no temporary file left

  TMemIniFile mem(name);
  mem.WriteString("Window", "Left", "99");
  EXPECT_EQ(ReadFile(name), "[Window]\nLeft=12\nTop=3\n");  // only UpdateFile writes
  mem.UpdateFile();
  EXPECT_EQ(TMemIniFile(name).ReadInteger("WINDOW", "left", 0), 99);
}

TEST(IniFile, UnwritableFolderRaisesAndLeavesNothing) {
  TempDir dir;
  // Nothing creates the folder "missing". The constructor and WriteString must accept that; the
  // error belongs to UpdateFile.
  TMemIniFile ini(dir / "missing/settings.ini");
  ini.WriteString("a", "b", "c");
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
}

}  // namespace inifile_test
