// The Formula Filter as a temporary tool: activation keeps an unchanged work
// copy of the image and opens TFFactForm, where the three channel
// expressions, eight sliders and a 120 x 90 instant preview are edited;
// Preview filters the image from the copy; OK keeps the result as one undo
// step "FilterFact"; every other way out puts the copy back. The state below
// is remembered between openings for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/document/udbuffer.h"
#include "app/forms/tool_dialog.h"
#include "filters/filter_run.h"
#include "filters/formula/ff_context.h"

namespace platform {
class TComponent;
}
namespace pixmora {
class TMainForm;
}

namespace filters {

class FFRoutines;
class TFFactForm;

class P_FF_filter : public P_preview_filter {
public:
  using P_preview_filter::P_preview_filter;

  // The dialog while the tool is current, else null.
  TFFactForm* Form() const;

protected:
  pixmora::TToolDialog* OpenDialog(const pixmora::UDBuffer& image) override;
  void DialogShown() override;
  void KeepDialogState(pixmora::TToolDialog& dialog) override;
  void DialogGone() override;
  bool RunOnImage(pixmora::UDBuffer& image, rasteron::Rect& changed) override;
  std::string UndoName() const override { return "FilterFact"; }
  bool TrimsUndoToSelection() const override { return true; }
};

extern P_FF_filter ff_filter_tool;

// What the Formula Filter remembers between openings, for the whole run of
// the program; a fresh run starts with the defaults.
struct TFormulaFilterState {
  TFormulaFilterState();
  ~TFormulaFilterState();
  TFormulaFilterState& operator=(TFormulaFilterState&&);

  // Red, green, blue and the fourth expression (loaded and saved, never
  // compiled); Category, Title, Author, Copyright; the sliders' names and
  // positions; the folder of the last *.afs; where the dialog last closed.
  std::array<std::string, 4> Expressions = {"r", "g", "b", "a"};
  std::array<std::string, 4> Info;
  std::array<std::string, FFControlCount> ControlNames;
  std::array<std::int32_t, FFControlCount> ControlValues{};
  std::string Folder;
  pixmora::TDialogPlace FormPlace;
  // Set while a file loads: the memos' changes compile nothing.
  std::uint8_t Loading = 0;
  // Per channel, the last syntax error's end in the memo's text and its length.
  std::array<std::int32_t, 3> ErrorPos{}, ErrorLen{};
  // The routines of the last compile; null before the first.
  std::unique_ptr<FFRoutines> Compiled;
};
extern TFormulaFilterState FFState;

// The image scaled to the instant preview, and what the preview shows.
extern pixmora::UDBuffer FFPreviewSource, FFPreviewResult;
extern FFContext FFContextRecord;

// Compiles the three texts (lines joined with CR LF) into FFState.Compiled and
// sets the error marks, positions counted in the memos' texts (one character
// per line break). False for each channel with a syntax error.
std::array<bool, 3> FFCompileTexts(const std::array<std::string, 3>& memoTexts);

// Runs the compiled filter from source into target (the same size): every
// pixel, or with a selection on the current image only those whose flag
// byte is set; processed pixels get a flag byte of 0. withProgress: row by
// row with progress in the image window, stopping when the dialog's Running
// is cleared. True when every row was done.
bool FFRun(const pixmora::UDBuffer& source, pixmora::UDBuffer& target, bool withProgress);

// The preview's size and place for an image: pw x ph within 120 x 90 by a
// single-precision scale, centred in 124 x 94.
struct FFPreviewBox {
  int Width, Height, Left, Top;
};
FFPreviewBox FFPreviewPlace(int imageWidth, int imageHeight);

// Image > Formula Filter: the tool.
void FormulaFilter1Click(platform::TComponent* Sender);
// Binds FormulaFilter1 to it.
void BindFormulaFilterCommand(pixmora::TMainForm& mainForm);

}  // namespace filters
