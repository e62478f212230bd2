#include "app/services/tool_link.h"

#include <utility>

namespace pixmora {

TToolLink::~TToolLink() = default;
TFilterHostLink::~TFilterHostLink() = default;

namespace {
TToolLink* g_tools = nullptr;
TFilterHostLink* g_hosts = nullptr;
}  // namespace

TToolContext& ToolContext() {
  static TToolContext context;
  return context;
}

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
  Tools().SetupClipView();
  if (clipping) FilterHosts().MarkPreviewsStale();
}

}  // namespace pixmora
