// Calendar arithmetic on date-time values, the reading of dates typed in
// the locale's short date format, and the date edit's default display
// formats and edit masks.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/datetime.h"

namespace kit {

using platform::TDateTime;

// The value that stands for no date.
constexpr TDateTime NullDate = 0;
// Two-digit years fall in the hundred years from the current year minus
// CenturyOffset (see ExpandYear).
extern std::uint8_t CenturyOffset;
// Whether the locale's short date format had four-digit years when the
// program started; not updated on a change of the locale.
extern bool FourDigitYear;

enum TDateOrder { doMDY, doDMY, doYMD };
enum TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
// A set of weekdays, bit N for TDayOfWeekName N.
using TDaysOfWeek = std::uint8_t;
constexpr TDaysOfWeek DaysOf(TDayOfWeekName Day) { return TDaysOfWeek(1u << Day); }
constexpr bool InDays(TDaysOfWeek Set, int Day) { return (Set >> Day) & 1u; }

bool IsLeapYear(int AYear);
int DaysPerMonth(int AYear, int AMonth);
TDateTime FirstDayOfNextMonth();
TDateTime FirstDayOfPrevMonth();
TDateTime LastDayOfPrevMonth();
std::uint16_t ExtractDay(TDateTime ADate);
std::uint16_t ExtractMonth(TDateTime ADate);
std::uint16_t ExtractYear(TDateTime ADate);
// Months and years are added with the day cut to the new month's length;
// days and the time of day are kept on top.
TDateTime IncDate(TDateTime ADate, int Days, int Months, int Years);
TDateTime IncDay(TDateTime ADate, int Delta);
TDateTime IncMonth(TDateTime ADate, int Delta);
TDateTime IncYear(TDateTime ADate, int Delta);
// Whole years, months and days from the earlier date to the later.
void DateDiff(TDateTime Date1, TDateTime Date2, std::uint16_t& Days, std::uint16_t& Months, std::uint16_t& Years);
// Whole months, with quarter steps for the days left.
double MonthsBetween(TDateTime Date1, TDateTime Date2);
bool ValidDate(TDateTime ADate);
// Calendar days from one to the other, both counted; 0 for an invalid date.
int DaysInPeriod(TDateTime Date1, TDateTime Date2);
// Days of Date2 minus days of Date1 plus 1, at least 0.
int DaysBetween(TDateTime Date1, TDateTime Date2);
// A time of day moved; below zero it wraps into the day before's end.
TDateTime IncTime(TDateTime ATime, int Hours, int Minutes, int Seconds, int MSecs);
TDateTime IncHour(TDateTime ADateTime, int Delta);
TDateTime IncMinute(TDateTime ADateTime, int Delta);
TDateTime IncSecond(TDateTime ADateTime, int Delta);
TDateTime IncMSec(TDateTime ADateTime, int Delta);
TDateTime CutTime(TDateTime ADate);
std::uint16_t CurrentYear();

// The order of the first of D, E or Y, M in the format; doDMY for none.
TDateOrder GetDateOrder(const QString& DateFormat);
// 1 to 12 for the first long month name whose first Length characters are
// the text's, ignoring case; 0 for none.
std::uint8_t MonthFromName(const QString& S, int MaxLen);
// A year below 100 placed in the century window.
int ExpandYear(int Year);
// Reads a date typed against the format, or freely in the format's order;
// an empty text is NullDate. EConvertError "''text'' is not a valid date".
TDateTime StrToDateFmt(const QString& DateFormat, const QString& S);
// With the locale's short date format; the whole days of Default when the
// text does not read.
TDateTime StrToDateDef(const QString& S, TDateTime Default);
TDateTime StrToDateFmtDef(const QString& DateFormat, const QString& S, TDateTime Default);
// The date edit's display format and edit mask for the locale's order.
QString DefDateFormat(bool FourDigitYear);
QString DefDateMask(QChar BlanksChar, bool FourDigitYear);
// The locale's long date; with the long time after it, empty for NullDate.
QString FormatLongDate(TDateTime Value);
QString FormatLongDateTime(TDateTime Value);

}  // namespace kit
