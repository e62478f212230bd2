// TTextForm: the text tool's "Write Text" dialog, a stay-on-top tool window
// that exists while the text tool is current. Every control previews its
// change in the image through the tool; OK writes the text and the dialog
// stays open for the next one. Closing it returns to the previous tool.
#pragma once

#include <QDeadlineTimer>

#include "platform/forms.h"
#include "tools/text.h"

class QImage;

namespace docking {
class TCaptionPainter;
}
namespace kit {
class TKitSpinEdit;
}
namespace platform {
class TButton;
class TComboBox;
class TGroupBox;
class TImage;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TShape;
class TSpeedButton;
class TLabel;
}  // namespace platform

namespace tools {

class TTextForm : public platform::TForm, public TextDialog {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 3100;
  // The anchor picture: a 3 x 3 grid of cells.
  static constexpr int HandleCell = 16;

  explicit TTextForm(platform::TComponent* AOwner);
  ~TTextForm() override;

  // TextDialog.
  TextControls Controls() override;
  void SetPosition(int x, int y) override;
  void SetSpacing(int spacing) override;
  void SetShadowPixel(std::uint32_t pixel) override;
  void ClearText() override;
  void Close() override;
  std::vector<int> FontCharsets(const std::string& name) override;
  std::string InputLanguage() override;
  void TakeKeyboard() override;

  // The form's handlers.
  void FormShow(platform::TComponent* Sender);
  void FormClose(platform::TComponent* Sender, platform::TCloseAction& Action);
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void FontChanged(platform::TComponent* Sender);
  void AlignBtnClick(platform::TComponent* Sender);
  void HandleImgMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                          int X, int Y);
  void ShColorMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X,
                        int Y);
  void ColorDialogClick(platform::TComponent* Sender);
  void DrawingColorClick(platform::TComponent* Sender);
  void BackgroundColorClick(platform::TComponent* Sender);
  void PickColorClick(platform::TComponent* Sender);
  void OkBtnClick(platform::TComponent* Sender);
  void CancelBtnClick(platform::TComponent* Sender);
  void HelpBtnClick(platform::TComponent* Sender);

  // The chosen anchor cell, 0..8.
  int AnchorCell() const { return anchor_; }
  int AlignmentTag() const { return alignment_; }

  platform::TMemo* TextBox;
  platform::TComboBox* FontType;
  kit::TKitSpinEdit* FontSize;
  platform::TSpeedButton* BoldBtn;
  platform::TSpeedButton* ItalicBtn;
  platform::TSpeedButton* UnderlineBtn;
  platform::TSpeedButton* OutlineBtn;
  platform::TSpeedButton* ShadowBtn;
  platform::TGroupBox* SizeBox;
  platform::TLabel* SizeXLab;
  platform::TLabel* SizeYLab;
  kit::TKitSpinEdit* SizeX;
  kit::TKitSpinEdit* SizeY;
  platform::TGroupBox* ShadowBox;
  kit::TKitSpinEdit* ShDepth;
  platform::TShape* ShColor;
  platform::TPopupMenu* ShColPopup;
  platform::TMenuItem* ShColDialog;
  platform::TMenuItem* ShColDrawing;
  platform::TMenuItem* ShColBackground;
  platform::TMenuItem* ShColPick;
  platform::TGroupBox* PositionBox;
  platform::TLabel* PosXLab;
  platform::TLabel* PosYLab;
  kit::TKitSpinEdit* TextXPos;
  kit::TKitSpinEdit* TextYPos;
  platform::TGroupBox* ParagraphBox;
  platform::TSpeedButton* LeftAlBtn;
  platform::TSpeedButton* CenterAlBtn;
  platform::TSpeedButton* RightAlBtn;
  platform::TSpeedButton* JustifiedBtn;
  platform::TLabel* SpacingLab;
  kit::TKitSpinEdit* Spacing;
  platform::TGroupBox* HandleBox;
  platform::TImage* HandleImg;
  platform::TButton* OkBtn;
  platform::TButton* HelpBtn;
  platform::TButton* CancelBtn;
  docking::TCaptionPainter* Cap;

  // Forgets the remembered place: the next dialog opens centred again.
  static void ForgetPlace();

private:
  // The form's own reaction to a font change stays the control's.
  using platform::TForm::FontChanged;
  void DrawHandles();
  void LoadControls(const TextControls& c);
  void SelectFont(const std::string& name);

  void Reclaim();

  int anchor_ = 4;
  int alignment_ = taLeft;
  bool closingFromTool_ = false;
  // Until then an activation of another window (the window manager's, for
  // the click that placed the text) gives the keyboard back to the text box.
  QDeadlineTimer reclaimUntil_;
};

// Installs the dialog as the one the text tool opens.
void InstallTextForm();

// The anchor picture: nine cells of arrow outlines in the button colours,
// the chosen one filled.
QImage DrawAnchorPicture(int chosen);

}  // namespace tools
