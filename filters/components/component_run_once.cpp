#include "filters/components/component_run_once.h"

#include <cstring>

#include "filters/components/component_module.h"
#include "filters/components/component_session.h"
#include "filters/components/component_state.h"
#include "filters/components/host_record.h"

namespace filters {

TRunOutcome RunComponentOnce(const std::string& path, PXCPARAMS& params, const unsigned char* values) {
  TRunOutcome outcome;
  TComponentModule component;  // unloads on every way out
  if (!component.Load(path)) {
    outcome.Reason = component.Reason();
    return outcome;
  }
  outcome.Loaded = true;
  if (!params.hWnd) params.hWnd = MainWindowRecord();
  unsigned char block[PXC_HOST_VALUES_SIZE] = {};
  if (values) std::memcpy(block, values, sizeof block);
  // A session of its own, whose gate every command goes through: its
  // pictures are the caller's, and no tool is behind it.
  TCompRunLink link;
  TCompSession session(link);
  TCompGate& gate = session.Gate;
  constexpr TCallScope scope = TCallScope::OwnPicture;
  TCallResult result = gate.Call(component, PXC_INIT, &params, scope);
  if (result.End == TCallEnd::Returned) {
    gate.Call(component, PXC_SETPARAMS, block, scope);
    result = gate.Call(component, PXC_PROCESS, &params, scope);
  }
  outcome.Fault = result.Fault;
  outcome.Refused = !result.Made();
  gate.Call(component, PXC_DONE, nullptr, TCallScope::Leaving);
  component.Unload();
  return outcome;
}

}  // namespace filters
