#include "filters/components/host_record.h"

#include "platform/messages.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

namespace {

intptr_t SendToMainForm(PXCHOST*, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  return tools::Host().SendToMainWindow(msg, wParam, lParam);
}

}  // namespace

THostRecord::THostRecord() : PXCHOST{SendToMainForm} {}

THostRecord* MainWindowRecord() {
  static THostRecord record;
  return &record;
}

}  // namespace filters
