#include "filters/components/component_run_once.h"

#include <cstring>

#include "filters/components/component_module.h"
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
  outcome.Fault = component.Send(PXC_INIT, &params);
  if (!outcome.Fault) {
    component.Send(PXC_SETPARAMS, block);
    outcome.Fault = component.Send(PXC_PROCESS, &params);
  }
  component.Send(PXC_DONE, nullptr);
  component.Unload();
  return outcome;
}

}  // namespace filters
