// Image > Info: a small panel, always on top, that describes the current
// image and the user brush - the document's name, its size, its file's size
// and date - and counts their colours on request. It opens centred on the
// work area the first time in a run, afterwards where it was last left.
#pragma once

#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
}
namespace docking {
class TFileLabel;
}
namespace platform {
class TButton;
class TLabel;
}  // namespace platform

namespace pixmora {

class TInfoForm : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 1300;

  explicit TInfoForm(platform::TComponent* AOwner);
  ~TInfoForm() override;

  platform::TLabel *ImgHeader = nullptr, *BrshHeader = nullptr, *Name = nullptr;
  docking::TFileLabel* ImageName = nullptr;
  platform::TLabel *ImageDim = nullptr, *ImageCol = nullptr, *ImageSize = nullptr, *ImageDate = nullptr;
  platform::TLabel *BrushDim = nullptr, *BrushCol = nullptr;
  platform::TButton *OkBtn = nullptr, *ImgColCnt = nullptr, *BrshColCnt = nullptr, *HelpBtn = nullptr;
  docking::TCaptionPainter* Cap = nullptr;

  void ImgColCntClick(platform::TComponent* Sender);
  void BrshColCntClick(platform::TComponent* Sender);
  // Escape presses OkBtn.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void HelpBtnClick(platform::TComponent* Sender);
  // Remembers the place for the next opening.
  void FormDeactivate(platform::TComponent* Sender);

  // Forgets the remembered place: the next panel opens centred again.
  static void ForgetPlace();
};

}  // namespace pixmora
