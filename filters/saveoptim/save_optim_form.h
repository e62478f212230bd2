// TSaveOptimForm: the save optimiser. Up to four ways of saving the current
// image side by side: each slot saves the image with its format and options
// to a trial file, reads back what a reader of that file would see, shows it
// and reports the file's size; the accepted slot's settings go back to the
// save panel. All four previews show the same part at the same zoom. Named
// sets of the four slots are kept in the settings store.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <QString>

#include "filters/saveoptim/save_optim_slots.h"
#include "filters/saveoptim/save_optim_trial.h"
#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
class TDSProgress;
}  // namespace docking
namespace kit {
class TKitSpinEdit;
}
namespace platform {
class TButton;
class TCheckBox;
class TComboBox;
class TControl;
class TLabel;
class TPanel;
class TScrollBar;
class TScrollBox;
class TTabControl;
}  // namespace platform
namespace pixmora {
class TBuffer;
class UDBuffer;
}  // namespace pixmora

namespace filters {

enum TSlotState : std::int32_t { ssNotPreviewed = 0, ssSaving = 1, ssPreviewed = 2 };

class TSaveOptimForm : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 1145;
  static constexpr int ViewTagStep = 100;  // views carry 150, 250, 350, 450
  static constexpr int ArrowPan = 16;
  static constexpr int StepInterval = 100;  // ms between moves of the bar

  explicit TSaveOptimForm(platform::TComponent* AOwner);
  ~TSaveOptimForm() override;

  docking::TCaptionPainter* Cap = nullptr;
  platform::TTabControl* TabControl = nullptr;
  platform::TComboBox* Type = nullptr;
  platform::TComboBox* CDepth = nullptr;
  platform::TCheckBox* LimitCB = nullptr;
  kit::TKitSpinEdit* LimitED = nullptr;
  platform::TCheckBox* DitherCB = nullptr;
  platform::TCheckBox* TranspCB = nullptr;
  platform::TCheckBox* InterlCB = nullptr;
  platform::TLabel* QLabel = nullptr;
  platform::TScrollBar* QScbar = nullptr;
  platform::TLabel* QValue = nullptr;
  platform::TLabel* SizeValue = nullptr;
  platform::TButton* PrevBtn = nullptr;
  std::array<platform::TScrollBox*, SlotCount> SBox{};
  std::array<pixmora::TBuffer*, SlotCount> PreviewBuf{};
  platform::TPanel* ProgPanel = nullptr;
  docking::TDSProgress* ProgressBar = nullptr;
  platform::TLabel* ZoomLab = nullptr;
  platform::TComboBox* Config4Combo = nullptr;
  platform::TButton* Ret4Btn = nullptr;
  platform::TButton* Add4Btn = nullptr;
  platform::TButton* Del4Btn = nullptr;
  platform::TButton* CancelBtn = nullptr;
  platform::TButton* ExpandBtn = nullptr;
  platform::TButton* HelpBtn = nullptr;

  // Handlers.
  void PageChange(platform::TComponent* Sender);
  void TypeComboChange(platform::TComponent* Sender);
  void SetDitherAndLimitCols(platform::TComponent* Sender);
  void ParamChange(platform::TComponent* Sender);
  void QualityChange(platform::TComponent* Sender);
  void PreviewBtnClick(platform::TComponent* Sender);
  void ExpandBtnClick(platform::TComponent* Sender);
  void PreviewBufMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                           int X, int Y);
  void PreviewBufMouseMove(platform::TComponent* Sender, platform::TShiftState Shift, int X, int Y);
  void PreviewBufMouseUp(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                         int X, int Y);
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void Config4ComboChange(platform::TComponent* Sender);
  void Add4BtnClick(platform::TComponent* Sender);
  void Del4BtnClick(platform::TComponent* Sender);
  void Ret4BtnClick(platform::TComponent* Sender);
  void HelpBtnClick(platform::TComponent* Sender);
  // Ends the dialog: the place for the run, the trial files, the result.
  void FormClose(platform::TComponent* Sender, platform::TCloseAction& Action);

  // Helpers.
  void PanPreviews(int dx, int dy);
  void ApplyPreviewZoom();
  int DepthCodeOf(const QString& depthText) const;
  int DepthIndexOf(int code) const;

  // Shows the dialog modally and ends it; the result is valid after 1.
  int Execute();

  // What tests and the progress hooks read.
  int SlotState(int slot) const { return slotState_[size_t(slot)]; }
  std::int32_t SlotSize(int slot) const { return slotSize_[size_t(slot)]; }
  const std::string& TrialName(int slot) const { return trialName_[size_t(slot)]; }
  pixmora::UDBuffer* SlotBuffer(int slot) const { return buffer_[size_t(slot)].get(); }
  const TTrialFolder* TrialFolder() const { return trial_.get(); }
  bool Expanded() const { return expanded_; }
  int Zoom() const { return zoom_; }
  void SetZoom(int zoom) { zoom_ = zoom; }
  int CurrentSlot() const { return currentSlot_; }
  int AcceptedSlot() const { return acceptedSlot_; }
  // The slot whose trial save runs; -1 for none.
  int TrialSlot() const { return trialSlot_; }

  // Forgets the place of the run: the next dialog opens centred.
  static void ForgetPlace();

  // The optimiser's progress hooks over the dialog that runs a trial.
  static void SaveOptimProgressStart();
  static bool SaveOptimProgressStep(int percent);
  static void SaveOptimProgressEnd();

private:
  void BuildControls();
  void BuildPreviews();
  void BuildConfigControls();
  void ShowSlotButton();
  // Stores the controls into a slot's record.
  void StoreControls(int slot);
  // Enables a slot control, or notes the wish while a trial save holds them.
  void SetSlotControlEnabled(platform::TControl* control, bool enabled);
  void HoldControls();
  void ReleaseControls();
  void RunTrialSave(int slot);
  void ListConfigurations();
  QString ConfigKey(const QString& name) const;

  // Private fields, in the form's published order.
  std::array<std::unique_ptr<pixmora::UDBuffer>, SlotCount> buffer_;
  std::array<std::int32_t, SlotCount> slotState_{};
  std::array<std::int32_t, SlotCount> slotSize_{};
  std::array<std::string, SlotCount> trialName_;
  bool expanded_ = true;
  int zoom_ = 100, lastZoom_ = 100;
  int boxWidth_ = BoxWidth4;
  bool dragging_ = false;
  int dragX_ = 0, dragY_ = 0;
  int acceptedSlot_ = -1;
  int currentSlot_ = -1;

  // Our own: the private trial folder, the one running trial, the
  // tab texts of slots 3 and 4 while hidden, guards.
  std::unique_ptr<TTrialFolder> trial_;
  int trialSlot_ = -1;
  QString tabText3_, tabText4_;
  bool editingName_ = false;
  bool closed_ = false;
  int jpegIndex_ = 0;
  std::uint32_t stepTicks_ = 0;
};

// The dialog while it exists, else null.
extern TSaveOptimForm* SaveOptimForm;
// Set to stop the running trial save.
extern bool SaveOptimStop;

}  // namespace filters
