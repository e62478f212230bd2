/*
 * Hands the open image windows to the glue rules and carries the answers back to them. Each
 * snapshot entry has the same index as its window in ImgForms, which is how an answer finds its
 * window. Moves, sizes and departures set GlueRebuildPending, and RebuildGlue() later makes the
 * lists anew.
 */
#include "app/forms/image_glue.h"

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/timed_events.h"
#include "app/services/preferences.h"
#include "platform/colors.h"

namespace pixmora {

std::vector<TGlueWindow> GlueSnapshot() {
  std::vector<TGlueWindow> windows;
  for (int i = 0; i < ImgFormCount; ++i)
    windows.push_back({ImgForms[i]->WindowRect(), ImgForms[i]->IsIconic(), ImgForms[i]->GlueList, 0});
  return windows;
}

void SnapImageFormMove(const TImageForm& window, QRect& proposed) {
  // A minimised or hidden window is not where its rectangle says.
  std::vector<QRect> others;
  for (int i = 0; i < ImgFormCount; ++i) {
    const TImageForm* other = ImgForms[i];
    if (other != &window && other->isVisible() && !other->IsIconic()) others.push_back(other->WindowRect());
  }
  // Before the main window exists an empty rectangle stands in for it.
  proposed =
      SnapMovedWindow(proposed, platform::DesktopWorkArea(), MainForm ? MainForm->WindowRect() : QRect(), others);
  GlueRebuildPending = true;
}

void ResizeGluedNeighbours(const TImageForm& window, int edge, QRect& proposed) {
  GlueRebuildPending = true;
  if (!ResizeNeigh) return;
  const int index = window.WindowIndex;
  // A window not registered under its own index has no entry in the snapshot, so there are no
  // neighbours to look up.
  if (index < 0 || index >= ImgFormCount || ImgForms[index] != &window) return;
  std::vector<TGlueWindow> windows = GlueSnapshot();
  for (const TGlueMove& m : GluedResize(windows, index, edge, proposed))
    ImgForms[m.Window]->SetBounds(m.Bounds.x(), m.Bounds.y(), m.Bounds.width(), m.Bounds.height());
}

void RebuildGlue() {
  std::vector<TGlueWindow> windows = GlueSnapshot();
  // This is the overload that works on the snapshot, not a call of this function again.
  RebuildGlue(windows);
  for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->GlueList = std::move(windows[std::size_t(i)].GlueList);
}

void ForgetGlue(int index) {
  // The leaving window must still be counted here: the indices in the lists refer to ImgForms
  // before it is compacted.
  for (int i = 0; i < ImgFormCount; ++i) DropFromGlue(ImgForms[i]->GlueList, index);
  GlueRebuildPending = true;
}

}  // namespace pixmora
