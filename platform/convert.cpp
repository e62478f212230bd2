/*
 * Turns text into numbers and numbers into text. The two integer conversions share one parser,
 * which answers bad or oversized text with an empty optional, and they turn that into an
 * EConvertError quoting the text. The floating point conversions do their digit work in ASCII with
 * a point, through std::to_chars and std::from_chars, and exchange the point for the locale's
 * separator at the edge.
 */
#include "platform/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include <QLocale>

#include "platform/exceptions.h"

namespace platform {

namespace {

// bits: 32 or 64. The magnitude limit of decimals is the signed range; a
// hexadecimal number may fill the whole width and is taken as two's complement.
std::optional<std::int64_t> Parse(const QString& text, int bits) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int base = 10;
  if (i < n && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Refuses empty text, a lone sign and a prefix with no digits after it.
  if (i >= n) return std::nullopt;
  // A minus raises the decimal limit by one, since the signed range reaches one further below
  // zero: 2147483648 fits 32 bits only as -2147483648.
  const std::uint64_t limit = base == 16 ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
                                         : (bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + (negative ? 1 : 0);
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    const char16_t ch = text[i].unicode();
    int digit;
    if (ch >= u'0' && ch <= u'9') digit = ch - u'0';
    else if (base == 16 && ch >= u'a' && ch <= u'f') digit = ch - u'a' + 10;
    else if (base == 16 && ch >= u'A' && ch <= u'F') digit = ch - u'A' + 10;
    else return std::nullopt;
    // Tested before multiplying, so value cannot overflow. With limit 2147483647 and value
    // 214748364, the digit 7 gives 214748364 and passes, while 8 gives 214748363 and fails.
    if (value > (limit - std::uint64_t(digit)) / std::uint64_t(base)) return std::nullopt;
    value = value * std::uint64_t(base) + std::uint64_t(digit);
  }
  // Sign extension, so that "$FFFFFFFF" gives -1 and not 4294967295.
  if (bits == 32 && base == 16) value = std::uint64_t(std::int64_t(std::int32_t(std::uint32_t(value))));
  const std::uint64_t result = negative ? 0 - value : value;
  return std::int64_t(result);
}

[[noreturn]] void Fail(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

std::int32_t StrToInt(const QString& text) {
  const auto v = Parse(text, 32);
  if (!v) Fail(text);
  return std::int32_t(*v);
}

std::int64_t StrToInt64(const QString& text) {
  const auto v = Parse(text, 64);
  if (!v) Fail(text);
  return *v;
}

QChar DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? QChar(u'.') : point[0];
}

QString FloatToStrGeneral(long double Value, int Precision) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  if (std::isinf(Value)) return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  Precision = std::clamp(Precision, 1, 18);
  // Zero would otherwise fall under the 0.00001 test below and come out as "0E0".
  if (Value == 0) return QStringLiteral("0");
  // to_chars: the C library's printf would follow the C locale.
  char buf[80];
  auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::scientific, Precision - 1);
  const std::string sci(buf, r.ptr);
  const size_t e = sci.find('e');
  // The exponent is read after rounding: 999.6 at Precision 3 becomes 1.00e+03, so the exponent is
  // 3 and the result "1E3".
  const int exponent = std::stoi(sci.substr(e + 1));
  auto trim = [](std::string s) {
    // Without a point the zeros are part of the number, as in "100".
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  std::string text;
  if (exponent >= Precision || std::fabs(Value) < 0.00001L) {
    text = trim(sci.substr(0, e)) + "E" + std::to_string(exponent);
  } else {
    // 1234.5 at Precision 6 has exponent 3 and so gets two decimals, "1234.50", trimmed to
    // "1234.5".
    r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, std::max(0, Precision - 1 - exponent));
    text = trim(std::string(buf, r.ptr));
  }
  QString result = QString::fromLatin1(text.c_str());
  result.replace(u'.', DecimalSeparator());
  return result;
}

long double StrToFloat(const QString& text) {
  const QString t = text.trimmed();
  const QChar sep = DecimalSeparator();
  std::string ascii;
  bool ok = !t.isEmpty();
  for (QChar ch : t) {
    if (ch == sep) ascii += '.';
    else if (ch == u'.' || ch.unicode() > 0x7F) ok = false;  // another separator is no number here
    else ascii += char(ch.unicode());
  }
  long double v = 0;
  if (ok) {
    // An explicit "+" is allowed; from_chars takes none, nor "inf" or "nan".
    const size_t start = ascii[0] == '+' ? 1 : 0;
    const char* first = ascii.data() + start;
    const char* last = ascii.data() + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // The whole text must be used up, so "1.5x" fails. The letter search turns away "inf" and
    // "nan", and the last test stops "+-5" once its plus is skipped.
    ok = ec == std::errc() && ptr == last && ascii.find_first_of("nNiI") == std::string::npos &&
         !(start && ascii.size() > 1 && ascii[1] == '-');
  }
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return v;
}

}  // namespace platform
