/*
 * Runs one plug-in filter on the active image when its menu item is clicked. The filter gets the
 * image as source and a separate work buffer as destination, and the buffer is copied back only
 * when the run reports that it is done. The undo step and progress display are set up before the
 * run; whichever way the run ends, the display is closed and the tool resumed, and an undo step
 * made here is dropped unless the filter finished.
 */
#include "filters/psfilter/adobe_command.h"

#include <algorithm>
#include <cstring>

#include "app/document/undo.h"
#include "app/services/colour_link.h"
#include "app/services/preference_values.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "filters/psfilter/adobe_filters.h"
#include "filters/psfilter/ps_run.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

namespace {

const std::string ProcessedKey = "Procin";
constexpr int ProgressMax = 100;

// Goes row by row because the two buffers may differ in stride; to must be at least as large as
// from.
void CopyPixels(const rasteron::Buffer& from, rasteron::Buffer& to) {
  const std::size_t row = std::size_t(from.Width()) * sizeof(unsigned);
  for (int y = 0; y < from.Height(); ++y)
    std::memcpy(to.pixels + std::ptrdiff_t(y) * to.stride, from.pixels + std::ptrdiff_t(y) * from.stride, row);
}

}  // namespace

std::uint8_t AdobeTestAbort() {
  pixmora::TProgress& progress = pixmora::Progress();
  progress.ClearStop();
  progress.ShowCancel(true);
  // Events are handled between clearing the stop and reading it, so a click on Cancel still
  // waiting in the queue counts in this answer.
  platform::Application()->ProcessMessages();
  return progress.ProgressStop();
}

void AdobeProgress(std::int32_t done, std::int32_t total) { pixmora::Progress().ShowProgressAt(done, total); }

std::uint32_t AdobePickColor(std::uint32_t colour, const char* prompt) {
  // The prompt arrives in the local 8-bit encoding and is passed on as UTF-8; without one, a fixed
  // text key stands in.
  const std::string caption = prompt ? QString::fromLocal8Bit(prompt).toStdString() : std::string("SelAdobeCol");
  return tools::Host().PickColour(colour, caption);
}

void AdobeFilterClick(platform::TComponent* Sender) {
  using namespace pixmora;
  auto* item = dynamic_cast<platform::TMenuItem*>(Sender);
  tools::ToolContext& c = tools::Context();
  UDBuffer* image = c.CurImage;
  void* const mainWindow = tools::Host().MainWindowHandle();
  if (!item || !image || tools::Host().ActiveWindowNumber() == 0 || !mainWindow) return;
  const int index = int(item->Tag());
  if (image->Width() > MaxFilterImageSide || image->Height() > MaxFilterImageSide) {
    tools::Host().LangMessageBox("AdobeTooBig", "Err", platform::MB_ICONEXCLAMATION);
    return;
  }
  rasteron::Buffer work;
  work.Alloc({image->Width(), image->Height()});
  if (!work.pixels) {
    tools::Host().LangMessageBox("NoMem", "Err", platform::MB_ICONEXCLAMATION);
    Tools().ReselectLastTool(true);
    return;
  }
  // The work buffer starts as a copy because all of it is copied back later: pixels the filter
  // leaves alone must hold the image's own values.
  CopyPixels(*image, work);
  Tools().SuspendTool();

  TProgress& progress = Progress();
  progress.ShowCancel(true);
  progress.SetProgressText(ProcessedKey);
  progress.BeginProgress(ProgressMax);
  // The filter's first progress call and abort test show them again.
  progress.HideProgressBar();
  progress.ShowCancel(false);

  // The corners are inclusive: an image 640 wide has its right edge at 639.
  rasteron::Rect rect(0, 0, image->Width() - 1, image->Height() - 1);
  std::uint32_t maskBit = 0;
  // A selection takes precedence over the clip view, and only a selection sets the mask bit.
  if (!image->SelectionBoxEmpty()) {
    rect = rasteron::Rect(image->SelLeft, image->SelTop, image->SelRight, image->SelBottom);
    maskBit = SelectionBit;
  } else if (ClipView.pixels) {
    rect = ClipView.clip;
  }
  // Only a step made here is dropped afterwards, never an older one.
  const bool pushed = PushUndo(image, AdobeFilterName(index), nullptr, rect.left, rect.top, rect.right, rect.bottom);

  // Must run on every path once the tool is suspended and progress begun.
  const auto finish = [&] {
    progress.ShowCancel(false);
    progress.EndProgress();
    Tools().ResumeTool();
  };
  TAdobeRunRequest request;
  request.source = image;
  request.destination = &work;
  request.key = AdobeFilterKey(index);
  request.abortProc = AdobeTestAbort;
  request.progressProc = AdobeProgress;
  request.window = mainWindow;
  request.backColour = c.BackColor;
  request.drawColour = c.DrawColor;
  request.pickColor = AdobePickColor;
  request.rect = &rect;
  request.maskBit = maskBit;
  int result = arrFailed;
  try {
    result = RunAdobeFilter(request);
  } catch (EFilterFault& e) {
    if (pushed) DropUndo(image);
    finish();
    // The exception is caught by reference, so the plain throw below carries this fuller message
    // onward.
    e.SetMessage(tools::Host().LangText("AdobeFault") + " " + AdobeFilterName(index) + ": " + e.Reason());
    throw;
  } catch (...) {
    if (pushed) DropUndo(image);
    finish();
    throw;
  }
  if (result == arrDone) {
    CopyPixels(work, *image);
    ++image->Modified;
    tools::Host().InvalidateWholeView();
  } else if (pushed) {
    // The image was not touched, so the step has nothing to undo.
    DropUndo(image);
  }
  work.Free();
  finish();
}

}  // namespace filters
