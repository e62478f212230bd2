// The filters reach the shell's texts, message boxes and main window through
// the tool core's host; the program installs its host at start-up, and so
// does this test program, before its first test.
#include <gtest/gtest.h>

#include "program/shell_tool_host.h"
#include "tools/core/tool_context.h"

namespace {

class ShellHostEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    previous_ = tools::Context().Host;
    tools::Context().Host = &host_;
  }
  void TearDown() override { tools::Context().Host = previous_; }

private:
  pixmora::ShellToolHost host_;
  tools::ToolHost* previous_ = nullptr;
};

const auto* const shellHostInstalled = ::testing::AddGlobalTestEnvironment(new ShellHostEnvironment);

}  // namespace
