// One plug-in component, loaded: its description text (copied at once) and
// its guarded entry. Loading follows the exports' rules: PXCDESC first, then
// PXCGETDESC; PXCPROCESS is required. Closing (or destruction) unloads it.
#pragma once

#include <cstdint>
#include <string>

#include "filters/components/desc_text.h"
#include "filters/components/pxc_protocol.h"
#include "imaging/base/exception.h"
#include "platform/fault_guard.h"
#include "platform/module.h"

namespace filters {

// A component's fault in PXC_SETPARAMS, PXC_BUTTON or PXC_DONE: the event
// that sent the command ends with the application's error box. The reason
// says what happened.
class EComponentFault : public rasteron::Exception {
public:
  EComponentFault(std::string message, const platform::TFault& fault);
  const platform::TFault Fault;
  const char* ClassName() const noexcept override { return "EComponentFault"; }
};

class TCompGate;

class TComponentModule {
public:
  // Loads the file; false with Reason() when it does not load, has no
  // description export, no readable description or no PXCPROCESS.
  bool Load(const std::string& path);
  void Unload() { module_.Close(); }
  bool IsLoaded() const { return module_.IsOpen(); }

  const std::string& Path() const { return module_.Path(); }
  const std::string& Reason() const { return reason_; }
  const std::string& Desc() const { return desc_; }
  // The command entry while loaded, else null.
  PXCPROCESSPROC Process() const { return IsLoaded() ? process_ : nullptr; }
  // The "Name=" value, or the file's name when it has none.
  std::string Name() const;

  // The address lies in the component's file as loaded.
  bool Contains(const void* address) const { return module_.Contains(address); }
  // Its id with the plug-in guard while loaded, else -1.
  int GuardId() const { return module_.GuardId(); }

  // The fault box's text: "ErrPXC" name "ErrPXC2".
  std::string FaultMessage() const;

private:
  // Every command goes through a gate (component_gate.h).
  friend class TCompGate;
  // Sends a command under the guard, which reaches the whole call: a fault
  // in the component's code or in any library it calls, outside the host's
  // handling of its messages. PXC_SETPARAMS gets a copy of the 97-byte block
  // at data. A fault in PXC_INIT, PXC_PROCESS, PXC_CLICK or PXC_PRESET is
  // returned (the caller tells the user and carries on); in the other three
  // commands it raises EComponentFault. A call the host left returns
  // TFault::Left.
  platform::TFault Send(std::int32_t command, void* data);

  platform::TModule module_;
  PXCPROCESSPROC process_ = nullptr;
  std::string desc_, reason_;
};

}  // namespace filters
