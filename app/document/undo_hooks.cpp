/*
 * Holds the one set of hooks the undo engine calls, filled with defaults at first use, so that
 * each member can be called before the program installs its own.
 */
#include "app/document/undo_hooks.h"

#include <chrono>
#include <random>

#include "app/document/undo_pack.h"
#include "app/shell.h"
#include "platform/message_box_codes.h"

namespace pixmora {

namespace {

UndoHooks DefaultHooks() {
  UndoHooks h;
  h.ImageDocuments = [] { return std::vector<UDBuffer*>{}; };
  h.CurImage = []() -> UDBuffer* { return nullptr; };
  h.CurImageRestored = [](UDBuffer&) {};
  // The parameter is a reference to the whole array, so the loop knows its 20 bytes.
  h.GetBrushInfo = [](TBrushInfoBytes& bytes) {
    for (auto& b : bytes) b = 0;
  };
  h.SetBrushInfo = [](const TBrushInfoBytes&) {};
  h.BrushRestored = [] { return true; };
  h.ResetBrush = [] {};
  h.UndoHint = [] {};
  h.RedoHint = [] {};
  h.Message = [](const std::string& key) {
    Shell().LangMessageBox(key, "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  };
  h.Random = [] {
    // Seeded once, on the first call; ResetUndoHooks does not restart the sequence.
    static std::minstd_rand engine(std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::uint32_t(engine());
  };
  h.Pushing = [](UDBuffer&, const std::string&, int, int, int, int) { return true; };
  h.Stepping = [](UDBuffer&, bool) {};
  h.Trimming = [](UDBuffer&, int, int, int, int) {};
  h.PackLater = [](UDBuffer& buffer) { PackWaitingSteps(buffer); };
  return h;
}

UndoHooks& HooksStore() {
  static UndoHooks hooks = DefaultHooks();
  return hooks;
}

}  // namespace

UndoHooks& CurrentUndoHooks() { return HooksStore(); }
// Assigns into the same object, so a reference taken earlier from CurrentUndoHooks stays valid and
// sees the defaults.
void ResetUndoHooks() { HooksStore() = DefaultHooks(); }

}  // namespace pixmora
