// Text to number conversions that fail loudly, as the class library's do.
#pragma once

#include <cstdint>

#include <QChar>
#include <QString>

namespace platform {

// Decimal or hexadecimal ("$1F", "0x1F"), optional sign and leading blanks.
// EConvertError "'text' is not a valid integer value" for anything else or
// a value out of range; hexadecimal takes all 32 (or 64) bits.
std::int32_t StrToInt(const QString& text);
std::int64_t StrToInt64(const QString& text);

// The decimal separator of the user's locale (QLocale's default).
QChar DecimalSeparator();
// The general format with Precision significant digits: fixed notation
// while the decimal exponent is below Precision and the magnitude at least
// 0.00001, else "1.5E20"; trailing zeros dropped; DecimalSeparator between
// the digits. "NAN", "INF" and "-INF" for the special values.
QString FloatToStrGeneral(long double Value, int Precision);
// A decimal number with DecimalSeparator, optional sign and exponent,
// blanks around it allowed; EConvertError "'text' is not a valid floating
// point value" for anything else.
long double StrToFloat(const QString& text);

}  // namespace platform
