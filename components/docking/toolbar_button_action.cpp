// The toolbar button's action: its link and what the button takes from the
// action and gives it.
#include "components/docking/toolbar_button.h"

using namespace platform;

namespace docking {

TToolbarButtonExActionLink::TToolbarButtonExActionLink(TToolbarButtonEx* Client)
    : TControlActionLink(Client), button_(Client) {}

// The link holds only while the button and the action agree. With Down() true and Checked() false
// it counts as broken, and SetChecked then leaves the button alone. The help context and image
// index follow the same rule.
bool TToolbarButtonExActionLink::IsCheckedLinked() const {
  return TControlActionLink::IsCheckedLinked() && button_->Down() == CustomAction()->Checked();
}

bool TToolbarButtonExActionLink::IsHelpContextLinked() const {
  return TControlActionLink::IsHelpContextLinked() && button_->HelpContext() == CustomAction()->HelpContext();
}

bool TToolbarButtonExActionLink::IsImageIndexLinked() const {
  return TControlActionLink::IsImageIndexLinked() && button_->ImageIndex() == CustomAction()->ImageIndex();
}

void TToolbarButtonExActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) button_->SetDown(Value);
}

void TToolbarButtonExActionLink::SetHelpContext(int Value) {
  if (IsHelpContextLinked()) button_->SetHelpContext(Value);
}

void TToolbarButtonExActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) button_->SetImageIndex(Value);
}

std::unique_ptr<TControlActionLink> TToolbarButtonEx::CreateActionLink() {
  return std::make_unique<TToolbarButtonExActionLink>(this);
}

void TToolbarButtonEx::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  // Only a TCustomAction carries the three values below; for another kind of sender the base
  // class's part is all there is.
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // With CheckDefaults a value already set on the button wins: an image index of 3 stays, while -1
  // counts as unset and takes the action's. Without it all three are overwritten.
  if (!CheckDefaults || !Down()) SetDown(a->Checked());
  if (!CheckDefaults || HelpContext() == 0) SetHelpContext(a->HelpContext());
  if (!CheckDefaults || ImageIndex() == -1) SetImageIndex(a->ImageIndex());
}

void TToolbarButtonEx::AssignTo(TCustomAction* Dest) {
  TGraphicControl::AssignTo(Dest);
  if (Dest) Dest->SetChecked(Down());
}

}  // namespace docking
