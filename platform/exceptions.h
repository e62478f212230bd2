// The class library's exceptions that the program's components raise. They
// derive from rasteron's Exception so that one handler catches the library's
// failures and the program's alike.
#pragma once

#include <QString>

#include "imaging/base/exception.h"

namespace platform {

using rasteron::EOutOfMemory;
using rasteron::Exception;

#define PLATFORM_EXCEPTION(Name, Base)                                     \
  class Name : public Base {                                               \
  public:                                                                  \
    using Base::Base;                                                      \
    explicit Name(const char* message) : Base(std::string(message)) {}     \
    explicit Name(const QString& message) : Base(message.toStdString()) {} \
    const char* ClassName() const noexcept override { return #Name; }      \
  }

// Raised by Abort(): ends the current operation without a message.
PLATFORM_EXCEPTION(EAbort, Exception);
PLATFORM_EXCEPTION(EConvertError, Exception);
PLATFORM_EXCEPTION(EListError, Exception);
PLATFORM_EXCEPTION(EStringListError, EListError);
PLATFORM_EXCEPTION(EInvalidOperation, Exception);
PLATFORM_EXCEPTION(EInvalidGridOperation, Exception);
PLATFORM_EXCEPTION(EComponentError, Exception);
PLATFORM_EXCEPTION(EMenuError, Exception);
PLATFORM_EXCEPTION(EPrinter, Exception);
PLATFORM_EXCEPTION(EResNotFound, Exception);
PLATFORM_EXCEPTION(EOutOfResources, EOutOfMemory);

// Throws EAbort.
[[noreturn]] void Abort();

// The exception's text as the message loop shows it.
QString ExceptionMessage(const std::exception& e);

class TComponent;

// Reports the exception being handled as the message loop does (the
// application's HandleException); call it only inside a catch block.
void HandleCurrentException(TComponent* Sender);

// Runs an event handler called from inside Qt (a signal, an event filter):
// an exception it throws is reported here instead of unwinding through Qt.
template <class F>
void Guarded(TComponent* Sender, F&& handler) {
  try {
    handler();
  } catch (...) {
    HandleCurrentException(Sender);
  }
}

}  // namespace platform
