/*
 * Saves a variable's value, overrides it, and restores it on destruction.
 */
#include "tests/support/env.h"

#include <stdlib.h>

namespace test_support {

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // An old value that was empty still sets had_, so it comes back empty rather than unset.
  if (const char* old = getenv(name)) old_ = old, had_ = true;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_) setenv(name_, old_.c_str(), 1);
  else unsetenv(name_);
}

// dir_ is declared before env_, so its path exists here and the variable is restored before the
// folder goes.
SettingsFolder::SettingsFolder() : env_("PIXMORA_CONFIG_DIR", dir_.path()) {}

}  // namespace test_support
