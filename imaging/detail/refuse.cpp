/*
 * Formats short printf-style reasons and either throws them in a new EInvalidImage or attaches
 * them to an exception that has none yet.
 */
#include "imaging/detail/refuse.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "imaging/base/exception.h"

namespace rasteron {

namespace {

std::string Format(const char* format, va_list args) {
  // vsnprintf cuts a longer reason to 159 characters plus the closing zero.
  char text[160];
  std::vsnprintf(text, sizeof text, format, args);
  return text;
}

}  // namespace

void Refuse(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string reason = Format(format, args);
  va_end(args);
  throw EInvalidImage("100", std::move(reason));
}

void AddReason(Exception& e, const char* format, ...) {
  if (!e.Reason().empty()) return;
  va_list args;
  va_start(args, format);
  e.SetReason(Format(format, args));
  va_end(args);
}

}  // namespace rasteron
