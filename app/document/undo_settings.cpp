/*
 * Answers the undo engine's questions about folder, budgets and free memory through one
 * replaceable set of functions, asked anew on each call, so a changed preference counts from the
 * next call on.
 */
#include "app/document/undo_settings.h"

#include <algorithm>
#include <limits>

#include "app/services/preference_values.h"
#include "app/services/system_info.h"

namespace pixmora {

namespace {

UndoSettings DefaultSettings() {
  UndoSettings s;
  s.UndoDir = [] { return pixmora::UndoDir.empty() ? SystemInfo().TempFolder() : pixmora::UndoDir; };
  s.UndoMem = [] { return std::int32_t(pixmora::UndoMem); };
  s.UndoDisk = [] { return std::int32_t(pixmora::UndoDisk); };
  s.AvailableMemory = [] {
    // Capping first keeps a huge unsigned value from turning negative in the cast.
    return std::int64_t(
        std::min<std::uint64_t>(SystemInfo().AvailableMemory(), std::numeric_limits<std::int64_t>::max()));
  };
  return s;
}

UndoSettings& SettingsStore() {
  static UndoSettings settings = DefaultSettings();
  return settings;
}

}  // namespace

UndoSettings& CurrentUndoSettings() { return SettingsStore(); }
void ResetUndoSettings() { SettingsStore() = DefaultSettings(); }

std::string UndoFolder() {
  std::string dir = SettingsStore().UndoDir();
  // Callers append names directly, so "/undo" becomes "/undo/" and "/undo/" stays as it is.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}
std::int32_t UndoMemBudget() { return SettingsStore().UndoMem(); }
std::int32_t UndoDiskBudget() { return SettingsStore().UndoDisk(); }
std::int64_t AvailableMemory() { return SettingsStore().AvailableMemory(); }

}  // namespace pixmora
