// The New Picture dialog: the width and height of a new image, each 1 to
// 16384. It opens centred on the work area the first time in a run, and
// afterwards where it was when it last closed.
#pragma once

#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
}
namespace kit {
class TKitLabel;
}
namespace kit {
class TKitSpinEdit;
}
namespace platform {
class TButton;
}

namespace pixmora {

class TNewForm : public platform::TForm {
  Q_OBJECT
public:
  // The largest side of a new image.
  static constexpr int MaxSide = 16384;
  // The help page of the dialog.
  static constexpr int HelpContextNumber = 1110;

  explicit TNewForm(platform::TComponent* AOwner);
  ~TNewForm() override;

  kit::TKitLabel* KitLabel1 = nullptr;
  kit::TKitLabel* KitLabel2 = nullptr;
  platform::TButton* OkBtn = nullptr;
  platform::TButton* CancelBtn = nullptr;
  kit::TKitSpinEdit* SizeX = nullptr;
  kit::TKitSpinEdit* SizeY = nullptr;
  platform::TButton* HelpBtn = nullptr;
  docking::TCaptionPainter* Cap = nullptr;

  // Remembers the place for the next opening.
  void FormDestroy(platform::TComponent* Sender);
  // Escape closes with Cancel, Enter with OK, whatever control has the focus.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void HelpBtnClick(platform::TComponent* Sender);

  // Forgets the remembered place: the next dialog opens centred again.
  static void ForgetPlace();

protected:
  void DoShow() override;
};

// Asks for a new image's size in the dialog, offering width x height; on OK
// they take the answer and the result is true.
bool AskNewImageSize(int& width, int& height);

}  // namespace pixmora
