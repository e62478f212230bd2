/*
 * Runs what the tools' modeless windows share. The constructor binds closing and keys, a derived
 * dialog then adds buttons and a caption, and FinishDialog translates, colours and places the
 * result. Preview, OK and Cancel go to the tool through tool_ and do nothing once it is null.
 * Running decides whether Preview, Enter and Esc stop a run or act as usual, and Closing keeps
 * ToolLeaves and FormClose from starting each other's closing again.
 */
#include "app/forms/tool_dialog.h"

#include "app/forms/image_forms.h"
#include "app/services/lang.h"
#include "app/startup.h"
#include "components/docking/caption_painter.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

TDialogTool::~TDialogTool() = default;

std::string TDialogTool::DialogText(const std::string& key) { return LangText(key); }

TToolDialog::TToolDialog(TComponent* AOwner, const QString& name, TDialogPlace& place) : TForm(AOwner), place_(place) {
  SetName(name);
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetKeyPreview(true);
  SetShowHint(true);
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

// The language section is looked up as the form's name in square brackets. Placing reads Width()
// and Height(), so the size must be final before this call.
void TToolDialog::FinishDialog() {
  if (Lang) Lang->TranslateForm(QLatin1Char('[') + Name() + QLatin1Char(']'));
  if (Cap) {
    Cap->SetActiveEndColor(CaptionActiveColor);
    Cap->SetInactiveEndColor(CaptionInactiveColor);
  }
  if (place_.Left != -1) SetBounds(place_.Left, place_.Top, Width(), Height());
  else PlaceFirst();
}

TButton* TToolDialog::MakeButton(TDialogButton kind, int left, int top, int width, int height) {
  struct TButtonKind {
    const char* name;
    const char* caption;
    TButton* TToolDialog::*field;
    void (TToolDialog::*click)(TComponent*);
  };
  // Indexed by TDialogButton, so the rows must keep the enum's order: dbMake is 4 and picks the
  // MakeBtn row, whose null members leave field and click unset.
  static const TButtonKind kinds[] = {
      {"OkBtn", "&Ok", &TToolDialog::OkBtn, &TToolDialog::OkBtnClick},
      {"PreviewBtn", "&Preview", &TToolDialog::PreviewBtn, &TToolDialog::PreviewBtnClick},
      {"LoadBtn", "&Load...", &TToolDialog::LoadBtn, &TToolDialog::LoadBtnClick},
      {"SaveBtn", "&Save...", &TToolDialog::SaveBtn, &TToolDialog::SaveBtnClick},
      {"MakeBtn", "&Make...", nullptr, nullptr},
      {"HelpBtn", "&Help", &TToolDialog::HelpBtn, &TToolDialog::HelpBtnClick},
      {"CancelBtn", "&Cancel", &TToolDialog::CancelBtn, &TToolDialog::CancelBtnClick},
  };
  const TButtonKind& k = kinds[kind];
  auto* b = new TButton(this, this);
  b->SetName(QString::fromLatin1(k.name));
  b->SetCaption(QString::fromLatin1(k.caption));
  b->SetBounds(left, top, width, height);
  if (k.field) this->*k.field = b;
  // Load and Save are virtual, so the member pointer reaches a derived dialog's override.
  if (k.click) b->OnClick = [this, click = k.click](TComponent* s) { (this->*click)(s); };
  return b;
}

void TToolDialog::MakeCaption(const QString& applicationName) {
  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  if (!applicationName.isEmpty()) Cap->SetApplicationName(applicationName);
  SetCaption(QStringLiteral(" "));
}

void TToolDialog::PlaceFirst() {
  QRect area = WorkArea;
  if (!area.isValid()) area = DesktopWorkArea();
  // Half of the spare room goes on each side: a 300 wide dialog on a 1920 wide area starting at 0
  // opens at 810.
  SetBounds(area.left() + (area.width() - Width()) / 2, area.top() + (area.height() - Height()) / 2, Width(), Height());
}

// The tool is dropped before Close(), and Closing is already set when FormClose runs, so
// DialogClosed is not called on a tool that is leaving.
void TToolDialog::ToolLeaves() {
  tool_ = nullptr;
  Running = 0;
  if (Closing) return;
  Closing = 1;
  Close();
}

void TToolDialog::PreviewBtnClick(TComponent*) {
  if (RunGoesOn()) {
    StopRun();  // the Stop button
    return;
  }
  if (tool_) tool_->DialogPreview();
}

void TToolDialog::OkBtnClick(TComponent*) {
  if (tool_) tool_->DialogOk();
}

void TToolDialog::CancelBtnClick(TComponent*) {
  if (tool_) tool_->DialogCancel();
}

void TToolDialog::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

void TToolDialog::EnableControls(bool enable) {
  if (PreviewBtn) {
    const std::string key = enable ? "&Preview" : "&Stop";
    // With no tool the text comes straight from LangText, so the button can still change after
    // ToolLeaves.
    PreviewBtn->SetCaption(QString::fromStdString(tool_ ? tool_->DialogText(key) : LangText(key)));
  }
  for (TControl* c : ControlsOffDuringRun())
    if (c) c->SetEnabled(enable);
}

void TToolDialog::FormKeyDown(TComponent* Sender, std::uint16_t& Key, TShiftState Shift) {
  if (RunGoesOn()) {
    if (Key == VK_ESCAPE || Key == VK_RETURN) {
      Key = 0;
      KeyStopsRun();
    }
    // Other keys keep their value during a run but do not reach DialogKey.
    return;
  }
  if (DialogKey(Sender, Key, Shift)) return;
  if (Key == VK_RETURN) {
    Key = 0;
    // Not checked for null: a dialog without this button has to take Enter in DialogKey, and
    // likewise Esc without CancelBtn.
    OkBtn->Click();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    CancelBtn->Click();
  }
}

void TToolDialog::FormClose(TComponent*, TCloseAction& Action) {
  Action = caFree;
  // Freed later: a tool activated in the same command finds its own form by the name.
  SetName(QString());
  // Stored before the Closing check, so the place is remembered whichever side began the closing.
  place_.Left = Left();
  place_.Top = Top();
  if (Closing) return;
  Closing = 1;
  if (tool_) tool_->DialogClosed();
}

}  // namespace pixmora

#include "moc_tool_dialog.cpp"
