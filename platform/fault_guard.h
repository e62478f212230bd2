// The guard around a call into a plug-in. While a guarded call runs,
// SIGSEGV, SIGBUS, SIGFPE and SIGILL are caught on an alternate stack; a
// fault whose instruction lies inside a loaded plug-in (a TModule) ends the
// call and is reported, any other fault goes to the handler that was there
// before, so the host's own faults still crash. Exceptions leaving the call
// are caught. Guards nest: a fault ends only the innermost call. The x87
// control word and MXCSR are put back after every call, faults included.
// A plug-in that faulted leaves what it held (memory, locks) behind.
// Plug-ins run on one thread; the handlers are process-wide.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

struct TFault {
  enum TKind { None, Signal, Exception } Kind = None;
  int SignalNumber = 0;
  std::string Module;          // the plug-in file's name, for a signal
  std::string Text;            // what happened, for messages and the log of a test
  std::uintptr_t Address = 0;  // of the faulting instruction
  explicit operator bool() const { return Kind != None; }
};

// Runs call(arg) under the guard; the fault, or none.
TFault GuardedCall(void (*call)(void*), void* arg);

template <class F>
TFault Guarded(F&& f) {
  return GuardedCall([](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &f);
}

// A loaded module's address ranges, whose faults a guard takes as the
// plug-in's; TModule registers and withdraws them. At most 64 modules.
struct TAddressRange {
  std::uintptr_t Begin = 0, End = 0;  // End is one past
};
int RegisterGuardedModule(const std::string& name, const TAddressRange* ranges, int count);
void WithdrawGuardedModule(int id);

// The floating-point control words of this thread, x87 and SSE.
unsigned short X87ControlWord();
unsigned Mxcsr();

}  // namespace platform
