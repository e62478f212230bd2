/*
 * Carries the Formula Filter from dialog text to pixels. Opening fills the form from FFState and
 * allocates the preview buffers; FFCompileTexts then turns the texts into the routines that FFRun
 * applies row by row, for a small preview or for the whole image. FFState, the two preview buffers
 * and the one FFContextRecord are shared globals, so runs must not overlap. Closing goes the other
 * way: the texts return to FFState and the buffers are freed.
 */
#include "filters/formula/ff_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QString>

#include "app/document/undo.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "filters/filter_run.h"
#include "filters/formula/ff_compiler.h"
#include "filters/formula/ff_routines.h"
#include "filters/formula/ffact_form.h"
#include "platform/application.h"
#include "platform/stdctrls.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace filters {

P_FF_filter ff_filter_tool({.Flags = tools::tfTemporary,
                            .TakesUndo = false,
                            .ClearsSelection = true,
                            .EdgeMode = pixmora::emNeverClamped,
                            .SnapsToGrid = true,
                            .HelpContext = TFFactForm::HelpContextNumber,
                            .OptionBar = "",
                            .Clicks = 2,
                            .IconName = "",
                            .Cursor = pixmora::crToolCross});

// Defined here, where FFRoutines is a complete type; the header only declares it, and the
// unique_ptr in the state could not delete it there.
TFormulaFilterState::TFormulaFilterState() = default;
TFormulaFilterState::~TFormulaFilterState() = default;
TFormulaFilterState& TFormulaFilterState::operator=(TFormulaFilterState&&) = default;

TFormulaFilterState FFState;
pixmora::UDBuffer FFPreviewSource, FFPreviewResult;
FFContext FFContextRecord;

namespace {

// The constants are filled into FFContextRecord by the first run and stay for later ones, so FFRun
// must reset single fields and never clear the whole record.
bool constantsFilled = false;

// Counts the CRs of the first `to` characters: the compiled text has two
// characters per line break where the memo has one.
int CarriageReturns(const std::string& text, int to) {
  // The clamp lets a position before the start or past the end count as the nearest valid one.
  return int(std::count(text.begin(), text.begin() + std::clamp(to, 0, int(text.size())), '\r'));
}

}  // namespace

// Only a failing channel gets new marks; a good one keeps its old ones, so the returned flags tell
// which marks count.
std::array<bool, 3> FFCompileTexts(const std::array<std::string, 3>& texts) {
  static FFCompiler compiler;
  compiler.FFInitTables();
  FFProgram program = compiler.FFCompileAll(texts);
  std::array<bool, 3> ok{};
  for (std::size_t ch = 0; ch < 3; ++ch) {
    const FFChannelCode& code = program.channel[ch];
    ok[ch] = code.ok;
    if (code.ok) continue;
    const std::string& text = texts[ch];
    const int end = code.errorPos, start = code.errorPos - code.errorLen;
    // Example: in "r", CR, LF, "g)" an error ending at 5 with length 1 has one CR before its end
    // and one before its start, so it is marked at 4 with length 1. A CR inside the error itself
    // shortens the length by one.
    FFState.ErrorPos[ch] = end - CarriageReturns(text, end);
    FFState.ErrorLen[ch] = code.errorLen - (CarriageReturns(text, end) - CarriageReturns(text, start));
  }
  // Moved last, since the loop's references point into program. The earlier routines are replaced
  // even when a channel failed.
  FFState.Compiled = std::make_unique<FFRoutines>(std::move(program));
  return ok;
}

FFPreviewBox FFPreviewPlace(int imageWidth, int imageHeight) {
  // The scale is single precision, its products are not.
  float s = 120.0f / float(imageWidth);
  // The smaller scale wins so that both sides fit. For 1000 x 100 it is 120/1000, which in single
  // precision lies just under 0.12, so the truncated size is 119 x 11, placed at 2, 41.
  if (90.0f / float(imageHeight) < s) s = 90.0f / float(imageHeight);
  // At least one pixel a side: 10000 x 10 scales to a height of 0.12, which would truncate to 0.
  const int pw = std::max(1, int(std::trunc(double(imageWidth) * double(s))));
  const int ph = std::max(1, int(std::trunc(double(imageHeight) * double(s))));
  return {pw, ph, (124 - pw) / 2, (94 - ph) / 2};
}

bool FFRun(const pixmora::UDBuffer& source, pixmora::UDBuffer& target, bool withProgress) {
  // With nothing compiled or a buffer without pixels there is nothing to do, which counts as a
  // finished run, not a stopped one.
  if (!FFState.Compiled || !source.pixels || !target.pixels) return true;
  FFContext& c = FFContextRecord;
  if (!constantsFilled) {
    FFFillConstants(c);
    constantsFilled = true;
  }
  const int width = source.Width(), height = source.Height();
  FFSetPicture(c, source.pixels, source.stride, width, height);
  // Each run starts from the same variables, slider values and zeroed cells, so an earlier preview
  // cannot affect the result. None of this is repeated between rows.
  c.r = c.g = c.b = c.i = c.u = c.v = c.d = c.m = c.random = 0;
  std::copy(FFState.ControlValues.begin(), FFState.ControlValues.end(), c.ctl);
  std::memset(c.cells, 0, sizeof c.cells);
  // The selection is looked up on the current image even when the buffers are the small preview
  // ones; the flag bytes then come from the scaled pixels.
  const pixmora::UDBuffer* image = tools::Context().CurImage;
  const bool selectedOnly = image && bool(image->Outline);
  const FFRoutines& routines = *FFState.Compiled;
  auto row = [&](int y) {
    FFRunRow(routines, c, source.PixelAt(0, y), target.PixelAt(0, y), y, width, selectedOnly);
    return y;
  };
  // Without progress the rows run straight through and cannot be stopped, so the answer is true.
  if (!withProgress) {
    for (int y = 0; y < height; ++y) row(y);
    return true;
  }
  return RunFilterRows("Procin", height, 0, height - 1, row, [] { return ff_filter_tool.RunGoesOn(); });
}

// The cast holds because OpenDialog creates nothing but a TFFactForm; a null dialog stays null.
TFFactForm* P_FF_filter::Form() const { return static_cast<TFFactForm*>(Dialog()); }

pixmora::TToolDialog* P_FF_filter::OpenDialog(const pixmora::UDBuffer& image) {
  auto* form = new TFFactForm(platform::Application());
  // The texts come in as they were; the compile and the preview follow once.
  FFState.Loading = 1;
  form->Category->SetText(QString::fromStdString(FFState.Info[0]));
  form->Title->SetText(QString::fromStdString(FFState.Info[1]));
  form->Author->SetText(QString::fromStdString(FFState.Info[2]));
  form->Copyright->SetText(QString::fromStdString(FFState.Info[3]));
  const std::array<platform::TMemo*, 3> memos = form->Channels();
  for (std::size_t ch = 0; ch < 3; ++ch) memos[ch]->SetText(QString::fromStdString(FFState.Expressions[ch]));
  form->CreateRows();
  FFState.Loading = 0;

  const FFPreviewBox box = FFPreviewPlace(image.Width(), image.Height());
  // The bounds and both buffers take their size from the same box, so the preview is shown pixel
  // for pixel.
  form->InstPreviewBuf->SetBounds(box.Left, box.Top, box.Width, box.Height);
  FFPreviewSource.Alloc({box.Width, box.Height});
  FFPreviewResult.Alloc({box.Width, box.Height});
  if (FFPreviewSource.pixels && FFPreviewResult.pixels) {
    FFPreviewSource.Scale(image, {box.Width, box.Height}, {0, 0}, 0xFFFFFFFF, 0);
    // Pixels the selection leaves out show as they are.
    FFPreviewResult.Copy(FFPreviewSource, {0, 0}, 0xFFFFFFFF);
    form->InstPreviewBuf->SetBuffer(&FFPreviewResult);
  }
  form->InstPreviewBuf->SetVisible(form->InstPreview->Checked());
  return form;
}

// Does the compile and preview held back while OpenDialog filled the memos under Loading.
void P_FF_filter::DialogShown() { Form()->ChChange(nullptr); }

void P_FF_filter::KeepDialogState(pixmora::TToolDialog& dialog) {
  auto& form = static_cast<TFFactForm&>(dialog);
  const std::array<platform::TMemo*, 3> memos = form.Channels();
  // Only the three memos are read back, without their outer white space; the fourth expression has
  // no memo and keeps its stored text.
  for (std::size_t ch = 0; ch < 3; ++ch) FFState.Expressions[ch] = memos[ch]->Text().trimmed().toStdString();
  FFState.Info = {form.Category->Text().toStdString(), form.Title->Text().toStdString(),
                  form.Author->Text().toStdString(), form.Copyright->Text().toStdString()};
  for (int n = 0; n < FFControlCount; ++n)
    if (form.NameEdits[std::size_t(n)])
      FFState.ControlNames[std::size_t(n)] = form.NameEdits[std::size_t(n)]->Text().toStdString();
  // The control holds a pointer to FFPreviewResult, whose pixels DialogGone frees, so it has to
  // let go of it first.
  form.InstPreviewBuf->SetBuffer(nullptr);
}

void P_FF_filter::DialogGone() {
  FFPreviewSource.Free();
  FFPreviewResult.Free();
  tools::Host().SetToolbarsFloating(false);
}

bool P_FF_filter::RunOnImage(pixmora::UDBuffer& image, rasteron::Rect& changed) {
  // The corners are inclusive: 640 x 480 gives 0, 0, 639, 479. The whole image is reported before
  // the run, so a stopped run is covered too.
  changed = rasteron::Rect(0, 0, image.Width() - 1, image.Height() - 1);
  // Reading from the work copy keeps repeated previews from filtering an already filtered image.
  return FFRun(WorkCopy, image, true);
}

void FormulaFilter1Click(platform::TComponent*) { tools::SelectTool(&ff_filter_tool, true, -1); }

void BindFormulaFilterCommand(pixmora::TMainForm& mainForm) {
  pixmora::BindCommand(mainForm.FormulaFilter1, nullptr, FormulaFilter1Click);
}

}  // namespace filters
