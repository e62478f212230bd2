/*
 * Brings a scanned bitmap in as a new image and opens the printer's page set-up. Acquire1Click
 * gets a memory block from the scanner, and OpenScannedBitmap sizes a blank image from the block's
 * header and decodes the pixels into it. The tool is suspended and the progress hooks are off
 * meanwhile; both are put back before the handler ends. BindScanPrintCommands connects the menu
 * items and the button.
 */
#include "app/commands/scan_print.h"

#include <QPageSetupDialog>
#include <QPrinter>

#include "app/document/udbuffer.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/new_blank.h"
#include "app/forms/view.h"
#include "app/services/dib_block.h"
#include "app/services/lang.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "platform/scanner.h"

namespace pixmora {

// MainForm is read when the set-up runs, not when this variable is initialised.
std::function<void()> RunPrinterSetup = [] { platform::Printer()->ExecutePageSetup(MainForm); };

namespace scan_print {

void ErrorBox(const char* key) { LangMessageBox(key, "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION); }

// There was no device, or the devices stayed silent: said, each as it is,
// as the source manager's own dialog would show it.
void TellNoScanner() {
  // Any other outcome passes without a message.
  switch (platform::LastScanOutcome()) {
    case platform::ScanOutcome::NoDevice: ErrorBox("NoScannerFound"); break;
    case platform::ScanOutcome::NoAnswer: ErrorBox("NoScanner"); break;
    default: break;
  }
}

}  // namespace scan_print

using namespace scan_print;

void OpenScannedBitmap(const void* block, long long size) {
  // Read before anything opens: a bad block raises EDibBlock here, with no window made yet.
  const TDibLayout layout = ReadDibLayout(block, size);
  // NewBlankImage takes no arguments; the size reaches it through these two fields.
  if (MainForm) {
    MainForm->NewImageWidth = layout.Width;
    MainForm->NewImageHeight = layout.Height;
  }
  NewBlankImage();
  if (!CurImage) return;
  // Only a decoded picture counts as changed and asks for a name on saving.
  if (DecodeDibBlock(*CurImage, block, size, layout)) {
    ++CurImage->Modified;
    CurImage->NeedsSaveAs = 1;
  }
  if (ImageForm) {
    ImageForm->ShowBuf->Invalidate();
    FitImageForm(ImageForm);
  }
}

void TMainForm::SelectSource1Click(platform::TComponent*) {
  if (!platform::TWAIN_SelectImageSource(this)) TellNoScanner();
}

void TMainForm::Acquire1Click(platform::TComponent*) {
  Tools().SuspendTool();
  platform::HSCANDIB scan = platform::TWAIN_AcquireNative(this, 0);
  if (!scan) {
    TellNoScanner();
    Tools().ResumeTool();
    return;
  }
  // A bitmap in memory: nothing to show progress of, nothing to cancel.
  rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  // Both failures end here, so the hooks, the scan block and the tool are still seen to below.
  try {
    OpenScannedBitmap(platform::ScanBlockData(scan), static_cast<long long>(platform::ScanBlockSize(scan)));
  } catch (const EDibBlock&) {
    ErrorBox("ErrScan");
  } catch (const rasteron::EOutOfMemory&) {
    // "NoMem" was shown.
  }
  InstallProgressHooks();
  // The block must outlive OpenScannedBitmap, which reads the pixels straight from it.
  platform::TWAIN_FreeNative(scan);
  Tools().ResumeTool();
}

void TMainForm::PrinterSetup1Click(platform::TComponent*) {
  if (platform::Printer()->Printers().isEmpty()) {
    ErrorBox("NoPrinter");
    return;
  }
  // Calling an empty std::function would throw, hence the test.
  if (RunPrinterSetup) RunPrinterSetup();
}

void TMainForm::BindScanPrintCommands() {
  SelectSource1->OnClick = [this](platform::TComponent* s) { SelectSource1Click(s); };
  SelectSource1->SetEnabled(true);
  Acquire1->OnClick = [this](platform::TComponent* s) { Acquire1Click(s); };
  Acquire1->SetEnabled(true);
  // Copies the handler, so it must come after Acquire1's is set.
  AcquireBtn->OnClick = Acquire1->OnClick;
  AcquireBtn->SetEnabled(true);
  PrinterSetup1->OnClick = [this](platform::TComponent* s) { PrinterSetup1Click(s); };
  PrinterSetup1->SetEnabled(true);
}

}  // namespace pixmora
