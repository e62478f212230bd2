// The class library's date-time: a double counting days from 30 December
// 1899, its fraction the time of day; encoding and decoding with the
// conversion error, the source of "now" that tests replace, and
// FormatDateTime with the class library's formatting letters.
#pragma once

#include <functional>

#include <QDate>
#include <QString>

#include "platform/format_settings.h"

namespace platform {

using TDateTime = double;

constexpr double MSecsPerDay = 24.0 * 60 * 60 * 1000;

// Whether year, month and day form a date of years 1 to 9999.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
// EConvertError "Invalid argument to date encode" for an impossible date.
TDateTime EncodeDate(int Year, int Month, int Day);
// Out-of-range values (a date before year 1 or after 9999) decode as zeros.
void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
// EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec);
// 1 is Sunday ... 7 Saturday.
int DayOfWeek(TDateTime Date);

QDate DateTimeToQDate(TDateTime Date);
TDateTime QDateToDateTime(const QDate& Date);

// The local date and time, from the installed source (the system clock
// without one); Date is its whole days, Time its fraction.
TDateTime Now();
TDateTime Date();
TDateTime Time();
using TNowSource = std::function<TDateTime()>;
// Installs a source of "now"; null restores the clock. Returns the old one.
TNowSource SetNowSource(TNowSource Source);

// The class library's letters, case-insensitive: c, d to dddddd, m to mmmm
// (minutes after h or hh), yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt,
// am/pm, a/p, ampm, "/" and ":" the separators, text in quotes as it
// stands; an empty format is "c".
QString FormatDateTime(const QString& Format, TDateTime DateTime);
QString FormatDateTime(const QString& Format, TDateTime DateTime, const TFormatSettings& Settings);
// "ddddd": the short date format.
QString DateToStr(TDateTime Date);

}  // namespace platform
