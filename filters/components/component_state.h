// The way the parameter dialog reaches the run: the commands the component
// tool sends (its values, PXC_INIT and PXC_PROCESS, the direct commands)
// and the dialog's three buttons, which the tool carries out. Each session
// (component_session.h) names its side; the defaults do nothing.
#pragma once

#include <cstdint>

#include "platform/fault_guard.h"

namespace rasteron {
class Buffer;
}

namespace filters {

class TCompRunLink {
public:
  virtual ~TCompRunLink();
  // PXC_SETPARAMS with a copy of the 97-byte block, window numbers lowered
  // to the windows open; a fault raises EComponentFault.
  virtual void SendCompValues(const unsigned char* /*values*/) {}
  // Completes CompParams and sends PXC_INIT or PXC_PROCESS with the
  // activity timer paused; a fault is shown (ShowComponentFault).
  virtual void RunComponentCommand(std::int32_t /*command*/) {}
  // A command straight to the running component (PXC_BUTTON, PXC_CLICK,
  // PXC_PRESET), under the guard: a fault in PXC_BUTTON raises
  // EComponentFault, one in the others is returned.
  virtual platform::TFault SendCommand(std::int32_t /*command*/, void* /*data*/) { return {}; }
  // The dialog's Preview (Stop during a run), OK and Cancel.
  virtual void PreviewBtnClick() {}
  virtual void OkBtnClick() {}
  virtual void CancelBtnClick() {}
  // Esc or Enter during a run: the run stops, an OK run keeping its result.
  virtual void StopByKey() {}
  // The dialog's close box during a run: the run ends, then the tool.
  virtual void EndRun() {}
  // One of the component's calls has not returned yet: nothing may call
  // into it now.
  virtual bool CallRunning() const { return false; }
  // The unchanged copy of the current image, which stands for it in the
  // image parameters' thumbnails; null when there is none.
  virtual const rasteron::Buffer* SavedImage() const { return nullptr; }
};

// The fault box of the component of table entry index: "ErrPXC", its name,
// "ErrPXC2", caption "Err", an exclamation mark and OK.
void ShowComponentFault(std::int32_t index);

}  // namespace filters
