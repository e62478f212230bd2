// Exception classes shared by rasteron and the program. They are exported with
// default visibility so the program can catch them by type across the library
// boundary; the program's own exceptions derive from Exception too.
#pragma once

#include <exception>
#include <string>

#include "imaging/base/export.h"

namespace rasteron {

class RASTERON_API Exception : public std::exception {
public:
  explicit Exception(std::string message);
  ~Exception() override;
  const char* what() const noexcept override;

  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }

  // The class name as the program reports it ("EReadError", ...).
  virtual const char* ClassName() const noexcept;

private:
  std::string message_;
};

// Declares a class derived from Base whose ClassName() is its own name.
#define RASTERON_EXCEPTION(Name, Base)                                  \
  class RASTERON_API Name : public Base {                               \
  public:                                                               \
    using Base::Base;                                                   \
    ~Name() override;                                                   \
    const char* ClassName() const noexcept override;                    \
  }

RASTERON_EXCEPTION(EStreamError, Exception);
RASTERON_EXCEPTION(EReadError, EStreamError);
RASTERON_EXCEPTION(EWriteError, EStreamError);
RASTERON_EXCEPTION(EFOpenError, EStreamError);
RASTERON_EXCEPTION(EFCreateError, EStreamError);
RASTERON_EXCEPTION(EInvalidImage, Exception);
RASTERON_EXCEPTION(EOutOfMemory, Exception);

}  // namespace rasteron
