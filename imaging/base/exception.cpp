#include "imaging/base/exception.h"

#include <utility>

namespace rasteron {

Exception::Exception(std::string message, std::string reason)
    : message_(std::move(message)), reason_(std::move(reason)) {}
Exception::~Exception() = default;
const char* Exception::what() const noexcept { return message_.c_str(); }
const char* Exception::ClassName() const noexcept { return "Exception"; }

// Out-of-line destructors anchor each class's vtable and type information in
// the library, so a catch in the program matches the library's throw.
#define RASTERON_EXCEPTION_IMPL(Name) \
  Name::~Name() = default;            \
  const char* Name::ClassName() const noexcept { return #Name; }

RASTERON_EXCEPTION_IMPL(EStreamError)
RASTERON_EXCEPTION_IMPL(EReadError)
RASTERON_EXCEPTION_IMPL(EWriteError)
RASTERON_EXCEPTION_IMPL(EFOpenError)
RASTERON_EXCEPTION_IMPL(EFCreateError)
RASTERON_EXCEPTION_IMPL(EInvalidImage)
RASTERON_EXCEPTION_IMPL(EOutOfMemory)

}  // namespace rasteron
