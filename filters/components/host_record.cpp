#include "filters/components/host_record.h"

#include "app/forms/main_form.h"
#include "platform/messages.h"

namespace filters {

namespace {

intptr_t SendToMainForm(PXCHOST*, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (!pixmora::MainForm) return 0;
  platform::TMessage message{};
  message.Msg = msg;
  message.WParam = wParam;
  message.LParam = lParam;
  message.Result = 0;
  pixmora::MainForm->Dispatch(message);
  return message.Result;
}

}  // namespace

THostRecord::THostRecord() : PXCHOST{SendToMainForm} {}

THostRecord* MainWindowRecord() {
  static THostRecord record;
  return &record;
}

}  // namespace filters
