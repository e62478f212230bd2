// Exception classes shared by rasteron and the program. They are exported with
// default visibility so the program can catch them by type across the library
// boundary; the program's own exceptions derive from Exception too.
#pragma once

#include <exception>
#include <string>

#include "imaging/base/export.h"

namespace rasteron {

// what() is the message: the text, or the key of the text, the program shows.
// A refusal of bad input also carries a reason for developers: a short note
// of what was wrong with the input ("bad chunk CRC", "row filter 7"), which
// tests assert and the command line prints; it is never shown to users.
class RASTERON_API Exception : public std::exception {
public:
  explicit Exception(std::string message, std::string reason = {});
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  ~Exception() override;
  const char* what() const noexcept override;

  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  // Empty when the thrower gave none.
  const std::string& Reason() const noexcept { return reason_; }
  void SetReason(std::string reason) { reason_ = std::move(reason); }
  // The system's error number when a file operation failed (errno), else 0:
  // the program words the cause for the user from it.
  int SystemError() const noexcept { return system_error_; }
  void SetSystemError(int error) noexcept { system_error_ = error; }

  // The class name as the program reports it ("EReadError", ...).
  virtual const char* ClassName() const noexcept;

private:
  std::string message_;
  std::string reason_;
  int system_error_ = 0;
};

// Declares a class derived from Base whose ClassName() is its own name.
#define RASTERON_EXCEPTION(Name, Base)               \
  class RASTERON_API Name : public Base {            \
  public:                                            \
    using Base::Base;                                \
    ~Name() override;                                \
    const char* ClassName() const noexcept override; \
  }

RASTERON_EXCEPTION(EStreamError, Exception);
RASTERON_EXCEPTION(EReadError, EStreamError);
RASTERON_EXCEPTION(EWriteError, EStreamError);
RASTERON_EXCEPTION(EFOpenError, EStreamError);
RASTERON_EXCEPTION(EFCreateError, EStreamError);
RASTERON_EXCEPTION(EInvalidImage, Exception);
RASTERON_EXCEPTION(EOutOfMemory, Exception);

}  // namespace rasteron
