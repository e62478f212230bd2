/*
 * Reads dates from text, does calendar arithmetic on them and builds date formats and edit masks
 * from the locale's settings. Reading takes two passes: ScanDateStr picks the fields by their
 * places in the format, and if that gives no valid date, ScanDate reads the numbers in the
 * format's order. Both complete short years through ExpandYear, which depends on CenturyOffset and
 * the current year. The arithmetic splits a date into year, month and day, adjusts them and
 * encodes them again, with DaysPerMonth as the common source of month lengths.
 */
#include "components/kit/kit_dates.h"

#include <cmath>
#include <cstdlib>

#include <QCoreApplication>

#include "platform/exceptions.h"

using namespace platform;

namespace kit {

// A year below 100 is placed in the hundred years that start this many before the current one.
std::uint8_t CenturyOffset = 60;
bool FourDigitYear = false;

namespace {

// Once the application exists: the locale is read no earlier than that.
void InitFourDigitYear() { FourDigitYear = FormatSettings().ShortDateFormat.toUpper().contains(QLatin1String("YYYY")); }
Q_COREAPP_STARTUP_FUNCTION(InitFourDigitYear)

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsValidDate(int Y, int M, int D) {
  return Y >= 1 && Y <= 9999 && M >= 1 && M <= 12 && D >= 1 && D <= DaysPerMonth(Y, M);
}

TDateTime Today() { return platform::Date(); }

// The characters of the text under the format's first run of Letter (or
// of the run that starts with Start), blanks left out; false when the
// format has no such run.
bool FieldText(const QString& Fmt, const QString& S, const QString& Start, QString& Field) {
  const qsizetype pos = Fmt.indexOf(Start);
  if (pos < 0) return false;
  qsizetype len = 0;
  while (pos + len < Fmt.size() && Fmt[pos + len] == Start[0]) ++len;
  Field.clear();
  // Takes the characters at the run's own positions: under DD/MM/YYYY, the text 05/ 3/2024 gives
  // MM the field 3. Text that ends early leaves a short or empty field, and the result is still
  // true.
  for (qsizetype i = pos; i < pos + len && i < S.size(); ++i)
    if (S[i] != u' ') Field += S[i];
  return true;
}

int NumberField(const QString& Fmt, const QString& S, QChar Letter, int Default) {
  QString field;
  if (!FieldText(Fmt, S, QString(Letter), field)) return Default;
  // A blank or unreadable field gives -1, which as a day or month fails IsValidDate; Default is
  // for a letter the format lacks.
  if (field.isEmpty()) return -1;
  bool ok = false;
  const int v = field.toInt(&ok);
  return ok ? v : -1;
}

// Step 2 of reading: the fields by their places in the format.
void ScanDateStr(const QString& Format, const QString& S, int& D, int& M, int& Y) {
  D = 1;
  M = 0;
  Y = CurrentYear();
  // Longer text keeps month 0, which is never valid, so ScanDate gets its turn. So does text whose
  // fields are shifted: 5/3/2024 under DD/MM/YYYY has 5/ in the day's place, which reads as -1.
  if (S.size() <= Format.size()) {
    const QString fmt = Format.toUpper();
    QString field;
    if (FieldText(fmt, S, QStringLiteral("MMM"), field)) {
      M = field.isEmpty() ? -1 : MonthFromName(field, int(field.size()));
      if (M == 0) M = -1;
    } else {
      M = NumberField(fmt, S, u'M', 0);
    }
    D = NumberField(fmt, S, u'D', 1);
    Y = NumberField(fmt, S, u'Y', Y);
  }
  Y = ExpandYear(Y);
}

void ScanBlanks(const QString& S, qsizetype& Pos) {
  while (Pos < S.size() && S[Pos] == u' ') ++Pos;
}

// Digits while the value so far is below 1000; at least one.
bool ScanNumber(const QString& S, qsizetype& Pos, int& N) {
  ScanBlanks(S, Pos);
  // The limit on N ends the number after four digits, not counting leading zeros: 12345 gives 1234
  // and leaves the 5.
  qsizetype i = Pos;
  N = 0;
  while (i < S.size() && S[i].isDigit() && N < 1000) N = N * 10 + S[i++].digitValue();
  if (i == Pos) return false;
  Pos = i;
  return true;
}

bool ScanChar(const QString& S, qsizetype& Pos, QChar Ch) {
  ScanBlanks(S, Pos);
  if (Pos < S.size() && S[Pos] == Ch) {
    ++Pos;
    return true;
  }
  return false;
}

// The Far-Eastern long formats put words after the date: skipped up to a
// digit when times begin with one, else up to the AM or PM string.
void SkipFarEastTail(const QString& S, qsizetype& Pos, const TFormatSettings& FS) {
  if (!FS.ShortTimeFormat.isEmpty() && FS.ShortTimeFormat[0].isDigit()) {
    while (Pos < S.size() && !S[Pos].isDigit()) ++Pos;
    return;
  }
  while (Pos < S.size()) {
    const QString rest = S.mid(Pos);
    if ((!FS.TimeAMString.isEmpty() && rest.startsWith(FS.TimeAMString, Qt::CaseInsensitive)) ||
        (!FS.TimePMString.isEmpty() && rest.startsWith(FS.TimePMString, Qt::CaseInsensitive)))
      return;
    while (Pos < S.size() && S[Pos] != u' ') ++Pos;
    ScanBlanks(S, Pos);
  }
}

// Step 3 of reading: the text scanned freely in the format's order.
bool ScanDate(const QString& Format, const QString& S, int& D, int& M, int& Y) {
  const TFormatSettings& fs = FormatSettings();
  const TDateOrder order = GetDateOrder(Format);
  qsizetype pos = 0;
  if (fs.ShortDateFormat.startsWith(u'g'))
    while (pos < S.size() && !S[pos].isDigit()) ++pos;
  int n1, n2, n3;
  if (!(ScanNumber(S, pos, n1) && ScanChar(S, pos, fs.DateSeparator) && ScanNumber(S, pos, n2))) return false;
  // The third number is optional. If it is missing, reading goes back to here with the current
  // year, and a trailing separator is taken further down, so 5/3 and 5/3/ read alike.
  const qsizetype afterTwo = pos;
  if (ScanChar(S, pos, fs.DateSeparator) && ScanNumber(S, pos, n3)) {
    switch (order) {
      case doMDY: M = n1, D = n2, Y = n3; break;
      case doDMY: D = n1, M = n2, Y = n3; break;
      case doYMD: Y = n1, M = n2, D = n3; break;
    }
    Y = ExpandYear(Y);
  } else {
    pos = afterTwo;
    Y = CurrentYear();
    if (order == doDMY) D = n1, M = n2;
    else M = n1, D = n2;
  }
  ScanChar(S, pos, fs.DateSeparator);
  ScanBlanks(S, pos);
  if (fs.FarEast && fs.ShortDateFormat.contains(QLatin1String("ddd"))) SkipFarEastTail(S, pos, fs);
  // Text left over refuses the date, so 5/3/2024x fails.
  return IsValidDate(Y, M, D) && pos >= S.size();
}

bool InternalStrToDate(const QString& Format, const QString& S, TDateTime& Date) {
  // Empty text is a success with NullDate: StrToDateFmt does not raise for it, and StrToDateFmtDef
  // does not use its default.
  if (S.isEmpty()) {
    Date = NullDate;
    return true;
  }
  int d, m, y;
  ScanDateStr(Format, S, d, m, y);
  if (!IsValidDate(y, m, d) && !ScanDate(Format, S, d, m, y)) return false;
  return TryEncodeDate(y, m, d, Date);
}

}  // namespace

bool IsLeapYear(int AYear) { return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0); }

int DaysPerMonth(int AYear, int AMonth) {
  // A month out of range has 0 days, so no day can pass for it.
  if (AMonth < 1 || AMonth > 12) return 0;
  return AMonth == 2 && IsLeapYear(AYear) ? 29 : kMonthDays[AMonth - 1];
}

TDateTime FirstDayOfNextMonth() {
  int y, m, d;
  DecodeDate(Today(), y, m, d);
  return m == 12 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, m + 1, 1);
}

TDateTime FirstDayOfPrevMonth() {
  int y, m, d;
  DecodeDate(Today(), y, m, d);
  return m == 1 ? EncodeDate(y - 1, 12, 1) : EncodeDate(y, m - 1, 1);
}

TDateTime LastDayOfPrevMonth() {
  int y, m, d;
  DecodeDate(Today(), y, m, d);
  return EncodeDate(y, m, 1) - 1;
}

std::uint16_t ExtractDay(TDateTime ADate) {
  int y, m, d;
  DecodeDate(ADate, y, m, d);
  return std::uint16_t(d);
}

std::uint16_t ExtractMonth(TDateTime ADate) {
  int y, m, d;
  DecodeDate(ADate, y, m, d);
  return std::uint16_t(m);
}

std::uint16_t ExtractYear(TDateTime ADate) {
  int y, m, d;
  DecodeDate(ADate, y, m, d);
  return std::uint16_t(y);
}

TDateTime IncDate(TDateTime ADate, int Days, int Months, int Years) {
  int y, m, d;
  DecodeDate(ADate, y, m, d);
  // Division and remainder round towards zero, so the remainder lies between -11 and 11 and one
  // correction by 12 is enough. Going 14 months back from March 2024 gives year 2023 and month 3 -
  // 2 = 1.
  y += Years + Months / 12;
  m += Months % 12;
  if (m < 1) {
    m += 12;
    --y;
  } else if (m > 12) {
    m -= 12;
    ++y;
  }
  // The day is cut before Days is added: 31 January 2024 plus one month and one day goes by 29
  // February to 1 March. The time of day is put back at the end.
  d = std::min(d, DaysPerMonth(y, m));
  return EncodeDate(y, m, d) + Days + (ADate - std::trunc(ADate));
}

TDateTime IncDay(TDateTime ADate, int Delta) { return ADate + Delta; }
TDateTime IncMonth(TDateTime ADate, int Delta) { return IncDate(ADate, 0, Delta, 0); }
TDateTime IncYear(TDateTime ADate, int Delta) { return IncDate(ADate, 0, 0, Delta); }

void DateDiff(TDateTime Date1, TDateTime Date2, std::uint16_t& Days, std::uint16_t& Months, std::uint16_t& Years) {
  // With the earlier date first the differences cannot go negative, which the unsigned results
  // could not hold.
  if (Date1 > Date2) std::swap(Date1, Date2);
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(Date1, y1, m1, d1);
  DecodeDate(Date2, y2, m2, d2);
  int years = y2 - y1, months = 0, days = 0;
  if (m2 < m1) {
    months += 12;
    --years;
  }
  months += m2 - m1;
  if (d2 < d1) {
    // The borrowed month has the length of the earlier date's month: 31 January to 1 March gives
    // 31 + 1 - 31 = 1 day and 2 - 1 = 1 month.
    days += DaysPerMonth(y1, m1);
    if (months == 0) {
      --years;
      months = 11;
    } else {
      --months;
    }
  }
  days += d2 - d1;
  Days = std::uint16_t(days);
  Months = std::uint16_t(months);
  Years = std::uint16_t(years);
}

double MonthsBetween(TDateTime Date1, TDateTime Date2) {
  std::uint16_t d, m, y;
  DateDiff(Date1, Date2, d, m, y);
  double result = y * 12 + m;
  // Leftover days count in quarter months: nothing below 2, then steps at 2, 7, 15 and 21 days.
  // Two months and ten days give 2.5.
  if (d > 20) result += 1;
  else if (d >= 15) result += 0.75;
  else if (d >= 7) result += 0.5;
  else if (d >= 2) result += 0.25;
  return result;
}

bool ValidDate(TDateTime ADate) {
  int y, m, d;
  DecodeDate(ADate, y, m, d);
  return IsValidDate(y, m, d);
}

int DaysInPeriod(TDateTime Date1, TDateTime Date2) {
  if (!ValidDate(Date1) || !ValidDate(Date2)) return 0;
  // Both ends count, in either order: 1 to 3 March is 3 days.
  return int(std::abs(std::trunc(Date2) - std::trunc(Date1))) + 1;
}

int DaysBetween(TDateTime Date1, TDateTime Date2) {
  // Both ends count here too, but a Date2 before Date1 gives 0.
  return std::max(0, int(std::trunc(Date2) - std::trunc(Date1)) + 1);
}

TDateTime IncTime(TDateTime ATime, int Hours, int Minutes, int Seconds, int MSecs) {
  TDateTime result =
      ATime + Hours / 24 + ((Hours % 24) * 3600000.0 + Minutes * 60000.0 + Seconds * 1000.0 + MSecs) / MSecsPerDay;
  // A bare time taken below midnight wraps by one day: 00:30 less an hour is about -0.0208 and
  // becomes 0.9792, which is 23:30.
  if (result < 0) result += 1;
  return result;
}

TDateTime IncHour(TDateTime ADateTime, int Delta) { return IncTime(ADateTime, Delta, 0, 0, 0); }
TDateTime IncMinute(TDateTime ADateTime, int Delta) { return IncTime(ADateTime, 0, Delta, 0, 0); }
TDateTime IncSecond(TDateTime ADateTime, int Delta) { return IncTime(ADateTime, 0, 0, Delta, 0); }
TDateTime IncMSec(TDateTime ADateTime, int Delta) { return IncTime(ADateTime, 0, 0, 0, Delta); }
TDateTime CutTime(TDateTime ADate) { return std::trunc(ADate); }

std::uint16_t CurrentYear() { return ExtractYear(Now()); }

TDateOrder GetDateOrder(const QString& DateFormat) {
  // The first D, E, Y or M decides alone; a format with none of them counts as day first.
  for (QChar c : DateFormat) {
    switch (c.toUpper().unicode()) {
      case u'D': return doDMY;
      case u'E':
      case u'Y': return doYMD;
      case u'M': return doMDY;
      default: break;
    }
  }
  return doDMY;
}

std::uint8_t MonthFromName(const QString& S, int MaxLen) {
  if (S.isEmpty() || MaxLen <= 0) return 0;
  const TFormatSettings& fs = FormatSettings();
  // Names are compared by their first MaxLen characters and the first match wins: with English
  // names, Ju at length 2 is June.
  for (int m = 0; m < 12; ++m)
    if (fs.LongMonthNames[size_t(m)].left(MaxLen).compare(S.left(MaxLen), Qt::CaseInsensitive) == 0)
      return std::uint8_t(m + 1);
  return 0;
}

int ExpandYear(int Year) {
  if (Year >= 100) return Year;
  // The first year of the window. In 2024 with offset 60 it is 1964: 64 becomes 1964, while 63
  // becomes 1963, lies before it and moves to 2063. With offset 0 the year stays in the current
  // century.
  const int c = CurrentYear() - CenturyOffset;
  Year += c / 100 * 100;
  if (CenturyOffset > 0 && Year < c) Year += 100;
  return Year;
}

TDateTime StrToDateFmt(const QString& DateFormat, const QString& S) {
  TDateTime result = NullDate;
  if (!InternalStrToDate(DateFormat, S, result))
    throw EConvertError(QStringLiteral("''%1'' is not a valid date").arg(S));
  return result;
}

TDateTime StrToDateDef(const QString& S, TDateTime Default) {
  return StrToDateFmtDef(FormatSettings().ShortDateFormat, S, Default);
}

TDateTime StrToDateFmtDef(const QString& DateFormat, const QString& S, TDateTime Default) {
  TDateTime result = NullDate;
  if (!InternalStrToDate(DateFormat, S, result)) result = std::trunc(Default);
  return result;
}

QString DefDateFormat(bool fourDigitYear) {
  // The rows are indexed by the TDateOrder value, so they must stay in that enum's order.
  const char* formats[3][2] = {{"MM/DD/YY", "MM/DD/YYYY"}, {"DD/MM/YY", "DD/MM/YYYY"}, {"YY/MM/DD", "YYYY/MM/DD"}};
  return QString::fromLatin1(formats[GetDateOrder(FormatSettings().ShortDateFormat)][fourDigitYear ? 1 : 0]);
}

QString DefDateMask(QChar BlanksChar, bool fourDigitYear) {
  QString mask;
  if (!fourDigitYear) mask = QStringLiteral("!99/99/99;1;");
  else if (GetDateOrder(FormatSettings().ShortDateFormat) == doYMD) mask = QStringLiteral("!9999/99/99;1;");
  else mask = QStringLiteral("!99/99/9999;1;");
  return mask + BlanksChar;
}

QString FormatLongDate(TDateTime Value) {
  QString s = FormatDateTime(FormatSettings().LongDateFormat, Value);
  while (!s.isEmpty() && s.back().unicode() <= u' ') s.chop(1);
  return s;
}

QString FormatLongDateTime(TDateTime Value) {
  // NullDate, which empty text reads as, is written as empty text again.
  if (Value == NullDate) return QString();
  return FormatLongDate(Value) + FormatDateTime(QStringLiteral(" tt"), Value);
}

}  // namespace kit
