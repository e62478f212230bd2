#include "filters/filter_run.h"

#include "app/document/udbuffer.h"
#include "app/services/progress.h"
#include "platform/application.h"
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

}  // namespace filters
