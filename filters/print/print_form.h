// The print dialog: the current image on one page of the current printer,
// with a preview of the page, the orientation, copies, the image's scale
// (a percentage or stretched to fit) and position, a header and a footer
// line with their fonts, and the preview's zoom. It opens centred the first
// time in a run and afterwards where it last closed.
#pragma once

#include <cstdint>

#include "filters/print/print_placement.h"
#include "imaging/buffer.h"
#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
class TPagePrinter;
}  // namespace docking
namespace kit {
class TKitSpinEdit;
}
namespace platform {
class TButton;
class TCanvas;
class TCheckBox;
class TEdit;
class TFontDialog;
class TLabel;
class TRadioGroup;
}  // namespace platform

namespace filters {

class TPrintForm : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 1150;

  explicit TPrintForm(platform::TComponent* AOwner);
  ~TPrintForm() override;

  docking::TCaptionPainter* Cap = nullptr;
  docking::TPagePrinter* PagePrinter1 = nullptr;
  platform::TRadioGroup* Orientation = nullptr;
  kit::TKitSpinEdit* Copies = nullptr;
  platform::TRadioGroup* HorizPos = nullptr;
  platform::TRadioGroup* VertPos = nullptr;
  kit::TKitSpinEdit* ImgZoom = nullptr;
  platform::TLabel* ImgZoomLabel = nullptr;
  platform::TCheckBox* Stretch2Fit = nullptr;
  platform::TEdit* Header = nullptr;
  platform::TEdit* Footer = nullptr;
  platform::TButton* HdrFontBtn = nullptr;
  platform::TButton* FtrFontBtn = nullptr;
  platform::TFontDialog* FontSel = nullptr;
  kit::TKitSpinEdit* Zoom = nullptr;
  platform::TButton* PrintBtn = nullptr;
  platform::TButton* CancelBtn = nullptr;
  platform::TButton* HelpBtn = nullptr;
  platform::TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;

  // The image on the page, from the last PlaceImage.
  TPrintPlacement PrintPlacement;

  void FormShow(platform::TComponent* Sender);
  void FormDestroy(platform::TComponent* Sender);
  // Escape cancels, whatever control has the focus.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void CopiesChange(platform::TComponent* Sender);
  void PrintBtnClick(platform::TComponent* Sender);
  void CancelBtnClick(platform::TComponent* Sender);
  void OrientationClick(platform::TComponent* Sender);
  void HeaderChange(platform::TComponent* Sender);
  void FooterChange(platform::TComponent* Sender);
  // The placement, scale or a line left: the page again.
  void ParamsChanged(platform::TComponent* Sender);
  void HdrFontBtnClick(platform::TComponent* Sender);
  void FtrFontBtnClick(platform::TComponent* Sender);
  void ZoomChange(platform::TComponent* Sender);
  void Stretch2FitClick(platform::TComponent* Sender);
  void HelpBtnClick(platform::TComponent* Sender);

  // Works out PrintPlacement from the printer, the scale and the positions.
  void PlaceImage();
  // Records the page: the header and footer room, the image at its
  // placement. Nothing outside a run (before the show, after Print or
  // Cancel).
  void RenderPage();

  // Forgets the remembered place: the next dialog opens centred again.
  static void ForgetPlace();

protected:
  // The canvas the image is drawn on: the page being recorded.
  virtual platform::TCanvas* PageCanvas() const;

private:
  void FreePageBits();
  void ChooseFont(bool header);

  // The document as a bottom-up 24-bit bitmap (rows of whole 32-bit words),
  // made when the dialog shows: the page is drawn from it, so the document
  // itself is only read.
  rasteron::Buffer pageBits_;
  int imageWidth_ = 0, imageHeight_ = 0;
  // The picture's name, the job's title: a PDF printed without a file name
  // is named after it.
  QString pictureName_;
  // Set while FormShow sets the controls: their events render once, at its end.
  bool showing_ = false;
};

}  // namespace filters
