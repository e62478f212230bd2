#include "app/document/undo_settings.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace pixmora {

namespace {

std::int32_t ClampKB(std::int64_t kb) {
  return std::int32_t(std::clamp<std::int64_t>(kb, 0, std::numeric_limits<std::int32_t>::max()));
}

UndoSettings DefaultSettings() {
  UndoSettings s;
  s.UndoDir = DefaultUndoDir;
  s.UndoMem = [] { return ClampKB(SystemTotalMemory() / 3072); };
  s.UndoDisk = [] { return ClampKB(FolderFreeBytes(UndoDir()) / 3 / 1024); };
  s.AvailableMemory = SystemAvailableMemory;
  return s;
}

UndoSettings& SettingsStore() {
  static UndoSettings settings = DefaultSettings();
  return settings;
}

}  // namespace

UndoSettings& CurrentUndoSettings() { return SettingsStore(); }
void ResetUndoSettings() { SettingsStore() = DefaultSettings(); }

std::string UndoDir() {
  std::string dir = SettingsStore().UndoDir();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}
std::int32_t UndoMemBudget() { return SettingsStore().UndoMem(); }
std::int32_t UndoDiskBudget() { return SettingsStore().UndoDisk(); }
std::int64_t AvailableMemory() { return SettingsStore().AvailableMemory(); }

std::int64_t SystemAvailableMemory() {
  // MemAvailable counts the page cache that can be dropped, as free memory does.
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    long long kb = -1;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
    std::fclose(f);
    if (kb >= 0) return std::int64_t(kb) * 1024;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return std::int64_t(info.freeram) * info.mem_unit;
}

std::int64_t SystemTotalMemory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return std::int64_t(info.totalram) * info.mem_unit;
}

std::int64_t FolderFreeBytes(const std::string& folder) {
  std::string path = folder.empty() ? std::string("/") : folder;
  for (;;) {
    struct statvfs st {};
    if (statvfs(path.c_str(), &st) == 0) return std::int64_t(st.f_bavail) * std::int64_t(st.f_frsize);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/") return 0;
    path.erase(slash == 0 ? 1 : slash);
  }
}

std::string DefaultUndoDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = tmp && *tmp ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace pixmora
