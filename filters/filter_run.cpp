#include "filters/filter_run.h"

#include "app/services/progress.h"
#include "platform/application.h"

namespace filters {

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
