/*
 * Keeps what the test components record and hands the scripted component the messages a test wants
 * sent. Components find the two exported functions at run time: PxcTestRecord appends a copy of
 * the data, and PxcTestPlan asks the current plan. Records and plan are shared by the whole
 * program, so they outlast a test unless it resets them.
 */
#include "tests/filters/plugins/recorder_host.h"

#include <algorithm>

namespace test_support {

std::vector<TComponentRecord>& ComponentRecords() {
  static std::vector<TComponentRecord> records;
  return records;
}

void ClearRecords() { ComponentRecords().clear(); }

std::vector<std::int32_t> RecordedCommands(const std::string& component) {
  std::vector<std::int32_t> out;
  for (const TComponentRecord& r : ComponentRecords())
    if (r.component == component) out.push_back(r.command);
  return out;
}

namespace {

TPlan& Plan() {
  static TPlan plan;
  return plan;
}

}  // namespace

void SetPlan(TPlan plan) { Plan() = std::move(plan); }

int ReenteredCalls(const std::string& component) {
  int n = 0;
  for (const TComponentRecord& r : ComponentRecords())
    n += r.component == component && r.command == PXC_RECORD_REENTERED;
  return n;
}

std::string ComponentPath(const std::string& name) {
  // "sender" gives pxc_sender.pxc in the build's component directory.
  return std::string(PIXMORA_TEST_COMPONENTS_DIR) + "/pxc_" + name + ".pxc";
}

}  // namespace test_support

extern "C" __attribute__((visibility("default"))) void PxcTestRecord(const char* component, int32_t command,
                                                                     const void* data, uint32_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  test_support::ComponentRecords().push_back({component, command, {bytes, bytes + (bytes ? size : 0)}});
}

extern "C" __attribute__((visibility("default"))) int32_t PxcTestPlan(int32_t command, const void* data,
                                                                      PXCTESTMSG* out, int32_t max) {
  // Calling an empty std::function throws, so without a plan the answer is 0 messages.
  if (!test_support::Plan()) return 0;
  const std::vector<PXCTESTMSG> messages = test_support::Plan()(command, data);
  // Cut to the caller's room, a negative max counting as 0: 20 planned messages with max 16 give
  // 16, and the rest are dropped.
  const int32_t count = int32_t(std::min<std::size_t>(messages.size(), std::size_t(std::max(max, 0))));
  std::copy_n(messages.begin(), count, out);
  return count;
}

// The plug-in guard puts its own handler in front of the sanitizer's
// SIGSEGV handler for the length of a call; the sanitizer must allow that.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }
