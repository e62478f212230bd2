/*
 * Opens the print dialog modally after checking for a selected printer and then for an image, so a
 * missing printer is reported even when no image is open.
 */
#include "filters/print/print_command.h"

#include <memory>

#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "components/docking/caption_painter.h"
#include "components/docking/toolbar_button.h"
#include "filters/print/print_form.h"
#include "platform/application.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

void Print1Click(TComponent*) {
  // Every printer here stretches bitmaps: only a missing one refuses.
  TPrinter* printer = Printer();
  if (printer->PrinterIndex() < 0) {
    tools::Host().LangMessageBox("NoPrinter", "Err", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!tools::Context().CurImage) return;
  auto form = std::make_unique<TPrintForm>(Application());
  form->Cap->SetApplicationName(QString::fromStdString(tools::Host().LangText("PrintImg")) + QLatin1Char(' ') +
                                printer->Printers().value(printer->PrinterIndex()));
  // Has to come before ShowModal, because the form copies the document's pixels when it shows. The
  // guard below brings the feedback back even if ShowModal throws, and before the form is
  // destroyed.
  pixmora::Tools().HideToolFeedback();
  struct ShowAgain {
    ~ShowAgain() { pixmora::Tools().ShowToolFeedback(); }
  } showAgain;
  form->ShowModal();
}

void BindPrintCommand(pixmora::TMainForm& mainForm) {
  pixmora::BindCommand(mainForm.Print1, mainForm.PrintBtn, Print1Click);
}

}  // namespace filters
