// The custom filter as a temporary tool (P_preview_filter) with the dialog
// TCFilterForm; OK keeps the result as one undo step "CustFilt".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/forms/tool_dialog.h"
#include "filters/convolution/convolution_kernels.h"
#include "filters/filter_run.h"

namespace filters {

class TCFilterForm;

class P_custom_filter : public P_preview_filter {
public:
  using P_preview_filter::P_preview_filter;

  // The dialog while the tool is current, else null.
  TCFilterForm* Form() const;

protected:
  pixmora::TToolDialog* OpenDialog(const pixmora::UDBuffer& image) override;
  void KeepDialogState(pixmora::TToolDialog& dialog) override;
  // Also runs again when "Clipping" changed since the last run.
  bool ResultStands() const override;
  bool RunOnImage(pixmora::UDBuffer& image, rasteron::Rect& changed) override;
  std::string UndoName() const override { return IconName; }
};

extern P_custom_filter custom_filter_tool;

// What the custom filter remembers for the run of the program: the kernel
// (row by row from the top left), the folder of the last *.ACF loaded or
// saved, where the dialog last closed (left -1: a quarter into the image
// window), and "Clipping" at the last run. A fresh run starts with the
// defaults.
struct TCustomFilterState {
  std::array<std::int16_t, KernelCells> Kernel = DefaultKernel();
  std::string Folder;
  pixmora::TDialogPlace FormPlace;
  bool LastRunClipping = false;

  // The 3 x 3 box of ones.
  static std::array<std::int16_t, KernelCells> DefaultKernel();
};
extern TCustomFilterState CFState;

}  // namespace filters
