#include "filters/filter_run.h"

#include <QPointer>

#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/services/progress.h"
#include "platform/application.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace filters {

bool TakeWorkCopy(pixmora::UDBuffer& workCopy) {
  pixmora::UDBuffer* image = tools::Context().CurImage;
  if (!image || !image->pixels) {
    tools::ReselectLastTool(false);
    return false;
  }
  workCopy.Alloc({image->Width(), image->Height()});
  if (!workCopy.pixels) {
    tools::Host().LangMessageBox("NoMem", "Err", tools::ErrorIcon);
    tools::ReselectLastTool(false);
    return false;
  }
  workCopy.Copy(*image, {0, 0}, 0xFFFFFFFF);
  pixmora::CopyDocState(workCopy, *image);
  return true;
}

bool RunFilterRows(const std::string& textKey, int progressMax, int first, int last,
                   const std::function<int(int y)>& row, const std::function<bool()>& running) {
  pixmora::TProgress& progress = pixmora::Progress();
  progress.SetProgressText(textKey);
  progress.BeginProgress(progressMax);
  bool done = true;
  for (int y = first; y <= last; ++y) {
    progress.StepProgress(row(y));
    platform::Application()->ProcessMessages();
    // Whatever the pumped messages did, nothing of the run is touched again
    // once it was stopped: leaving the tool stops it too.
    if (!running()) {
      done = y == last;
      break;
    }
  }
  progress.EndProgress();
  return done;
}

void P_preview_filter::Click() { tools::Context().ClickStage = tools::csNone; }

void P_preview_filter::Activate() {
  if (!TakeWorkCopy(WorkCopy)) return;
  ResultCurrent = 0;
  pixmora::TToolDialog* dialog = OpenDialog(*tools::Context().CurImage);
  dialog->Running = 0;
  dialog->SetTool(this);
  dialog_ = dialog;
  dialog->Show();
  dialog->OkBtn->SetFocus();
  DialogShown();
  RestoreOnExit = 1;
}

void P_preview_filter::Deactivate(P_icon*) {
  if (pixmora::TToolDialog* dialog = dialog_) {
    KeepDialogState(*dialog);
    dialog_ = nullptr;
    dialog->ToolLeaves();
  }
  DialogGone();
  if (!WorkCopy.pixels) {
    RestoreOnExit = 1;
    return;  // no copy taken, or the undo step took it
  }
  pixmora::UDBuffer* image = tools::Context().CurImage;
  if (RestoreOnExit && image && image->Width() == WorkCopy.Width() && image->Height() == WorkCopy.Height()) {
    image->Copy(WorkCopy, {0, 0}, 0xFFFFFFFF);
    tools::InvalidateImageRect(0, 0, image->Width() - 1, image->Height() - 1);
  }
  RestoreOnExit = 1;
  WorkCopy.Free();
}

void P_preview_filter::DialogPreview() {
  pixmora::UDBuffer* image = tools::Context().CurImage;
  pixmora::TToolDialog* dialog = dialog_;
  if (!dialog || !WorkCopy.pixels || !image) return;
  if (ResultStands()) return;
  ResultCurrent = 1;
  dialog->EnableControls(false);
  dialog->Running = 1;
  platform::Screen()->SetCursor(platform::crHourGlass);
  QPointer<pixmora::TToolDialog> alive(dialog);
  rasteron::Rect changed;
  const bool done = RunOnImage(*image, changed);
  platform::Screen()->SetCursor(platform::crDefault);
  // Leaving the tool during the run has put the image back and closed the
  // dialog: nothing here is the tool's any more.
  if (!alive || dialog_ != dialog) return;
  dialog->Running = 0;
  if (!done) ResultCurrent = 0;
  if (!changed.Empty()) tools::InvalidateImageRect(changed.left, changed.top, changed.right, changed.bottom);
  dialog->EnableControls(true);
}

void P_preview_filter::DialogOk() {
  pixmora::TToolDialog* dialog = dialog_;
  if (!dialog) return;
  DialogPreview();
  // A stopped run would keep half a result: the dialog stays, and leaving it
  // otherwise still restores the image.
  pixmora::UDBuffer* image = tools::Context().CurImage;
  if (dialog_ != dialog || !ResultCurrent || !image) return;
  RestoreOnExit = 0;
  // The unfiltered image becomes the step (without memory for it, "NoMem"
  // shown, the result stays all the same): the work copy's own block, which
  // the tool would free on leaving.
  if (pixmora::PushUndoTaking(&WorkCopy, UndoName(), image) && TrimsUndoToSelection() && image->Outline)
    pixmora::TrimUndo(image, image->SelLeft, image->SelTop, image->SelRight, image->SelBottom);
  tools::Context().MarkModified();
  tools::ReselectLastTool(true);
}

void P_preview_filter::DialogCancel() { tools::ReselectLastTool(true); }

void P_preview_filter::DialogClosed() { tools::ReselectLastTool(true); }

std::string P_preview_filter::DialogText(const std::string& key) { return tools::Host().LangText(key); }

}  // namespace filters
