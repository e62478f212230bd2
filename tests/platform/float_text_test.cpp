/*
 * Checks the conversion between floating-point values and text both ways: formatting to a number
 * of significant digits, and parsing strictly under the default locale's decimal separator.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QLocale>

#include "platform/convert.h"
#include "platform/exceptions.h"

namespace float_text_test {

using namespace platform;

namespace {

TEST(FloatText, TheGeneralFormatWithItsSignificantDigits) {
  // Exponent form takes over once the rounded value has more integer digits than the precision:
  // 9999999.6 at 7 digits rounds to 10000000, which has eight, hence 1E7.
  const struct {
    long double value;
    int precision;
    const char* text;
  } cases[] = {{0, 15, "0"},
               {1.5L, 15, "1.5"},
               {-2, 7, "-2"},
               {0.1L, 15, "0.1"},
               {double(0.1f), 7, "0.1"},
               {1234567, 7, "1234567"},
               {12345678, 7, "1.234568E7"},
               {1e20L, 15, "1E20"},
               {0.00001L, 15, "0.00001"},
               {0.000001L, 15, "1E-6"},
               {2.0L / 3, 15, "0.666666666666667"},
               {99999.99L, 7, "99999.99"},
               {9999999.6L, 7, "1E7"},
               {INFINITY, 15, "INF"},
               {-INFINITY, 15, "-INF"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToStrGeneral(c.value, c.precision), QString::fromLatin1(c.text)) << c.text;
  EXPECT_EQ(FloatToStrGeneral(NAN, 15), QStringLiteral("NAN"));
}

TEST(FloatText, TheLocalesSeparatorBothWays) {
  // The default locale is shared by the whole process, so it is kept here and put back at the end.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(DecimalSeparator(), QChar(u','));
  EXPECT_EQ(FloatToStrGeneral(2.5L, 15), QStringLiteral("2,5"));
  EXPECT_EQ(StrToFloat(QStringLiteral(" 2,5 ")), 2.5L);
  // The dot groups digits in German; the text is refused, not read as 25.
  EXPECT_THROW(StrToFloat(QStringLiteral("2.5")), EConvertError);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(StrToFloat(QStringLiteral("-1.25e2")), -125.0L);
  EXPECT_EQ(StrToFloat(QStringLiteral("+3")), 3.0L);
  for (const char* bad : {"", "abc", "1.5x", "inf", "nan", "0x10", "+-1", "1,5"})
    EXPECT_THROW(StrToFloat(QString::fromLatin1(bad)), EConvertError) << bad;
  QLocale::setDefault(before);
}

}  // namespace

}  // namespace float_text_test
