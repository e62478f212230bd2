/*
 * Answers questions about memory, free disk space and the temporary folder from /proc/meminfo,
 * statvfs and the environment. Callers go through SystemInfo(), which follows a pointer that
 * SetSystemInfo can aim at another object.
 */
#include "app/services/system_info.h"

#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pixmora {

namespace {

// A "Name: N kB" line of /proc/meminfo in bytes; 0 when missing.
std::uint64_t MemInfo(const std::string& name) {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    // The colon is part of the match, so a longer name with the same beginning is passed over.
    if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    std::uint64_t kb = 0;
    fields >> kb;
    return kb * 1024;
  }
  return 0;
}

TSystemInfo systemAnswers;
TSystemInfo* installedInfo = &systemAnswers;

}  // namespace

TSystemInfo::~TSystemInfo() = default;

std::uint64_t TSystemInfo::TotalMemory() { return MemInfo("MemTotal"); }

std::uint64_t TSystemInfo::AvailableMemory() { return MemInfo("MemAvailable"); }

std::uint64_t TSystemInfo::FreeSpace(const std::string& folder) {
  std::uint64_t bytes = 0;
  return FolderFreeSpace(folder, bytes) ? bytes : 0;
}

bool TSystemInfo::FolderFreeSpace(const std::string& folder, std::uint64_t& bytes) {
  std::error_code ec;
  // Made absolute so that the climb through missing parents ends at the root at the latest.
  std::filesystem::path p = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
  if (ec) return false;
  p = p.lexically_normal();
  // The undo folder may not exist yet: the file system it will be made on.
  while (!std::filesystem::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
  struct statvfs fs {};
  if (statvfs(p.c_str(), &fs) != 0) return false;
  // Widened before multiplying: 2000000 blocks of 4096 bytes are 8192000000, beyond 32 bits.
  bytes = std::uint64_t(fs.f_bavail) * std::uint64_t(fs.f_frsize);
  return true;
}

std::string TSystemInfo::TempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = env && *env ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

TSystemInfo& SystemInfo() { return *installedInfo; }

TSystemInfo* SetSystemInfo(TSystemInfo* info) {
  // The built-in object is reported as null, so handing the result back later restores the former
  // state.
  TSystemInfo* old = installedInfo == &systemAnswers ? nullptr : installedInfo;
  installedInfo = info ? info : &systemAnswers;
  return old;
}

}  // namespace pixmora
