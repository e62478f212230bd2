#include "filters/formula/ffact_form.h"

#include <algorithm>

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QTextCursor>

#include "app/document/undo.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/startup.h"
#include "components/docking/caption_painter.h"
#include "filters/filter_file_dialogs.h"
#include "filters/formula/ff_filter.h"
#include "platform/application.h"
#include "platform/colors.h"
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

// Left column: the preview over the check box and the information texts;
// middle: the eight rows; right: the buttons; below: the three memos.
constexpr int ButtonLeft = 402, ButtonWidth = 75, ButtonPitch = 27;
constexpr int MemoTop = 222, MemoPitch = 56, MemoHeight = 52, MemoLeft = 30, MemoWidth = 448;
constexpr int InfoTop = 118, InfoPitch = 25;
constexpr int RowPitch = 26;

// A monospace stand-in for "Courier New".
const QString FixedFontName = QStringLiteral("Monospace");

TButton* MakeButton(TFFactForm* form, const QString& name, const QString& caption, int index) {
  auto* b = new TButton(form, form);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetBounds(ButtonLeft, 2 + ButtonPitch * index, ButtonWidth, 25);
  return b;
}

TLabel* MakeLabel(TFFactForm* form, const QString& name, const QString& caption, int left, int top) {
  auto* l = new TLabel(form, form);
  l->SetName(name);
  l->SetCaption(caption);
  l->SetAutoSize(true);
  l->SetLeft(left);
  l->SetTop(top);
  return l;
}

TEdit* MakeInfo(TFFactForm* form, const QString& name, const QString& caption, int index,
                std::array<TLabel*, 4>& labels) {
  auto* e = new TEdit(form, form);
  e->SetName(name);
  e->SetBounds(18, InfoTop + InfoPitch * index, 106, 21);
  labels[std::size_t(index)] =
      MakeLabel(form, name + QStringLiteral("Label"), caption, 4, InfoTop + InfoPitch * index + 3);
  labels[std::size_t(index)]->SetFocusControl(e);
  return e;
}

TMemo* MakeMemo(TFFactForm* form, const QString& name, const QString& caption, int index, TLabel*& label,
                TLabel*& syntax) {
  auto* m = new TMemo(form, form);
  m->SetName(name);
  const int top = MemoTop + MemoPitch * index;
  m->SetBounds(MemoLeft, top, MemoWidth, MemoHeight);
  m->Font()->SetName(FixedFontName);
  m->Font()->SetSize(10);
  m->SetScrollBars(ssVertical);
  m->SetWordWrap(false);
  // The selection shows while the focus is elsewhere, so a "!" click shows
  // the offending token.
  QPalette p = m->palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  m->setPalette(p);
  m->OnChange = [form](TComponent* s) { form->ChChange(s); };
  m->OnEnter = [form](TComponent* s) { form->ChEditEnter(s); };
  m->OnExit = [form](TComponent* s) { form->ChExit(s); };
  label = MakeLabel(form, name + QStringLiteral("Label"), caption, 4, top + 2);
  label->SetFocusControl(m);
  syntax = MakeLabel(form, name.left(name.size() - 2) + QStringLiteral("Syntax"), QStringLiteral("!"), 18, top + 2);
  syntax->Font()->SetStyle(TFontStyles(fsBold));
  syntax->Font()->SetColor(clRed);
  syntax->SetVisible(false);
  return m;
}

}  // namespace

TFFactForm::TFFactForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("FFactForm"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetHelpContext(HelpContextNumber);
  SetKeyPreview(true);
  SetShowHint(true);
  SetClientWidth(482);
  SetClientHeight(MemoTop + MemoPitch * 3);

  InstPreviewBuf = new pixmora::TBuffer(this, this);
  InstPreviewBuf->SetName(QStringLiteral("InstPreviewBuf"));
  InstPreviewBuf->SetBounds(2, 2, 120, 90);
  InstPreview = new TCheckBox(this, this);
  InstPreview->SetName(QStringLiteral("InstPreview"));
  InstPreview->SetCaption(QStringLiteral("Preview"));
  InstPreview->SetBounds(4, 96, 110, 17);
  InstPreview->SetChecked(true);
  InstPreview->OnClick = [this](TComponent* s) { InstPreviewClick(s); };

  Category = MakeInfo(this, QStringLiteral("Category"), QStringLiteral("C"), 0, InfoLabels);
  Title = MakeInfo(this, QStringLiteral("Title"), QStringLiteral("T"), 1, InfoLabels);
  Author = MakeInfo(this, QStringLiteral("Author"), QStringLiteral("A"), 2, InfoLabels);
  Copyright = MakeInfo(this, QStringLiteral("Copyright"), QStringLiteral("\u00A9"), 3, InfoLabels);

  RedCh = MakeMemo(this, QStringLiteral("RedCh"), QStringLiteral("r:"), 0, RedLabel, RedSyntax);
  GreenCh = MakeMemo(this, QStringLiteral("GreenCh"), QStringLiteral("g:"), 1, GreenLabel, GreenSyntax);
  BlueCh = MakeMemo(this, QStringLiteral("BlueCh"), QStringLiteral("b:"), 2, BlueLabel, BlueSyntax);
  // The initial lines; the tool puts the remembered texts in.
  FFLoading = 1;
  RedCh->SetText(QStringLiteral("r"));
  GreenCh->SetText(QStringLiteral("g"));
  BlueCh->SetText(QStringLiteral("b"));
  FFLoading = 0;
  RedSyntax->OnClick = [this](TComponent* s) { RedSyntaxClick(s); };
  GreenSyntax->OnClick = [this](TComponent* s) { GreenSyntaxClick(s); };
  BlueSyntax->OnClick = [this](TComponent* s) { BlueSyntaxClick(s); };

  OkBtn = MakeButton(this, QStringLiteral("OkBtn"), QStringLiteral("&Ok"), 0);
  OkBtn->OnClick = [this](TComponent* s) { OkBtnClick(s); };
  PreviewBtn = MakeButton(this, QStringLiteral("PreviewBtn"), QStringLiteral("&Preview"), 1);
  PreviewBtn->OnClick = [this](TComponent* s) { PreviewBtnClick(s); };
  LoadBtn = MakeButton(this, QStringLiteral("LoadBtn"), QStringLiteral("&Load..."), 2);
  LoadBtn->OnClick = [this](TComponent* s) { LoadBtnClick(s); };
  SaveBtn = MakeButton(this, QStringLiteral("SaveBtn"), QStringLiteral("&Save..."), 3);
  SaveBtn->OnClick = [this](TComponent* s) { SaveBtnClick(s); };
  MakeBtn = MakeButton(this, QStringLiteral("MakeBtn"), QStringLiteral("&Make..."), 4);
  MakeBtn->OnClick = [this](TComponent* s) { MakeBtnClick(s); };
  HelpBtn = MakeButton(this, QStringLiteral("HelpBtn"), QStringLiteral("&Help"), 5);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  CancelBtn = MakeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"), 6);
  CancelBtn->OnClick = [this](TComponent* s) { CancelBtnClick(s); };

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Formula Filter"));
  SetCaption(QStringLiteral(" "));

  // Both cases of the extension: the names of this system's files keep theirs.
  const QString sources = QStringLiteral("Formula Filter Source (*.AFS)|*.afs;*.AFS");
  FFLoadDlg = MakeLoadDialog(this, QStringLiteral("FFLoadDlg"), QStringLiteral("afs"), sources,
                             QStringLiteral("Load Formula Filter"));
  FFSaveDlg = MakeSaveDialog(this, QStringLiteral("FFSaveDlg"), QStringLiteral("afs"), sources,
                             QStringLiteral("Save Formula Filter"));
  PXCSaveDlg = MakeSaveDialog(this, QStringLiteral("PXCSaveDlg"), QStringLiteral("pxc"),
                              QStringLiteral("PXC File (*.PXC)|*.pxc;*.PXC"), QStringLiteral("Save PXC"));

  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };

  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[FFactForm]"));
  Cap->SetActiveEndColor(pixmora::CaptionActiveColor);
  Cap->SetInactiveEndColor(pixmora::CaptionInactiveColor);
  Place();
}

TFFactForm::~TFFactForm() { InstPreviewBuf->SetBuffer(nullptr); }

void TFFactForm::Place() {
  if (FFFormLeft != -1) {
    SetBounds(FFFormLeft, FFFormTop, Width(), Height());
    return;
  }
  QRect area = pixmora::WorkArea;
  if (!area.isValid()) area = DesktopWorkArea();
  SetBounds(area.left() + (area.width() - Width()) / 2, area.top() + (area.height() - Height()) / 2, Width(), Height());
}

void TFFactForm::CreateRows() {
  for (int n = 0; n < FFControlCount; ++n) {
    const std::size_t i = std::size_t(n);
    auto* name = NameEdits[i] = new TEdit(this, this);
    name->SetName(QStringLiteral("Name%1").arg(n));
    name->SetBounds(130, RowPitch * n + 3, 86, 21);
    name->Font()->SetName(FixedFontName);
    name->Font()->SetSize(9);
    name->SetTabOrder(n);
    name->SetText(QString::fromStdString(FFControlNames[i]));
    auto* slider = Sliders[i] = new TScrollBar(this, this);
    slider->SetName(QStringLiteral("Slider%1").arg(n));
    slider->SetKind(sbHorizontal);
    slider->SetBounds(220, RowPitch * n + 8, 144, 13);
    slider->SetParams(FFControlValues[i], 0, 255);
    slider->SetLargeChange(16);
    slider->SetTag(n);
    slider->SetTabStop(false);
    auto* value = ValueLabels[i] = new TLabel(this, this);
    value->SetName(QStringLiteral("Value%1").arg(n));
    value->SetAutoSize(true);
    value->SetLeft(366);
    value->SetTop(RowPitch * n + 8);
    value->SetCaption(QString::number(slider->Position()));
    slider->OnChange = [this](TComponent* s) { SliderChange(s); };
  }
}

std::string TFFactForm::MemoText(const TMemo* memo) { return memo->toPlainText().toLatin1().toStdString(); }

std::string TFFactForm::CompileText(const TMemo* memo) {
  std::string out;
  const std::string text = MemoText(memo);
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

void TFFactForm::ChChange(TComponent*) {
  if (FFLoading) return;
  const std::array<bool, 3> ok = FFCompileTexts({CompileText(RedCh), CompileText(GreenCh), CompileText(BlueCh)});
  const std::array<TLabel*, 3> marks = SyntaxMarks();
  for (std::size_t ch = 0; ch < 3; ++ch) marks[ch]->SetVisible(!ok[ch]);
  if (ff_filter_tool.Form() != this) return;
  FFRun(FFPreviewSource, FFPreviewResult, false);
  InstPreviewBuf->Invalidate();
  ff_filter_tool.ResultCurrent = 0;
}

void TFFactForm::SliderChange(TComponent* Sender) {
  auto* slider = dynamic_cast<TScrollBar*>(Sender);
  if (!slider) return;
  const int n = slider->Tag();
  if (n < 0 || n >= FFControlCount) return;
  FFControlValues[std::size_t(n)] = slider->Position();
  if (ValueLabels[std::size_t(n)]) ValueLabels[std::size_t(n)]->SetCaption(QString::number(slider->Position()));
  if (ff_filter_tool.Form() != this) return;
  FFRun(FFPreviewSource, FFPreviewResult, false);
  InstPreviewBuf->Invalidate();
  ff_filter_tool.ResultCurrent = 0;
}

void TFFactForm::SyntaxClick(int channel) {
  TMemo* memo = Channels()[std::size_t(channel)];
  const int length = int(memo->toPlainText().size());
  const int end = std::clamp(FFErrorPos[std::size_t(channel)], 0, length);
  const int start = std::clamp(end - FFErrorLen[std::size_t(channel)], 0, length);
  // Backwards: the caret at the token's start, so the blanks before it
  // show selected too.
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(end);
  cursor.setPosition(start, QTextCursor::KeepAnchor);
  memo->setTextCursor(cursor);
}

void TFFactForm::RedSyntaxClick(TComponent*) { SyntaxClick(0); }
void TFFactForm::GreenSyntaxClick(TComponent*) { SyntaxClick(1); }
void TFFactForm::BlueSyntaxClick(TComponent*) { SyntaxClick(2); }

void TFFactForm::ChEditEnter(TComponent* Sender) {
  if (auto* memo = dynamic_cast<TMemo*>(Sender)) memo->selectAll();
}

void TFFactForm::ChExit(TComponent* Sender) {
  auto* memo = dynamic_cast<TMemo*>(Sender);
  if (!memo) return;
  QTextCursor cursor = memo->textCursor();
  cursor.clearSelection();
  memo->setTextCursor(cursor);
}

void TFFactForm::InstPreviewClick(TComponent*) {
  InstPreviewBuf->SetVisible(InstPreview->Checked());
  if (InstPreview->Checked()) ChChange(nullptr);
}

void TFFactForm::EnableControls(bool enable) {
  tools::ToolHost& host = tools::Host();
  PreviewBtn->SetCaption(QString::fromStdString(host.LangText(enable ? "&Preview" : "&Stop")));
  for (TControl* c : std::initializer_list<TControl*>{OkBtn, LoadBtn, SaveBtn, MakeBtn, HelpBtn, CancelBtn, InstPreview,
                                                      Category, Title, Author, Copyright, RedCh, GreenCh, BlueCh})
    c->SetEnabled(enable);
  for (int n = 0; n < FFControlCount; ++n) {
    if (Sliders[std::size_t(n)]) Sliders[std::size_t(n)]->SetEnabled(enable);
    if (NameEdits[std::size_t(n)]) NameEdits[std::size_t(n)]->SetEnabled(enable);
  }
}

void TFFactForm::PreviewBtnClick(TComponent*) {
  if (Running) {
    Running = 0;  // the Stop button
    return;
  }
  P_FF_filter& tool = ff_filter_tool;
  pixmora::UDBuffer* image = tools::Context().CurImage;
  if (tool.Form() != this || !tool.WorkCopy.pixels || !image) return;
  if (tool.ResultCurrent) return;
  tool.ResultCurrent = 1;
  EnableControls(false);
  Running = 1;
  Screen()->SetCursor(crHourGlass);
  QPointer<TFFactForm> alive(this);
  const bool done = FFRun(tool.WorkCopy, *image, true);
  Screen()->SetCursor(crDefault);
  // Leaving the tool during the run has put the image back and closed this
  // dialog: nothing here is the tool's any more.
  if (!alive || tool.Form() != this) return;
  Running = 0;
  if (!done) tool.ResultCurrent = 0;
  tools::InvalidateImageRect(0, 0, image->Width() - 1, image->Height() - 1);
  EnableControls(true);
}

void TFFactForm::OkBtnClick(TComponent* Sender) {
  P_FF_filter& tool = ff_filter_tool;
  if (tool.Form() != this) return;
  PreviewBtnClick(Sender);
  // A stopped run would keep half a result: the dialog stays, and leaving it
  // otherwise still restores the image.
  pixmora::UDBuffer* image = tools::Context().CurImage;
  if (tool.Form() != this || !tool.ResultCurrent || !image) return;
  tool.RestoreOnExit = 0;
  // The unfiltered image becomes the step (without memory for it, "NoMem"
  // shown, the result stays all the same).
  if (pixmora::PushUndo(&tool.WorkCopy, "FilterFact", image, -1, 0, 0, 0) && image->Outline)
    pixmora::TrimUndo(image, image->SelLeft, image->SelTop, image->SelRight, image->SelBottom);
  tools::Context().MarkModified();
  tools::ReselectLastTool(true);
}

void TFFactForm::CancelBtnClick(TComponent*) { tools::ReselectLastTool(true); }

void TFFactForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

void TFFactForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Running) {
    if (Key == VK_ESCAPE || Key == VK_RETURN) {
      Running = 0;
      Key = 0;
    }
    return;
  }
  QWidget* focus = QApplication::focusWidget();
  switch (Key) {
    case VK_RETURN: {
      // In a memo Enter starts a new line.
      for (TMemo* memo : Channels())
        if (focus == memo) return;
      Key = 0;
      OkBtn->Click();
      break;
    }
    case VK_ESCAPE:
      Key = 0;
      CancelBtn->Click();
      break;
    default: break;
  }
}

void TFFactForm::FormClose(TComponent*, TCloseAction& Action) {
  Action = caFree;
  // Freed later: a tool activated in the same command finds its own form by the name.
  SetName(QString());
  FFFormLeft = Left();
  FFFormTop = Top();
  if (Closing) return;
  Closing = 1;
  if (ff_filter_tool.Form() == this) tools::ReselectLastTool(true);
}

}  // namespace filters
