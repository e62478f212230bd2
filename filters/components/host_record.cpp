#include "filters/components/host_record.h"

#include "platform/messages.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

namespace {

intptr_t SendToMainForm(PXCHOST* host, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  // From a thread of the component's own: nothing of the program is touched
  // there, and no call of the component is in progress on it.
  if (!host || std::this_thread::get_id() != static_cast<THostRecord*>(host)->Owner)
    return msg == PXCM_NEWIMAGE ? 0 : PXCR_REFUSED;
  return tools::Host().SendToMainWindow(msg, wParam, lParam);
}

}  // namespace

THostRecord::THostRecord() : PXCHOST{SendToMainForm}, Owner(std::this_thread::get_id()) {}

THostRecord* MainWindowRecord() {
  static THostRecord record;
  return &record;
}

}  // namespace filters
