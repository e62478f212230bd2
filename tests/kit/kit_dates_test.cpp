// Date utilities: order, leap years, month and time steps, differences,
// two-digit years, reading typed dates, default formats and masks.
#include <gtest/gtest.h>

#include "components/kit/kit_dates.h"
#include "platform/exceptions.h"
#include "tests/kit/date_fixture.h"

namespace kit_dates_test {

using namespace platform;
using namespace kit;

namespace {

class KitDatesTest : public date_test::DateWorld {};

TEST_F(KitDatesTest, DateOrderFollowsTheFirstDateLetter) {
  EXPECT_EQ(GetDateOrder("dd.MM.yyyy"), doDMY);
  EXPECT_EQ(GetDateOrder("M/d/yy"), doMDY);
  EXPECT_EQ(GetDateOrder("yyyy-MM-dd"), doYMD);
  // The era letter g does not decide the order, but e counts as a year letter, so the year comes
  // first here.
  EXPECT_EQ(GetDateOrder("gg ee/MM/dd"), doYMD);
  // With no date letter to go by, the order falls back to day, month, year.
  EXPECT_EQ(GetDateOrder(""), doDMY);
}

TEST_F(KitDatesTest, LeapYearsAndMonthLengths) {
  // Century years are leap years only when 400 divides them, which parts 1900 from 2000.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2026));
  EXPECT_EQ(DaysPerMonth(2024, 2), 29);
  EXPECT_EQ(DaysPerMonth(2026, 2), 28);
  EXPECT_EQ(DaysPerMonth(2026, 4), 30);
}

TEST_F(KitDatesTest, MonthStepsCutTheDayAndKeepTheTime) {
  // February has no 31st, so the day is cut to its last one, 28 here and 29 in 2024. A step back
  // to December keeps 31.
  EXPECT_EQ(IncMonth(D(2026, 1, 31), 1), D(2026, 2, 28));
  EXPECT_EQ(IncMonth(D(2024, 1, 31), 1), D(2024, 2, 29));
  EXPECT_EQ(IncMonth(D(2026, 1, 31), -1), D(2025, 12, 31));
  // Steps beyond twelve months carry into the year: 13 months back from March 2026 is February
  // 2025, and 14 forward is May 2027.
  EXPECT_EQ(IncDate(D(2026, 3, 10), 0, -13, 0), D(2025, 2, 10));
  EXPECT_EQ(IncDate(D(2026, 3, 10), 0, 14, 0), D(2027, 5, 10));
  EXPECT_EQ(IncYear(D(2024, 2, 29), 1), D(2025, 2, 28));
  // The time is the fraction of the day number, so noon (0.5) has to survive the step.
  EXPECT_DOUBLE_EQ(IncMonth(D(2026, 3, 10) + 0.5, 1), D(2026, 4, 10) + 0.5);
  EXPECT_EQ(IncDate(D(2026, 3, 10), 3, 0, 0), D(2026, 3, 13));
}

TEST_F(KitDatesTest, TodaysNeighbourMonths) {
  // These results hold only while today lies in March 2026, so the fixture has to supply that
  // date.
  EXPECT_EQ(FirstDayOfNextMonth(), D(2026, 4, 1));
  EXPECT_EQ(FirstDayOfPrevMonth(), D(2026, 2, 1));
  EXPECT_EQ(LastDayOfPrevMonth(), D(2026, 2, 28));
  EXPECT_EQ(CurrentYear(), 2026);
}

TEST_F(KitDatesTest, DateDiffBorrowsTheEarlierMonthsLength) {
  struct Case {
    TDateTime a, b;
    int days, months, years;
  } cases[] = {
      {D(2026, 1, 31), D(2026, 3, 1), 1, 1, 0},
      {D(2026, 3, 1), D(2026, 1, 31), 1, 1, 0},  // either order
      {D(2025, 12, 20), D(2026, 1, 5), 16, 0, 0},
      {D(2024, 2, 29), D(2026, 3, 10), 10, 0, 2},
  };
  // From 31 January to 1 March the raw difference is 2 months and -30 days. Giving up one month
  // adds January's 31 days, which leaves 1 month and 1 day. In the last case the borrowed month is
  // February 2024 with 29 days: 10 - 29 + 29 = 10, where a 28-day February would give 9.
  for (const Case& c : cases) {
    std::uint16_t d = 0, m = 0, y = 0;
    DateDiff(c.a, c.b, d, m, y);
    EXPECT_EQ(d, c.days);
    EXPECT_EQ(m, c.months);
    EXPECT_EQ(y, c.years);
  }
}

TEST_F(KitDatesTest, MonthsBetweenInQuarterSteps) {
  const TDateTime start = D(2026, 1, 1);
  struct Case {
    int days;
    double months;
  } cases[] = {{1, 0}, {2, 0.25}, {6, 0.25}, {7, 0.5}, {14, 0.5}, {15, 0.75}, {20, 0.75}, {21, 1}};
  // The samples sit on the edges of the steps: 2 to 6 days count as a quarter, 7 to 14 as a half,
  // 15 to 20 as three quarters, and 21 already as a whole month.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(MonthsBetween(start, start + c.days), c.months) << c.days;
  // One year, two months and six days: 14 months, and the six days add a quarter.
  EXPECT_DOUBLE_EQ(MonthsBetween(D(2025, 1, 1), D(2026, 3, 7)), 14.25);
}

TEST_F(KitDatesTest, PeriodsAndValidity) {
  // Both end days count and the order does not matter, so 1 to 10 March is 10 days.
  EXPECT_EQ(DaysInPeriod(D(2026, 3, 10), D(2026, 3, 1)), 10);
  // The time of day is ignored: two moments on the same day make a period of one day.
  EXPECT_EQ(DaysInPeriod(D(2026, 3, 1) + 0.9, D(2026, 3, 1)), 1);
  // A date outside the valid range gives 0 instead of a huge count.
  EXPECT_EQ(DaysInPeriod(D(2026, 3, 1), 1e7), 0);
  EXPECT_EQ(DaysBetween(D(2026, 3, 1), D(2026, 3, 10)), 10);
  // Unlike DaysInPeriod, this one gives 0 when the end lies before the start.
  EXPECT_EQ(DaysBetween(D(2026, 3, 10), D(2026, 3, 1)), 0);
  EXPECT_TRUE(ValidDate(D(2026, 3, 10)));
  EXPECT_FALSE(ValidDate(-1e7));
  EXPECT_EQ(CutTime(D(2026, 3, 10) + 0.75), D(2026, 3, 10));
}

TEST_F(KitDatesTest, TimeStepsWrapBelowZero) {
  const TDateTime six = EncodeTime(6, 0, 0, 0);
  // 6:00 less 7 hours is one hour below zero, which wraps to 23:00 with no day part. Going upward
  // the day is kept: 6 + 25 = 31 hours is one day and 7:00. Day fractions are not exact in binary,
  // hence the tolerance, which is under a tenth of a millisecond.
  EXPECT_NEAR(IncTime(six, -7, 0, 0, 0), EncodeTime(23, 0, 0, 0), 1e-9);
  EXPECT_NEAR(IncHour(six, 25), 1 + EncodeTime(7, 0, 0, 0), 1e-9);
  EXPECT_NEAR(IncMinute(six, 90), EncodeTime(7, 30, 0, 0), 1e-9);
  EXPECT_NEAR(IncSecond(six, -1), EncodeTime(5, 59, 59, 0), 1e-9);
  EXPECT_NEAR(IncMSec(six, 250), EncodeTime(6, 0, 0, 250), 1e-9);
}

TEST_F(KitDatesTest, TwoDigitYearsFollowTheCenturyWindow) {
  // Two-digit years fall into 1966 to 2065, so 65 and 66 lie a century apart. From 100 on the year
  // is taken as written.
  EXPECT_EQ(ExpandYear(66), 1966);
  EXPECT_EQ(ExpandYear(99), 1999);
  EXPECT_EQ(ExpandYear(0), 2000);
  EXPECT_EQ(ExpandYear(65), 2065);
  EXPECT_EQ(ExpandYear(100), 100);
  EXPECT_EQ(StrToDateFmt("dd/MM/yy", "01/01/66"), D(1966, 1, 1));
  EXPECT_EQ(StrToDateFmt("dd/MM/yy", "01/01/65"), D(2065, 1, 1));
}

TEST_F(KitDatesTest, ReadsTypedDates) {
  const QString f = "dd/MM/yyyy";
  struct Case {
    const char* format;
    const char* text;
    TDateTime date;
  } cases[] = {
      {"dd/MM/yyyy", "05/03/2026", D(2026, 3, 5)},
      {"dd/MM/yyyy", "5/3", D(2026, 3, 5)},
      {"dd/MM/yyyy", "5/3/07", D(2007, 3, 5)},
      {"dd/MM/yyyy", " 5 / 3 / 2026 ", D(2026, 3, 5)},
      {"dd/MM/yyyy", "5/3/", D(2026, 3, 5)},
      {"MM/dd/yyyy", "5/3", D(2026, 5, 3)},
      {"yyyy/MM/dd", "2026/3/5", D(2026, 3, 5)},
      {"dd-MMM-yyyy", "05-Mar-2026", D(2026, 3, 5)},
      {"dd-MMM-yyyy", "05-mar-2026", D(2026, 3, 5)},
      {"dd/MM/yyyy", "", NullDate},
      // Longer than the format: read freely.
      {"dd/MM/yy", "05/03/2026", D(2026, 3, 5)},
  };
  // A missing year is filled in from today, even after a trailing separator, and month names match
  // in either case. The same 5/3 is 5 March or 3 May depending on the format's order. An empty
  // text gives NullDate, not an error.
  for (const Case& c : cases) EXPECT_EQ(StrToDateFmt(c.format, c.text), c.date) << c.format << " " << c.text;
  EXPECT_EQ(StrToDateFmt(f, "5/3"), StrToDateDef("5/3", 0));
}

TEST_F(KitDatesTest, TextsThatDoNotReadRaiseOrGiveTheDefaultsDay) {
  // One text for each way to fail: leftover characters, a day the month lacks, a missing month, a
  // letter for the day and an unknown month name.
  for (const char* text : {"5/3x", "31/02/2026", "5", "5/", "x/3/2026", "05-Xyz-2026"}) {
    try {
      StrToDateFmt("dd/MM/yyyy", text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      // The message carries two single quotes on each side of the text, exactly as spelled here.
      EXPECT_EQ(ExceptionMessage(e), QString("''%1'' is not a valid date").arg(text));
    }
  }
  // Only the day of the default comes back; its time, 0.75, is cut off.
  EXPECT_EQ(StrToDateDef("5/3x", D(2020, 1, 2) + 0.75), D(2020, 1, 2));
  EXPECT_EQ(StrToDateFmtDef("dd/MM/yyyy", "99/99/9999", D(2020, 1, 2) + 0.25), D(2020, 1, 2));
}

TEST_F(KitDatesTest, EraFormatsSkipToTheFirstDigit) {
  TFormatSettings s = FormatSettings();
  s.ShortDateFormat = "gg yyyy/MM/dd";
  // The settings were copied into s, so a change to it has no effect until it is set again.
  SetFormatSettings(s);
  EXPECT_EQ(StrToDateDef("AD 2026/3/5", 0), D(2026, 3, 5));
  EXPECT_EQ(StrToDateDef("Heisei 2026/03/05", 0), D(2026, 3, 5));
  // Without the era the leading text stops the reading.
  s.ShortDateFormat = "yyyy/MM/dd";
  SetFormatSettings(s);
  EXPECT_EQ(StrToDateDef("AD 2026/3/5", 0), 0);
}

TEST_F(KitDatesTest, FarEasternFormatsSkipTrailingWords) {
  TFormatSettings s = FormatSettings();
  s.ShortDateFormat = "yyyy/MM/dd ddd";
  s.FarEast = true;
  SetFormatSettings(s);
  EXPECT_EQ(StrToDateDef("2026/3/5 Thu", 0), D(2026, 3, 5));
  // The format stays the same, so the flag alone decides whether the weekday after the date is
  // skipped or spoils the reading.
  s.FarEast = false;
  SetFormatSettings(s);
  EXPECT_EQ(StrToDateDef("2026/3/5 Thu", 0), 0);
}

TEST_F(KitDatesTest, DefaultFormatsAndMasksByOrder) {
  struct Case {
    const char* shortFormat;
    const char* four;
    const char* two;
    const char* mask4;
  } cases[] = {
      {"M/d/yyyy", "MM/DD/YYYY", "MM/DD/YY", "!99/99/9999;1;_"},
      {"dd/MM/yyyy", "DD/MM/YYYY", "DD/MM/YY", "!99/99/9999;1;_"},
      {"yyyy/MM/dd", "YYYY/MM/DD", "YY/MM/DD", "!9999/99/99;1;_"},
  };
  for (const Case& c : cases) {
    TFormatSettings s = FormatSettings();
    s.ShortDateFormat = c.shortFormat;
    SetFormatSettings(s);
    // Only the order is taken from the short format, so M/d/yyyy still yields two-letter groups.
    EXPECT_EQ(DefDateFormat(true), c.four);
    EXPECT_EQ(DefDateFormat(false), c.two);
    EXPECT_EQ(DefDateMask(u'_', true), c.mask4);
    // With a two-digit year every group has two places, so the mask is the same for all three
    // orders.
    EXPECT_EQ(DefDateMask(u' ', false), "!99/99/99;1; ");
  }
}

TEST_F(KitDatesTest, MonthNamesMatchByTheirStart) {
  EXPECT_EQ(MonthFromName("mar", 3), 3);
  // The second argument is how many letters to compare. Two letters of "Ju" fit both June and
  // July, and the earlier month wins; a third letter is needed to reach July.
  EXPECT_EQ(MonthFromName("Ju", 2), 6);
  EXPECT_EQ(MonthFromName("Jul", 3), 7);
  // An empty name must not count as the start of every month, so it gives 0.
  EXPECT_EQ(MonthFromName("", 3), 0);
  EXPECT_EQ(MonthFromName("Xy", 2), 0);
}

TEST_F(KitDatesTest, LongDatesWithAndWithoutTime) {
  EXPECT_EQ(FormatLongDate(D(2026, 3, 5)), "Thursday, 5 March 2026");
  EXPECT_EQ(FormatLongDateTime(D(2026, 3, 5) + EncodeTime(9, 5, 7, 0)), "Thursday, 5 March 2026 09:05:07");
  // The null date prints as nothing, not as a formatted day zero.
  EXPECT_EQ(FormatLongDateTime(NullDate), "");
}

}  // namespace

}  // namespace kit_dates_test
