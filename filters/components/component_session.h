// One run of a component: made when the component is activated (or, for the
// effect browser's thumbnails, with the browser) and handed to its dialog,
// the dialog's rows and values, the message handler and the browser. It
// holds the block passed with PXC_INIT and PXC_PROCESS, the values, the
// image table, the automatic preview's switch, the dialog and the instant
// preview's pictures.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/document/udbuffer.h"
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
  // A control changed while one of the component's calls ran: the block
  // goes to it once that call has returned.
  bool ChangePending = false;
  // Blocks sent in a row for changes the component made itself, since the
  // last thing the user did; in the last one allowed its value messages are
  // refused, so a component that always answers with a change still ends.
  int EchoRounds = 0;
  bool ValuesFrozen = false;
  // B buttons pressed while one of the component's calls ran, pressed for
  // it once that call has returned.
  std::vector<std::int32_t> QueuedButtons;
  // The effect browser's: every call works on the browser's own pictures,
  // never on the user's.
  bool Thumbnails = false;
  // Tells this session from those before and after it (a request made in
  // one acts in no other).
  const std::uint64_t Serial;
};

// Blocks in a row that answer the component's own changes.
constexpr int MaxEchoRounds = 4;

// The component the component tool's next activation runs: set by its menu
// item, the brush's glyph, and the effect browser's thumbnails and choice.
extern std::int32_t ChosenComponent;

// The session whose component runs, for what reaches it only through the
// main window (the component's messages, the colour dialog's hooks, the
// shell's notices); null while none does. Set returns the previous one.
TCompSession* RunningCompSession();
TCompSession* SetRunningCompSession(TCompSession* session);

}  // namespace filters
