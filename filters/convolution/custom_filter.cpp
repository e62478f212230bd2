#include "filters/convolution/custom_filter.h"

#include "app/document/undo.h"
#include "filters/convolution/cfilter_form.h"
#include "filters/filter_run.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace filters {

namespace {

std::array<std::int16_t, KernelCells> DefaultKernel() {
  std::array<std::int16_t, KernelCells> k{};
  for (int c : InnerCells) k[c] = 1;
  return k;
}

}  // namespace

P_custom_filter custom_filter_tool({.Flags = tools::tfTemporary,
                                    .TakesUndo = false,
                                    .ClearsSelection = true,
                                    .EdgeMode = pixmora::emNeverClamped,
                                    .SnapsToGrid = true,
                                    .HelpContext = 4000,
                                    .OptionBar = "",
                                    .Clicks = 2,
                                    .IconName = "CustFilt",
                                    .Cursor = pixmora::crToolCross});

std::array<std::int16_t, KernelCells> CustomFilterKernel = DefaultKernel();
std::string CFilterFolder;
int CFilterFormLeft = -1, CFilterFormTop = 0;
bool LastRunClipping = false;

void ResetCustomFilterState() {
  CustomFilterKernel = DefaultKernel();
  CFilterFolder.clear();
  CFilterFormLeft = -1;
  CFilterFormTop = 0;
  LastRunClipping = false;
}

void P_custom_filter::Click() { tools::Context().ClickStage = tools::csNone; }

void P_custom_filter::Activate() {
  if (!TakeWorkCopy(WorkCopy)) return;
  ResultCurrent = 0;
  form_ = new TCFilterForm(platform::Application());
  TKernelCells cells;
  for (int i = 0; i < KernelCells; ++i) cells[i] = CustomFilterKernel[i];
  form_->SetCells(cells);
  form_->Show();
  form_->OkBtn->SetFocus();
  RestoreOnExit = 1;
}

void P_custom_filter::Deactivate(P_icon*) {
  if (TCFilterForm* form = form_) {
    for (int i = 0; i < KernelCells; ++i) CustomFilterKernel[i] = std::int16_t(form->KernelCell(i));
    // A run still going ends after the messages it is pumping.
    form->Running = 0;
    form_ = nullptr;
    if (!form->Closing) {
      form->Closing = 1;
      form->Close();
    }
  }
  if (!WorkCopy.pixels) return;
  tools::ToolContext& c = tools::Context();
  pixmora::UDBuffer* image = c.CurImage;
  if (image && image->Width() == WorkCopy.Width() && image->Height() == WorkCopy.Height()) {
    if (RestoreOnExit) {
      image->Copy(WorkCopy, {0, 0}, 0xFFFFFFFF);
      tools::InvalidateImageRect(0, 0, image->Width() - 1, image->Height() - 1);
    } else {
      // Without memory for the step ("NoMem" shown) the result stays all the same.
      pixmora::PushUndo(&WorkCopy, IconName, image, -1, 0, 0, 0);
      c.MarkModified();
    }
  }
  RestoreOnExit = 1;
  WorkCopy.Free();
}

}  // namespace filters
