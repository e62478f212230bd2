// The print dialog's page: the document's bottom-up 24-bit copy made when
// the dialog shows, the image's placement, and the recording of the page.
#include <cstdint>
#include <cstring>

#include <QFileInfo>

#include "app/document/udbuffer.h"
#include "components/docking/page_printer.h"
#include "components/kit/spin_edit.h"
#include "filters/print/print_form.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/dib.h"
#include "platform/printers.h"
#include "platform/radio_group.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

// The bytes of one bottom-up 24-bit row: whole 32-bit words.
int DibRowBytes(int width) { return (3 * width + 3) / 4 * 4; }

// Packs the image into out as a bottom-up 24-bit bitmap (blue, green, red
// bytes; the flag byte left out); false without memory for it.
bool MakeBottomUpCopy(const rasteron::Buffer& image, rasteron::Buffer& out) {
  const int width = image.Width(), height = image.Height();
  const int rowBytes = DibRowBytes(width);
  out.Alloc({rowBytes / 4, height});
  if (!out.pixels) return false;
  auto* bits = reinterpret_cast<std::uint8_t*>(out.pixels);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bits + std::size_t(height - 1 - y) * std::size_t(rowBytes);
    const unsigned* from = image.PixelAt(image.clip.left, image.clip.top + y);
    for (int x = 0; x < width; ++x) {
      const unsigned p = from[x];
      row[3 * x] = std::uint8_t(p);
      row[3 * x + 1] = std::uint8_t(p >> 8);
      row[3 * x + 2] = std::uint8_t(p >> 16);
    }
    std::memset(row + 3 * width, 0, std::size_t(rowBytes - 3 * width));
  }
  return true;
}

}  // namespace

void TPrintForm::FormShow(TComponent*) {
  pixmora::UDBuffer* image = tools::Context().CurImage;
  if (!image || image->Width() < 1 || image->Height() < 1) {
    SetModalResult(mrCancel);
    return;
  }
  if (!MakeBottomUpCopy(*image, pageBits_)) {
    tools::Host().LangMessageBox("NoMem", "Err", MB_ICONEXCLAMATION);
    SetModalResult(mrCancel);
    return;
  }
  imageWidth_ = image->Width();
  imageHeight_ = image->Height();
  pictureName_ = image->FileName.empty() ? QString::fromStdString(pixmora::DisplayName(*image))
                                         : QFileInfo(QString::fromStdString(image->FileName)).completeBaseName();
  showing_ = true;
  try {
    PagePrinter1->SetMarginTop(0);
    PagePrinter1->SetMarginBottom(0);
    PagePrinter1->SetMarginLeft(0);
    PagePrinter1->SetMarginRight(0);
    PagePrinter1->SetFileName(QString::fromStdString(image->FileName));
    PagePrinter1->SetTitle(pictureName_);
    Zoom->SetAsInteger(int(PagePrinter1->ZoomPercent()));
    TPrinter* printer = Printer();
    Copies->SetAsInteger(printer->Copies());
    CopiesChange(this);
    Orientation->SetItemIndex(printer->Orientation() == poLandscape ? 1 : 0);
    OrientationClick(this);
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
  RenderPage();
}

void TPrintForm::FreePageBits() {
  pageBits_.Free();
  imageWidth_ = imageHeight_ = 0;
}

TCanvas* TPrintForm::PageCanvas() const { return PagePrinter1->GetCanvas(); }

void TPrintForm::PlaceImage() {
  const TPrintableArea area = PrintableArea(*Printer());
  const float scale = PrintScale(Stretch2Fit->Checked(), ImgZoom->GetAsInteger(), area, imageWidth_, imageHeight_);
  PrintPlacement = PlaceOnPage(area, imageWidth_, imageHeight_, scale, TPrintAlign(HorizPos->ItemIndex()),
                               TPrintAlign(VertPos->ItemIndex()));
}

void TPrintForm::RenderPage() {
  if (showing_ || !pageBits_.pixels) return;
  // Room for the header and footer lines: a font's height in pixels taken as
  // that many millimetres, below the unprintable border read back from 0.
  PagePrinter1->SetMarginTop(0);
  PagePrinter1->SetMarginTop(PagePrinter1->MarginTop() - PagePrinter1->HeaderFont()->Height() / 2);
  PagePrinter1->SetMarginBottom(0);
  PagePrinter1->SetMarginBottom(PagePrinter1->MarginBottom() - PagePrinter1->FooterFont()->Height() * 2 / 3);
  PagePrinter1->BeginDoc();
  try {
    TBitmapV4Header info;
    info.Size = DIB_INFO_HEADER_SIZE;
    info.Width = imageWidth_;
    info.Height = imageHeight_;
    info.Planes = 1;
    info.BitCount = 24;
    info.Compression = DIB_BI_RGB;
    PlaceImage();
    const TPrintPlacement& p = PrintPlacement;
    if (PageCanvas()->StretchDIBits(p.Left, p.Top, p.Width, p.Height, 0, 0, imageWidth_, imageHeight_, pageBits_.pixels,
                                    info, DIB_RGB_COLORS, SRCCOPY) == GDI_ERROR)
      tools::Host().LangMessageBox("ErrPrn", "Err", MB_ICONEXCLAMATION);
  } catch (...) {
    // The page printer takes no changes while it records: close the page.
    PagePrinter1->EndDoc();
    throw;
  }
  PagePrinter1->EndDoc();
}

}  // namespace filters
