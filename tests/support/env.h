// Environment guards: one variable for a scope, and a settings folder of the
// test's own.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace test_support {

// Sets an environment variable for the life of the object, then puts back
// what was there before (or unsets it).
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// PIXMORA_CONFIG_DIR pointed at an empty folder for the life of the object:
// the registry store and win.ini of the test start empty and go with it.
// run_test.sh gives each test process a fresh folder; this gives one to a
// test (or a part of one) that must not see what others in the process wrote.
class SettingsFolder {
public:
  SettingsFolder();

  const std::string& path() const { return dir_.path(); }
  std::string operator/(const std::string& name) const { return dir_ / name; }

private:
  TempDir dir_;
  ScopedEnv env_;
};

}  // namespace test_support
