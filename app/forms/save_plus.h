// The save dialog's panel: for the type chosen in the dialog, the depths the
// format writes, a colour limit, dithering, transparency, interlaced or
// progressive writing and the quality of lossy formats; it keeps the name's
// extension in step with the type, offers the recent folders and can make
// the type the default. The save command fills the dialog and reads the
// controls (PanelState).
#pragma once

#include <array>
#include <functional>

#include "app/commands/file_dialogs.h"
#include "platform/forms.h"

namespace platform {
class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TLabel;
class TPanel;
class TRadioButton;
class TScrollBar;
}  // namespace platform
namespace kit {
class TKitSpinEdit;
}

namespace pixmora {

class TSaveDialogEx;

// What the save optimiser hands back when it closes with OK.
struct TSaveOptimResult {
  int Type = 0;   // 0-based among the writable formats
  int Depth = 0;  // 1, 4, 8, 15, 16, 24; -8 grey; -1 adaptive
  bool Limit = false;
  int Colors = 0;
  bool Dither = false, Transparent = false, MultiPass = false;
  int Quality = 75;
};

class TSavePlus : public platform::TForm, public TSaveImageDialog {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 1140;

  explicit TSavePlus(platform::TComponent* AOwner);
  ~TSavePlus() override;

  TSaveDialogEx* SavePicDlg = nullptr;
  platform::TPanel* Panel1 = nullptr;
  platform::TCheckBox* Transparent = nullptr;
  platform::TCheckBox* Dither = nullptr;
  platform::TLabel* QualityVal = nullptr;
  platform::TScrollBar* Quality = nullptr;
  platform::TLabel* QualityLab = nullptr;
  platform::TCheckBox* MultiPass = nullptr;
  kit::TKitSpinEdit* LimitCols = nullptr;
  platform::TCheckBox* LimitColsCB = nullptr;
  platform::TGroupBox* Colors = nullptr;
  // In TDepthButton order: TC24RB, HC16RB, HC15RB, B8RB, B4RB, GSRB, MCRB, ADRB,
  // TC32RB.
  std::array<platform::TRadioButton*, DepthButtonCount> DepthButtons{};
  platform::TButton* OptimizeBtn = nullptr;
  platform::TComboBox* RecFolders = nullptr;
  platform::TLabel* RecFoldersLab = nullptr;
  platform::TButton* SetAsDefault = nullptr;

  platform::TRadioButton* Button(TDepthButton b) const { return DepthButtons[b]; }
  // The checked depth button (TC24RB when none is).
  TDepthButton CheckedDepth() const;

  // Sender null: the command tells the panel of the type before showing it.
  void SavePicDlgTypeChange(platform::TComponent* Sender, int FilterIndex);
  void SelectDepthButton();
  void BPPClick(platform::TComponent* Sender);
  void LimitColsCBClick(platform::TComponent* Sender);
  void QualityChange(platform::TComponent* Sender);
  void OptimizeBtnClick(platform::TComponent* Sender);
  // The optimiser's result on the dialog's type and the panel's controls.
  void ApplyOptimResult(const TSaveOptimResult& r);
  void RecFoldersChange(platform::TComponent* Sender);
  void SetAsDefaultClick(platform::TComponent* Sender);
  void SavePicDlgFileOk(platform::TComponent* Sender, bool& Accept);
  void FormDestroy(platform::TComponent* Sender);

  // The save optimiser, installed where it lives; unset, its button stays
  // disabled. True when it closed with OK and filled the result.
  static std::function<bool(TSaveOptimResult&)> SaveOptimiser;

  // TSaveImageDialog
  bool Execute() override;
  void TypeChange(int filterIndex) override { SavePicDlgTypeChange(nullptr, filterIndex); }
  void UnselectRecentFolders() override;
  void AddRecentFolder(const std::string& path) override;
  TSavePanelState PanelState() const override;
};

extern TSavePlus* SavePlus;

}  // namespace pixmora
