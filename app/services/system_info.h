// What the preferences' defaults and the undo budget ask of the system: the
// memory, the free space under a folder and the temporary folder. Tests
// install their own answers.
#pragma once

#include <cstdint>
#include <string>

namespace pixmora {

class TSystemInfo {
public:
  virtual ~TSystemInfo();
  // Physical memory in bytes (MemTotal of /proc/meminfo); 0 when unknown.
  virtual std::uint64_t TotalMemory();
  // Memory available to programs in bytes (MemAvailable); 0 when unknown.
  virtual std::uint64_t AvailableMemory();
  // Bytes free to this user on the file system of the folder, or of its
  // nearest existing parent; 0 when unknown.
  virtual std::uint64_t FreeSpace(const std::string& folder);
  // The same, telling a failure apart from a full disk: false when the
  // file system cannot be asked.
  virtual bool FolderFreeSpace(const std::string& folder, std::uint64_t& bytes);
  // $TMPDIR, else /tmp, ending in "/".
  virtual std::string TempFolder();
};

TSystemInfo& SystemInfo();
// Installs answers (null: the system's) and returns the ones replaced, or null
// for the system's. The caller keeps ownership.
TSystemInfo* SetSystemInfo(TSystemInfo* info);

}  // namespace pixmora
