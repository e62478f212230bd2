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
#include "filters/formula/ff_context.h"
#include "tools/core/tool.h"

namespace platform {
class TComponent;
}
namespace pixmora {
class TMainForm;
}

namespace filters {

class FFRoutines;
class TFFactForm;

class P_FF_filter : public tools::P_icon {
public:
  using P_icon::P_icon;

  // A click into the image does nothing.
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  // The dialog while the tool is current, else null.
  TFFactForm* Form() const { return form_; }

  pixmora::UDBuffer WorkCopy;      // the unchanged image
  std::uint8_t ResultCurrent = 0;  // the image holds the result of the current texts and values
  std::uint8_t RestoreOnExit = 0;  // 1 until OK

private:
  TFFactForm* form_ = nullptr;
};

extern P_FF_filter ff_filter_tool;

// Red, green, blue and the fourth expression (loaded and saved, never
// compiled); Category, Title, Author, Copyright; the sliders' names and
// positions; the folder of the last *.afs; where the dialog last closed
// (left -1: centred on the work area).
extern std::array<std::string, 4> FFExpressions;
extern std::array<std::string, 4> FFInfo;
extern std::array<std::string, FFControlCount> FFControlNames;
extern std::array<std::int32_t, FFControlCount> FFControlValues;
extern std::string FFFolder;
extern int FFFormLeft, FFFormTop;
// The image scaled to the instant preview, and what the preview shows.
extern pixmora::UDBuffer FFPreviewSource, FFPreviewResult;
// Set while a file loads: the memos' changes compile nothing.
extern std::uint8_t FFLoading;
// Per channel, the last syntax error's end in the memo's text and its length.
extern std::array<std::int32_t, 3> FFErrorPos, FFErrorLen;
extern FFContext FFContextRecord;
// The routines of the last compile; null before the first.
extern std::unique_ptr<FFRoutines> FFCompiled;

// The state of a fresh run of the program, for tests.
void ResetFormulaFilterState();

// Compiles the three texts (lines joined with CR LF) into FFCompiled and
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
