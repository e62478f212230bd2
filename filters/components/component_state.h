// The state of the running component, one object for the run of the
// program, and the way the parameter dialog reaches the run: the commands
// the component tool sends (its values, PXC_INIT and PXC_PROCESS, the
// direct commands) and the dialog's three buttons, which the tool carries
// out. The tool installs its side; until then the defaults do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/document/udbuffer.h"
#include "filters/components/pxc_protocol.h"
#include "platform/fault_guard.h"

namespace filters {

class TCompForm;

struct TCompRunState {
  // Passed with PXC_INIT and PXC_PROCESS; CompIndex names the running
  // component.
  PXCPARAMS CompParams{};
  // The values as read from the dialog, and those of the last run on the
  // image that was not stopped. The 97th byte is the host's mark: 0 in the
  // current values and 1 in the last run's, so the next run always runs.
  std::array<unsigned char, PXC_HOST_VALUES_SIZE> CompValues{};
  std::array<unsigned char, PXC_HOST_VALUES_SIZE> CompLastValues{};
  // One entry per image window while a component runs.
  std::vector<PXCIMAGE> CompImages;
  // While set, a parameter change sends PXC_SETPARAMS and reruns the
  // instant preview.
  std::uint8_t CompAutoPreview = 1;
  TCompForm* CompForm = nullptr;
  // The reduced copy of the image and the instant preview's result.
  pixmora::UDBuffer PreviewSource, PreviewResult;

  // The previews computed so far no longer stand for the values.
  void MarkStale() {
    CompValues[PXC_VALUES_SIZE] = 0;
    CompLastValues[PXC_VALUES_SIZE] = 1;
  }
};

extern TCompRunState CompRun;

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
  // The unchanged copy of the current image, which stands for it in the
  // image parameters' thumbnails; null when there is none.
  virtual const rasteron::Buffer* SavedImage() const { return nullptr; }
};

// The installed side, or the defaults. Set returns the previous one (null
// for the defaults); the caller keeps ownership.
TCompRunLink& CompRunner();
TCompRunLink* SetCompRunLink(TCompRunLink* link);

// The running component's fault box: "ErrPXC", its name, "ErrPXC2",
// caption "Err", an exclamation mark and OK.
void ShowComponentFault();

}  // namespace filters
