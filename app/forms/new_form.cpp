#include "app/forms/new_form.h"

#include <algorithm>
#include <memory>

#include "app/services/lang.h"
#include "components/docking/caption_painter.h"
#include "components/kit/kit_label.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

namespace {

// Where the dialog was when it last closed, for the run; left -1: centred.
int lastLeft = -1, lastTop = 0;

TButton* MakeButton(TNewForm* form, const QString& name, const QString& caption, const QString& hint, int top) {
  auto* b = new TButton(form, form);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetBounds(128, top, 75, 25);
  if (!hint.isEmpty()) {
    b->SetHint(hint);
    b->SetShowHint(true);
  }
  return b;
}

kit::TKitSpinEdit* MakeSize(TNewForm* form, const QString& name, const QString& hint, int top) {
  auto* e = new kit::TKitSpinEdit(form, form);
  e->SetName(name);
  e->SetBounds(56, top, 60, 21);
  e->SetMinValue(1);
  e->SetMaxValue(TNewForm::MaxSide);
  e->SetAlignment(taRightJustify);
  e->SetHint(hint);
  e->SetShowHint(true);
  return e;
}

kit::TKitLabel* MakeLabel(TNewForm* form, const QString& name, const QString& caption, TControl* focus, int top) {
  auto* l = new kit::TKitLabel(form, form);
  l->SetName(name);
  // Placed first, then sized by its caption (the accelerator's underline
  // included), as a language's caption sizes it again.
  l->SetBounds(8, top + 3, 44, 13);
  l->SetCaption(caption);
  l->SetFocusControl(focus);
  return l;
}

}  // namespace

TNewForm::TNewForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("NewForm"));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  SetHelpContext(HelpContextNumber);
  SetKeyPreview(true);
  SetClientWidth(211);
  SetClientHeight(97);

  SizeX = MakeSize(this, QStringLiteral("SizeX"), QStringLiteral("New Width"), 8);
  SizeY = MakeSize(this, QStringLiteral("SizeY"), QStringLiteral("New Height"), 36);
  KitLabel1 = MakeLabel(this, QStringLiteral("KitLabel1"), QStringLiteral("Size &X"), SizeX, 8);
  KitLabel2 = MakeLabel(this, QStringLiteral("KitLabel2"), QStringLiteral("Size &Y"), SizeY, 36);
  OkBtn = MakeButton(this, QStringLiteral("OkBtn"), QStringLiteral("&Ok"), QStringLiteral("Accept New Size"), 6);
  OkBtn->SetModalResult(mrOk);
  OkBtn->SetDefault(true);
  CancelBtn =
      MakeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"), QStringLiteral("Abandon New Size"), 36);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  HelpBtn = MakeButton(this, QStringLiteral("HelpBtn"), QStringLiteral("&Help"), QString(), 66);
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };
  // The tab order follows the eye: the sizes, then the buttons.
  SizeX->SetTabOrder(0);
  SizeY->SetTabOrder(1);
  OkBtn->SetTabOrder(2);
  CancelBtn->SetTabOrder(3);
  HelpBtn->SetTabOrder(4);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("New Picture"));
  SetCaption(QStringLiteral(" "));

  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };

  if (Lang) Lang->TranslateForm(QStringLiteral("[NewForm]"));
  // The desktop's caption gradient: the classic table's, gradients on.
  Cap->SetActiveEndColor(ColorToRGB(clGradientActiveCaption));
  Cap->SetInactiveEndColor(ColorToRGB(clGradientInactiveCaption));

  PlaceAtRememberedPlace(*this, lastLeft, lastTop);
}

// The form's OnDestroy would run once this class is gone: remembered here.
TNewForm::~TNewForm() { FormDestroy(this); }

void TNewForm::DoShow() {
  TForm::DoShow();
  SizeX->SetFocus();
  SizeX->selectAll();
}

void TNewForm::FormDestroy(TComponent*) {
  lastLeft = Left();
  lastTop = Top();
}

void TNewForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  } else if (Key == VK_RETURN) {
    Key = 0;
    SetModalResult(mrOk);
  }
}

void TNewForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

void TNewForm::ForgetPlace() { lastLeft = -1, lastTop = 0; }

bool AskNewImageSize(int& width, int& height) {
  // One at a time: a File > New that reaches the program while the dialog
  // runs (its key from a window the dialog did not block) asks nothing.
  static bool asking = false;
  if (asking) return false;
  struct Asking {
    Asking() { asking = true; }
    ~Asking() { asking = false; }
  } scope;
  auto form = std::make_unique<TNewForm>(Application());
  form->SizeX->SetAsInteger(width);
  form->SizeY->SetAsInteger(height);
  if (form->ShowModal() != mrOk) return false;
  width = form->SizeX->GetAsInteger();
  height = form->SizeY->GetAsInteger();
  return true;
}

}  // namespace pixmora

#include "moc_new_form.cpp"
