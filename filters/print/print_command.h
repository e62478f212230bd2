// File > Print: the print dialog for the current image on the current
// printer, bound to the File menu's item and the Standard bar's button.
#pragma once

namespace platform {
class TComponent;
}
namespace pixmora {
class TMainForm;
}

namespace filters {

// Without a selected printer "NoPrinter"; otherwise the dialog, modally,
// captioned with "PrintImg" and the printer's name, with the tool's feedback
// taken out of the image while it is open.
void Print1Click(platform::TComponent* Sender);

// Binds Print1 and PrintBtn to Print1Click, which offers both.
void BindPrintCommand(pixmora::TMainForm& mainForm);

}  // namespace filters
