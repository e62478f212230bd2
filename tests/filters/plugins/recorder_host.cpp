#include "tests/filters/plugins/recorder_host.h"

#include "tests/filters/plugins/recorder.h"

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

std::string ComponentPath(const std::string& name) {
  return std::string(PIXMORA_TEST_COMPONENTS_DIR) + "/pxc_" + name + ".pxc";
}

}  // namespace test_support

extern "C" __attribute__((visibility("default"))) void PxcTestRecord(const char* component, int32_t command,
                                                                     const void* data, uint32_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  test_support::ComponentRecords().push_back({component, command, {bytes, bytes + (bytes ? size : 0)}});
}

// The plug-in guard puts its own handler in front of the sanitizer's
// SIGSEGV handler for the length of a call; the sanitizer must allow that.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }
