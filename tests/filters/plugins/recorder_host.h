// The test program's side of the test components: where they are, and what
// they reported to the recorder this program exports (recorder.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/filters/plugins/recorder.h"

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

// What the scripted component sends from inside a command, given the
// command and its data; none without a plan. A test that sets one puts the
// empty plan back.
using TPlan = std::function<std::vector<PXCTESTMSG>(std::int32_t command, const void* data)>;
void SetPlan(TPlan plan);
// The commands a component was given while another of its calls ran.
int ReenteredCalls(const std::string& component);

// The build's test component pxc_NAME.pxc.
std::string ComponentPath(const std::string& name);

}  // namespace test_support
