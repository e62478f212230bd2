#include "platform/fault_guard.h"

#include <dlfcn.h>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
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
  // The module whose whole call this is, or -1 for its code alone.
  int plugin = -1;
  // Call-backs of the plug-in the host is handling inside this call.
  volatile std::sig_atomic_t host = 0;
  // The host left the call (LeaveGuardedCall).
  volatile std::sig_atomic_t left = 0;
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

// The plug-in a fault at pc is taken as, or null: one the processor raised
// (not a signal sent) while the innermost guarded call runs and the host is
// not handling a call-back in it. A call guarded whole takes it wherever it
// happened; one guarding the code alone only inside a plug-in's code. In the
// host's handling nothing is caught: the jump would skip the host's frames.
const TGuardedModule* Culprit(const TFrame* frame, const siginfo_t* info, std::uintptr_t pc) {
  if (!frame || info->si_code <= 0 || frame->host != 0) return nullptr;
  if (frame->plugin >= 0 && frame->plugin < MaxModules && g_modules[frame->plugin].used)
    return &g_modules[frame->plugin];
  return ModuleAt(pc);
}

void OnFault(int sig, siginfo_t* info, void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
  const std::uintptr_t pc = uc ? std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]) : 0;
  TFrame* frame = t_frame;
  if (const TGuardedModule* module = Culprit(frame, info, pc)) {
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

// The file's name of the object holding address, for a fault outside the
// plug-in's own code; empty when none is known.
std::string ObjectAt(std::uintptr_t address) {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_fname) return {};
  const std::string path = info.dli_fname;
  return path.substr(path.find_last_of('/') + 1);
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

THostHandling::THostHandling() {
  if (t_frame) t_frame->host = t_frame->host + 1;
}

THostHandling::~THostHandling() {
  if (t_frame) t_frame->host = t_frame->host - 1;
}

bool InPluginCode(int plugin) {
  const TFrame* frame = t_frame;
  return plugin >= 0 && frame && frame->plugin == plugin && frame->host == 0;
}

void LeaveGuardedCall() {
  TFrame* frame = t_frame;
  // Nothing to leave: a call-back without its call is the host's fault.
  if (!frame) std::abort();
  frame->left = 1;
  // The real stack's frame, not a sanitizer's stand-in for a local.
  frame->stack = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  siglongjmp(frame->jump, 1);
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

TFault GuardedCall(void (*call)(void*), void* arg, int plugin) {
  const unsigned short x87 = X87ControlWord();
  const unsigned mxcsr = Mxcsr();
  TFrame frame;
  frame.outer = t_frame;
  frame.plugin = plugin;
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
  } else if (frame.left) {
    fault.Kind = TFault::Left;
    fault.Text = "left by the host";
  } else {
    fault.Kind = TFault::Signal;
    fault.SignalNumber = frame.signal;
    fault.Address = frame.address;
    fault.Module = frame.module;
    fault.Text = SignalText(frame.signal) + " in " + fault.Module;
    // A fault of the whole call outside the plug-in's code: where it was.
    const TGuardedModule* at = ModuleAt(frame.address);
    if (!at || std::strcmp(at->name, frame.module) != 0) {
      const std::string where = ObjectAt(frame.address);
      if (!where.empty()) fault.Text += " (in " + where + ")";
    }
  }
#if defined(__SANITIZE_ADDRESS__)
  // The frames the jump skipped keep their poisoned red zones; the next
  // calls reuse that stack.
  if (fault.Kind == TFault::Signal || fault.Kind == TFault::Left) {
    const auto top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (frame.stack && frame.stack < top)
      __asan_unpoison_memory_region(reinterpret_cast<void*>(frame.stack), top - frame.stack);
  }
#endif
  t_frame = frame.outer;
  if (--g_depth == 0) Uninstall();
  // A call left in the middle may have values on the x87 stack too.
  RestoreControlWords(x87, mxcsr, fault.Kind == TFault::Signal || fault.Kind == TFault::Left);
  return fault;
}

}  // namespace platform
