/*
 * Runs the kernel entered in a dialog over the current image. Opening the dialog fills its cells
 * from CFState and leaving the tool writes them back, so the kernel outlives each dialog. A run
 * takes kernel, divisor and bias from the form, convolves rows of WorkCopy and writes the chosen
 * pixels into the image, so a repeated preview starts from unfiltered pixels and not from the last
 * result.
 */
#include "filters/convolution/custom_filter.h"

#include <algorithm>
#include <vector>

#include "filters/convolution/cfilter_form.h"
#include "filters/convolution/convolution_rows.h"
#include "platform/application.h"
#include "tools/core/tool_context.h"

namespace filters {

// IconName is also the name of the undo step, through UndoName().
P_custom_filter custom_filter_tool({.Flags = tools::tfTemporary,
                                    .TakesUndo = false,
                                    .ClearsSelection = true,
                                    .EdgeMode = pixmora::emNeverClamped,
                                    .SnapsToGrid = true,
                                    .HelpContext = 4000,
                                    .OptionBar = "",
                                    .Clicks = 2,
                                    .IconName = "CustFilt",
                                    .Cursor = pixmora::crToolCross});

std::array<std::int16_t, KernelCells> TCustomFilterState::DefaultKernel() {
  std::array<std::int16_t, KernelCells> k{};
  for (int c : InnerCells) k[c] = 1;
  return k;
}

TCustomFilterState CFState;

// The downcast holds because OpenDialog creates nothing but a TCFilterForm; a null Dialog() stays
// null.
TCFilterForm* P_custom_filter::Form() const { return static_cast<TCFilterForm*>(Dialog()); }

pixmora::TToolDialog* P_custom_filter::OpenDialog(const pixmora::UDBuffer&) {
  auto* form = new TCFilterForm(platform::Application());
  TKernelCells cells;
  for (int i = 0; i < KernelCells; ++i) cells[i] = CFState.Kernel[i];
  form->SetCells(cells);
  return form;
}

void P_custom_filter::KeepDialogState(pixmora::TToolDialog& dialog) {
  const auto& form = static_cast<const TCFilterForm&>(dialog);
  for (int i = 0; i < KernelCells; ++i) CFState.Kernel[i] = std::int16_t(form.KernelCell(i));
}

// ResultCurrent does not notice a changed clipping setting, so the setting is compared with the
// one RunOnImage stored.
bool P_custom_filter::ResultStands() const {
  return ResultCurrent && tools::ToolContext::Clipping() == CFState.LastRunClipping;
}

bool P_custom_filter::RunOnImage(pixmora::UDBuffer& image, rasteron::Rect& changed) {
  // Stored before the run; a stopped run is still repeated, because DialogPreview then clears
  // ResultCurrent.
  CFState.LastRunClipping = tools::ToolContext::Clipping();
  const TCFilterForm& form = *Form();
  const pixmora::UDBuffer& source = WorkCopy;
  const int width = source.Width(), height = source.Height();
  const TKernelWeights weights = PrepareWeights(form.Kernel(), form.Divisor(), form.BiasValue());
  TConvolver convolver(weights, source.pixels, width, height, source.stride);
  const pixmora::UDBuffer* clip = tools::Context().ClipView;
  rasteron::Rect view(0, 0, width - 1, height - 1);
  if (clip->pixels) view = clip->clip;
  const bool selection = bool(image.Outline);
  rasteron::Rect area = view;
  if (selection)
    area = rasteron::Rect(std::max(view.left, int(image.SelLeft)), std::max(view.top, int(image.SelTop)),
                          std::min(view.right, int(image.SelRight)), std::min(view.bottom, int(image.SelBottom)));
  // Image and work copy are the same size; the area never leaves them.
  area = rasteron::Rect(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width - 1),
                        std::min(area.bottom, height - 1));
  // Set before the early return, so that the caller also gets the empty rectangle and redraws
  // nothing.
  changed = area;
  if (area.Empty()) return true;

  // Both edges are inclusive: a view of 0..99 and a selection of 40..120 give columns 40..99,
  // hence 60 pixels.
  std::vector<std::uint32_t> row(std::size_t(area.right - area.left + 1));
  // With view rows 0..99 and area rows 20..59, a size 3 kernel reports 0..39 of 99, other sizes
  // 20..59.
  const int progressTop = weights.Size == 3 ? area.top : view.top;
  return RunFilterRows(
      "Procin", view.bottom - view.top, area.top, area.bottom,
      [&](int y) {
        convolver.Row(y, area.left, area.right, row.data());
        const std::uint32_t* from = source.PixelAt(area.left, y);
        std::uint32_t* to = image.PixelAt(area.left, y);
        // The flag byte is tested in the copy, since a filtered pixel has a zero top byte and
        // storing it clears the flags in the image.
        for (std::size_t i = 0; i < row.size(); ++i)
          if (FilteredPixel(selection, from[i])) to[i] = row[i];
        return y - progressTop;
      },
      [this] { return RunGoesOn(); });
}

}  // namespace filters
