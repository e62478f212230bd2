// A command to a loaded component from a test, through a gate of a session
// of the tests' own, as every call into a component goes: the call's fault,
// or none. A refused call fails the test.
#pragma once

#include <gtest/gtest.h>

#include "filters/components/component_module.h"
#include "filters/components/component_session.h"
#include "filters/components/component_state.h"

namespace test_support {

inline platform::TFault GateSend(filters::TComponentModule& module, std::int32_t command, void* data,
                                 filters::TCallScope scope = filters::TCallScope::OwnPicture) {
  static filters::TCompRunLink link;
  static filters::TCompSession session(link);
  const filters::TCallResult result = session.Gate.Call(module, command, data, scope);
  EXPECT_TRUE(result.Made()) << "the call into " << module.Name() << " was refused";
  return result.Fault;
}

}  // namespace test_support
