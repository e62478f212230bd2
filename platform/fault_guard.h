// The guard around a call into a plug-in. While a guarded call runs,
// SIGSEGV, SIGBUS, SIGFPE and SIGILL are caught on an alternate stack. A
// guard reaches either the plug-in's code alone (a fault whose instruction
// lies inside a loaded plug-in, a TModule, is its) or the whole call into
// one plug-in (every fault the processor raises on the call's thread while
// the call runs is the plug-in's, in its own code, in the C library or in
// any other library it calls, except while the host handles a call-back of
// the plug-in: THostHandling marks that time). A fault the guard does not
// reach goes to the handler that was there before, so the host's own
// faults still crash. Exceptions leaving the call are caught. Guards nest:
// a fault ends only the innermost call. The x87 control word and MXCSR are
// put back after every call, faults included. A plug-in that faulted leaves
// what it held (memory, locks) behind. Plug-ins run on one thread; the
// handlers are process-wide.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

struct TFault {
  // Left: the host ended the call itself (LeaveGuardedCall); no fault.
  enum TKind { None, Signal, Exception, Left } Kind = None;
  int SignalNumber = 0;
  std::string Module;          // the plug-in file's name, for a signal
  std::string Text;            // what happened, for messages and the log of a test
  std::uintptr_t Address = 0;  // of the faulting instruction
  // A fault happened: a signal or an exception.
  explicit operator bool() const { return Kind == Signal || Kind == Exception; }
};

// Runs call(arg) under the guard; the fault, or none. plugin: the guard id of
// the module (RegisterGuardedModule) whose call this is, which the guard
// then reaches whole; -1 reaches the plug-ins' code alone.
TFault GuardedCall(void (*call)(void*), void* arg, int plugin = -1);

template <class F>
TFault Guarded(F&& f) {
  return GuardedCall([](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &f);
}
// f as a call into the plug-in of guard id plugin, the whole call guarded.
template <class F>
TFault GuardedInto(int plugin, F&& f) {
  return GuardedCall([](void* p) { (*static_cast<std::remove_reference_t<F>*>(p))(); }, &f, plugin);
}

// While it lives, the code running under the innermost guard is the host's
// own, handling a call-back of the plug-in: a fault there is the host's and
// ends the program. Only on the guarded call's thread.
class THostHandling {
public:
  THostHandling();
  ~THostHandling();
  THostHandling(const THostHandling&) = delete;
  THostHandling& operator=(const THostHandling&) = delete;
};

// The innermost guarded call on this thread is a call into the plug-in of
// guard id plugin, and the plug-in's code is what runs in it (the host
// handles none of its call-backs). Safe in a signal handler.
bool InPluginCode(int plugin);

// Ends the innermost guarded call from a call-back it made, which returns
// TFault::Left: the frames between the guard and here are skipped, as a
// fault's are. The caller holds nothing that needs unwinding.
[[noreturn]] void LeaveGuardedCall();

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
