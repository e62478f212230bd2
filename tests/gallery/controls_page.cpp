// The "controls" page: spin edits, shadow labels, the progress bar, the file
// label and a status bar carrying child controls.
#include "components/docking/ds_progress.h"
#include "components/docking/file_label.h"
#include "components/docking/friendly_status_bar.h"
#include "components/kit/kit_label.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "tests/gallery/pages.h"

namespace controls_page {

using namespace platform;

namespace {

// The form is passed twice, as the owner that frees the label and as the parent it is drawn on.
TLabel* Heading(TCustomForm* form, int x, int y, const QString& text) {
  auto* label = new TLabel(form, form);
  label->SetCaption(text);
  label->SetBounds(x, y, 260, 16);
  return label;
}

// The type is set before the value, so the value arrives when the edit already knows how to write
// it. Long double lets one helper serve whole numbers, fractions and hex: 42, 3.25 and 255, the
// last shown in hex as FF.
kit::TKitSpinEdit* Spin(TCustomForm* form, int x, int y, kit::TValueType type, long double value) {
  auto* spin = new kit::TKitSpinEdit(form, form);
  spin->SetBounds(x, y, 90, 21);
  spin->SetValueType(type);
  spin->SetValue(value);
  return spin;
}

// Only the left and top are given here, unlike the other helpers, which fix the whole bounds.
kit::TKitLabel* ShadowLabel(TCustomForm* form, int x, int y, const QString& text, kit::TShadowPosition pos, int size) {
  auto* label = new kit::TKitLabel(form, form);
  label->SetLeft(x);
  label->SetTop(y);
  label->Font()->SetHeight(-16);
  label->Font()->SetStyle(fsBold);
  label->SetShadowColor(clGray);
  label->SetShadowPos(pos);
  label->SetShadowSize(size);
  label->SetCaption(text);
  return label;
}

// Builds the form without showing it; main shows every page it has made and then shoots it if a
// folder was given.
TCustomForm* ControlsPage() {
  auto* form = new TForm(Application());
  form->SetBorderStyle(bsDialog);
  form->SetCaption("Controls");
  form->SetBounds(40, 40, 560, 340);

  Heading(form, 12, 10, "Spin edits");
  Spin(form, 12, 30, kit::vtInt, 42);
  auto* flt = Spin(form, 112, 30, kit::vtFloat, 3.25L);
  flt->SetIncrement(0.25L);
  Spin(form, 212, 30, kit::vtHex, 255);
  auto* standard = Spin(form, 312, 30, kit::vtInt, 7);
  standard->SetButtonKind(kit::bkStandard);
  auto* pressed = Spin(form, 412, 30, kit::vtInt, 100);
  // Holds the spin button in its pressed state, so the picture shows it without a mouse.
  pressed->Button()->SetDown(kit::sbTopDown);

  Heading(form, 12, 66, "Shadow labels");
  const QString names[] = {"LeftTop", "LeftBottom", "RightBottom", "RightTop"};
  // The index is cast straight to the shadow position, so the names must stay in the enum's order
  // or a caption would describe another label's shadow. The labels start at x = 12, 142, 272 and
  // 402.
  for (int i = 0; i < 4; ++i) ShadowLabel(form, 12 + i * 130, 88, names[i], kit::TShadowPosition(i), 1);
  auto* flat = ShadowLabel(form, 12, 120, "Size &X (shadow 0)", kit::spLeftTop, 0);
  // The ampersand in the caption makes X the access key, and the focus control is the edit that
  // holds 7.
  flat->SetFocusControl(standard);
  auto* disabled = ShadowLabel(form, 200, 120, "Disabled", kit::spLeftTop, 0);
  disabled->SetEnabled(false);

  Heading(form, 12, 156, "Progress bar");
  auto* progress = new docking::TDSProgress(form, form);
  progress->SetBounds(12, 176, 200, 17);
  progress->SetPColor(clGray);
  progress->SetCaption("Processing...");
  progress->SetPosition(42);

  Heading(form, 12, 206, "File label (shortened from the right)");
  auto* file = new docking::TFileLabel(form, form);
  file->SetSeparator("/");
  file->SetDirection(docking::drFromRight);
  file->SetBounds(12, 226, 230, 16);
  file->SetFileName("/home/ann/Pictures/Holidays/2023/Coast/Image.bmp");

  // Measured up from the client height, not the form's 340, which includes the caption. With a
  // height of 16 the heading ends 24 pixels above the bottom, leaving that strip to the status
  // bar.
  Heading(form, 12, form->ClientHeight() - 40, "Status bar with children: a progress bar and a button");
  auto* bar = new docking::TFriendlyStatusBar(form, form);
  const int widths[] = {44, 72, 110, 50};
  for (int i = 0; i < 4; ++i) {
    TStatusPanel* panel = bar->Panels()->Add();
    panel->SetWidth(widths[i]);
    if (i == 1 || i == 2) panel->SetAlignment(taCenter);
  }
  bar->Panels()->Items(0)->SetText("1:1");
  bar->Panels()->Items(1)->SetText("384 x 288");
  // The form owns the progress bar but the status bar is its parent, so its bounds are in the
  // status bar's coordinates, as PanelRect gives them.
  auto* barProgress = new docking::TDSProgress(form, bar);
  barProgress->SetPColor(clGray);
  barProgress->SetCaption("Processing...");
  // Asked for only after all four panels have their widths, since a panel's place depends on those
  // before it.
  const QRect p2 = bar->PanelRect(2);
  // One pixel is left free on each side, so a panel rectangle 110 wide gives a progress bar of
  // 108.
  barProgress->SetBounds(p2.left() + 1, p2.top() + 1, p2.width() - 2, p2.height() - 2);
  barProgress->SetPosition(42);
  auto* cancel = new TButton(form, bar);
  cancel->SetCaption("Cancel");
  const QRect p3 = bar->PanelRect(3);
  cancel->SetBounds(p3.left() + 1, p3.top() + 1, 60, p3.height() - 2);
  return form;
}

const gallery::PageRegistrar registered("controls", ControlsPage);

}  // namespace

}  // namespace controls_page
