/*
 * Builds the formula dialog and turns each edit into a fresh preview, with FFState as the record
 * shared with the compiler and the run. A change in a memo goes through ChChange, which compiles
 * all three channels, sets the "!" marks and renders the preview. A slider goes through
 * SliderChange, which stores the value and renders without compiling. While FFState.Loading is
 * set, text changes are ignored, so texts can be put in as a group. CreateRows is separate from
 * the constructor and reads its names and values from FFState, which must hold them by then.
 */
#include "filters/formula/ffact_form.h"

#include <algorithm>

#include <QApplication>
#include <QPalette>
#include <QTextCursor>

#include "app/forms/view.h"
#include "filters/filter_file_dialogs.h"
#include "filters/formula/ff_filter.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/stdctrls.h"

namespace filters {

using namespace platform;

namespace {

// Left column: the preview over the check box and the information texts;
// middle: the eight rows; right: the buttons; below: the three memos.
constexpr int ButtonLeft = 402, ButtonWidth = 75, ButtonPitch = 27;
// The three memos start at 222, 278 and 334. The last ends at 386, four pixels above the client
// height of 390 that the constructor derives from the same constants.
constexpr int MemoTop = 222, MemoPitch = 56, MemoHeight = 52, MemoLeft = 30, MemoWidth = 448;
constexpr int InfoTop = 118, InfoPitch = 25;
constexpr int RowPitch = 26;

// A monospace stand-in for "Courier New".
const QString FixedFontName = QStringLiteral("Monospace");

TLabel* MakeLabel(TFFactForm* form, const QString& name, const QString& caption, int left, int top) {
  auto* l = new TLabel(form, form);
  l->SetName(name);
  l->SetCaption(caption);
  l->SetAutoSize(true);
  l->SetLeft(left);
  l->SetTop(top);
  return l;
}

// The index picks both the row and the slot in labels, so it must stay within 0 to 3. Index 2 puts
// the edit at 118 + 50 = 168 and its label three pixels lower, level with the text.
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

// Hands back the memo as its result and the two labels through the reference parameters, so the
// caller's members are set by the time it returns.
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
  // The handlers are live from here on, before the memo has its first text. That is why the
  // constructor raises FFState.Loading around its SetText calls.
  m->OnChange = [form](TComponent* s) { form->ChChange(s); };
  m->OnEnter = [form](TComponent* s) { form->ChEditEnter(s); };
  m->OnExit = [form](TComponent* s) { form->ChExit(s); };
  label = MakeLabel(form, name + QStringLiteral("Label"), caption, 4, top + 2);
  label->SetFocusControl(m);
  // The last two letters of the name are cut off, so "RedCh" gives "RedSyntax". A memo name
  // without a two-letter ending would give a wrong label name.
  syntax = MakeLabel(form, name.left(name.size() - 2) + QStringLiteral("Syntax"), QStringLiteral("!"), 18, top + 2);
  syntax->Font()->SetStyle(TFontStyles(fsBold));
  syntax->Font()->SetColor(clRed);
  syntax->SetVisible(false);
  return m;
}

}  // namespace

TFFactForm::TFFactForm(TComponent* AOwner) : TToolDialog(AOwner, QStringLiteral("FFactForm"), FFState.FormPlace) {
  SetHelpContext(HelpContextNumber);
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
  FFState.Loading = 1;
  // With Loading set, ChChange returns at once. Otherwise the first assignment could compile while
  // the other two memos are still empty.
  RedCh->SetText(QStringLiteral("r"));
  GreenCh->SetText(QStringLiteral("g"));
  BlueCh->SetText(QStringLiteral("b"));
  FFState.Loading = 0;
  RedSyntax->OnClick = [this](TComponent* s) { RedSyntaxClick(s); };
  GreenSyntax->OnClick = [this](TComponent* s) { GreenSyntaxClick(s); };
  BlueSyntax->OnClick = [this](TComponent* s) { BlueSyntaxClick(s); };

  int row = 0;
  for (pixmora::TDialogButton kind : {pixmora::dbOk, pixmora::dbPreview, pixmora::dbLoad, pixmora::dbSave,
                                      pixmora::dbMake, pixmora::dbHelp, pixmora::dbCancel}) {
    // Buttons stack in the order of the list, from top 2 down to 2 + 27 * 6 = 164 for the seventh,
    // which clears the memos at 222.
    TButton* button = MakeButton(kind, ButtonLeft, 2 + ButtonPitch * row++, ButtonWidth, 25);
    if (kind == pixmora::dbMake) MakeBtn = button;
  }
  MakeBtn->OnClick = [this](TComponent* s) { MakeBtnClick(s); };

  MakeCaption(QStringLiteral("Formula Filter"));

  // Both cases of the extension: the names of this system's files keep theirs.
  const QString sources = QStringLiteral("Formula Filter Source (*.AFS)|*.afs;*.AFS");
  FFLoadDlg = MakeLoadDialog(this, QStringLiteral("FFLoadDlg"), QStringLiteral("afs"), sources,
                             QStringLiteral("Load Formula Filter"));
  FFSaveDlg = MakeSaveDialog(this, QStringLiteral("FFSaveDlg"), QStringLiteral("afs"), sources,
                             QStringLiteral("Save Formula Filter"));
  PXCSaveDlg = MakeSaveDialog(this, QStringLiteral("PXCSaveDlg"), QStringLiteral("pxc"),
                              QStringLiteral("PXC File (*.PXC)|*.pxc;*.PXC"), QStringLiteral("Save PXC"));

  FinishDialog();
}

// The body runs before the base classes are torn down, so the preview control still exists when it
// lets go of its buffer.
TFFactForm::~TFFactForm() { InstPreviewBuf->SetBuffer(nullptr); }

// Meant to run once: a second call would create another set of controls over the first and
// overwrite the pointers to it. Row 7 ends at 206, still above the memos.
void TFFactForm::CreateRows() {
  for (int n = 0; n < FFControlCount; ++n) {
    const std::size_t i = std::size_t(n);
    auto* name = NameEdits[i] = new TEdit(this, this);
    name->SetName(QStringLiteral("Name%1").arg(n));
    name->SetBounds(130, RowPitch * n + 3, 86, 21);
    name->Font()->SetName(FixedFontName);
    name->Font()->SetSize(9);
    name->SetTabOrder(n);
    name->SetText(QString::fromStdString(FFState.ControlNames[i]));
    auto* slider = Sliders[i] = new TScrollBar(this, this);
    slider->SetName(QStringLiteral("Slider%1").arg(n));
    slider->SetKind(sbHorizontal);
    slider->SetBounds(220, RowPitch * n + 8, 144, 13);
    slider->SetParams(FFState.ControlValues[i], 0, 255);
    slider->SetLargeChange(16);
    // The tag is how SliderChange, shared by the whole column, finds the row it was called for.
    slider->SetTag(n);
    slider->SetTabStop(false);
    auto* value = ValueLabels[i] = new TLabel(this, this);
    value->SetName(QStringLiteral("Value%1").arg(n));
    value->SetAutoSize(true);
    value->SetLeft(366);
    value->SetTop(RowPitch * n + 8);
    value->SetCaption(QString::number(slider->Position()));
    // Connected last, after the position is set and the label exists, so filling in the row starts
    // no preview run.
    slider->OnChange = [this](TComponent* s) { SliderChange(s); };
  }
}

// Characters outside Latin-1 have no byte of their own and do not survive the conversion.
std::string TFFactForm::MemoText(const TMemo* memo) { return memo->toPlainText().toLatin1().toStdString(); }

std::string TFFactForm::CompileText(const TMemo* memo) {
  std::string out;
  const std::string text = MemoText(memo);
  for (char ch : text) {
    // Each line break grows by one byte: "r\ng" is three bytes in the memo's text and four here.
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// The sender is not used, so InstPreviewClick can call this with null to force a compile and a
// redraw.
void TFFactForm::ChChange(TComponent*) {
  if (FFState.Loading) return;
  // The order red, green, blue is the channel index used throughout: for these results, for
  // SyntaxMarks and Channels, and for the error arrays read by SyntaxClick.
  const std::array<bool, 3> ok = FFCompileTexts({CompileText(RedCh), CompileText(GreenCh), CompileText(BlueCh)});
  const std::array<TLabel*, 3> marks = SyntaxMarks();
  for (std::size_t ch = 0; ch < 3; ++ch) marks[ch]->SetVisible(!ok[ch]);
  // The marks are already up to date here; without a tool there is just nothing to render. With
  // one, the run goes ahead even if a channel failed to compile.
  if (!Tool()) return;
  FFRun(FFPreviewSource, FFPreviewResult, false);
  InstPreviewBuf->Invalidate();
  // A result worked out from the earlier formulas no longer matches the dialog; SliderChange
  // clears this for the same reason.
  ff_filter_tool.ResultCurrent = 0;
}

void TFFactForm::SliderChange(TComponent* Sender) {
  auto* slider = dynamic_cast<TScrollBar*>(Sender);
  if (!slider) return;
  const int n = slider->Tag();
  if (n < 0 || n >= FFControlCount) return;
  // Stored before the tool is checked, so the setting is kept even when no preview can be drawn.
  FFState.ControlValues[std::size_t(n)] = slider->Position();
  if (ValueLabels[std::size_t(n)]) ValueLabels[std::size_t(n)]->SetCaption(QString::number(slider->Position()));
  if (!Tool()) return;
  FFRun(FFPreviewSource, FFPreviewResult, false);
  InstPreviewBuf->Invalidate();
  ff_filter_tool.ResultCurrent = 0;
}

void TFFactForm::SyntaxClick(int channel) {
  TMemo* memo = Channels()[std::size_t(channel)];
  const int length = int(memo->toPlainText().size());
  // Both ends are clamped because Qt refuses a cursor position outside the text. With ErrorPos 7
  // and ErrorLen 3, characters 4 to 7 are selected; in a text of only 5 characters, 2 to 5.
  const int end = std::clamp(FFState.ErrorPos[std::size_t(channel)], 0, length);
  const int start = std::clamp(end - FFState.ErrorLen[std::size_t(channel)], 0, length);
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
  // textCursor returns a copy, so the cleared selection takes effect only once it is set back. The
  // caret stays where it was.
  memo->setTextCursor(cursor);
}

void TFFactForm::InstPreviewClick(TComponent*) {
  InstPreviewBuf->SetVisible(InstPreview->Checked());
  // Showing the preview again compiles and renders anew through ChChange; hiding it changes
  // visibility alone.
  if (InstPreview->Checked()) ChChange(nullptr);
}

// The Preview button is left out, since it serves as Stop during a run. The row pointers are null
// until CreateRows has filled them.
std::vector<TControl*> TFFactForm::ControlsOffDuringRun() const {
  std::vector<TControl*> controls{OkBtn,    LoadBtn, SaveBtn, MakeBtn,   HelpBtn, CancelBtn, InstPreview,
                                  Category, Title,   Author,  Copyright, RedCh,   GreenCh,   BlueCh};
  for (int n = 0; n < FFControlCount; ++n) {
    controls.push_back(Sliders[std::size_t(n)]);
    controls.push_back(NameEdits[std::size_t(n)]);
  }
  return controls;
}

// Returns true just for Enter with the focus in one of the three memos. The focus is asked from
// Qt, not taken from the sender, and Key is left unchanged.
bool TFFactForm::DialogKey(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key != VK_RETURN) return false;
  QWidget* focus = QApplication::focusWidget();
  for (TMemo* memo : Channels())
    if (focus == memo) return true;
  return false;
}

}  // namespace filters

#include "moc_ffact_form.cpp"
