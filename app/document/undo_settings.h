// What the undo engine reads of the preferences and of the system: the undo
// folder, the two budgets and the memory that is free. The program points
// these at the preference variables; tests set them to fixed values. Until
// then they answer with the preferences' first-run defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pixmora {

struct UndoSettings {
  std::function<std::string()> UndoDir;           // "UndoDir", ending with '/'
  std::function<std::int32_t()> UndoMem;          // "UndoMem", kilobytes
  std::function<std::int32_t()> UndoDisk;         // "UndoDisk", kilobytes
  std::function<std::int64_t()> AvailableMemory;  // physical memory free now, bytes
};

// The settings the engine reads; assign members to redirect them.
UndoSettings& CurrentUndoSettings();
// Puts every member back to its default.
void ResetUndoSettings();

// The current values, through CurrentUndoSettings().
std::string UndoDir();
std::int32_t UndoMemBudget();
std::int32_t UndoDiskBudget();
std::int64_t AvailableMemory();

// The system's figures behind the defaults. Free space is that of the folder,
// or of its nearest existing parent when it does not exist yet; 0 when even
// that fails.
std::int64_t SystemAvailableMemory();
std::int64_t SystemTotalMemory();
std::int64_t FolderFreeBytes(const std::string& folder);
// $TMPDIR, else /tmp, ending with '/'.
std::string DefaultUndoDir();

}  // namespace pixmora
