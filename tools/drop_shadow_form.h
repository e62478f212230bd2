// TDropShForm: the Brush menu's "Drop Shadow" dialog, a small stay-on-top
// tool window that asks for the direction and depth of the brush's shadow
// and casts it on OK. It opens centred on the work area the first time in a
// run, afterwards where it was when it last closed.
#pragma once

#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
}
namespace kit {
class TKitSpinEdit;
}
namespace platform {
class TButton;
class TComboBox;
class TLabel;
}  // namespace platform

namespace tools {

class TDropShForm : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 1210;
  static constexpr int MaxDepth = 999;

  explicit TDropShForm(platform::TComponent* AOwner);
  ~TDropShForm() override;

  platform::TLabel* ShDirLab = nullptr;
  platform::TComboBox* ShDir = nullptr;
  platform::TLabel* ShDepthLab = nullptr;
  kit::TKitSpinEdit* ShDepth = nullptr;
  platform::TButton* OkBtn = nullptr;
  platform::TButton* CancelBtn = nullptr;
  platform::TButton* HelpBtn = nullptr;
  docking::TCaptionPainter* Cap = nullptr;

  // Casts the shadow and closes the dialog.
  void OkBtnClick(platform::TComponent* Sender);
  void CancelBtnClick(platform::TComponent* Sender);
  // Escape cancels and Enter runs OK, whatever control has the focus.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void HelpBtnClick(platform::TComponent* Sender);
  // Remembers the place for the next opening.
  void FormDestroy(platform::TComponent* Sender);

  // Forgets the remembered place: the next dialog opens centred again.
  static void ForgetPlace();
};

// The dialog while it exists, else null.
extern TDropShForm* DropShForm;

// Shows the dialog modally and frees it; the caller suspends the tool around it.
void RunDropShadowDialog();

}  // namespace tools
