// One run of a component: made when the component is activated (or, for the
// effect browser's thumbnails, with the browser) and handed to its dialog,
// the dialog's rows and values, the message handler and the browser. It
// holds the block passed with PXC_INIT and PXC_PROCESS, the values, the
// image table, the automatic preview's switch, the dialog and the instant
// preview's pictures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/document/udbuffer.h"
#include "filters/components/component_gate.h"
#include "filters/components/pxc_protocol.h"

namespace rasteron {
class Buffer;
}

namespace filters {

class TCompForm;
class TCompRunLink;
struct PXCDSTR;
struct TParamRow;

class TCompSession {
public:
  // runner: the run's side, which the dialog's buttons and changes reach;
  // index: the component's table entry.
  explicit TCompSession(TCompRunLink& runner, std::int32_t index = 0);
  TCompSession(const TCompSession&) = delete;
  TCompSession& operator=(const TCompSession&) = delete;

  // The component's table entry (CompParams.CompIndex; the first for an
  // index outside the table) and its parameter row i.
  PXCDSTR& Entry() const;
  const TParamRow& Row(int i) const;

  // The previews computed so far no longer stand for the values.
  void MarkStale() {
    CompValues[PXC_VALUES_SIZE] = 0;
    CompLastValues[PXC_VALUES_SIZE] = 1;
  }

  // CompParams aimed at a whole small picture, the instant preview's or a
  // thumbnail's: from source into result (of source's size), marked as a
  // preview and not the final run.
  void AimWholePicture(const rasteron::Buffer& source, const rasteron::Buffer& result, bool selMask);

  TCompRunLink& Runner;
  // Passed with PXC_INIT and PXC_PROCESS; CompIndex names the component.
  PXCPARAMS CompParams{};
  // The values as read from the dialog, and those of the last run on the
  // image that was not stopped. The 97th byte is the host's mark: 0 in the
  // current values and 1 in the last run's, so the next run always runs.
  std::array<unsigned char, PXC_HOST_VALUES_SIZE> CompValues{};
  std::array<unsigned char, PXC_HOST_VALUES_SIZE> CompLastValues{};
  // One entry per image window while the component runs.
  std::vector<PXCIMAGE> CompImages;
  // While set, a parameter change sends PXC_SETPARAMS and reruns the
  // instant preview.
  std::uint8_t CompAutoPreview = 1;
  TCompForm* CompForm = nullptr;
  // The reduced copy of the image and the instant preview's result.
  pixmora::UDBuffer PreviewSource, PreviewResult;

  // The block the component was last sent with PXC_SETPARAMS: what its
  // values hold.
  std::array<unsigned char, PXC_VALUES_SIZE> Told{};
  // The effect browser's: every call works on the browser's own pictures,
  // never on the user's.
  bool Thumbnails = false;
  // The component faulted taking its last values: they are not remembered.
  bool ValuesFaulted = false;
  // Every call into the component of this session, and what waits for one.
  TCompGate Gate{*this};
};

// The component the component tool's next activation runs: set by its menu
// item, the brush's glyph, and the effect browser's thumbnails and choice.
extern std::int32_t ChosenComponent;

// The session whose component runs, for what reaches it only through the
// main window (the component's messages, the colour dialog's hooks, the
// shell's notices): the running component tool's, else the one set here
// (a dialog without a tool); null while none is. Set returns the previous one.
TCompSession* RunningCompSession();
TCompSession* SetRunningCompSession(TCompSession* session);

// A reference to a session that knows when the session has ended.
class TSessionRef {
public:
  TSessionRef() = default;
  explicit TSessionRef(TCompSession& session);
  // The session, or null once it has ended.
  TCompSession* get() const;

private:
  std::weak_ptr<TCompGate*> gate_;
};

}  // namespace filters
