// Text to number conversions that fail loudly, as the class library's do.
#pragma once

#include <cstdint>

#include <QString>

namespace platform {

// Decimal or hexadecimal ("$1F", "0x1F"), optional sign and leading blanks.
// EConvertError "'text' is not a valid integer value" for anything else or
// a value out of range; hexadecimal takes all 32 (or 64) bits.
std::int32_t StrToInt(const QString& text);
std::int64_t StrToInt64(const QString& text);

}  // namespace platform
