/*
 * Builds the modal dialog in code and connects its controls to LimitColors. The constructor fills
 * the controls from one settings record that outlives each form; OkBtnClick turns them into a
 * TLimitChoice, runs it on the current image and stores the choices back once the work has
 * succeeded. The window's place takes another path: the destructor stores it, however the dialog
 * was closed.
 */
#include "filters/limit_colors/limit_colors_form.h"

#include <algorithm>

#include "app/services/lang.h"
#include "app/services/preference_values.h"
#include "components/docking/caption_painter.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/radio_group.h"
#include "platform/remembered_place.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace filters {

using namespace platform;

namespace {

TLimitColorsSettings remembered;

template <class T>
T* Make(TLimitColorsForm* form, const char* name, int left, int top, int width, int height) {
  auto* c = new T(form, form);
  c->SetName(QString::fromLatin1(name));
  c->SetBounds(left, top, width, height);
  return c;
}

// The button column is fixed: starting at 200 and 75 wide, it ends at 275 and leaves 8 pixels of
// the client width of 283.
TButton* MakeButton(TLimitColorsForm* form, const char* name, const char* caption, int top) {
  auto* b = Make<TButton>(form, name, 200, top, 75, 25);
  b->SetCaption(QString::fromLatin1(caption));
  return b;
}

TCheckBox* MakeCheck(TLimitColorsForm* form, const char* name, const char* caption, int top) {
  auto* c = Make<TCheckBox>(form, name, 8, top, 184, 17);
  c->SetCaption(QString::fromLatin1(caption));
  return c;
}

// The background swatch's colour as a pixel.
std::uint32_t BackgroundPixel() { return tools::Context().BackColor; }

// The hourglass for the length of the work, also when it throws.
struct TWaitCursor {
  TWaitCursor() { Screen()->SetCursor(crHourGlass); }
  ~TWaitCursor() { Screen()->SetCursor(crDefault); }
};

}  // namespace

TLimitColorsForm::TLimitColorsForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("LimitColorsForm"));
  SetBorderStyle(bsDialog);
  // FormKeyDown depends on this: the form sees a key before the focused control does.
  SetKeyPreview(true);
  SetHelpContext(HelpContextNumber);
  SetClientWidth(283);
  SetClientHeight(166);

  Cap = new docking::TCaptionPainter(this);
  Cap->SetName(QStringLiteral("Cap"));
  Cap->SetApplicationName(QStringLiteral("Limit Colors"));
  SetCaption(QStringLiteral(" "));

  ColorLimit = Make<kit::TKitSpinEdit>(this, "ColorLimit", 120, 8, 64, 21);
  ColorLimit->SetMinValue(2);
  ColorLimit->SetMaxValue(256);
  // Only a first value: the remembered limit replaces it at the end of the constructor.
  ColorLimit->SetValue(234);
  ColorLimit->SetAlignment(taRightJustify);
  Label1 = Make<TLabel>(this, "Label1", 8, 12, 108, 13);
  Label1->SetCaption(QStringLiteral("Limit Colors to"));
  Label1->SetFocusControl(ColorLimit);
  SaveBgndCB = MakeCheck(this, "SaveBgndCB", "&Save Background Color", 38);
  DitherCB = MakeCheck(this, "DitherCB", "&Dither Image", 60);
  Operation = Make<TRadioGroup>(this, "Operation", 8, 82, 184, 76);
  Operation->SetCaption(QStringLiteral("Operation"));
  // The items must stay in TLimitOperation's order, since OkBtnClick casts the selected index to
  // that enum.
  Operation->SetItems({QStringLiteral("Put Colors to Fast Palette"), QStringLiteral("Use Fast Palette"),
                       QStringLiteral("Create Fast Palette Only")});
  Operation->SetItemIndex(loPutColors);
  OkBtn = MakeButton(this, "OkBtn", "&Ok", 8);
  OkBtn->SetDefault(true);
  HelpBtn = MakeButton(this, "HelpBtn", "&Help", 38);
  CancelBtn = MakeButton(this, "CancelBtn", "&Cancel", 68);
  CancelBtn->SetCancel(true);
  CancelBtn->SetModalResult(mrCancel);

  int tab = 0;
  for (TControl* c :
       std::initializer_list<TControl*>{ColorLimit, SaveBgndCB, DitherCB, Operation, OkBtn, HelpBtn, CancelBtn})
    c->SetTabOrder(tab++);

  OnShow = [this](TComponent* s) { FormShow(s); };
  OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  OkBtn->OnClick = [this](TComponent* s) { OkBtnClick(s); };
  HelpBtn->OnClick = [this](TComponent* s) { HelpBtnClick(s); };

  // Runs after the last caption is set, as a later SetCaption would overwrite a translated text.
  // Without a language object the English captions stay.
  if (pixmora::Lang) pixmora::Lang->TranslateForm(QStringLiteral("[LimitColorsForm]"));

  DitherCB->SetChecked(remembered.Dither);
  SaveBgndCB->SetChecked(remembered.SaveBackground);
  ColorLimit->SetValue(remembered.ColorLimit);
  Operation->SetItemIndex(remembered.Operation);

  // Needs the client size set above, since centring depends on it.
  PlaceAtRememberedPlace(*this, remembered.Left, remembered.Top);
}

// The form's OnDestroy would run once this class is gone: remembered here.
TLimitColorsForm::~TLimitColorsForm() { FormDestroy(this); }

void TLimitColorsForm::FormShow(TComponent*) {
  // When the host answers false the painter keeps the colours it has; active and inactive are read
  // only after a true answer.
  if (std::int32_t active, inactive; tools::Host().CaptionEndColours(active, inactive)) {
    Cap->SetActiveEndColor(ColorToRGB(active));
    Cap->SetInactiveEndColor(ColorToRGB(inactive));
  }
}

void TLimitColorsForm::FormDestroy(TComponent*) {
  remembered.Left = Left();
  remembered.Top = Top();
}

void TLimitColorsForm::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  // Zero marks the key as handled, so Escape goes no further.
  Key = 0;
  SetModalResult(mrCancel);
}

void TLimitColorsForm::HelpBtnClick(TComponent*) { Application()->HelpContext(HelpContext()); }

void TLimitColorsForm::OkBtnClick(TComponent*) {
  if (!tools::Context().CurImage) return;
  TWaitCursor wait;
  TLimitChoice choice;
  choice.Limit = int(ColorLimit->GetValue());
  choice.Dither = DitherCB->Checked();
  // An index outside the items is pulled into range: -1, no selection, becomes loPutColors.
  choice.Operation = TLimitOperation(std::clamp(Operation->ItemIndex(), int(loPutColors), int(loCreateFastPalette)));
  choice.Transparent = SaveBgndCB->Checked() ? BackgroundPixel() : NoTransparent;
  // A false answer leaves before the remembered record is written, so the next dialog shows the
  // earlier choices.
  if (!LimitColors(*tools::Context().CurImage, choice, PaletteBuffer)) {
    SetModalResult(mrCancel);
    return;
  }
  // Creating the palette alone leaves the pixels as they are, so there is nothing to redraw.
  if (choice.Operation != loCreateFastPalette) tools::Host().InvalidateWholeView();

  remembered.Dither = choice.Dither;
  remembered.SaveBackground = SaveBgndCB->Checked();
  remembered.ColorLimit = choice.Limit;
  remembered.Operation = choice.Operation;
  SetModalResult(mrOk);
}

const TLimitColorsSettings& TLimitColorsForm::Remembered() { return remembered; }

// Resets the place as well as the choices; a dialog still open stores its own place again when it
// is destroyed.
void TLimitColorsForm::ForgetSettings() { remembered = TLimitColorsSettings(); }

}  // namespace filters

#include "moc_limit_colors_form.cpp"
