#include "platform/fault_guard.h"

#include <csetjmp>
#include <csignal>
#include <cstring>
#include <exception>

#include <ucontext.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

namespace {

constexpr int Signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int SignalCount = 4;
constexpr int MaxModules = 64;
constexpr int MaxRanges = 16;

struct TGuardedModule {
  bool used = false;
  int count = 0;
  TAddressRange ranges[MaxRanges];
  char name[256] = {};
};
TGuardedModule g_modules[MaxModules];

// One guarded call; the innermost is the one a fault ends.
struct TFrame {
  sigjmp_buf jump;
  TFrame* outer = nullptr;
  volatile int signal = 0;
  volatile std::uintptr_t address = 0;
  volatile std::uintptr_t stack = 0;  // the stack pointer at the fault
  char module[256] = {};
};
thread_local TFrame* t_frame = nullptr;

int g_depth = 0;
struct sigaction g_old[SignalCount];
stack_t g_oldStack;
alignas(16) char g_altStack[64 * 1024];

int SignalIndex(int sig) {
  for (int i = 0; i < SignalCount; ++i)
    if (Signals[i] == sig) return i;
  return -1;
}

const TGuardedModule* ModuleAt(std::uintptr_t pc) {
  for (const TGuardedModule& m : g_modules) {
    if (!m.used) continue;
    for (int r = 0; r < m.count; ++r)
      if (pc >= m.ranges[r].Begin && pc < m.ranges[r].End) return &m;
  }
  return nullptr;
}

void OnFault(int sig, siginfo_t* info, void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
  const std::uintptr_t pc = uc ? std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]) : 0;
  TFrame* frame = t_frame;
  const TGuardedModule* module = frame && info->si_code > 0 ? ModuleAt(pc) : nullptr;
  if (module) {
    frame->signal = sig;
    frame->address = pc;
    frame->stack = std::uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
    std::memcpy(frame->module, module->name, sizeof frame->module);
    siglongjmp(frame->jump, 1);
  }
  // Not a plug-in's fault: the previous handler takes it. A fault of the
  // processor happens again on return; a sent signal is sent again.
  const int i = SignalIndex(sig);
  if (i >= 0) sigaction(sig, &g_old[i], nullptr);
  if (info->si_code <= 0) raise(sig);
}

void Install() {
  stack_t stack{};
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof g_altStack;
  sigaltstack(&stack, &g_oldStack);
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < SignalCount; ++i) sigaction(Signals[i], &action, &g_old[i]);
}

void Uninstall() {
  for (int i = 0; i < SignalCount; ++i) sigaction(Signals[i], &g_old[i], nullptr);
  sigaltstack(&g_oldStack, nullptr);
}

std::string SignalText(int sig) {
  switch (sig) {
    case SIGSEGV: return "invalid memory access";
    case SIGBUS: return "bus error";
    case SIGFPE: return "arithmetic fault";
    case SIGILL: return "illegal instruction";
    default: return "signal " + std::to_string(sig);
  }
}

// A plug-in may leave the x87 unit with pending exceptions, values on its
// stack or other rounding; the host's next floating-point instruction must
// not see any of it.
void RestoreControlWords(unsigned short x87, unsigned mxcsr, bool faulted) {
  if (faulted) __asm__ volatile("fninit");
  __asm__ volatile("fnclex");
  __asm__ volatile("fldcw %0" : : "m"(x87));
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

}  // namespace

unsigned short X87ControlWord() {
  unsigned short cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

unsigned Mxcsr() {
  unsigned value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

int RegisterGuardedModule(const std::string& name, const TAddressRange* ranges, int count) {
  for (int id = 0; id < MaxModules; ++id) {
    TGuardedModule& m = g_modules[id];
    if (m.used) continue;
    m.count = count < MaxRanges ? count : MaxRanges;
    for (int r = 0; r < m.count; ++r) m.ranges[r] = ranges[r];
    const std::string base = name.substr(name.find_last_of('/') + 1);
    std::strncpy(m.name, base.c_str(), sizeof m.name - 1);
    m.used = true;
    return id;
  }
  return -1;
}

void WithdrawGuardedModule(int id) {
  if (id >= 0 && id < MaxModules) g_modules[id] = TGuardedModule{};
}

TFault GuardedCall(void (*call)(void*), void* arg) {
  const unsigned short x87 = X87ControlWord();
  const unsigned mxcsr = Mxcsr();
  TFrame frame;
  frame.outer = t_frame;
  if (g_depth++ == 0) Install();
  t_frame = &frame;
  TFault fault;
  if (sigsetjmp(frame.jump, 1) == 0) {
    try {
      call(arg);
    } catch (const std::exception& e) {
      fault.Kind = TFault::Exception;
      fault.Text = std::string("exception: ") + e.what();
    } catch (...) {
      fault.Kind = TFault::Exception;
      fault.Text = "exception";
    }
  } else {
    fault.Kind = TFault::Signal;
    fault.SignalNumber = frame.signal;
    fault.Address = frame.address;
    fault.Module = frame.module;
    fault.Text = SignalText(frame.signal) + " in " + fault.Module;
#if defined(__SANITIZE_ADDRESS__)
    // The frames the jump skipped keep their poisoned red zones; the next
    // calls reuse that stack.
    const auto top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (frame.stack && frame.stack < top)
      __asan_unpoison_memory_region(reinterpret_cast<void*>(frame.stack), top - frame.stack);
#endif
  }
  t_frame = frame.outer;
  if (--g_depth == 0) Uninstall();
  RestoreControlWords(x87, mxcsr, fault.Kind == TFault::Signal);
  return fault;
}

}  // namespace platform
