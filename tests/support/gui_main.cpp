// The main of every Qt suite: the tests run inside one TApplication, headless.
#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
  // Test discovery runs this too, without run_test.sh's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Numbers are read and written with the system's decimal separator: the
  // tests expect the C locale's.
  qputenv("LC_ALL", "C");
  testing::InitGoogleTest(&argc, argv);
  platform::TApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
