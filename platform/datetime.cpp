/*
 * Encodes, decodes and formats dates held as a floating point count of days, with the time of day
 * in the fraction. Decoding drops the fraction toward zero for the date and uses its absolute size
 * for the time, so both halves must keep the same reading of negative values. Formatting decodes
 * the value once per format string and walks that string letter by letter, calling itself for the
 * formats named in the settings. The current time comes from a replaceable source shared by the
 * whole program, or from the system clock when none is set.
 */
#include "platform/datetime.h"

#include <cmath>

#include <QDateTime>

#include "platform/exceptions.h"

namespace platform {

namespace {

// QDate's Julian day of 30 December 1899, day 0.
constexpr qint64 kDayZero = 2415019;

// A function-local static exists from the first call on, whatever the order in which other globals
// are built.
TNowSource& NowSource() {
  static TNowSource source;
  return source;
}

TDateTime ClockNow() {
  // Date and time come from a single reading, so midnight cannot fall between them.
  const QDateTime now = QDateTime::currentDateTime();
  const QTime t = now.time();
  return QDateToDateTime(now.date()) + (t.msecsSinceStartOfDay()) / MSecsPerDay;
}

QString Pad(int Value, int Width) { return QStringLiteral("%1").arg(Value, Width, 10, QLatin1Char('0')); }

// Whether the rest of the format holds an am/pm marker, making hours 12-based.
bool HasAmPm(const QString& f, qsizetype from) {
  const QString rest = f.mid(from).toLower();
  return rest.contains(QLatin1String("am/pm")) || rest.contains(QLatin1String("a/p")) ||
         rest.contains(QLatin1String("ampm"));
}

// The formats in S may themselves contain "c", "t" or "ddddd", even their own letter. depth ends
// that recursion: at 2, "c" and "t" are copied as plain characters and "ddddd" adds nothing.
void Append(QString& out, const QString& Format, TDateTime DateTime, const TFormatSettings& S, int depth) {
  int year, month, day, hour, min, sec, msec;
  DecodeDate(DateTime, year, month, day);
  DecodeTime(DateTime, hour, min, sec, msec);
  // DayOfWeek counts from 1 for Sunday, so the day name tables must start with Sunday.
  const int dow = DayOfWeek(DateTime) - 1;
  bool lastWasHour = false;
  const qsizetype n = Format.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = Format[i];
    const QChar lc = c.toLower();
    // The run ignores case. A branch that uses fewer letters lowers run, and the rest begins a new
    // field.
    qsizetype run = 1;
    while (i + run < n && Format[i + run].toLower() == lc) ++run;
    // Quoted text is copied without its quotes. If the closing quote is missing, it extends to the
    // end of the format.
    if (c == u'\'' || c == u'"') {
      const qsizetype end = Format.indexOf(c, i + 1);
      out += Format.mid(i + 1, (end < 0 ? n : end) - i - 1);
      i = end < 0 ? n : end + 1;
      continue;
    }
    bool isHour = false;
    if (lc == u'c' && depth < 2) {
      Append(out, S.ShortDateFormat, DateTime, S, depth + 1);
      // At exactly midnight "c" shows the date alone.
      if (hour || min || sec || msec) {
        out += u' ';
        Append(out, S.LongTimeFormat, DateTime, S, depth + 1);
      }
      run = 1;
    } else if (lc == u'd') {
      if (run == 1 || run == 2) out += Pad(day, int(run));
      else if (run == 3) out += S.ShortDayNames[size_t(dow)];
      else if (run == 4) out += S.LongDayNames[size_t(dow)];
      else if (depth < 2) Append(out, run == 5 ? S.ShortDateFormat : S.LongDateFormat, DateTime, S, depth + 1);
    } else if (lc == u'm') {
      // "mm" means minutes right after an hour, as in "hh:mm", and the month elsewhere. The month
      // name lookup is guarded because DecodeDate reports month 0 for a date out of range.
      if (lastWasHour && run <= 2) out += Pad(min, int(run));
      else if (run <= 2) out += Pad(month, int(run));
      else if (month >= 1) out += run == 3 ? S.ShortMonthNames[size_t(month - 1)] : S.LongMonthNames[size_t(month - 1)];
    } else if (lc == u'y') {
      out += run <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
    } else if (lc == u'h') {
      run = std::min<qsizetype>(run, 2);
      int h = hour;
      if (HasAmPm(Format, i)) {
        // Hour 0 becomes 12 and 13 becomes 1.
        h %= 12;
        if (h == 0) h = 12;
      }
      out += Pad(h, int(run));
      isHour = true;
    } else if (lc == u'n') {
      out += Pad(min, int(std::min<qsizetype>(run, 2)));
      run = std::min<qsizetype>(run, 2);
    } else if (lc == u's') {
      out += Pad(sec, int(std::min<qsizetype>(run, 2)));
      run = std::min<qsizetype>(run, 2);
    } else if (lc == u'z') {
      // 7 milliseconds give "7" for "z" and "007" for "zzz".
      out += Pad(msec, run >= 3 ? 3 : 1);
      run = std::min<qsizetype>(run, 3);
    } else if (lc == u't' && depth < 2) {
      run = std::min<qsizetype>(run, 2);
      Append(out, run == 1 ? S.ShortTimeFormat : S.LongTimeFormat, DateTime, S, depth + 1);
    } else if (lc == u'a') {
      const QString rest = Format.mid(i);
      const bool pm = hour >= 12;
      // The marker is cut from the format itself, which keeps its case: "AM/PM" prints "PM" in the
      // afternoon. Only "ampm" takes its text from the settings.
      if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
        const QString part = pm ? rest.mid(3, 2) : rest.left(2);
        out += part;
        run = 5;
      } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
        out += pm ? rest.mid(2, 1) : rest.left(1);
        run = 3;
      } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
        out += pm ? S.TimePMString : S.TimeAMString;
        run = 4;
      } else {
        out += c;
        run = 1;
      }
    } else if (c == u'/') {
      out += S.DateSeparator;
      run = 1;
    } else if (c == u':') {
      out += S.TimeSeparator;
      run = 1;
    } else {
      out += c;
      run = 1;
    }
    // Only letters change the flag, so the colon in "hh:mm" leaves the hour remembered.
    if (c.isLetter()) lastWasHour = isHour;
    i += run;
  }
}

}  // namespace

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1) return false;
  // The month's length comes from QDate, so 29 February 1900 is refused. On failure Date keeps its
  // old value.
  if (Day > QDate(Year, Month, 1).daysInMonth()) return false;
  Date = double(QDate(Year, Month, Day).toJulianDay() - kDayZero);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime d = 0;
  if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day) {
  Year = Month = Day = 0;
  // 2958466 would be the first day of year 10000. Values outside the range leave zeros, which
  // TryEncodeDate never accepts.
  if (!std::isfinite(Date) || Date < -693594 || Date >= 2958466) return;
  const QDate d = DateTimeToQDate(Date);
  Year = d.year();
  Month = d.month();
  Day = d.day();
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) {
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999) return false;
  Time = (((Hour * 60.0 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime t = 0;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec) {
  Hour = Min = Sec = MSec = 0;
  if (!std::isfinite(Time)) return;
  // The sign belongs to the day alone: -1.25 is day -1 at 06:00.
  const double frac = std::fabs(Time - std::trunc(Time));
  qint64 ms = std::llround(frac * MSecsPerDay);
  // A fraction just short of a full day can round up to 24:00, so it is held at 23:59:59.999.
  if (ms >= qint64(MSecsPerDay)) ms = qint64(MSecsPerDay) - 1;
  MSec = int(ms % 1000);
  Sec = int(ms / 1000 % 60);
  Min = int(ms / 60000 % 60);
  Hour = int(ms / 3600000);
}

int DayOfWeek(TDateTime Date) {
  // Day 0 was a Saturday.
  const qint64 d = qint64(std::trunc(Date));
  // The remainder of a negative number is negative in C++, hence the added 7. Day 0 gives 7, day 1
  // gives 1 and day -1 gives 6, a Friday.
  return int(((d - 1) % 7 + 7) % 7) + 1;
}

QDate DateTimeToQDate(TDateTime Date) { return QDate::fromJulianDay(qint64(std::trunc(Date)) + kDayZero); }

TDateTime QDateToDateTime(const QDate& Date) { return double(Date.toJulianDay() - kDayZero); }

TDateTime Now() { return NowSource() ? NowSource()() : ClockNow(); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() {
  // One reading serves both terms; a second could fall on another day.
  const TDateTime n = Now();
  return n - std::trunc(n);
}

// Hands back the previous source so that the caller can restore it; an empty one brings back the
// system clock.
TNowSource SetNowSource(TNowSource Source) {
  TNowSource old = std::move(NowSource());
  NowSource() = std::move(Source);
  return old;
}

QString FormatDateTime(const QString& Format, TDateTime DateTime) {
  return FormatDateTime(Format, DateTime, FormatSettings());
}

QString FormatDateTime(const QString& Format, TDateTime DateTime, const TFormatSettings& Settings) {
  QString out;
  Append(out, Format.isEmpty() ? QStringLiteral("c") : Format, DateTime, Settings, 0);
  return out;
}

QString DateToStr(TDateTime Date) { return FormatDateTime(QStringLiteral("ddddd"), Date); }

}  // namespace platform
