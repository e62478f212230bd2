// Syntax errors with their place, and the compiler's limits.
#include <gtest/gtest.h>

#include <string>

#include "tests/filters_engine/ff_test_support.h"

namespace ff_errors_test {

using namespace filters;

namespace {

struct ErrorCase {
  const char* text;
  int position, length;
};

TEST(FormulaErrors, ReportThePlaceAndLengthOfTheOffendingToken) {
  const ErrorCase cases[] = {
      {"r+", 2, 0},       // an operator at the end
      {"", 0, 0},         // nothing
      {"  ", 2, 2},       // blanks only: the end, blanks counted
      {"sqrt(r)", 4, 4},  // not in the table
      {"min(r)", 6, 1},   // one argument short: the ")"
      {"min(r, g, b)", 9, 1},
      {"x1", 2, 2},  // one name
      {"=", 1, 1},   // a lone "=" is a name that is nowhere
      {"r = g", 3, 2},
      {"r r", 3, 2},  // text after a complete expression
      {"r\r\n  )", 6, 5},
      {"(r", 2, 0},     // no ")"
      {"1 ? 2", 5, 0},  // no ":"
      {"x(1)", 2, 1},   // a name without arguments followed by "("
      {"abs 1", 5, 2},
  };
  for (const ErrorCase& c : cases) {
    const FFProgram p = ff_test::CompileOne(c.text, 0);
    const FFChannelCode& ch = p.channel[0];
    EXPECT_FALSE(ch.ok) << c.text;
    EXPECT_EQ(ch.errorPos, c.position) << c.text;
    EXPECT_EQ(ch.errorLen, c.length) << c.text;
    // The channel holds the constant 0 alone.
    ASSERT_EQ(ch.stream.size(), 1u) << c.text;
    EXPECT_EQ(ch.stream[0].code, FFConstCode);
    EXPECT_EQ(ch.stream[0].operand, 0);
    EXPECT_EQ(ch.size, 3 + 6 + 3);
  }
}

TEST(FormulaErrors, CommasInsideParenthesesAndArgumentsFollowTheAlgorithm) {
  // "(r, r)" is r: the parentheses allow a comma expression.
  EXPECT_TRUE(ff_test::CompileOne("(r, r)", 0).channel[0].ok);
  EXPECT_TRUE(ff_test::CompileOne("min((1, 2), 3)", 0).channel[0].ok);
  EXPECT_FALSE(ff_test::CompileOne("1 ? 2 : 3, 4 )", 0).channel[0].ok);
}

TEST(FormulaErrors, OnlyTheFirst1024CharactersAreCompiled) {
  std::string text(1022, ' ');
  text.append("11");
  // Text the compiler never sees.
  EXPECT_TRUE(ff_test::CompileOne(text + ")))", 0).channel[0].ok);
  ff_test::Picture picture(1, 1);
  EXPECT_EQ(ff_test::Value(text + "+", 0, picture).native, 11);
}

// "1+1+...": n constants and n - 1 additions, with some constants replaced by
// r (4 bytes) or a (3 bytes) to reach the size asked for.
std::string Sized(int rs, int as) {
  std::string text;
  for (int k = 0; k < 342; ++k) {
    if (k) text += '+';
    text += k < rs ? "r" : k < rs + as ? "a" : "1";
  }
  return text;
}

TEST(FormulaErrors, TemplatesMayFillTheCapacityExactly) {
  // 342 * 6 + 341 * 6 = 4098; four r make 4090, two r and one a 4091.
  const FFProgram full = ff_test::CompileOne(Sized(4, 0), 0);
  EXPECT_TRUE(full.channel[0].ok);
  EXPECT_EQ(full.channel[0].size, 3 + 4090 + 3);
  EXPECT_FALSE(ff_test::CompileOne(Sized(2, 1), 0).channel[0].ok);
  // The full routine fits its block and runs.
  ff_test::Picture picture(1, 1);
  const ff_test::Both v = ff_test::Value(Sized(4, 0), 0, picture);
  EXPECT_EQ(v.native, v.evaluated);
}

bool Compiles(const std::string& text) { return ff_test::CompileOne(text, 0).channel[0].ok; }

TEST(FormulaErrors, AtMost128PendingOperatorsAndNestedConditionals) {
  auto repeated = [](const char* head, int n, char op) {
    std::string text(head);
    text.append(std::size_t(n), op);
    return text.append("1");
  };
  EXPECT_TRUE(Compiles(repeated("", 128, '-')));
  EXPECT_FALSE(Compiles(repeated("", 129, '-')));
  EXPECT_TRUE(Compiles(repeated("1+", 127, '~')));
  EXPECT_FALSE(Compiles(repeated("1+", 128, '~')));
  auto nested = [](int n) {
    std::string text;
    for (int k = 0; k < n; ++k) text += "1?";
    text += "7";
    for (int k = 0; k < n; ++k) text += ":1";
    return text;
  };
  EXPECT_TRUE(Compiles(nested(128)));
  EXPECT_FALSE(Compiles(nested(129)));
  ff_test::Picture picture(1, 1);
  const ff_test::Both v = ff_test::Value(nested(128), 0, picture);
  EXPECT_EQ(v.evaluated, 7);
  EXPECT_EQ(v.native, 7);
}

}  // namespace

}  // namespace ff_errors_test
