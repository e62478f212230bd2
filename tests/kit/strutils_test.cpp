/*
 * Checks the string helpers and the smallest and largest helpers against fixed results, mostly in
 * tables of labelled cases. Check runs each case's lambda and compares strings, and N turns
 * numbers and flags into text so that one table form fits functions of different types. Functions
 * that undo each other, such as quoting, number bases, Roman numerals and scrambling, are also run
 * as round trips. Positions count from 1, with 0 for not found, and accented text is spelled as
 * UTF-8 bytes. The tests share no state except the default locale, which the one test that changes
 * it puts back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QLocale>
#include <QStringList>

#include "components/kit/minmax.h"
#include "components/kit/strutils.h"
#include "platform/exceptions.h"

namespace strutils_test {

using namespace kit;

namespace {

// The call is wrapped in a function so that it runs inside the loop of Check, next to its label.
// Lambdas may capture a test's locals by reference, because Check finishes before those go out of
// scope.
struct Case {
  const char* what;
  std::function<std::string()> got;
  std::string want;
};

// Uses EXPECT_EQ so that one failing case does not hide the ones after it.
void Check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(c.got(), c.want) << c.what;
}

// Also takes flags, which convert to "1" and "0".
std::string N(int v) { return std::to_string(v); }

const TCharSet kDelims = CharSet(" ,;");

TEST(KitStrings, SpacesAndFilling) {
  // LeftStr, RightStr and CenterStr pad but never cut. The centred cases fit a left margin of
  // width / 2 - length / 2 in whole division: 3 - 1 = 2 for "ab" in 7 and 4 - 1 = 3 for "abc" in
  // 8, so the odd space falls right in one and left in the other. Tab2Space puts a fixed number of
  // spaces for each tab and does not align to columns.
  Check({
      {"DelChars", [] { return DelChars("a-b--c-", '-'); }, "abc"},
      {"DelSpace", [] { return DelSpace(" a b  c "); }, "abc"},
      {"DelBSpace", [] { return DelBSpace("  a b "); }, "a b "},
      {"DelESpace", [] { return DelESpace("  a b  "); }, "  a b"},
      {"DelRSpace", [] { return DelRSpace("  a b  "); }, "a b"},
      {"DelRSpace of spaces", [] { return DelRSpace("   "); }, ""},
      {"DelSpace1", [] { return DelSpace1("  a   b c  "); }, " a b c "},
      {"Tab2Space", [] { return Tab2Space("a\tb\t\t", 2); }, "a  b    "},
      {"Tab2Space 0", [] { return Tab2Space("a\tb", 0); }, "ab"},
      {"MakeStr", [] { return MakeStr('x', 3); }, "xxx"},
      {"MakeStr below 1", [] { return MS('x', -2); }, ""},
      {"AddChar", [] { return AddChar('0', "42", 5); }, "00042"},
      {"AddChar not shorter", [] { return AddChar('0', "123456", 5); }, "123456"},
      {"AddCharR", [] { return AddCharR('.', "ab", 4); }, "ab.."},
      {"LeftStr never cuts", [] { return LeftStr("abcdef", 3); }, "abcdef"},
      {"LeftStr", [] { return LeftStr("ab", 4); }, "ab  "},
      {"RightStr", [] { return RightStr("ab", 4); }, "  ab"},
      {"CenterStr odd", [] { return CenterStr("ab", 7); }, "  ab   "},
      {"CenterStr odd text", [] { return CenterStr("abc", 8); }, "   abc  "},
      {"CenterStr longer", [] { return CenterStr("abcdef", 3); }, "abcdef"},
      {"IsEmptyStr", [] { return N(IsEmptyStr(" \t ", CharSet(" \t"))); }, "1"},
      {"IsEmptyStr empty", [] { return N(IsEmptyStr("", CharSet(" "))); }, "1"},
      {"IsEmptyStr not", [] { return N(IsEmptyStr(" x ", CharSet(" "))); }, "0"},
  });
}

TEST(KitStrings, SearchingCopyingAndQuoting) {
  // NPos counts overlapping matches: "aa" lies in "aaaa" at 1, 2 and 3, so the third is found and
  // a fourth is not. In the code page cases, a character the OEM set lacks, such as the euro sign,
  // becomes a question mark.
  Check({
      {"ReplaceStr case-sensitive", [] { return ReplaceStr("Abab", "ab", "-"); }, "Ab-"},
      {"ReplaceStr empty search", [] { return ReplaceStr("abc", "", "x"); }, "abc"},
      {"ReplaceStr to nothing", [] { return ReplaceStr("a.b.c", ".", ""); }, "abc"},
      {"NPos overlapping", [] { return N(NPos("aa", "aaaa", 3)); }, "3"},
      {"NPos too few", [] { return N(NPos("aa", "aaaa", 4)); }, "0"},
      {"NPos N below 1", [] { return N(NPos("a", "aaa", 0)); }, "0"},
      {"Copy2Symb", [] { return Copy2Symb("key=value", '='); }, "key"},
      {"Copy2Symb absent", [] { return Copy2Symb("key", '='); }, "key"},
      {"Copy2SymbDel",
       [] {
         // The function shortens its argument, so the call stands in its own statement before s is
         // read. The separator stays at the front of the rest.
         std::string s = "key   =  value";
         const std::string r = Copy2SymbDel(s, '=');
         return r + "|" + s;
       },
       "key   |=  value"},
      {"Copy2SpaceDel",
       [] {
         // Here the whole run of spaces after the first word is dropped, so the rest starts at
         // "second".
         std::string s = "first   second third";
         const std::string r = Copy2SpaceDel(s);
         return r + "|" + s;
       },
       "first|second third"},
      {"QuotedString", [] { return QuotedString("it's", '\''); }, "'it''s'"},
      {"ExtractQuotedString", [] { return ExtractQuotedString("'it''s' more", '\''); }, "it's"},
      {"ExtractQuotedString open", [] { return ExtractQuotedString("\"abc", '"'); }, "abc"},
      {"ExtractQuotedString plain", [] { return ExtractQuotedString("abc'", '\''); }, "abc'"},
      {"AnsiProperCase", [] { return AnsiProperCase("hELLO wORLD-foo", CharSet(" -")); }, "Hello World-Foo"},
      {"AnsiProperCase accents", [] { return AnsiProperCase("\xc3\xa9LAN vital", CharSet(" ")); }, "\xc3\x89lan Vital"},
      {"StrToOem", [] { return StrToOem("caf\xc3\xa9 \xe2\x82\xac"); }, "caf\x82 ?"},
      {"OemToAnsiStr", [] { return OemToAnsiStr("caf\x82 \xdb"); }, "caf\xc3\xa9 \xe2\x96\x88"},
  });
  // Inner quotes are doubled on the way in and halved on the way out; two quotes become six, two
  // outer and four inner.
  for (const std::string& s : {std::string("x"), std::string("''"), std::string("a'b''c")})
    EXPECT_EQ(ExtractQuotedString(QuotedString(s, '\''), '\''), s);
}

TEST(KitStrings, CompareFollowsTheLocale) {
  EXPECT_EQ(CompStr("apple", "banana"), -1);
  EXPECT_EQ(CompStr("banana", "apple"), 1);
  EXPECT_EQ(CompStr("same", "same"), 0);
  // Only inequality is checked, as which case sorts first depends on the locale.
  EXPECT_NE(CompStr("same", "SAME"), 0);
  EXPECT_EQ(CompText("same", "SAME"), 0);
  EXPECT_EQ(CompText("a-b", "ab") != 0, true);  // punctuation counts
  // The locale is taken at each call.
  const QLocale old;
  // The default locale belongs to the whole process. The check that follows is an EXPECT, so a
  // failure still reaches the line that restores it.
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(CompText("\xc3\xa4pfel", "\xc3\x84PFEL"), 0);
  QLocale::setDefault(old);
}

TEST(KitStrings, Words) {
  // The words start at 3, 8 and 14. Runs of delimiters count as one gap here, whereas
  // ExtractDelimited keeps the empty field between two commas.
  const std::string s = "  one,,two ; three ";
  Check({
      {"WordCount", [&] { return N(WordCount(s, kDelims)); }, "3"},
      {"WordPosition 2", [&] { return N(WordPosition(2, s, kDelims)); }, "8"},
      {"WordPosition 0", [&] { return N(WordPosition(0, s, kDelims)); }, "0"},
      {"WordPosition 4", [&] { return N(WordPosition(4, s, kDelims)); }, "0"},
      {"ExtractWord 1", [&] { return ExtractWord(1, s, kDelims); }, "one"},
      {"ExtractWord 3", [&] { return ExtractWord(3, s, kDelims); }, "three"},
      {"ExtractWordPos",
       [&] {
         // Starts at -1, so the results show that the function writes pos itself, with 0 when
         // there is no such word.
         int pos = -1;
         const std::string w = ExtractWordPos(3, s, kDelims, pos);
         return w + "@" + N(pos);
       },
       "three@14"},
      {"ExtractWordPos none",
       [&] {
         int pos = -1;
         const std::string w = ExtractWordPos(9, s, kDelims, pos);
         return w + "@" + N(pos);
       },
       "@0"},
      {"ExtractDelimited empty field", [] { return ExtractDelimited(2, "a,,b", CharSet(",")); }, ""},
      {"ExtractDelimited 3", [] { return ExtractDelimited(3, "a,,b", CharSet(",")); }, "b"},
      {"ExtractDelimited 4", [] { return ExtractDelimited(4, "a,,b", CharSet(",")); }, ""},
      {"IsWordPresent", [&] { return N(IsWordPresent("two", s, kDelims)); }, "1"},
      {"IsWordPresent case", [&] { return N(IsWordPresent("Two", s, kDelims)); }, "0"},
      {"IsWordPresent part", [&] { return N(IsWordPresent("thr", s, kDelims)); }, "0"},
  });
  // ExtractSubstr walks field by field, past one delimiter each time.
  int pos = 1;
  // The position moves 1, 2, 6, 7 and then 10, one past the nine characters. The slash at 1 and
  // the second one at 6 give the empty fields, and a call at the end returns nothing and leaves
  // the position at 10.
  std::vector<std::string> parts;
  while (pos <= 8) parts.push_back(ExtractSubstr("/usr//lib", pos, CharSet("/")));
  EXPECT_EQ(parts, (std::vector<std::string>{"", "usr", "", "lib"}));
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(ExtractSubstr("/usr//lib", pos, CharSet("/")), "");
  EXPECT_EQ(pos, 10);
}

TEST(KitStrings, Numbers) {
  // The digit count is a minimum for Dec2Hex and Dec2Numb, so -1 keeps all eight digits, but for
  // IntToBin it cuts: three digits of -1 are "111". IntToBin stops at 32 digits even when asked
  // for 40, and a group size of 16 puts a space before each group, the first included. Hex2Dec
  // takes the dollar sign in front alone and gives 0 for unreadable text.
  Check({
      {"Dec2Hex", [] { return Dec2Hex(255, 4); }, "00FF"},
      {"Dec2Hex negative", [] { return D2H(-1, 2); }, "FFFFFFFF"},
      {"Hex2Dec", [] { return N(Hex2Dec("ff")); }, "255"},
      {"Hex2Dec with $", [] { return N(H2D("$1F")); }, "31"},
      {"Hex2Dec $ inside", [] { return N(Hex2Dec("1$F")); }, "0"},
      {"Hex2Dec junk", [] { return N(Hex2Dec("zz")); }, "0"},
      {"Hex2Dec all bits", [] { return N(Hex2Dec("FFFFFFFF")); }, "-1"},
      {"Dec2Numb 0", [] { return Dec2Numb(0, 3, 2); }, "000"},
      {"Dec2Numb unsigned", [] { return Dec2Numb(-1, 0, 16); }, "FFFFFFFF"},
      {"Dec2Numb base 36", [] { return Dec2Numb(35, 1, 36); }, "Z"},
      {"Numb2Dec hex", [] { return N(Numb2Dec("fF", 16)); }, "255"},
      {"Numb2Dec octal", [] { return N(Numb2Dec("777", 8)); }, "511"},
      {"Numb2Dec base 36", [] { return N(Numb2Dec("z", 36)); }, "35"},
      {"RomanToInt negative", [] { return N(RomanToInt("-XIV")); }, "-14"},
      {"RomanToInt additive", [] { return N(RomanToInt("IIII")); }, "4"},
      {"RomanToInt empty", [] { return N(RomanToInt("")); }, "0"},
      {"IntToRoman 3888", [] { return IntToRoman(3888); }, "MMMDCCCLXXXVIII"},
      {"IntToRoman 0", [] { return IntToRoman(0); }, ""},
      {"IntToRoman negative", [] { return IntToRoman(-5); }, ""},
      {"IntToBin 3 digits", [] { return IntToBin(-1, 3, 8); }, "111"},
      {"IntToBin 32 bits", [] { return IntToBin(int(0x80000001u), 40, 16); }, " 1000000000000000 0000000000000001"},
      {"IntToBin no spaces", [] { return IntToBin(6, 4, 0); }, "0110"},
  });
  // A base needs at least two digits, so 1 and 0 are refused with an exception and not with an
  // empty result.
  EXPECT_THROW(Dec2Numb(5, 1, 1), platform::EConvertError);
  EXPECT_THROW(Dec2Numb(5, 1, 0), platform::EConvertError);
  // Runs up to 3999, the largest number that standard Roman letters write without a fourth M.
  for (int v = 1; v < 4000; ++v) ASSERT_EQ(RomanToInt(IntToRoman(v)), v) << v;
  // Covers the bases that ten digits and 26 letters can express, with 0 and the largest int as the
  // end values.
  for (int base = 2; base <= 36; ++base)
    for (int v : {0, 1, 7, 1000, 65535, 2147483647})
      ASSERT_EQ(Numb2Dec(Dec2Numb(v, 1, std::uint8_t(base)), std::uint8_t(base)), v);
}

TEST(KitStrings, MasksMatch) {
  // A star may match nothing, and it must be able to move on after a partial success: for "abcbc"
  // and "a*bc" the first "bc" leaves text over, so the second has to be tried. Characters matched
  // before a star cannot serve again after it, which is why "ab" fails "a*ab". Ignoring case
  // covers accented letters too.
  struct M {
    const char* input;
    const char* mask;
    bool ignoreCase;
    bool match;
  };
  const M cases[] = {
      {"", "", false, true},
      {"", "*", false, true},
      {"", "a", false, false},
      {"abc", "abc", false, true},
      {"abc", "ABC", false, false},
      {"abc", "A*C", true, true},
      {"abcbc", "a*bc", false, true},
      {"axxbyyc", "a*b*c", false, true},
      {"axxcyyb", "a*b*c", false, false},
      {"abcd", "a*c", false, false},
      {"abc", "a*", false, true},
      {"abc", "a*b*", false, true},
      {"ab", "a*ab", false, false},  // the end must lie after what the star follows
      {"aab", "a*ab", false, true},
      {"abc", "abcd", false, false},
      {"abcd", "abc", false, false},
      {"abc", "?*", false, true},
      {"a.txt", "*.TXT", true, true},
      {"report-2024.txt", "report-????.txt", false, true},
      {"\xc3\xa9t\xc3\xa9", "\xc3\x89*", true, true},
  };
  for (const M& c : cases) EXPECT_EQ(IsWild(c.input, c.mask, c.ignoreCase), c.match) << c.input << " ~ " << c.mask;
  EXPECT_EQ(FindPart("bcd", "abcde"), 2);
  EXPECT_EQ(FindPart("x?", "abc"), 0);
  // The mask needs six characters and the text has five, so there is no place for it.
  EXPECT_EQ(FindPart("a?c?e?", "abcde"), 0);
}

TEST(KitStrings, CommandLineArguments) {
  // A match drops the switch character, ignores case and returns the parameter that follows, so
  // "-last" at the end gives an empty string.
  const std::vector<std::string> params = {"-in", "a.png", "/OUT", "b.png", "-", "c", "-last"};
  const TCharSet sw = CharSet("-/");
  EXPECT_EQ(GetCmdLineArg("out", sw, params), "b.png");
  EXPECT_EQ(GetCmdLineArg("IN", sw, params), "a.png");
  EXPECT_EQ(GetCmdLineArg("last", sw, params), "");
  EXPECT_EQ(GetCmdLineArg("", sw, params), "");                  // "-" alone is no switch
  // With an empty switch set, "a.png" loses its first letter and matches ".PNG", so the result is
  // the parameter after it.
  EXPECT_EQ(GetCmdLineArg(".PNG", TCharSet(), params), "/OUT");  // any first character
  EXPECT_EQ(GetCmdLineArg("out", CharSet("+"), params), "");
  EXPECT_EQ(GetCmdLineArg("nothing", sw), "");
}

TEST(KitStrings, ScramblingRoundTrips) {
  EXPECT_EQ(XorString("k", "abc"), std::string({char('a' ^ 'k'), char('b' ^ 'k'), char('c' ^ 'k')}));
  EXPECT_EQ(XorString("", "abc"), "abc");
  // The result is capped at 255 characters, whatever the length of the text.
  EXPECT_EQ(XorString("ab", std::string(300, 'x')).size(), 255u);
  // Each byte becomes two lower-case hexadecimal digits after the key is applied: 0x41 with 0x01
  // gives 40.
  EXPECT_EQ(XorEncode("", "A\xff"), "41ff");
  EXPECT_EQ(XorEncode("\x01", "A"), "40");
  // A pair that does not read is a space; a last single digit is dropped.
  EXPECT_EQ(XorDecode("", "41zz4"), "A ");
  // The space that stands for the bad pair still passes through the key: 0x20 with 0x01 gives
  // 0x21, an exclamation mark.
  EXPECT_EQ(XorDecode("\x01", "zz"), "!");

  // The fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    // Keys have 0 to 4 bytes and texts 0 to 39, well under the 255 limit that would break the
    // XorString round trip. Any byte can occur, zero included, so lengths must not depend on a
    // terminator.
    std::string key(rng() % 5, '\0'), text(rng() % 40, '\0');
    for (char& c : key) c = char(rng());
    for (char& c : text) c = char(rng());
    ASSERT_EQ(XorDecode(key, XorEncode(key, text)), text);
    ASSERT_EQ(XorString(key, XorString(key, text)), text);
  }
}

TEST(KitMinMax, LargestAndSmallestKeepTheEarlierOnTies) {
  using namespace kit;
  EXPECT_EQ(Max(3, -4), 3);
  EXPECT_EQ(Min(3, -4), -4);
  int a = 1, b = 2;
  SwapInt(a, b);
  EXPECT_EQ(a * 10 + b, 21);
  // Values beyond 32 bits would show a swap that narrows them.
  std::int64_t c = 1ll << 40, d = -1;
  SwapInt64(c, d);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(d, 1ll << 40);

  const int ints[] = {3, -7, 9, 9, -7};
  EXPECT_EQ(MaxInteger(ints), 9);
  EXPECT_EQ(MinInteger(ints), -7);
  const std::int64_t bigs[] = {-(1ll << 50), 1ll << 50, 0};
  EXPECT_EQ(MaxInt64(bigs), 1ll << 50);
  EXPECT_EQ(MinInt64(bigs), -(1ll << 50));
  const long double floats[] = {1.5L, -2.25L, 1e300L * 10};
  EXPECT_EQ(MaxFloat(floats), 1e300L * 10);
  EXPECT_EQ(MinFloat(floats), -2.25L);
  // The first two differ in the fraction alone, so the comparison must not stop at the whole days.
  const double dates[] = {45000.75, 45000.5, 36526.0};
  EXPECT_EQ(MaxDateTime(dates), 45000.75);
  EXPECT_EQ(MinDateTime(dates), 36526.0);

  // Equal variants of different types: the earlier one is kept.
  const QVariant vars[] = {QVariant(2), QVariant(2.0), QVariant(-1.5), QVariant(2.0)};
  // The integer 2 and the double 2.0 compare equal, so the type is what tells that the first one
  // was kept.
  EXPECT_EQ(MaxOf(vars).typeId(), QMetaType::Int);
  EXPECT_EQ(MinOf(vars).toDouble(), -1.5);
  const QVariant texts[] = {QVariant(QStringLiteral("pear")), QVariant(QStringLiteral("apple"))};
  EXPECT_EQ(MinOf(texts).toString(), QStringLiteral("apple"));
  // A number and a list have no order between them, so the comparison throws instead of picking
  // one.
  const QVariant mixed[] = {QVariant(1), QVariant(QStringList{QStringLiteral("x")})};
  EXPECT_THROW(MaxOf(mixed), EVariantError);
  // An empty span has no largest element, and this is reported as an exception, not as 0.
  EXPECT_THROW(MaxInteger(std::span<const int>()), platform::EListError);
}

}  // namespace

}  // namespace strutils_test
