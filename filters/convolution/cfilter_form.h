// TCFilterForm: the custom filter's dialog, a stay-on-top tool window with a
// frame of its own that exists while the custom filter tool is current: 25
// kernel cells, the divisor and the bias, Preview (Stop while a run goes),
// OK, Cancel, Help, and Load and Save of *.ACF files. Owned by the
// application, not the main window, so it stays usable while a run disables
// the main window.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/forms/tool_dialog.h"
#include "filters/convolution/convolution_kernels.h"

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

class TCFilterForm : public pixmora::TToolDialog {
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

  void ParamChanged(platform::TComponent* Sender);
  void CellExit(platform::TComponent* Sender);
  void LoadBtnClick(platform::TComponent* Sender) override;
  void SaveBtnClick(platform::TComponent* Sender) override;

  platform::TLabel* DivLabel;
  kit::TKitSpinEdit* DivFactor;
  platform::TLabel* BiasLabel;
  kit::TKitSpinEdit* Bias;
  platform::TOpenDialog* FilterLoadDlg;
  platform::TSaveDialog* FilterSaveDlg;
  std::array<platform::TEdit*, KernelCells> Cells{};

protected:
  // The first time: a quarter of the free space into the active image window.
  void PlaceFirst() override;
  // Esc first leaves a focused control; up and down move between the rows of cells.
  bool DialogKey(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift) override;
  std::vector<platform::TControl*> ControlsOffDuringRun() const override;

private:
  // Keeps digits and one leading sign, the caret where it was among them.
  void KeepDigits(platform::TEdit* edit);
  bool filtering_ = false;
};

}  // namespace filters
