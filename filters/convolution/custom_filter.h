// The custom filter as a temporary tool: activation keeps an unchanged work
// copy of the image and opens TCFilterForm; Preview filters the image from
// the copy; OK keeps the result as one undo step "CustFilt"; every other way
// out (Cancel, the close box, another tool) puts the copy back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/document/udbuffer.h"
#include "filters/convolution/convolution_kernels.h"
#include "tools/core/tool.h"

namespace filters {

class TCFilterForm;

class P_custom_filter : public tools::P_icon {
public:
  using P_icon::P_icon;

  // A click into the image does nothing.
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  // The dialog while the tool is current, else null.
  TCFilterForm* Form() const { return form_; }

  std::uint8_t ResultCurrent = 0;  // the image holds the result of the current kernel
  std::uint8_t RestoreOnExit = 0;  // 1 until OK
  pixmora::UDBuffer WorkCopy;      // the unchanged image

private:
  TCFilterForm* form_ = nullptr;
};

extern P_custom_filter custom_filter_tool;

// Remembered for the run: the kernel (row by row from the top left), the
// folder of the last *.ACF loaded or saved, where the dialog last closed
// (left -1: a quarter into the image window), and "Clipping" at the last run.
extern std::array<std::int16_t, KernelCells> CustomFilterKernel;
extern std::string CFilterFolder;
extern int CFilterFormLeft, CFilterFormTop;
extern bool LastRunClipping;

// The state of a fresh run of the program, for tests.
void ResetCustomFilterState();

}  // namespace filters
