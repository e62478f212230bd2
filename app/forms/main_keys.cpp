// The main window's keys: its preview hands every key to the active image
// window's dispatcher, its menu's shortcuts work from every window, and the
// commands with keys of their own (Info, Preview, About) are bound here.
#include <functional>

#include <QAbstractButton>

#include "app/forms/hotkeys.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/kit_label.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"

namespace pixmora {

void TMainForm::HotKeys(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift) {
  if (ImgFormCount > 0 && ImageForm) ImageForm->HotKeys(Sender, Key, Shift);
}

void TMainForm::FormKeyUp(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift) {
  if (ImgFormCount > 0 && ImageForm) ImageForm->FormKeyUp(Sender, Key, Shift);
}

void TMainForm::LabelClick(platform::TComponent* Sender) {
  QWidget* focus = nullptr;
  if (auto* label = dynamic_cast<platform::TLabel*>(Sender)) focus = label->FocusControl();
  else if (auto* kit = dynamic_cast<kit::TKitLabel*>(Sender))
    focus = kit->FocusControl() ? kit->FocusControl()->Widget() : nullptr;
  // A click message presses buttons; other controls ignore it.
  if (auto* button = qobject_cast<QAbstractButton*>(focus)) button->click();
}

void TMainForm::BindKeyCommands() {
  SetKeyPreview(true);
  OnKeyDown = [this](platform::TComponent* s, std::uint16_t& key, platform::TShiftState shift) {
    HotKeys(s, key, shift);
  };
  OnKeyUp = [this](platform::TComponent* s, std::uint16_t& key, platform::TShiftState shift) {
    FormKeyUp(s, key, shift);
  };
  MakeShortcutsApplicationWide(MainMenu1);

  auto bind = [](platform::TMenuItem* item, std::function<void(platform::TComponent*)> click) {
    item->OnClick = std::move(click);
    item->SetEnabled(true);
  };
  auto info = [this](platform::TComponent* s) { Info1Click(s); };
  bind(Info1, info);
  InfoBtn->OnClick = info;
  InfoBtn->SetEnabled(true);
  bind(Preview1, [this](platform::TComponent* s) { Preview1Click(s); });
  bind(About1, [this](platform::TComponent* s) { About1Click(s); });
}

}  // namespace pixmora
