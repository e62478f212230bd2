// Date-time values: encoding and its errors, the formatting letters, the
// settings read from a locale, the source of "now", the locale-change
// notice, and the mask separators that follow the settings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>

#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/maskedit.h"

namespace datetime_test {

using namespace platform;

namespace {

// Starts from a real locale for the month and day names, then fixes each pattern and separator the
// tests compare, so that changes in Qt's locale data cannot alter the expected texts.
TFormatSettings English() {
  TFormatSettings s = FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
  s.ShortDateFormat = "dd/MM/yyyy";
  s.LongDateFormat = "dddd, d MMMM yyyy";
  s.DateSeparator = u'/';
  s.ShortTimeFormat = "hh:nn";
  s.LongTimeFormat = "hh:nn:ss";
  s.TimeSeparator = u':';
  s.TimeAMString = "AM";
  s.TimePMString = "PM";
  return s;
}

// The format settings belong to the whole process, so each test saves them and puts them back.
// Without that, a test that sets odd separators would change the results of those after it.
class DateTimeTest : public testing::Test {
protected:
  void SetUp() override { saved_ = FormatSettings(); }
  void TearDown() override {
    SetFormatSettings(saved_);
    // One test switches the automatic update off; this turns it on again even if that test stops
    // early.
    SetUpdateFormatSettings(true);
  }
  TFormatSettings saved_;
};

TEST_F(DateTimeTest, DaysCountFromTheLastDaysOf1899) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  // Day 0 is 30 December 1899, so the 31st is 1 and New Year's Day is 2.
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
  EXPECT_EQ(EncodeDate(2026, 3, 10), 46091);
  int y, m, d;
  // The fraction .75 is the time, 18:00, and must not touch the date.
  DecodeDate(46091.75, y, m, d);
  EXPECT_EQ(QDate(y, m, d), QDate(2026, 3, 10));
  // A value far outside the calendar gives zeros for year, month and day and raises nothing.
  DecodeDate(-1e9, y, m, d);
  EXPECT_EQ(y + m + d, 0);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 1)), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 7)), 7);
  EXPECT_EQ(DateTimeToQDate(46091.5), QDate(2026, 3, 10));
  EXPECT_EQ(QDateToDateTime(QDate(2026, 3, 10)), 46091);
}

TEST_F(DateTimeTest, ImpossibleDatesAndTimesRaise) {
  // In turn: 29 February in a common year, a year below 1, a year above 9999, a thirteenth month
  // and the 31st of a month with 30 days.
  for (auto [y, m, d] : {std::tuple{2026, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2026, 13, 1}, {2026, 4, 31}}) {
    try {
      EncodeDate(y, m, d);
      // Reached only if the encoding did not raise.
      ADD_FAILURE() << y << "-" << m << "-" << d;
    } catch (const EConvertError& e) {
      EXPECT_EQ(ExceptionMessage(e), "Invalid argument to date encode");
    }
  }
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  int h, n, s, ms;
  // The time is a fraction of a day added to a large day number, which a double cannot hold
  // exactly. Decoding has to round to the millisecond, since cutting off could give 44 instead of
  // 45.
  DecodeTime(EncodeDate(2026, 3, 10) + EncodeTime(14, 7, 9, 45), h, n, s, ms);
  EXPECT_EQ(QTime(h, n, s, ms), QTime(14, 7, 9, 45));
}

TEST_F(DateTimeTest, FormattingLetters) {
  SetFormatSettings(English());
  const TDateTime at = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 45);
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"d/m/yy", "5/3/26"},
      {"dd/mm/yyyy", "05/03/2026"},
      {"DD/MM/YYYY", "05/03/2026"},
      {"ddd dddd", "Thu Thursday"},
      {"mmm mmmm", "Mar March"},
      {"ddddd", "05/03/2026"},
      {"dddddd", "Thursday, 5 March 2026"},
      {"h:nn:ss.zzz", "14:07:09.045"},
      {"hh:mm", "14:07"},
      {"h:mm am/pm", "2:07 pm"},
      {"h:mm AM/PM", "2:07 PM"},
      {"h a/p", "2 p"},
      {"hh ampm", "02 PM"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
      {"'d' d \"m\" m", "d 5 m 3"},
      {"c", "05/03/2026 14:07:09"},
      {"", "05/03/2026 14:07:09"},
  };
  // The letter m depends on its place: after hours, as in "hh:mm", it means minutes (07),
  // elsewhere the month (03). Text in quotes is copied as it is, and an empty format works like
  // "c".
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, at), c.text) << c.format;
  // At midnight exactly, "c" leaves the time out.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2026, 3, 5)), "05/03/2026");
  // Half past midnight is hour 0, which a twelve-hour clock writes as 12.
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0)), "12 am");
  TFormatSettings dotted = English();
  dotted.DateSeparator = u'.';
  dotted.TimeSeparator = u'.';
  // Slash and colon in a format stand for the separators, here taken from the settings passed in
  // and not from the global ones.
  EXPECT_EQ(FormatDateTime("dd/mm hh:nn", at, dotted), "05.03 14.07");
}

TEST_F(DateTimeTest, SettingsFromALocale) {
  const TFormatSettings de = FormatSettingsFromLocale(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(de.DateSeparator, u'.');
  // The pattern keeps slashes as placeholders; the dot is held in DateSeparator alone.
  EXPECT_FALSE(de.ShortDateFormat.contains(u'.'));
  EXPECT_TRUE(de.ShortDateFormat.startsWith("dd/MM/"));
  EXPECT_EQ(de.LongMonthNames[2], QString::fromUtf8("März"));
  // Names count from 0 with Sunday first, while DayOfWeek gives Sunday as 1.
  EXPECT_EQ(de.LongDayNames[0], "Sonntag");
  EXPECT_EQ(de.ShortTimeFormat, "hh:nn");  // Qt has HH:mm
  EXPECT_FALSE(de.FarEast);
  const TFormatSettings us = FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(us.DateSeparator, u'/');
  EXPECT_TRUE(us.ShortDateFormat.startsWith("M/d/"));
  EXPECT_TRUE(us.ShortTimeFormat.contains("ampm"));
  EXPECT_TRUE(us.ShortTimeFormat.startsWith("h:nn"));
  EXPECT_TRUE(FormatSettingsFromLocale(QLocale(QLocale::Japanese, QLocale::Japan)).FarEast);
}

TEST_F(DateTimeTest, NowComesFromTheInstalledSource) {
  const TDateTime fixed = EncodeDate(2026, 3, 10) + EncodeTime(18, 0, 0, 0);
  // The lambda refers to a local, so the old source must be back in place before this test ends.
  TNowSource old = SetNowSource([&] { return fixed; });
  EXPECT_EQ(Now(), fixed);
  EXPECT_EQ(Date(), EncodeDate(2026, 3, 10));
  // 18 of 24 hours is 0.75.
  EXPECT_DOUBLE_EQ(Time(), 0.75);
  SetNowSource(old);
  EXPECT_EQ(DateTimeToQDate(Now()), QDate::currentDate());
}

TEST_F(DateTimeTest, ALocaleChangeReloadsTheSettingsAndTellsTheWatchers) {
  TFormatSettings odd = English();
  // An unlikely separator, so that its survival or loss shows whether the settings were read
  // again.
  odd.DateSeparator = u'#';
  SetFormatSettings(odd);
  int calls = 0;
  const int id = AddLocaleChangeWatcher([&] { ++calls; });
  QEvent change(QEvent::LocaleChange);
  // Only the application's notice counts.
  QObject other;
  QCoreApplication::sendEvent(&other, &change);
  EXPECT_EQ(calls, 0);
  SetUpdateFormatSettings(false);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(calls, 1);
  // With updating off, the watchers are still told but the settings stay.
  EXPECT_EQ(FormatSettings().DateSeparator, u'#');
  SetUpdateFormatSettings(true);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(FormatSettings().ShortDateFormat, FormatSettingsFromLocale(QLocale()).ShortDateFormat);
  // The watcher refers to the local count, so it has to be removed before the test returns.
  RemoveLocaleChangeWatcher(id);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(calls, 2);
}

TEST_F(DateTimeTest, MaskSeparatorsAreTheLocales) {
  TFormatSettings s = English();
  s.DateSeparator = u'.';
  s.TimeSeparator = u'-';
  SetFormatSettings(s);
  // The slash becomes the locale's separator, and the mask's last field, a space, becomes Qt's
  // blank character after the semicolon.
  EXPECT_EQ(ParseEditMask("!99/99/9999;1; ").qtMask, "00.00.0000; ");
  // The digits swap meaning: 9 is an optional digit in the edit mask and a required one in Qt, and
  // 0 the reverse, so "90:00" turns into "09-99".
  EXPECT_EQ(ParseEditMask("!90:00;1;_").qtMask, "09-99;_");
}

}  // namespace

}  // namespace datetime_test
