// A component run from load to unload, as a component without parameters
// runs and as the effect browser's thumbnails do: load, PXC_INIT,
// PXC_SETPARAMS, PXC_PROCESS, PXC_DONE, unload.
#pragma once

#include <string>

#include "filters/components/pxc_protocol.h"
#include "platform/fault_guard.h"

namespace filters {

struct TRunOutcome {
  bool Loaded = false;
  std::string Reason;      // why it did not load
  platform::TFault Fault;  // the first fault of PXC_INIT or PXC_PROCESS
  bool Refused = false;    // a call was refused: another component's call runs
};

// params: the block filled by the caller (a null hWnd becomes the main
// window's record); values: the 97-byte value block. A fault in INIT or
// PROCESS ends the run (DONE is still sent) and is returned; a fault in
// SETPARAMS or DONE raises EComponentFault after unloading. Every command
// goes through a gate of the run's own: none is made while another
// component's call runs.
TRunOutcome RunComponentOnce(const std::string& path, PXCPARAMS& params, const unsigned char* values);

}  // namespace filters
