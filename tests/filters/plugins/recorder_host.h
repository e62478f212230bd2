// The test program's side of the test components: where they are, and what
// they reported to the recorder this program exports (recorder.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct TComponentRecord {
  std::string component;
  std::int32_t command = 0;
  std::vector<unsigned char> data;
};

// The records since the last ClearRecords, in order.
std::vector<TComponentRecord>& ComponentRecords();
void ClearRecords();
// The commands recorded from one component, in order.
std::vector<std::int32_t> RecordedCommands(const std::string& component);

// The build's test component pxc_NAME.pxc.
std::string ComponentPath(const std::string& name);

}  // namespace test_support
