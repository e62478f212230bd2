#include "filters/components/host_record.h"

#include <array>

#include "filters/components/component_gate.h"
#include "platform/fault_guard.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

namespace {

// The program's own code that calls into components, found once on the
// program's thread: a component whose call ends by sending a message (a
// tail call) returns straight there.
constexpr int MaxHostRanges = 16;
std::array<platform::TAddressRange, MaxHostRanges> hostRanges{};
int hostRangeCount = 0;

bool HostCode(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  for (int i = 0; i < hostRangeCount; ++i)
    if (a >= hostRanges[std::size_t(i)].Begin && a < hostRanges[std::size_t(i)].End) return true;
  return false;
}

// May run inside a signal handler (a component's own timer, say): until a
// message is heard it reads only what a handler may.
intptr_t SendToMainForm(PXCHOST* host, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  const void* from = __builtin_return_address(0);
  const intptr_t refused = msg == PXCM_NEWIMAGE ? 0 : PXCR_REFUSED;
  // From a thread of the component's own: nothing of the program is touched
  // there, and no call of the component is in progress on it.
  if (!host || std::this_thread::get_id() != static_cast<THostRecord*>(host)->Owner) return refused;
  // Only the running call's component, from its own code while that code
  // runs: not another component's code (a timer signal it left behind), nor
  // anything that arrives while the host handles a message.
  const TCompGate* gate = TCompGate::Calling();
  if (!gate || !gate->HeardFrom(from, HostCode)) return refused;
  intptr_t result;
  {
    const platform::THostHandling handling;
    result = tools::Host().SendToMainWindow(msg, wParam, lParam);
  }
  // The component ignored the stop while the user is leaving: its call ends
  // here, and it is never returned into.
  if (const TCompGate* now = TCompGate::Calling(); now && now->CallToLeave()) platform::LeaveGuardedCall();
  return result;
}

}  // namespace

THostRecord::THostRecord() : PXCHOST{SendToMainForm}, Owner(std::this_thread::get_id()) {
  const std::vector<platform::TAddressRange> ranges = platform::ObjectRanges(reinterpret_cast<const void*>(&HostCode));
  for (const platform::TAddressRange& r : ranges)
    if (hostRangeCount < MaxHostRanges) hostRanges[std::size_t(hostRangeCount++)] = r;
}

THostRecord* MainWindowRecord() {
  static THostRecord record;
  return &record;
}

}  // namespace filters
