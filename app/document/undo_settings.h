// What the undo engine reads of the preferences and of the system: the undo
// folder, the two budgets and the memory that is free. By default these are
// the preference variables and the system service; tests set fixed values.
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
std::string UndoFolder();  // ends with '/'
std::int32_t UndoMemBudget();
std::int32_t UndoDiskBudget();
std::int64_t AvailableMemory();

}  // namespace pixmora
