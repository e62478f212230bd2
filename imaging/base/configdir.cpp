/*
 * Settles on one folder path by trying the environment's candidates in turn, ending with the
 * password database and /tmp, and never touches the folder itself.
 */
#include "imaging/base/configdir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace rasteron {

namespace {

// Unset and empty variables both come back empty, so callers test only empty().
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Stops at one character, so "/" survives while "/a//" becomes "/a".
std::string StripSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string ConfigFolder() {
  std::string dir = Env("PIXMORA_CONFIG_DIR");
  if (!dir.empty()) return StripSlashes(dir);
  // XDG: a relative value is invalid and must be ignored.
  dir = Env("XDG_CONFIG_HOME");
  if (!dir.empty() && dir[0] == '/') return StripSlashes(dir) + "/pixmora";
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) home = "/tmp";
  return StripSlashes(home) + "/.config/pixmora";
}

}  // namespace rasteron
