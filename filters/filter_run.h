// A filter that works as a temporary tool with a dialog (the custom filter,
// the Formula Filter): P_preview_filter keeps the unchanged work copy of the
// image while its dialog is open; Preview filters the image from the copy;
// OK keeps the result as one undo step; every other way out (Cancel, the
// close box, another tool) puts the copy back. Its run goes row by row with
// progress in the active image window, the message queue pumped after every
// row so that the dialog's Stop (the Preview button, Esc or Enter) reaches
// the run, which ends when the dialog's Running is cleared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/document/udbuffer.h"
#include "app/forms/tool_dialog.h"
#include "imaging/geometry.h"
#include "tools/core/tool.h"

namespace filters {

class P_preview_filter : public tools::P_icon, public pixmora::TDialogTool {
public:
  using P_icon::P_icon;

  // A click into the image does nothing.
  void Click() override;
  // The work copy, then the dialog (OpenDialog) shown with the focus on OK.
  void Activate() override;
  // The dialog's state kept (KeepDialogState), the dialog closed, the image
  // put back unless OK kept it.
  void Deactivate(P_icon* next) override;

  // The dialog while the tool is current, else null.
  pixmora::TToolDialog* Dialog() const { return dialog_; }
  // Whether a run on the image may go on: the dialog is there and running.
  bool RunGoesOn() const { return dialog_ && dialog_->Running; }

  void DialogPreview() override;
  // Preview, then the unfiltered image as the step; a stopped run leaves
  // the dialog open.
  void DialogOk() override;
  void DialogCancel() override;
  void DialogClosed() override;
  std::string DialogText(const std::string& key) override;

  pixmora::UDBuffer WorkCopy;      // the unchanged image
  std::uint8_t ResultCurrent = 0;  // the image holds the result of the dialog's values
  std::uint8_t RestoreOnExit = 0;  // 1 until OK

protected:
  // The dialog built and filled for the current image, not yet shown.
  virtual pixmora::TToolDialog* OpenDialog(const pixmora::UDBuffer& image) = 0;
  // After the dialog was shown.
  virtual void DialogShown() {}
  // What the dialog held, remembered for its next opening.
  virtual void KeepDialogState(pixmora::TToolDialog& /*dialog*/) {}
  // After the dialog went, before the image is put back.
  virtual void DialogGone() {}
  // The image already shows what Preview would make.
  virtual bool ResultStands() const { return ResultCurrent; }
  // Filters the image from the work copy, stopping when RunGoesOn() no
  // longer holds; changed: the part to show again. True when it was done.
  virtual bool RunOnImage(pixmora::UDBuffer& image, rasteron::Rect& changed) = 0;
  // The undo step's name; with trimmed, a step of a selection keeps only its
  // box.
  virtual std::string UndoName() const = 0;
  virtual bool TrimsUndoToSelection() const { return false; }

private:
  pixmora::TToolDialog* dialog_ = nullptr;
};

// The tool's start on the active image: the unchanged copy of it (pixels,
// flag bytes and selection state) in workCopy. False, with the last tool
// selected again, when there is no image or no memory for the copy (said in
// a message).
bool TakeWorkCopy(pixmora::UDBuffer& workCopy);

// textKey: the message key of the operation shown when it ends. row(y)
// filters row y and returns the progress position to show after it.
// running() asks, after the messages of each row, whether the run may go on
// (the dialog's Running flag; the dialog may have gone with the tool). True
// when every row from first to last was done, false when it was stopped.
bool RunFilterRows(const std::string& textKey, int progressMax, int first, int last,
                   const std::function<int(int y)>& row, const std::function<bool()>& running);

// Whether a pixel of the unchanged copy is filtered: without a selection
// every one is; with one, those with flag bits set.
inline bool FilteredPixel(bool hasSelection, std::uint32_t source) { return !hasSelection || (source >> 24) != 0; }

}  // namespace filters
