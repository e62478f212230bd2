// TCFilterForm: the custom filter's dialog, a stay-on-top tool window with a
// frame of its own that exists while the custom filter tool is current: 25
// kernel cells, the divisor and the bias, Preview (Stop while a run goes),
// OK, Cancel, Help, and Load and Save of *.ACF files. Owned by the
// application, not the main window, so it stays usable while a run disables
// the main window.
#pragma once

#include <array>
#include <cstdint>

#include "filters/convolution/convolution_kernels.h"
#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
}
namespace kit {
class TKitSpinEdit;
}
namespace platform {
class TButton;
class TEdit;
class TLabel;
class TOpenDialog;
class TSaveDialog;
}  // namespace platform

namespace filters {

class TCFilterForm : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 1310;
  static constexpr int CellLimit = KernelCellLimit;

  explicit TCFilterForm(platform::TComponent* AOwner);

  // Cell i: 0 when empty; else its number, kept within +-999 as leaving the
  // cell would keep it.
  int KernelCell(int i) const;
  TKernelCells Kernel() const;
  // Fills the cells, 0 as an empty cell.
  void SetCells(const TKernelCells& cells);
  // The divisor and bias as the run takes them (whole numbers in range).
  int Divisor() const;
  int BiasValue() const;

  void PreviewBtnClick(platform::TComponent* Sender);
  void OkBtnClick(platform::TComponent* Sender);
  void CancelBtnClick(platform::TComponent* Sender);
  void HelpBtnClick(platform::TComponent* Sender);
  void ParamChanged(platform::TComponent* Sender);
  void CellExit(platform::TComponent* Sender);
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void FormClose(platform::TComponent* Sender, platform::TCloseAction& Action);
  void LoadBtnClick(platform::TComponent* Sender);
  void SaveBtnClick(platform::TComponent* Sender);
  void EnableControls(bool enable);

  platform::TButton* OkBtn;
  platform::TButton* PreviewBtn;
  platform::TButton* HelpBtn;
  platform::TButton* CancelBtn;
  platform::TButton* LoadBtn;
  platform::TButton* SaveBtn;
  platform::TLabel* DivLabel;
  kit::TKitSpinEdit* DivFactor;
  platform::TLabel* BiasLabel;
  kit::TKitSpinEdit* Bias;
  docking::TCaptionPainter* Cap;
  platform::TOpenDialog* FilterLoadDlg;
  platform::TSaveDialog* FilterSaveDlg;
  std::array<platform::TEdit*, KernelCells> Cells{};

  std::uint8_t Running = 0;  // a run goes on; clearing it stops the run
  std::uint8_t Closing = 0;  // the form is closing: the tool and the form do not close each other twice

private:
  // Keeps digits and one leading sign, the caret where it was among them.
  void KeepDigits(platform::TEdit* edit);
  // Where the form opens: where it last closed, else a quarter of the free
  // space into the active image window.
  void Place();
  bool filtering_ = false;
};

}  // namespace filters
