#include "platform/convert.h"

#include <optional>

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
  if (i >= n) return std::nullopt;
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
    if (value > (limit - std::uint64_t(digit)) / std::uint64_t(base)) return std::nullopt;
    value = value * std::uint64_t(base) + std::uint64_t(digit);
  }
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

}  // namespace platform
