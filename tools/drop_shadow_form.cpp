/*
 * Builds the drop shadow dialog entirely in code, and on OK turns the chosen list index and depth
 * into one DropShadow call. Buttons and keys end in the same two click handlers, which close the
 * dialog by setting its modal result. The window's position outlives the form in two file-level
 * variables: the destructor stores it and the next constructor reads it back.
 */
#include "tools/drop_shadow_form.h"

#include <memory>

#include "app/forms/image_forms.h"
#include "app/services/lang.h"
#include "components/docking/caption_painter.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tools/drop_shadow.h"

namespace tools {

using namespace platform;

TDropShForm* DropShForm = nullptr;

namespace {

// Where the dialog was when it last closed, for the run; left -1: centred.
int lastLeft = -1, lastTop = 0;

// The buttons share one column: 136 + 75 leaves 8 pixels to the right edge of the 219 wide client
// area. Callers pass tops 30 apart, so 25 high buttons have gaps of 5.
TButton* MakeButton(TDropShForm* form, const QString& name, const QString& caption, const QString& hint, int top) {
  auto* b = new TButton(form, form);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetBounds(136, top, 75, 25);
  if (!hint.isEmpty()) {
    b->SetHint(hint);
    b->SetShowHint(true);
  }
  return b;
}

// The control passed as focus must exist already, so the constructor makes each label after the
// control it names.
TLabel* MakeLabel(TDropShForm* form, const QString& name, const QString& caption, QWidget* focus, int top) {
  auto* l = new TLabel(form, form);
  l->SetName(name);
  l->SetCaption(caption);
  l->SetBounds(8, top, 120, 13);
  l->SetFocusControl(focus);
  return l;
}

}  // namespace

TDropShForm::TDropShForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("DropShForm"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetKeyPreview(true);
  SetHelpContext(HelpContextNumber);
  SetClientWidth(219);
  SetClientHeight(99);

  ShDir = new TComboBox(this, this);
  ShDir->SetName(QStringLiteral("ShDir"));
  ShDir->SetStyle(csDropDownList);
  ShDir->SetBounds(8, 24, 120, 21);
  // The order must stay that of ShadowDirection, because OkBtnClick casts the list index straight
  // to the enum.
  ShDir->SetItems(
      {QStringLiteral("East"), QStringLiteral("South-East"), QStringLiteral("South"), QStringLiteral("South-West")});
  ShDir->SetHint(QStringLiteral("Shadow Direction"));
  ShDir->SetShowHint(true);
  ShDirLab = MakeLabel(this, QStringLiteral("ShDirLab"), QStringLiteral("Direction"), ShDir, 8);

  ShDepth = new kit::TKitSpinEdit(this, this);
  ShDepth->SetName(QStringLiteral("ShDepth"));
  ShDepth->SetBounds(8, 70, 64, 21);
  ShDepth->SetMinValue(1);
  ShDepth->SetMaxValue(MaxDepth);
  ShDepth->SetValue(1);
  ShDepth->SetAlignment(taRightJustify);
  ShDepth->SetHint(QStringLiteral("Shadow Depth"));
  ShDepth->SetShowHint(true);
  ShDepthLab = MakeLabel(this, QStringLiteral("ShDepthLab"), QStringLiteral("Depth in Points"), ShDepth, 54);

  OkBtn = MakeButton(this, QStringLiteral("OkBtn"), QStringLiteral("&Ok"), QStringLiteral("Cast Shadow"), 6);
  OkBtn->SetDefault(true);
  OkBtn->OnClick = [this](TComponent* s) { OkBtnClick(s); };
  CancelBtn =
      MakeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"), QStringLiteral("Abandon Operation"), 36);
  CancelBtn->SetCancel(true);
  CancelBtn->OnClick = [this](TComponent* s) { CancelBtnClick(s); };
  HelpBtn = MakeButton(this, QStringLiteral("HelpBtn"), QStringLiteral("&Help"), QString(), 66);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  ShDir->SetTabOrder(0);
  ShDepth->SetTabOrder(1);
  OkBtn->SetTabOrder(2);
  CancelBtn->SetTabOrder(3);
  HelpBtn->SetTabOrder(4);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Drop Shadow"));
  // The window's own caption is just a blank; the title text is given to Cap.
  SetCaption(QStringLiteral(" "));

  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };

  // Runs once every control has its name and default text; without a language object the English
  // texts above stay.
  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[DropShForm]"));
  ShDir->SetItemIndex(sdEast);
  Cap->SetActiveEndColor(ColorToRGB(pixmora::CaptionActiveColor));
  Cap->SetInactiveEndColor(ColorToRGB(pixmora::CaptionInactiveColor));

  PlaceAtRememberedPlace(*this, lastLeft, lastTop);
  DropShForm = this;
}

// The form's OnDestroy would run once this class is gone: remembered here.
TDropShForm::~TDropShForm() {
  FormDestroy(this);
  // Cleared only while it still points here, so destroying an older dialog does not lose the
  // pointer to a newer one.
  if (DropShForm == this) DropShForm = nullptr;
}

void TDropShForm::OkBtnClick(TComponent*) {
  const int index = ShDir->ItemIndex();
  // An index outside the list, such as -1 for no selection, falls back to east; 3 becomes
  // sdSouthWest.
  const auto direction = static_cast<ShadowDirection>(index >= sdEast && index <= sdSouthWest ? index : sdEast);
  const int depth = static_cast<int>(ShDepth->GetValue());
  // Without its undo step nothing was done; the engine has said why.
  const bool done = DropShadow(direction, depth) != ShadowOutcome::NoStep;
  // Both results close the dialog. TooBig and NoBrush count as done here too; only NoStep gives
  // mrCancel.
  SetModalResult(done ? mrOk : mrCancel);
}

void TDropShForm::CancelBtnClick(TComponent*) { SetModalResult(mrCancel); }

// Key is zeroed before the handler runs to mark the stroke as used, so that the focused control or
// the default and cancel buttons do not act on it a second time.
void TDropShForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    CancelBtnClick(this);
  } else if (Key == VK_RETURN) {
    Key = 0;
    OkBtnClick(this);
  }
}

void TDropShForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

void TDropShForm::FormDestroy(TComponent*) {
  lastLeft = Left();
  lastTop = Top();
}

void TDropShForm::ForgetPlace() { lastLeft = -1, lastTop = 0; }

// The modal result is not passed on. Leaving the function destroys the form, which is also what
// stores its place.
void RunDropShadowDialog() {
  auto form = std::make_unique<TDropShForm>(Application());
  form->ShowModal();
}

}  // namespace tools

#include "moc_drop_shadow_form.cpp"
