/*
 * Shows the settings dialog of an image component and turns what the user does there into calls on
 * the component runner. Edits to parameter controls meet in ParamsChanged, which reads the
 * controls into the shared CompRun record, sends the values to the component and, while the small
 * preview is visible, runs it on the preview buffers. Ok, Cancel and Preview go straight to the
 * runner, and closing the window selects the previous tool again. CompRun holds the single live
 * dialog, so the code compares CompRun.CompForm with itself before touching shared parameter
 * controls. The window position outlives the dialog in globals, written on close and read by the
 * next constructor.
 */
#include "filters/components/comp_form.h"

#include <cmath>

#include <QApplication>

#include "app/document/udbuffer.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "app/startup.h"
#include "components/docking/caption_painter.h"
#include "components/kit/spin_edit.h"
#include "filters/components/comp_run.h"
#include "filters/components/comp_scan.h"
#include "filters/components/comp_table.h"
#include "filters/components/component_values.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"

namespace filters {

using namespace platform;

// A left of -1 means no position is remembered, and the constructor then centres the dialog.
// FormClose stores both coordinates.
int CompFormLeft = -1, CompFormTop = 0;
std::uint8_t CompFormNearImage = 1;
const unsigned char* CompCurrent = nullptr;

namespace {

// The size the dialog has before it is laid out for a component.
constexpr int DesignWidth = 264, DesignClientHeight = 180;
// With buttons 62 wide, the left edges 2, 66, 130 and 194 used in the constructor give four
// columns with gaps of 2 pixels.
constexpr int ButtonWidth = 62, ButtonHeight = 22;
constexpr unsigned NoKey = 0xFFFFFFFF;
// A focused control's Tag: bit 1 keeps the digit keys, bit 4 the keys that
// move in a text.
constexpr qintptr KeepsDigits = 1, KeepsNavigation = 4;
// The point key, keypad plus and keypad minus.
constexpr std::uint16_t PointKey = 190, PadPlus = 107, PadMinus = 109;

// The top stays 0, so buttons given the same left edge, such as OkBtn and PresetBtn at 130, lie on
// one another until a layout gives them their rows.
TButton* MakeButton(TCompForm* form, const char* name, const char* caption, const char* hint, int left) {
  auto* b = new TButton(form, form);
  b->SetName(QString::fromLatin1(name));
  b->SetCaption(QString::fromLatin1(caption));
  b->SetHint(QString::fromLatin1(hint));
  b->SetBounds(left, 0, ButtonWidth, ButtonHeight);
  return b;
}

// Accepts what a number field needs: both digit rows, the point and the keypad signs. FormKeyDown
// asks this only for a control whose Tag has KeepsDigits.
bool DigitKey(std::uint16_t key) {
  return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) || key == PointKey ||
         key == PadPlus || key == PadMinus;
}

// The four arrows are in this list as well as in ArrowKey: a control with KeepsNavigation gets
// them, while otherwise FormKeyDown swallows them.
bool NavigationKey(std::uint16_t key) {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_BACK:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_CLEAR:
    case VK_DELETE: return true;
    default: return false;
  }
}

bool ArrowKey(std::uint16_t key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; }

}  // namespace

// An index outside 0 to MaxComponents - 1 falls back to entry 0, so the reference is valid even
// when CompIndex is -1. Callers can't tell that fallback from the real component 0.
PXCDSTR& CompEntry() {
  const int index = CompRun.CompParams.CompIndex;
  return CompTable[std::size_t(index >= 0 && index < MaxComponents ? index : 0)];
}

// These must stay equal to the initial values of the globals above, so that the next dialog is
// centred as the first one was.
void ResetCompFormState() {
  CompFormLeft = -1;
  CompFormTop = 0;
  CompFormNearImage = 1;
  CompCurrent = nullptr;
}

TCompForm::TCompForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("CompForm"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetKeyPreview(true);
  SetShowHint(true);
  SetWidth(DesignWidth);
  SetClientHeight(DesignClientHeight);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  OkBtn = MakeButton(this, "OkBtn", "&Ok", "Accept Effect", 130);
  OkBtn->OnClick = [this](TComponent* s) { OkBtnClick(s); };
  PreviewBtn = MakeButton(this, "PreviewBtn", "&Preview", "Full Preview", 2);
  PreviewBtn->OnClick = [this](TComponent* s) { PreviewBtnClick(s); };
  CancelBtn = MakeButton(this, "CancelBtn", "&Cancel", "Abandon Effect", 194);
  CancelBtn->OnClick = [this](TComponent* s) { CancelBtnClick(s); };
  InstPreview = new TCheckBox(this, this);
  InstPreview->SetName(QStringLiteral("InstPreview"));
  InstPreview->SetCaption(QStringLiteral("Inst Prev"));
  InstPreview->SetHint(QStringLiteral("Display Instant Preview"));
  InstPreview->SetBounds(4, 0, 110, 17);
  // Checked before OnClick is assigned: InstPreviewClick uses InstPreviewBuf, which does not exist
  // yet at this point.
  InstPreview->SetChecked(true);
  InstPreview->OnClick = [this](TComponent* s) { InstPreviewClick(s); };
  InstPreviewBuf = new pixmora::TBuffer(this, this);
  InstPreviewBuf->SetName(QStringLiteral("InstPreviewBuf"));
  InstPreviewBuf->SetBounds(0, 0, PreviewWidth, PreviewHeight);
  InstPreviewBuf->SetCursor(pixmora::crToolCross);
  InstPreviewBuf->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    InstPreviewBufMouseDown(s, b, sh, x, y);
  };
  PresetBtn = MakeButton(this, "PresetBtn", "P&reset", "Original Settings", 130);
  PresetBtn->OnClick = [this](TComponent* s) { PresetBtnClick(s); };
  CopyrightMessage = new TLabel(this, this);
  CopyrightMessage->SetName(QStringLiteral("CopyrightMessage"));
  CopyrightMessage->SetCaption(QStringLiteral("Copyright message"));
  CopyrightMessage->Font()->SetName(QStringLiteral("Arial"));
  CopyrightMessage->Font()->SetHeight(-9);
  CopyrightMessage->SetLeft(4);
  HelpBtn = MakeButton(this, "HelpBtn", "&Help", "", 194);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  BrowseBtn = MakeButton(this, "BrowseBtn", "&Browse", "Full Preview", 66);
  BrowseBtn->OnClick = [this](TComponent* s) { BrowseBtnClick(s); };

  SetCaption(QStringLiteral(" "));
  OnActivate = [this](TComponent* s) { Help2Comp(s); };
  OnDeactivate = [this](TComponent* s) { Help2Main(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TComponent*, bool& canClose) {
    // Closing ends the tool and unloads the component, whose call is still
    // running: the close box asks the run to stop instead.
    if (!Closing && pixmora::Progress().Running()) {
      canClose = false;
      CompRunner().PreviewBtnClick();
    }
  };
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };

  // Translation comes after the controls have been created and given their names and English
  // captions.
  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[CompForm]"));
  Cap->SetActiveEndColor(pixmora::CaptionActiveColor);
  Cap->SetInactiveEndColor(pixmora::CaptionInactiveColor);
  if (CompFormLeft == -1) {
    // QRect::right() is the last column inside the area, hence the + 1. For an area from 0 to 1919
    // and a dialog 264 wide, left becomes (1920 - 264) / 2 = 828.
    QRect area = pixmora::WorkArea;
    if (!area.isValid()) area = DesktopWorkArea();
    SetBounds((area.right() + 1 - area.left() - Width()) / 2, (area.bottom() + 1 - area.top() - Height()) / 2, Width(),
              Height());
  } else {
    SetBounds(CompFormLeft, CompFormTop, Width(), Height());
  }
}

// The preview control lets go of its buffer in any case. The parameter controls are freed only
// while CompRun still names this dialog; if another has taken its place, they are no longer this
// one's to free.
TCompForm::~TCompForm() {
  InstPreviewBuf->SetBuffer(nullptr);
  if (CompRun.CompForm != this) return;
  FreeParamControls();
  CompRun.CompForm = nullptr;
}

// With CompAutoPreview at 0 a change is neither read nor sent, which PresetBtnClick relies on.
// Otherwise the component gets the values even when the instant preview is hidden; only the
// processing below depends on the preview.
void TCompForm::ParamsChanged(TComponent*) {
  if (!CompRun.CompAutoPreview || CompRun.CompForm != this) return;
  ReadParamControls();
  CompRunner().SendCompValues(CompRun.CompValues.data());
  pixmora::UDBuffer& source = CompRun.PreviewSource;
  pixmora::UDBuffer& result = CompRun.PreviewResult;
  if (!InstPreviewBuf->Visible() || !source.pixels || !result.pixels) return;
  // The result starts as a copy of the source, so pixels the component leaves alone show the
  // picture and not the previous preview.
  result.Copy(source, {0, 0}, NoKey);
  PXCPARAMS& p = CompRun.CompParams;
  p.Src = source.pixels;
  p.Dst = result.pixels;
  p.Width = source.Width();
  p.Height = source.Height();
  p.X1 = 0;
  p.Y1 = 0;
  // The rectangle includes its last column and row: a preview 100 wide runs from X1 = 0 to X2 =
  // 99.
  p.X2 = p.Width - 1;
  p.Y2 = p.Height - 1;
  p.SelMask = pixmora::CurImage && pixmora::CurImage->Outline ? 1 : 0;
  p.Preview = 1;
  p.Final = 0;
  CompRunner().RunComponentCommand(PXC_PROCESS);
  InstPreviewBuf->Invalidate();
}

// Called with false for the length of a run and with true after it. Slots hold null for controls a
// parameter doesn't have, so each pointer is tested.
void TCompForm::EnableControls(bool enable) {
  const PXCDSTR& entry = CompEntry();
  for (const TParamControls& slot : entry.Controls)
    // The B buttons stay: a component may take them during a run. The
    // window number goes too: its change would start a preview inside the
    // run.
    for (TControl* c : std::initializer_list<TControl*>{slot.Check, slot.Spin, slot.List, slot.Swatch, slot.Slider,
                                                        slot.Thumb, slot.SpinY, slot.WindowNumber})
      if (c) c->SetEnabled(enable);
  if (pixmora::MainForm) pixmora::MainForm->SetEnabled(enable);
  // PreviewBtn is left out of this list because it must stay clickable: during a run it is the
  // Stop button.
  for (TControl* c :
       std::initializer_list<TControl*>{BrowseBtn, PresetBtn, HelpBtn, InstPreview, InstPreviewBuf, OkBtn, CancelBtn})
    c->SetEnabled(enable);
  PreviewBtn->SetCaption(pixmora::LangText(QString::fromLatin1(enable ? "&Preview" : "&Stop")));
}

void TCompForm::FormClose(TComponent*, TCloseAction& Action) {
  // The position is kept on every close, whoever started it. Closing tells whether the tool is
  // already being ended; it is set before the reselection so that a close arriving again from
  // there returns early.
  CompFormLeft = Left();
  CompFormTop = Top();
  Action = caFree;
  if (Closing) return;
  // Closing the dialog is Cancel.
  Closing = 1;
  pixmora::Tools().ReselectLastTool(true);
}

// The order of the tests decides who gets a key: a running component first, then the dialog's
// buttons, the focused control and last the main window. Setting Key to 0 marks it as used up; a
// key left as it is goes on to the focused control.
void TCompForm::FormKeyDown(TComponent* Sender, std::uint16_t& Key, TShiftState Shift) {
  // During a run Esc and Enter stop it, as Stop does: a stopped OK run is
  // taken back and the dialog stays.
  if (pixmora::Progress().Running()) {
    if (Key == VK_ESCAPE || Key == VK_RETURN) {
      Key = 0;
      CompRunner().PreviewBtnClick();
    }
    return;
  }
  TControl* focused = nullptr;
  // Focus may sit on an inner widget of a control, so the search climbs through the parents to the
  // first TControl. It ends at the dialog itself, leaving focused null when no control has the
  // focus.
  for (QWidget* w = QApplication::focusWidget(); w && w != this && isAncestorOf(w); w = w->parentWidget())
    if ((focused = dynamic_cast<TControl*>(w))) break;

  if (WithButtons && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    const std::uint16_t key = Key;
    Key = 0;
    // The first press leaves the control (a spin edit checks its text);
    // the next one is the button's.
    if (focused) {
      focused->Widget()->clearFocus();
      setFocus();
      return;
    }
    (key == VK_RETURN ? OkBtn : CancelBtn)->Click();
    return;
  }
  if (focused) {
    if (Key == VK_ESCAPE) {
      Key = 0;
      if (pixmora::MainForm) pixmora::MainForm->activateWindow();
      return;
    }
    const qintptr tag = focused->Tag();
    // Returns with Key untouched so that the control receives it. With Tag 1, a 7 is kept for the
    // control, but the left arrow falls through and is dropped below.
    if (((tag & KeepsDigits) && DigitKey(Key)) || ((tag & KeepsNavigation) && NavigationKey(Key))) return;
  }
  // Escape gets here only when WithButtons is off and no control has the focus.
  if (Key == VK_ESCAPE || ArrowKey(Key)) {
    Key = 0;
    return;
  }
  // The program's hot keys work while the dialog has the focus.
  if (pixmora::MainForm) pixmora::MainForm->HotKeys(Sender, Key, Shift);
  Key = 0;
}

void TCompForm::Help2Comp(TComponent*) { SetCompHelpFile(); }

void TCompForm::Help2Main(TComponent*) {
  pixmora::SetMainHelpFile();
  // Shown again, without taking the activation back, so it stays in sight.
  if (!Closing && !isVisible()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
  }
}

void TCompForm::InstPreviewClick(TComponent* Sender) {
  // Visibility is set first, since ParamsChanged skips the processing while the preview is hidden.
  // Switching it on runs the component at once, because the result was not updated in the
  // meantime.
  InstPreviewBuf->SetVisible(InstPreview->Checked());
  if (InstPreview->Checked()) ParamsChanged(Sender);
}

void TCompForm::InstPreviewBufMouseDown(TComponent*, TMouseButton Button, TShiftState, int X, int Y) {
  const int w = CompRun.PreviewSource.Width(), h = CompRun.PreviewSource.Height();
  // The mouse position is converted with the source's width and height, which are sent along; the
  // right button is passed as 1, any other as 0.
  PXCCLICK click{ClickScale(X, w), ClickScale(Y, h), w, h, Button == mbRight ? 1 : 0, 1};
  if (CompRunner().SendCommand(PXC_CLICK, &click)) ShowComponentFault();
}

void TCompForm::PresetBtnClick(TComponent* Sender) {
  pixmora::Shell().SetActivityTimer(false);
  const platform::TFault fault = CompRunner().SendCommand(PXC_PRESET, nullptr);
  if (fault) ShowComponentFault();
  pixmora::Shell().SetActivityTimer(true);
  // The controls change without a word to the component; then one change.
  const std::uint8_t autoPreview = CompRun.CompAutoPreview;
  // Restored from the saved value, not set to 1, so a preview that was off stays off. Without this
  // switch, change handlers fired by SetParamControls could send half-reset values. A fault in the
  // preset command does not prevent the reset.
  CompRun.CompAutoPreview = 0;
  SetParamControls(CompEntry().Defaults.Bytes);
  CompRun.CompAutoPreview = autoPreview;
  ParamsChanged(Sender);
}

void TCompForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

void TCompForm::BrowseBtnClick(TComponent*) {
  TMenuItem* menu = pixmora::MainForm ? pixmora::MainForm->Image1 : nullptr;
  if (!menu) return;
  const int index = CompRun.CompParams.CompIndex;
  for (int i = 0; i < menu->Count(); ++i) {
    TMenuItem* folder = menu->Items(i);
    if (folder->Tag() == -1) continue;
    // "Browse" and the separator come first, then the folder's components.
    for (int k = 2; k < folder->Count(); ++k)
      if (folder->Items(k)->Tag() == index) {
        // The receiver reads a component from lParam.
        TComponent* browse = folder->Items(0);
        // Posted, not sent, so this click handler returns before the browser opens.
        PostMessage(pixmora::MainForm, pixmora::UM_EFFECTBROWSER, 0, reinterpret_cast<std::intptr_t>(browse));
        return;
      }
  }
  // A component in no folder has no browser to open.
}

void TCompForm::ParamButtonClick(TComponent* Sender) {
  std::int32_t parameter = std::int32_t(Sender->Tag());
  CompRunner().SendCommand(PXC_BUTTON, &parameter);
}

void TCompForm::ColorSwatchMouseDown(TComponent* Sender, TMouseButton, TShiftState, int, int) {
  // The main help file is in force while the colour is edited, then the component's comes back.
  // ParamsChanged follows even if the colour stayed the same.
  pixmora::SetMainHelpFile();
  pixmora::Colours().EditColor(dynamic_cast<TShape*>(Sender));
  SetCompHelpFile();
  ParamsChanged(Sender);
}

void TCompForm::ImageParamChange(TComponent* Sender) {
  auto* spin = dynamic_cast<kit::TKitSpinEdit*>(Sender);
  if (!spin) return;
  // The value is cut to a whole number and anything below 1 is ignored: 2.7 gives 2, while 0.9
  // gives 0 and changes nothing.
  const int v = int(std::trunc(double(spin->Value())));
  if (v <= 0) return;
  // The slot number is the Tag divided by 256: a Tag of 770 belongs to slot 3.
  const int i = int(spin->Tag() / 256);
  TParamControls& slot = CompEntry().Controls[std::size_t(i)];
  if (!slot.Thumb) return;
  // The number goes into the thumbnail's Tag before ShowImageParamThumb, which is told only the
  // slot.
  slot.Thumb->SetTag(v);
  ShowImageParamThumb(i);
  slot.Thumb->Invalidate();
  ParamsChanged(Sender);
}

void TCompForm::OkBtnClick(TComponent*) { CompRunner().OkBtnClick(); }
void TCompForm::CancelBtnClick(TComponent*) { CompRunner().CancelBtnClick(); }
void TCompForm::PreviewBtnClick(TComponent*) { CompRunner().PreviewBtnClick(); }

}  // namespace filters
