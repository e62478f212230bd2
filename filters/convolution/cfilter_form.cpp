#include "filters/convolution/cfilter_form.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/services/lang.h"
#include "components/docking/caption_painter.h"
#include "components/docking/event_scroll_box.h"
#include "components/kit/spin_edit.h"
#include "filters/convolution/acf_file.h"
#include "filters/convolution/convolution_rows.h"
#include "filters/convolution/custom_filter.h"
#include "filters/filter_file_dialogs.h"
#include "filters/filter_run.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace filters {

using namespace platform;

namespace {

constexpr int CellWidth = 36, CellHeight = 21, CellPitchX = 38, CellPitchY = 24;

TButton* MakeButton(TCFilterForm* form, const QString& name, const QString& caption, int top) {
  auto* b = new TButton(form, form);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetBounds(200, top, 75, 25);
  return b;
}

kit::TKitSpinEdit* MakeSpin(TCFilterForm* form, const QString& name, int left, double min, double max, double value) {
  auto* e = new kit::TKitSpinEdit(form, form);
  e->SetName(name);
  e->SetMinValue(min);
  e->SetMaxValue(max);
  e->SetValue(value);
  e->SetBounds(left, 132, 58, CellHeight);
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
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (i == 0 && (ch == u'-' || ch == u'+')) negative = ch == u'-';
    else if (ch.isDigit()) v = std::min<long long>(v * 10 + ch.digitValue(), 1000000);
  }
  return int(negative ? -v : v);
}

QString CellText(int v) { return v == 0 ? QString() : QString::number(v); }

int LimitCell(int v) { return std::clamp(v, -TCFilterForm::CellLimit, TCFilterForm::CellLimit); }

}  // namespace

TCFilterForm::TCFilterForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("CFilterForm"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetHelpContext(HelpContextNumber);
  SetKeyPreview(true);
  SetShowHint(true);
  SetClientWidth(281);
  SetClientHeight(162);

  for (int i = 0; i < KernelCells; ++i) {
    auto* e = Cells[i] = new TEdit(this, this);
    e->SetName(QStringLiteral("Cell%1").arg(i));
    e->SetBounds(CellPitchX * (i % KernelSide) + 2, CellPitchY * (i / KernelSide) + 2, CellWidth, CellHeight);
    e->SetTag(i);
    e->SetTabOrder(i);
    e->OnExit = [this](TComponent* s) { CellExit(s); };
    e->OnChange = [this](TComponent* s) { ParamChanged(s); };
  }
  DivFactor = MakeSpin(this, QStringLiteral("DivFactor"), 30, 1, KernelDivisorMax, 9);
  Bias = MakeSpin(this, QStringLiteral("Bias"), 134, -KernelBiasLimit, KernelBiasLimit, 0);
  DivLabel = MakeLabel(this, QStringLiteral("DivLabel"), QStringLiteral("Div"), 4, DivFactor);
  BiasLabel = MakeLabel(this, QStringLiteral("BiasLabel"), QStringLiteral("Bias"), 102, Bias);

  OkBtn = MakeButton(this, QStringLiteral("OkBtn"), QStringLiteral("&Ok"), 2);
  OkBtn->OnClick = [this](TComponent* s) { OkBtnClick(s); };
  PreviewBtn = MakeButton(this, QStringLiteral("PreviewBtn"), QStringLiteral("&Preview"), 29);
  PreviewBtn->OnClick = [this](TComponent* s) { PreviewBtnClick(s); };
  LoadBtn = MakeButton(this, QStringLiteral("LoadBtn"), QStringLiteral("&Load..."), 56);
  LoadBtn->OnClick = [this](TComponent* s) { LoadBtnClick(s); };
  SaveBtn = MakeButton(this, QStringLiteral("SaveBtn"), QStringLiteral("&Save..."), 83);
  SaveBtn->OnClick = [this](TComponent* s) { SaveBtnClick(s); };
  HelpBtn = MakeButton(this, QStringLiteral("HelpBtn"), QStringLiteral("&Help"), 110);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  CancelBtn = MakeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"), 135);
  CancelBtn->OnClick = [this](TComponent* s) { CancelBtnClick(s); };

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Custom Filter"));
  SetCaption(QStringLiteral(" "));

  // Both cases of the extension: the names of this system's files keep theirs.
  FilterLoadDlg =
      MakeLoadDialog(this, QStringLiteral("FilterLoadDlg"), QStringLiteral("ACF"),
                     QStringLiteral("Custom Filter (*.ACF)|*.ACF;*.acf"), QStringLiteral("Load Custom Filter"));
  FilterSaveDlg =
      MakeSaveDialog(this, QStringLiteral("FilterSaveDlg"), QStringLiteral("acf"),
                     QStringLiteral("Custom Filter (*.ACF)|*.acf;*.ACF"), QStringLiteral("Save Custom Filter"));
  FilterSaveDlg->SetInitialDir(QStringLiteral("."));

  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };

  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[CFilterForm]"));
  Cap->SetActiveEndColor(pixmora::CaptionActiveColor);
  Cap->SetInactiveEndColor(pixmora::CaptionInactiveColor);
  Place();
}

void TCFilterForm::Place() {
  if (CFilterFormLeft != -1) {
    SetBounds(CFilterFormLeft, CFilterFormTop, Width(), Height());
    return;
  }
  QRect area = DesktopWorkArea();
  if (pixmora::ImageForm && pixmora::ImageForm->MaxSize) {
    auto* box = pixmora::ImageForm->MaxSize;
    area = QRect(box->ClientToScreen(QPoint(0, 0)), QSize(box->Width(), box->Height()));
  }
  SetBounds(area.left() + (area.width() - Width()) / 4, area.top() + (area.height() - Height()) / 4, Width(), Height());
}

int TCFilterForm::KernelCell(int i) const { return LimitCell(ParseCell(Cells[i]->Text())); }

TKernelCells TCFilterForm::Kernel() const {
  TKernelCells k;
  for (int i = 0; i < KernelCells; ++i) k[i] = KernelCell(i);
  return k;
}

void TCFilterForm::SetCells(const TKernelCells& cells) {
  for (int i = 0; i < KernelCells; ++i) Cells[i]->SetText(CellText(LimitCell(cells[i])));
}

int TCFilterForm::Divisor() const { return int(std::trunc(double(DivFactor->CheckValue(DivFactor->Value())))); }

int TCFilterForm::BiasValue() const { return int(std::trunc(double(Bias->CheckValue(Bias->Value())))); }

void TCFilterForm::KeepDigits(TEdit* edit) {
  const QString text = edit->Text();
  const int caret = edit->cursorPosition();
  QString kept;
  int newCaret = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    const bool keep = ch.isDigit() || (kept.isEmpty() && i == 0 && (ch == u'-' || ch == u'+'));
    if (!keep) continue;
    kept += ch;
    if (i < caret) ++newCaret;
  }
  if (kept == text) return;
  filtering_ = true;
  edit->SetText(kept);
  edit->setCursorPosition(newCaret);
  filtering_ = false;
}

void TCFilterForm::ParamChanged(TComponent* Sender) {
  if (custom_filter_tool.Form() == this) custom_filter_tool.ResultCurrent = 0;
  if (filtering_) return;
  if (auto* edit = dynamic_cast<TEdit*>(Sender)) KeepDigits(edit);
}

void TCFilterForm::CellExit(TComponent* Sender) {
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!edit) return;
  const QString text = edit->Text();
  const QString shown = CellText(LimitCell(ParseCell(text)));
  if (shown != text) edit->SetText(shown);
}

void TCFilterForm::EnableControls(bool enable) {
  tools::ToolHost& host = tools::Host();
  PreviewBtn->SetCaption(QString::fromStdString(host.LangText(enable ? "&Preview" : "&Stop")));
  for (TControl* c : std::initializer_list<TControl*>{OkBtn, CancelBtn, SaveBtn, LoadBtn, HelpBtn, DivFactor, Bias})
    c->SetEnabled(enable);
  for (TEdit* e : Cells) e->SetEnabled(enable);
}

void TCFilterForm::PreviewBtnClick(TComponent*) {
  if (Running) {
    Running = 0;  // the Stop button
    return;
  }
  P_custom_filter& tool = custom_filter_tool;
  tools::ToolContext& c = tools::Context();
  pixmora::UDBuffer* image = c.CurImage;
  if (tool.Form() != this || !tool.WorkCopy.pixels || !image) return;
  const bool clipping = tools::ToolContext::Clipping();
  if (tool.ResultCurrent && clipping == LastRunClipping) return;
  tool.ResultCurrent = 1;
  LastRunClipping = clipping;
  Screen()->SetCursor(crHourGlass);

  const pixmora::UDBuffer& source = tool.WorkCopy;
  const int width = source.Width(), height = source.Height();
  const TKernelWeights weights = PrepareWeights(Kernel(), Divisor(), BiasValue());
  TConvolver convolver(weights, source.pixels, width, height, source.stride);
  rasteron::Rect view(0, 0, width - 1, height - 1);
  if (c.ClipView->pixels) view = c.ClipView->clip;
  const bool selection = bool(image->Outline);
  rasteron::Rect area = view;
  if (selection)
    area = rasteron::Rect(std::max(view.left, int(image->SelLeft)), std::max(view.top, int(image->SelTop)),
                          std::min(view.right, int(image->SelRight)), std::min(view.bottom, int(image->SelBottom)));
  // Image and work copy are the same size; the area never leaves them.
  area = rasteron::Rect(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width - 1),
                        std::min(area.bottom, height - 1));

  Running = 1;
  EnableControls(false);
  std::vector<std::uint32_t> row(std::size_t(std::max(area.right - area.left + 1, 0)));
  const int progressTop = weights.Size == 3 ? area.top : view.top;
  QPointer<TCFilterForm> alive(this);
  const bool done = area.Empty() || RunFilterRows(
                                        "Procin", view.bottom - view.top, area.top, area.bottom,
                                        [&](int y) {
                                          convolver.Row(y, area.left, area.right, row.data());
                                          const std::uint32_t* from = source.PixelAt(area.left, y);
                                          std::uint32_t* to = image->PixelAt(area.left, y);
                                          for (std::size_t i = 0; i < row.size(); ++i)
                                            if (FilteredPixel(selection, from[i])) to[i] = row[i];
                                          return y - progressTop;
                                        },
                                        [alive] { return alive && alive->Running; });
  Screen()->SetCursor(crDefault);
  // Leaving the tool during the run has put the image back and closed this
  // dialog: nothing here is the tool's any more.
  if (!alive || tool.Form() != this) return;
  if (!done) tool.ResultCurrent = 0;
  EnableControls(true);
  Running = 0;
  if (!area.Empty()) tools::InvalidateImageRect(area.left, area.top, area.right, area.bottom);
}

void TCFilterForm::OkBtnClick(TComponent* Sender) {
  P_custom_filter& tool = custom_filter_tool;
  if (tool.Form() != this) return;
  tool.RestoreOnExit = 0;
  PreviewBtnClick(Sender);
  if (tool.Form() != this) return;
  // A stopped run would keep half a result: the dialog stays, and leaving it
  // otherwise still restores the image.
  if (!tool.ResultCurrent) {
    tool.RestoreOnExit = 1;
    return;
  }
  tools::ReselectLastTool(true);
}

void TCFilterForm::CancelBtnClick(TComponent*) { tools::ReselectLastTool(true); }

void TCFilterForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

void TCFilterForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Running) {
    if (Key == VK_ESCAPE || Key == VK_RETURN) {
      Running = 0;
      Key = 0;
    }
    return;
  }
  QWidget* focus = QApplication::focusWidget();
  switch (Key) {
    case VK_RETURN:
      Key = 0;
      OkBtn->Click();
      break;
    case VK_ESCAPE:
      Key = 0;
      if (focus && focus != this && isAncestorOf(focus)) {
        focus->clearFocus();
        setFocus();
      } else {
        CancelBtn->Click();
      }
      break;
    case VK_UP:
    case VK_DOWN: {
      const auto cell = std::find(Cells.begin(), Cells.end(), focus);
      if (cell == Cells.end()) break;
      const int i = int(cell - Cells.begin());
      const int to = Key == VK_UP ? i - KernelSide : i + KernelSide;
      Key = 0;
      // The top row has none above it, the bottom row none below.
      if (to >= 0 && to < KernelCells) Cells[to]->SetFocus();
      break;
    }
    default: break;
  }
}

void TCFilterForm::FormClose(TComponent*, TCloseAction& Action) {
  Action = caFree;
  // Freed later: a tool activated in the same command finds its own form by the name.
  SetName(QString());
  CFilterFormLeft = Left();
  CFilterFormTop = Top();
  if (Closing) return;
  Closing = 1;
  if (custom_filter_tool.Form() == this) tools::ReselectLastTool(true);
}

void TCFilterForm::LoadBtnClick(TComponent*) {
  FilterLoadDlg->SetInitialDir(QString::fromStdString(CFilterFolder));
  if (!FilterLoadDlg->Execute()) return;
  const QString path = FilterLoadDlg->FileName();
  CFilterFolder = QFileInfo(path).absolutePath().toStdString();
  TACFContents contents;
  if (!LoadACF(path.toStdString(), contents)) {
    tools::Host().LangMessageBox("CantOpenFilter", "Err", tools::ErrorIcon);
    return;
  }
  SetCells(contents.Cells);
  DivFactor->SetValue(DivFactor->CheckValue(contents.Divisor));
  Bias->SetValue(Bias->CheckValue(contents.Bias));
}

void TCFilterForm::SaveBtnClick(TComponent*) {
  FilterSaveDlg->SetInitialDir(QString::fromStdString(CFilterFolder));
  if (!FilterSaveDlg->Execute()) return;
  const QString path = FilterSaveDlg->FileName();
  CFilterFolder = QFileInfo(path).absolutePath().toStdString();
  TACFContents contents;
  contents.Cells = Kernel();
  contents.Divisor = Divisor();
  contents.Bias = BiasValue();
  if (!SaveACF(path.toStdString(), contents)) tools::Host().LangMessageBox("CantSaveFilter", "Err", tools::ErrorIcon);
}

}  // namespace filters
