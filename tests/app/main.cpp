// The shell's tests run inside one TApplication, headless.
#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
  // Test discovery runs this too, without the test environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  platform::TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
