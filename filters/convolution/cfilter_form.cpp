/*
 * Builds the custom filter dialog and turns its text boxes and spin edits into kernel numbers.
 * Edits arrive in ParamChanged, which marks the tool's result as out of date and strips characters
 * that cannot belong to a number; leaving a cell then rewrites it in its limited form. Kernel,
 * Divisor and BiasValue read the controls afresh at each call, so the controls themselves hold the
 * parameters. Load and Save exchange the same values with ACF files and share one remembered
 * folder in CFState.
 */
#include "filters/convolution/cfilter_form.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QFileInfo>

#include "components/kit/spin_edit.h"
#include "filters/convolution/acf_file.h"
#include "filters/convolution/custom_filter.h"
#include "filters/filter_file_dialogs.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

constexpr int CellWidth = 36, CellHeight = 21, CellPitchX = 38, CellPitchY = 24;

kit::TKitSpinEdit* MakeSpin(TCFilterForm* form, const QString& name, int left, double min, double max, double value) {
  auto* e = new kit::TKitSpinEdit(form, form);
  e->SetName(name);
  e->SetMinValue(min);
  e->SetMaxValue(max);
  e->SetValue(value);
  e->SetBounds(left, 132, 58, CellHeight);
  // Attached last, so setting the range and the initial value above cannot reach ParamChanged
  // through it.
  e->OnChange = [form](TComponent* s) { form->ParamChanged(s); };
  return e;
}

TLabel* MakeLabel(TCFilterForm* form, const QString& name, const QString& caption, int left, TControl* focus) {
  auto* l = new TLabel(form, form);
  l->SetName(name);
  l->SetCaption(caption);
  l->SetAutoSize(true);
  l->SetLeft(left);
  l->SetTop(135);
  l->SetFocusControl(focus->Widget());
  return l;
}

// A cell's number: digits with one leading sign, saturated far beyond the
// cell limit, so no text overflows; an empty text or a sign alone is 0.
int ParseCell(const QString& text) {
  long long v = 0;
  bool negative = false;
  // A sign counts only as the first character and other non-digits are skipped, so "1-2" reads as
  // 12. With v held to 1000000, the next step reaches at most 10000009.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (i == 0 && (ch == u'-' || ch == u'+')) negative = ch == u'-';
    else if (ch.isDigit()) v = std::min<long long>(v * 10 + ch.digitValue(), 1000000);
  }
  return int(negative ? -v : v);
}

// ParseCell reads the empty text back as 0, so zero survives the round trip.
QString CellText(int v) { return v == 0 ? QString() : QString::number(v); }

int LimitCell(int v) { return std::clamp(v, -TCFilterForm::CellLimit, TCFilterForm::CellLimit); }

}  // namespace

TCFilterForm::TCFilterForm(TComponent* AOwner) : TToolDialog(AOwner, QStringLiteral("CFilterForm"), CFState.FormPlace) {
  SetHelpContext(HelpContextNumber);
  SetClientWidth(281);
  SetClientHeight(162);

  for (int i = 0; i < KernelCells; ++i) {
    auto* e = Cells[i] = new TEdit(this, this);
    e->SetName(QStringLiteral("Cell%1").arg(i));
    // The index runs row by row, as in the kernel: cell 7 is column 2 of row 1, at left 78 and top
    // 26.
    e->SetBounds(CellPitchX * (i % KernelSide) + 2, CellPitchY * (i / KernelSide) + 2, CellWidth, CellHeight);
    e->SetTag(i);
    e->SetTabOrder(i);
    e->OnExit = [this](TComponent* s) { CellExit(s); };
    e->OnChange = [this](TComponent* s) { ParamChanged(s); };
  }
  // The minimum of 1 keeps zero out of the range, since the weights are cells divided by this
  // value.
  DivFactor = MakeSpin(this, QStringLiteral("DivFactor"), 30, 1, KernelDivisorMax, 9);
  Bias = MakeSpin(this, QStringLiteral("Bias"), 134, -KernelBiasLimit, KernelBiasLimit, 0);
  // The spin edits must exist by now, because MakeLabel asks its focus control for the widget at
  // once.
  DivLabel = MakeLabel(this, QStringLiteral("DivLabel"), QStringLiteral("Div"), 4, DivFactor);
  BiasLabel = MakeLabel(this, QStringLiteral("BiasLabel"), QStringLiteral("Bias"), 102, Bias);

  // Paired by index with kinds, so both arrays and the loop's count have to change together.
  const int tops[] = {2, 29, 56, 83, 110, 135};
  const pixmora::TDialogButton kinds[] = {pixmora::dbOk,   pixmora::dbPreview, pixmora::dbLoad,
                                          pixmora::dbSave, pixmora::dbHelp,    pixmora::dbCancel};
  for (int i = 0; i < 6; ++i) MakeButton(kinds[i], 200, tops[i], 75, 25);

  MakeCaption(QStringLiteral("Custom Filter"));

  // Both cases of the extension: the names of this system's files keep theirs.
  FilterLoadDlg =
      MakeLoadDialog(this, QStringLiteral("FilterLoadDlg"), QStringLiteral("ACF"),
                     QStringLiteral("Custom Filter (*.ACF)|*.ACF;*.acf"), QStringLiteral("Load Custom Filter"));
  FilterSaveDlg =
      MakeSaveDialog(this, QStringLiteral("FilterSaveDlg"), QStringLiteral("acf"),
                     QStringLiteral("Custom Filter (*.ACF)|*.acf;*.ACF"), QStringLiteral("Save Custom Filter"));
  FilterSaveDlg->SetInitialDir(QStringLiteral("."));

  FinishDialog();
}

void TCFilterForm::PlaceFirst() {
  QRect area = DesktopWorkArea();
  if (tools::ScreenRect box; tools::Host().ActiveScrollArea(box))
    area = QRect(box.Left, box.Top, box.Width, box.Height);
  // In an area 881 wide starting at 100, a dialog 281 wide goes to 100 + 600 / 4 = 250.
  SetBounds(area.left() + (area.width() - Width()) / 4, area.top() + (area.height() - Height()) / 4, Width(), Height());
}

// Limits the text as it stands, so 5000 still being typed already counts as 999 before CellExit
// rewrites it.
int TCFilterForm::KernelCell(int i) const { return LimitCell(ParseCell(Cells[i]->Text())); }

TKernelCells TCFilterForm::Kernel() const {
  TKernelCells k;
  for (int i = 0; i < KernelCells; ++i) k[i] = KernelCell(i);
  return k;
}

void TCFilterForm::SetCells(const TKernelCells& cells) {
  for (int i = 0; i < KernelCells; ++i) Cells[i]->SetText(CellText(LimitCell(cells[i])));
}

// A checked value of 2.7 gives 2: the fraction is dropped, not rounded.
int TCFilterForm::Divisor() const { return int(std::trunc(double(DivFactor->CheckValue(DivFactor->Value())))); }

int TCFilterForm::BiasValue() const { return int(std::trunc(double(Bias->CheckValue(Bias->Value())))); }

void TCFilterForm::KeepDigits(TEdit* edit) {
  const QString text = edit->Text();
  const int caret = edit->cursorPosition();
  QString kept;
  int newCaret = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    // The sign must be the very first character of the text: "-5" stays whole, but " -5" becomes
    // "5".
    const bool keep = ch.isDigit() || (kept.isEmpty() && i == 0 && (ch == u'-' || ch == u'+'));
    if (!keep) continue;
    kept += ch;
    // Counts the kept characters left of the caret: in "12a3" with the caret after the a, it ends
    // up after the 2.
    if (i < caret) ++newCaret;
  }
  if (kept == text) return;
  // The flag stops ParamChanged from filtering again if setting the text raises OnChange.
  filtering_ = true;
  edit->SetText(kept);
  edit->setCursorPosition(newCaret);
  filtering_ = false;
}

void TCFilterForm::ParamChanged(TComponent* Sender) {
  // Done before the filtering_ test, so a change made by KeepDigits also invalidates the result.
  if (Tool()) custom_filter_tool.ResultCurrent = 0;
  if (filtering_) return;
  if (auto* edit = dynamic_cast<TEdit*>(Sender)) KeepDigits(edit);
}

void TCFilterForm::CellExit(TComponent* Sender) {
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!edit) return;
  const QString text = edit->Text();
  // "007" becomes "7", "5000" becomes "999", and "0" or a sign alone becomes empty.
  const QString shown = CellText(LimitCell(ParseCell(text)));
  if (shown != text) edit->SetText(shown);
}

std::vector<TControl*> TCFilterForm::ControlsOffDuringRun() const {
  // Preview is left out because it serves as Stop during a run and has to stay clickable.
  std::vector<TControl*> controls{OkBtn, CancelBtn, SaveBtn, LoadBtn, HelpBtn, DivFactor, Bias};
  controls.insert(controls.end(), Cells.begin(), Cells.end());
  return controls;
}

bool TCFilterForm::DialogKey(TComponent*, std::uint16_t& Key, TShiftState) {
  QWidget* focus = QApplication::focusWidget();
  switch (Key) {
    case VK_ESCAPE:
      // Once the focus is on the dialog itself, Esc is left unhandled with Key intact, so a second
      // Esc gets past this step.
      if (!focus || focus == this || !isAncestorOf(focus)) return false;
      Key = 0;
      focus->clearFocus();
      setFocus();
      return true;
    case VK_UP:
    case VK_DOWN: {
      const auto cell = std::find(Cells.begin(), Cells.end(), focus);
      if (cell == Cells.end()) return true;
      const int i = int(cell - Cells.begin());
      // Down from cell 7 goes to 12; Up from cell 3 gives -2, and the focus stays. Key is read
      // here, so it may be cleared only afterwards.
      const int to = Key == VK_UP ? i - KernelSide : i + KernelSide;
      Key = 0;
      // The top row has none above it, the bottom row none below.
      if (to >= 0 && to < KernelCells) Cells[to]->SetFocus();
      return true;
    }
    default: return false;
  }
}

void TCFilterForm::LoadBtnClick(TComponent*) {
  FilterLoadDlg->SetInitialDir(QString::fromStdString(CFState.Folder));
  if (!FilterLoadDlg->Execute()) return;
  const QString path = FilterLoadDlg->FileName();
  // Remembered before the file is read, so even a failed load sets the folder where the next
  // dialog opens.
  CFState.Folder = QFileInfo(path).absolutePath().toStdString();
  TACFContents contents;
  if (!LoadACF(path.toStdString(), contents)) {
    tools::Host().LangMessageBox("CantOpenFilter", "Err", tools::ErrorIcon);
    return;
  }
  // A file can hold any signed 16-bit number, so values are limited on the way in: a cell of 2000
  // shows as 999.
  SetCells(contents.Cells);
  DivFactor->SetValue(DivFactor->CheckValue(contents.Divisor));
  Bias->SetValue(Bias->CheckValue(contents.Bias));
}

void TCFilterForm::SaveBtnClick(TComponent*) {
  FilterSaveDlg->SetInitialDir(QString::fromStdString(CFState.Folder));
  if (!FilterSaveDlg->Execute()) return;
  const QString path = FilterSaveDlg->FileName();
  CFState.Folder = QFileInfo(path).absolutePath().toStdString();
  TACFContents contents;
  // Takes the limited values, not the raw text; with cells within 999 and the spin ranges within
  // 9999, each fits a signed 16-bit word.
  contents.Cells = Kernel();
  contents.Divisor = Divisor();
  contents.Bias = BiasValue();
  if (!SaveACF(path.toStdString(), contents)) tools::Host().LangMessageBox("CantSaveFilter", "Err", tools::ErrorIcon);
}

}  // namespace filters

#include "moc_cfilter_form.cpp"
