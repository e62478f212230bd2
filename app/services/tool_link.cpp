/*
 * Holds the installed tool and filter host links and falls back to do-nothing defaults, so callers
 * need no null test.
 */
#include "app/services/tool_link.h"

#include <utility>

#include "app/document/udbuffer.h"

namespace pixmora {

TToolLink::~TToolLink() = default;
TFilterHostLink::~TFilterHostLink() = default;

// Without the tools the brush is saved as it stands, its transparent pixels
// in its transparent colour.
bool TToolLink::PrepareBrushSave(rasteron::GFXtra32& extra) {
  // On failure extra stays untouched.
  PaintBrush.Alloc({UserBrush.Width(), UserBrush.Height()});
  if (!PaintBrush.pixels) return false;
  PaintBrush.Copy(UserBrush, {0, 0}, 0xFFFFFFFFu);
  extra = BrushExtra();
  // Last, because it needs both the copied pixels and the colour from BrushExtra.
  PaintBrush.ChColor(0x1000000, extra.back_color);
  return true;
}

namespace {
TToolLink* g_tools = nullptr;
TFilterHostLink* g_hosts = nullptr;
}  // namespace

TToolLink& Tools() {
  static TToolLink none;
  return g_tools ? *g_tools : none;
}

TToolLink* SetToolLink(TToolLink* link) { return std::exchange(g_tools, link); }

TFilterHostLink& FilterHosts() {
  static TFilterHostLink none;
  return g_hosts ? *g_hosts : none;
}

TFilterHostLink* SetFilterHostLink(TFilterHostLink* link) { return std::exchange(g_hosts, link); }

void VisiblePartChanged(bool clipping) {
  // The tools take up the new view before their drawing view is aimed at it.
  Tools().ActiveViewChanged();
  Tools().SetupClipView();
  if (clipping) FilterHosts().MarkPreviewsStale();
}

}  // namespace pixmora
