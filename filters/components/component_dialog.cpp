#include "filters/components/component_dialog.h"

#include <algorithm>
#include <cmath>

#include <QApplication>

#include "app/document/udbuffer.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/help_file.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "app/startup.h"
#include "components/kit/spin_edit.h"
#include "filters/components/component_scan.h"
#include "filters/components/component_session.h"
#include "filters/components/component_state.h"
#include "filters/components/component_table.h"
#include "filters/components/component_values.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

TCompFormState CompFormState;

namespace {

// The size the dialog has before it is laid out for a component.
constexpr int DesignWidth = 264, DesignClientHeight = 180;
constexpr int ButtonWidth = 62, ButtonHeight = 22;
constexpr unsigned NoKey = 0xFFFFFFFF;
// A focused control's Tag: bit 1 keeps the digit keys, bit 4 the keys that
// move in a text.
constexpr qintptr KeepsDigits = 1, KeepsNavigation = 4;
// The point key, keypad plus and keypad minus.
constexpr std::uint16_t PointKey = 190, PadPlus = 107, PadMinus = 109;

TButton* MakeCompButton(TCompForm* form, const char* name, const char* caption, const char* hint, int left) {
  auto* b = new TButton(form, form);
  b->SetName(QString::fromLatin1(name));
  b->SetCaption(QString::fromLatin1(caption));
  b->SetHint(QString::fromLatin1(hint));
  b->SetBounds(left, 0, ButtonWidth, ButtonHeight);
  return b;
}

bool DigitKey(std::uint16_t key) {
  return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) || key == PointKey ||
         key == PadPlus || key == PadMinus;
}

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

// The dialog's buttons go to the component tool; its close box is Cancel.
class TCompDialogTool : public pixmora::TDialogTool {
public:
  explicit TCompDialogTool(TCompRunLink& runner) : runner_(runner) {}
  void DialogPreview() override { runner_.PreviewBtnClick(); }
  void DialogOk() override { runner_.OkBtnClick(); }
  void DialogCancel() override { runner_.CancelBtnClick(); }
  void DialogClosed() override { pixmora::Tools().ReselectLastTool(true); }
  std::string DialogText(const std::string& key) override { return tools::Host().LangText(key); }

private:
  TCompRunLink& runner_;
};

}  // namespace

TCompForm::TCompForm(TCompSession& session, TComponent* AOwner)
    : TToolDialog(AOwner, QStringLiteral("CompForm"), CompFormState.Place),
      session_(session),
      runner_(session.Runner),
      dialogTool_(std::make_unique<TCompDialogTool>(session.Runner)) {
  SetTool(dialogTool_.get());
  SetWidth(DesignWidth);
  SetClientHeight(DesignClientHeight);

  MakeCaption(QString());
  MakeButton(pixmora::dbOk, 130, 0, ButtonWidth, ButtonHeight)->SetHint(QStringLiteral("Accept Effect"));
  MakeButton(pixmora::dbPreview, 2, 0, ButtonWidth, ButtonHeight)->SetHint(QStringLiteral("Full Preview"));
  MakeButton(pixmora::dbCancel, 194, 0, ButtonWidth, ButtonHeight)->SetHint(QStringLiteral("Abandon Effect"));
  InstPreview = new TCheckBox(this, this);
  InstPreview->SetName(QStringLiteral("InstPreview"));
  InstPreview->SetCaption(QStringLiteral("Inst Prev"));
  InstPreview->SetHint(QStringLiteral("Display Instant Preview"));
  InstPreview->SetBounds(4, 0, 110, 17);
  InstPreview->SetChecked(true);
  InstPreview->OnClick = [this](TComponent* s) { InstPreviewClick(s); };
  InstPreviewBuf = new pixmora::TBuffer(this, this);
  InstPreviewBuf->SetName(QStringLiteral("InstPreviewBuf"));
  InstPreviewBuf->SetBounds(0, 0, PreviewWidth, PreviewHeight);
  InstPreviewBuf->SetCursor(pixmora::crToolCross);
  InstPreviewBuf->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    InstPreviewBufMouseDown(s, b, sh, x, y);
  };
  PresetBtn = MakeCompButton(this, "PresetBtn", "P&reset", "Original Settings", 130);
  PresetBtn->OnClick = [this](TComponent* s) { PresetBtnClick(s); };
  CopyrightMessage = new TLabel(this, this);
  CopyrightMessage->SetName(QStringLiteral("CopyrightMessage"));
  CopyrightMessage->SetCaption(QStringLiteral("Copyright message"));
  CopyrightMessage->Font()->SetName(QStringLiteral("Arial"));
  CopyrightMessage->Font()->SetHeight(-9);
  CopyrightMessage->SetLeft(4);
  MakeButton(pixmora::dbHelp, 194, 0, ButtonWidth, ButtonHeight);
  BrowseBtn = MakeCompButton(this, "BrowseBtn", "&Browse", "Full Preview", 66);
  BrowseBtn->OnClick = [this](TComponent* s) { BrowseBtnClick(s); };

  OnActivate = [this](TComponent* s) { Help2Comp(s); };
  OnDeactivate = [this](TComponent* s) { Help2Main(s); };
  OnCloseQuery = [this](TComponent*, bool& canClose) {
    // Closing ends the tool and unloads the component, whose call is still
    // running: the run is ended first, and the tool once it has returned.
    if (!Closing && pixmora::Progress().Running()) {
      canClose = false;
      runner_.EndRun();
    }
  };
  FinishDialog();
}

void TCompForm::PlaceFirst() {
  QRect area = pixmora::WorkArea;
  if (!area.isValid()) area = DesktopWorkArea();
  SetBounds((area.right() + 1 - area.left() - Width()) / 2, (area.bottom() + 1 - area.top() - Height()) / 2, Width(),
            Height());
}

TCompForm::~TCompForm() {
  InstPreviewBuf->SetBuffer(nullptr);
  TCompSession* session = session_.get();
  if (!session || session->CompForm != this) return;
  FreeParamControls(*session);
  session->CompForm = nullptr;
}

bool TCompForm::RunGoesOn() const { return pixmora::Progress().Running(); }

// Stop: an OK run in progress is taken back when it returns, and the dialog stays.
void TCompForm::StopRun() { runner_.PreviewBtnClick(); }

// Esc and Enter: an OK run in progress keeps what it made and ends the tool.
void TCompForm::KeyStopsRun() { runner_.StopByKey(); }

void TCompForm::ParamsChanged(TComponent*) {
  TCompSession* live = session_.get();
  if (!live) return;
  TCompSession& session = *live;
  if (!session.CompAutoPreview || session.CompForm != this) return;
  // Never into the component while one of its calls runs: the change goes
  // to it once that call has returned.
  if (runner_.CallRunning()) {
    session.Gate.QueueValues();
    return;
  }
  session.Gate.UserActs();
  SendValues(session);
}

void TCompForm::SendPendingChanges() {
  TCompSession* live = session_.get();
  if (!live || runner_.CallRunning()) return;
  TCompSession& session = *live;
  if (!session.Gate.TakeValues()) return;
  if (!session.CompAutoPreview || session.CompForm != this) return;
  ReadParamControls(session);
  // Only a value that changed: a component that sets what it holds hears
  // nothing back.
  if (std::equal(session.Told.begin(), session.Told.end(), session.CompValues.begin())) return;
  // Its own changes: a round of its own.
  session.Gate.OwnRound();
  SendValues(session);
}

void TCompForm::SendValues(TCompSession& session) {
  session.Gate.TakeValues();
  ReadParamControls(session);
  const TSessionRef ref(session);
  runner_.SendCompValues(session.CompValues.data());
  // The component answered with changes of its own: the preview waits for
  // the block that holds them.
  if (!ref.get() || session.Gate.ValuesQueued()) return;
  pixmora::UDBuffer& source = session.PreviewSource;
  pixmora::UDBuffer& result = session.PreviewResult;
  if (!InstPreviewBuf->Visible() || !source.pixels || !result.pixels) return;
  result.Copy(source, {0, 0}, NoKey);
  session.AimWholePicture(source, result, tools::Context().CurImage && tools::Context().CurImage->Outline);
  runner_.RunComponentCommand(PXC_PROCESS);
  if (ref.get()) InstPreviewBuf->Invalidate();
}

std::vector<TControl*> TCompForm::ControlsOffDuringRun() const {
  std::vector<TControl*> controls;
  if (const TCompSession* session = session_.get())
    for (const TParamControls& slot : session->Entry().Controls)
      // The B buttons stay: a component may take them during a run. The
      // window number goes too: its change would start a preview inside the
      // run.
      controls.insert(controls.end(), {slot.Check, slot.Spin, slot.List, slot.Swatch, slot.Slider, slot.Thumb,
                                       slot.SpinY, slot.WindowNumber});
  controls.insert(controls.end(), {BrowseBtn, PresetBtn, HelpBtn, InstPreview, InstPreviewBuf, OkBtn, CancelBtn});
  return controls;
}

void TCompForm::EnableControls(bool enable) {
  tools::Host().EnableMainWindow(enable);
  TToolDialog::EnableControls(enable);
}

bool TCompForm::DialogKey(TComponent*, std::uint16_t& Key, TShiftState Shift) {
  TControl* focused = nullptr;
  for (QWidget* w = QApplication::focusWidget(); w && w != this && isAncestorOf(w); w = w->parentWidget())
    if ((focused = dynamic_cast<TControl*>(w))) break;

  if (WithButtons && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    const std::uint16_t key = Key;
    Key = 0;
    // The control is left first (a spin edit checks its text), then the
    // key comes again to the dialog, where no control has it: the button's.
    if (focused && !keyAgain_) {
      focused->Widget()->clearFocus();
      setFocus();
      QMetaObject::invokeMethod(
          this,
          [this, key] {
            std::uint16_t again = key;
            keyAgain_ = true;
            FormKeyDown(this, again, TShiftState());
            keyAgain_ = false;
          },
          Qt::QueuedConnection);
      return true;
    }
    (key == VK_RETURN ? OkBtn : CancelBtn)->Click();
    return true;
  }
  if (focused) {
    if (Key == VK_ESCAPE) {
      Key = 0;
      tools::Host().ActivateMainWindow();
      return true;
    }
    const qintptr tag = focused->Tag();
    if (((tag & KeepsDigits) && DigitKey(Key)) || ((tag & KeepsNavigation) && NavigationKey(Key))) return true;
  }
  if (Key == VK_ESCAPE || ArrowKey(Key)) {
    Key = 0;
    return true;
  }
  // The program's hot keys work while the dialog has the focus.
  tools::Host().HandKeyToImageWindow(Key, unsigned(Shift.toInt()));
  Key = 0;
  return true;
}

void TCompForm::Help2Comp(TComponent*) {
  if (const TCompSession* session = session_.get()) SetCompHelpFile(session->CompParams.CompIndex);
}

void TCompForm::Help2Main(TComponent*) {
  pixmora::SetMainHelpFile();
  // Shown again, without taking the activation back, so it stays in sight.
  if (!Closing && !isVisible()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
  }
}

void TCompForm::InstPreviewClick(TComponent* Sender) {
  InstPreviewBuf->SetVisible(InstPreview->Checked());
  if (InstPreview->Checked()) ParamsChanged(Sender);
}

void TCompForm::InstPreviewBufMouseDown(TComponent*, TMouseButton Button, TShiftState, int X, int Y) {
  const TCompSession* session = session_.get();
  if (!session) return;
  const int w = session->PreviewSource.Width(), h = session->PreviewSource.Height();
  const std::int32_t index = session->CompParams.CompIndex;
  PXCCLICK click{ClickScale(X, w), ClickScale(Y, h), w, h, Button == mbRight ? 1 : 0, 1};
  if (runner_.SendCommand(PXC_CLICK, &click)) ShowComponentFault(index);
}

void TCompForm::PresetBtnClick(TComponent* Sender) {
  TCompSession* live = session_.get();
  if (!live) return;
  TCompSession& session = *live;
  pixmora::Shell().SetActivityTimer(false);
  const platform::TFault fault = runner_.SendCommand(PXC_PRESET, nullptr);
  if (fault) ShowComponentFault(session.CompParams.CompIndex);
  pixmora::Shell().SetActivityTimer(true);
  // The component's call may have ended the tool.
  if (!session_.get()) return;
  // The controls change without a word to the component; then one change.
  const std::uint8_t autoPreview = session.CompAutoPreview;
  session.CompAutoPreview = 0;
  SetParamControls(session, session.Entry().Defaults.Bytes);
  session.CompAutoPreview = autoPreview;
  ParamsChanged(Sender);
}

void TCompForm::BrowseBtnClick(TComponent*) {
  if (const TCompSession* session = session_.get()) BrowseComponentFolder(session->CompParams.CompIndex);
}

void TCompForm::ParamButtonClick(TComponent* Sender) {
  std::int32_t parameter = std::int32_t(Sender->Tag());
  runner_.SendCommand(PXC_BUTTON, &parameter);
}

void TCompForm::ColorSwatchMouseDown(TComponent* Sender, TMouseButton, TShiftState, int, int) {
  pixmora::SetMainHelpFile();
  pixmora::Colours().EditColor(dynamic_cast<TShape*>(Sender));
  if (const TCompSession* session = session_.get()) SetCompHelpFile(session->CompParams.CompIndex);
  ParamsChanged(Sender);
}

void TCompForm::ImageParamChange(TComponent* Sender) {
  auto* spin = dynamic_cast<kit::TKitSpinEdit*>(Sender);
  TCompSession* session = session_.get();
  if (!spin || !session) return;
  const int v = int(std::trunc(double(spin->Value())));
  if (v <= 0) return;
  const int i = int(spin->Tag() / 256);
  TParamControls& slot = session->Entry().Controls[std::size_t(i)];
  if (!slot.Thumb) return;
  slot.Thumb->SetTag(v);
  ShowImageParamThumb(*session, i);
  slot.Thumb->Invalidate();
  ParamsChanged(Sender);
}

}  // namespace filters

#include "moc_component_dialog.cpp"
