#include "platform/fault_guard.h"

#include <csignal>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "filters/components/pxc_protocol.h"
#include "platform/module.h"
#include "tests/filters/plugins/recorder.h"
#include "tests/filters/plugins/recorder_host.h"

namespace fault_guard_test {

using platform::Guarded;
using platform::TFault;

namespace {

volatile std::uintptr_t g_wild = 0x40;

// The fault component on an 8 x 20 image, called directly under the guard.
class FaultGuard : public testing::Test {
public:
  void SetUp() override {
    ASSERT_TRUE(module.Open(test_support::ComponentPath("fault"))) << module.Reason();
    process = module.Function<PXCPROCESSPROC>("PXCPROCESS");
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 8; ++x) src[y * 8 + x] = 0x4000000u | std::uint32_t(y << 8 | x);
    dst = src;
    params.Src = src.data();
    params.Dst = dst.data();
    params.Width = 8;
    params.Height = 20;
    params.X2 = 7;
    params.Y2 = 19;
    params.hWnd = &host;
    test_support::ClearRecords();
  }

  TFault Run(int mode) {
    std::int32_t values[24] = {mode};
    process(values, PXC_SETPARAMS);
    return Guarded([this] { process(&params, PXC_PROCESS); });
  }
  // The call guarded whole, as the component host guards its calls.
  TFault RunWhole(int mode) {
    std::int32_t values[24] = {mode};
    process(values, PXC_SETPARAMS);
    return platform::GuardedInto(module.GuardId(), [this] { process(&params, PXC_PROCESS); });
  }
  int RowsInverted() const {
    int rows = 0;
    for (int y = 0; y < 20; ++y) rows += dst[y * 8] != src[y * 8];
    return rows;
  }

  platform::TModule module;
  PXCPROCESSPROC process = nullptr;
  std::vector<std::uint32_t> src = std::vector<std::uint32_t>(160), dst;
  PXCPARAMS params{};
  PXCHOST host{nullptr};
};

struct TSavedHandlers {
  TSavedHandlers() {
    for (int i = 0; i < 4; ++i) sigaction(faultSignals[i], nullptr, &old[i]);
  }
  ~TSavedHandlers() {
    for (int i = 0; i < 4; ++i) sigaction(faultSignals[i], &old[i], nullptr);
  }
  static constexpr int faultSignals[4] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
  struct sigaction old[4];
};

void Sentinel(int) {}

}  // namespace

TEST_F(FaultGuard, AWildWriteEndsTheCallAfterTheRowsItWrote) {
  // The host's own handlers, which must come back.
  TSavedHandlers saved;
  struct sigaction mine {};
  mine.sa_handler = Sentinel;
  for (int sig : TSavedHandlers::faultSignals) sigaction(sig, &mine, nullptr);

  const TFault fault = Run(1);
  EXPECT_EQ(fault.Kind, TFault::Signal);
  EXPECT_EQ(fault.SignalNumber, SIGSEGV);
  EXPECT_EQ(fault.Module, "pxc_fault.pxc");
  EXPECT_TRUE(module.Contains(reinterpret_cast<void*>(fault.Address)));
  EXPECT_NE(fault.Text.find("pxc_fault.pxc"), std::string::npos) << fault.Text;
  EXPECT_EQ(RowsInverted(), 10);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst[9 * 8 + x], 0x4000000u | (~src[9 * 8 + x] & 0xFFFFFF));

  for (int sig : TSavedHandlers::faultSignals) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, &Sentinel) << sig;
  }
  // The component can be called again.
  EXPECT_FALSE(Run(0));
}

TEST_F(FaultGuard, CatchesEachKindOfFault) {
  const struct {
    int mode;
    TFault::TKind kind;
    int signal;
    const char* text;
  } cases[] = {
      {2, TFault::Signal, SIGFPE, "arithmetic fault in pxc_fault.pxc"},
      {3, TFault::Exception, 0, "exception: component failure"},
      {6, TFault::Signal, SIGILL, "illegal instruction in pxc_fault.pxc"},
      {5, TFault::Signal, SIGSEGV, "invalid memory access in pxc_fault.pxc"},
  };
  for (const auto& c : cases) {
    const TFault fault = Run(c.mode);
    EXPECT_EQ(fault.Kind, c.kind) << c.mode;
    EXPECT_EQ(fault.SignalNumber, c.signal) << c.mode;
    EXPECT_EQ(fault.Text, c.text) << c.mode;
    EXPECT_FALSE(Run(0)) << c.mode;
  }
}

TEST_F(FaultGuard, PutsTheControlWordsBack) {
  ASSERT_EQ(platform::X87ControlWord(), 0x037F);
  for (int mode : {4, 5}) {
    const TFault fault = Run(mode);
    EXPECT_EQ(bool(fault), mode == 5);
    EXPECT_EQ(platform::X87ControlWord(), 0x037F) << mode;
    EXPECT_EQ(platform::Mxcsr() & ~0x3Fu, 0x1F80u) << mode;  // the exception flags may differ
  }
  // Without the guard the component's change would stay.
  std::int32_t probe[24] = {4};
  process(probe, PXC_SETPARAMS);
  process(&params, PXC_PROCESS);
  EXPECT_EQ(platform::X87ControlWord(), 0x0C7F);
  const unsigned short x87 = 0x037F;
  const unsigned mxcsr = 0x1F80;
  __asm__ volatile("fldcw %0" : : "m"(x87));
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

// The component sends a message in the middle of its call; the host's answer
// runs the component again, which faults: only that inner call ends.
TEST_F(FaultGuard, ANestedFaultEndsOnlyTheInnerCall) {
  static FaultGuard* self;
  static TFault inner;
  self = this;
  inner = {};
  host.Send = [](PXCHOST*, uint32_t, uintptr_t, intptr_t) -> intptr_t {
    inner = self->Run(1);
    return 0;
  };
  const TFault outer = Run(7);
  EXPECT_FALSE(outer) << outer.Text;
  EXPECT_EQ(inner.SignalNumber, SIGSEGV);
  const std::vector<std::int32_t> expected = {PXC_SETPARAMS, PXC_PROCESS, PXC_SETPARAMS, PXC_PROCESS,
                                              PXC_RECORD_RESUMED};
  EXPECT_EQ(test_support::RecordedCommands("fault"), expected);
  EXPECT_EQ(RowsInverted(), 10);
}

// A wild write inside the C library (memset) the component calls: a guard of
// the whole call takes it as the component's and says where it was; one of
// the component's code alone leaves it to the program.
TEST_F(FaultGuard, AWholeCallTakesAFaultInALibraryItCalls) {
  const TFault fault = RunWhole(14);
  EXPECT_EQ(fault.Kind, TFault::Signal);
  EXPECT_EQ(fault.SignalNumber, SIGSEGV);
  EXPECT_EQ(fault.Module, "pxc_fault.pxc");
  EXPECT_FALSE(module.Contains(reinterpret_cast<void*>(fault.Address)));
  EXPECT_EQ(fault.Text.rfind("invalid memory access in pxc_fault.pxc (in ", 0), 0u) << fault.Text;
  EXPECT_EQ(RowsInverted(), 10);
  EXPECT_FALSE(RunWhole(0));
  // Its own faults are its own as before.
  EXPECT_EQ(RunWhole(1).Text, "invalid memory access in pxc_fault.pxc");
}

using ComponentFaultDeathTest = FaultGuard;

TEST_F(ComponentFaultDeathTest, ALibraryFaultOutsideAWholeCallGuardEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Run(14), "");
}

// The component calls back; the host's handling of it faults: that fault
// is the host's and ends the program, though the call is guarded whole.
TEST_F(ComponentFaultDeathTest, AFaultWhileTheHostHandlesACallBackEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  host.Send = [](PXCHOST*, uint32_t, uintptr_t, intptr_t) -> intptr_t {
    const platform::THostHandling handling;
    *reinterpret_cast<volatile int*>(g_wild) = 1;
    return 0;
  };
  EXPECT_DEATH(RunWhole(7), "");
}

// The host leaves the call from a call-back: the rest of the component's
// call never runs, the guard returns Left (no fault), and the control
// words are the host's again.
TEST_F(FaultGuard, LeavingACallFromACallBackSkipsTheRestOfIt) {
  static int plugin;
  static bool inPlugin, inHost;
  plugin = module.GuardId();
  host.Send = [](PXCHOST*, uint32_t, uintptr_t, intptr_t) -> intptr_t {
    inPlugin = platform::InPluginCode(plugin);
    {
      const platform::THostHandling handling;
      inHost = !platform::InPluginCode(plugin);
    }
    const unsigned short x87 = 0x0C7F;
    __asm__ volatile("fldcw %0" : : "m"(x87));
    platform::LeaveGuardedCall();
  };
  const TFault fault = RunWhole(7);
  EXPECT_EQ(fault.Kind, TFault::Left);
  EXPECT_FALSE(fault);
  EXPECT_TRUE(inPlugin);
  EXPECT_TRUE(inHost);
  EXPECT_FALSE(platform::InPluginCode(plugin));
  const std::vector<std::int32_t> expected = {PXC_SETPARAMS, PXC_PROCESS};
  EXPECT_EQ(test_support::RecordedCommands("fault"), expected);
  EXPECT_EQ(platform::X87ControlWord(), 0x037F);
  // The component can be called again.
  EXPECT_FALSE(RunWhole(0));
}

TEST(FaultGuardDeathTest, AFaultOfTheHostStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Guarded([] { *reinterpret_cast<volatile int*>(g_wild) = 1; }), "");
}

TEST(HostGuard, CatchesTheHostsOwnExceptions) {
  const TFault fault = Guarded([] { throw 7; });
  EXPECT_EQ(fault.Kind, TFault::Exception);
  EXPECT_EQ(fault.Text, "exception");
}

}  // namespace fault_guard_test
