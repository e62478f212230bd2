/*
 * Keeps controls in step with a shared action by pushing changed properties through the links
 * registered with it. A TCustomAction setter ignores an equal value, offers a new one to the
 * links, stores it and then raises OnChange. During the offer a control's link compares the
 * control with the action's old value, so this order decides which controls follow. Registration
 * has two sides, the link's action_ and the action's clients_, which SetAction and both
 * destructors keep in agreement.
 */
#include "platform/actions.h"

#include <algorithm>

#include "platform/bitmaps.h"
#include "platform/controls.h"

namespace platform {

// --- TActionList

TActionList::TActionList(TComponent* AOwner) : TNonVisualComponent(AOwner) {}

TImageList* TActionList::Images() const { return static_cast<TImageList*>(images_.data()); }

void TActionList::SetImages(TImageList* Value) { images_ = Value; }

// --- TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TNonVisualComponent(AOwner) {}

// The loop ends because SetAction(nullptr) calls back into UnRegisterChanges, which shortens
// clients_ each round; a listed link must therefore hold this action.
TBasicAction::~TBasicAction() {
  // Links outlive the action: they must not point at it any more.
  while (!clients_.empty()) clients_.back()->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

// A link already listed is not added again, so one change reaches it once.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (std::find(clients_.begin(), clients_.end(), Value) == clients_.end()) clients_.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), Value), clients_.end());
}

void TBasicAction::Change() {
  if (OnChange) OnChange(this);
}

// --- TCustomAction

TCustomAction::TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

namespace {

// Walks a copy of the list, since a link's setter may run code that registers or unregisters links
// and so changes clients_ under the loop. Links that are not a TActionLink are skipped.
template <class V, class Set>
void Offer(const std::vector<TBasicActionLink*>& clients, const V& value, Set set) {
  const std::vector<TBasicActionLink*> links = clients;
  for (TBasicActionLink* link : links)
    if (auto* l = dynamic_cast<TActionLink*>(link)) (l->*set)(value);
}

}  // namespace

// With the caption going from "Open" to "Save", a control showing "Open" follows and one showing
// "Open file" keeps its text. Were caption_ stored first, the first control would no longer match
// and would be left behind.
void TCustomAction::SetCaption(const QString& Value) {
  if (Value == caption_) return;
  Offer(Clients(), Value, &TActionLink::SetCaption);
  caption_ = Value;
  Change();
}

// TControlActionLink does not override SetChecked, so a link of that class ignores the offer; a
// derived link has to override it to follow. The help context and image index work the same way.
void TCustomAction::SetChecked(bool Value) {
  if (Value == checked_) return;
  Offer(Clients(), Value, &TActionLink::SetChecked);
  checked_ = Value;
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  Offer(Clients(), Value, &TActionLink::SetEnabled);
  enabled_ = Value;
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  if (Value == helpContext_) return;
  Offer(Clients(), Value, &TActionLink::SetHelpContext);
  helpContext_ = Value;
  Change();
}

void TCustomAction::SetHint(const QString& Value) {
  if (Value == hint_) return;
  Offer(Clients(), Value, &TActionLink::SetHint);
  hint_ = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (Value == imageIndex_) return;
  Offer(Clients(), Value, &TActionLink::SetImageIndex);
  imageIndex_ = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (Value == visible_) return;
  Offer(Clients(), Value, &TActionLink::SetVisible);
  visible_ = Value;
  Change();
}

// The control does the copying in its AssignTo; a null Source leaves the action as it is.
void TCustomAction::Assign(TControl* Source) {
  if (Source) Source->AssignTo(this);
}

// --- links

TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = Value;
  if (action_) action_->RegisterChanges(this);
}

bool TBasicActionLink::Execute() { return action_ && action_->Execute(); }

// Null both without an action and for one that is not a TCustomAction; the Is...Linked tests below
// rest on this.
TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

bool TActionLink::IsCaptionLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() const { return CustomAction() != nullptr; }

// The base test must come first: it rules out a null CustomAction() before the comparison uses it.
bool TControlActionLink::IsCaptionLinked() const {
  return TActionLink::IsCaptionLinked() && client_->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && client_->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && client_->Hint() == CustomAction()->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && client_->Visible() == CustomAction()->Visible();
}

void TControlActionLink::SetCaption(const QString& Value) {
  if (IsCaptionLinked()) client_->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) client_->SetEnabled(Value);
}

void TControlActionLink::SetHint(const QString& Value) {
  if (IsHintLinked()) client_->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) client_->SetVisible(Value);
}

}  // namespace platform

#include "moc_actions.cpp"
