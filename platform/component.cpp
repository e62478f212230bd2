/*
 * Keeps a tree of components: an owner lists those it owns, deletes them newest first when it
 * goes, and refuses a name already taken among them. News of one joining or leaving runs through
 * Notification down the owner's tree, while FreeNotification links two components directly, so
 * that each hears of the other's end wherever it is owned. Components take the loading flag from
 * their owner at construction, and EndLoad clears it before calling Loaded.
 */
#include "platform/component.h"

#include <algorithm>

#include <QMetaObject>
#include <QPointer>

#include "platform/exceptions.h"

namespace platform {

namespace {

void Erase(std::vector<TComponent*>& list, TComponent* c) {
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// Empty passes, as a component may go unnamed. Only ASCII counts: Edit1 passes, 1Edit does not.
bool IsIdentifier(const QString& s) {
  if (s.isEmpty()) return true;
  auto letter = [](QChar ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_'; };
  if (!letter(s[0])) return false;
  for (QChar ch : s)
    if (!letter(ch) && !(ch >= u'0' && ch <= u'9')) return false;
  return true;
}

}  // namespace

// InsertComponent reads the name through self, so the QObject base must be constructed before this
// one.
TComponent::TComponent(QObject* self, TComponent* AOwner) : self_(self) {
  if (AOwner) {
    if (AOwner->Loading()) state_ |= csLoading;
    AOwner->InsertComponent(this);
  }
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // The link is cut on both sides before the watcher is told, so its list keeps no pointer to this
  // component. The list is read afresh each time because a receiver may change it.
  while (!freeNotifies_.empty()) {
    TComponent* c = freeNotifies_.back();
    freeNotifies_.pop_back();
    Erase(c->freeNotifies_, this);
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

QString TComponent::Name() const { return self_->objectName(); }

void TComponent::ValidateRename(const QString& NewName) const {
  if (!IsIdentifier(NewName)) throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
  if (owner_ && !NewName.isEmpty()) {
    const TComponent* other = owner_->FindComponent(NewName);
    // The search ignores case and may find this component itself, so changing edit1 to Edit1 is
    // allowed.
    if (other && other != this)
      throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
  }
}

void TComponent::SetName(const QString& NewName) {
  if (NewName == Name()) return;
  ValidateRename(NewName);
  self_->setObjectName(NewName);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return components_[size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  const auto& list = owner_->components_;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

TComponent* TComponent::FindComponent(const QString& AName) const {
  if (AName.isEmpty()) return nullptr;
  for (TComponent* c : components_)
    if (c->Name().compare(AName, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ == this) return;
  // Checked before the old owner lets go, so a clash throws with the ownership unchanged.
  if (const QString name = AComponent->Name(); !name.isEmpty() && FindComponent(name))
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
  if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
  components_.push_back(AComponent);
  AComponent->owner_ = this;
  // At construction the inserted component is not fully built: receivers
  // may compare the pointer, nothing more.
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ != this) return;
  // Sent while the component is still listed and owned, so receivers can still find its place.
  if (!AComponent->leavesQuietly_) Notification(AComponent, opRemove);
  // DestroyComponents deletes from the back, so this spares a search of the list for each
  // component.
  if (!components_.empty() && components_.back() == AComponent) components_.pop_back();
  else Erase(components_, AComponent);
  AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    // Only a component that another one watches tells its siblings it goes;
    // the others leave quietly, as all of them are going (telling each of n
    // siblings of each of n components costs n squared).
    if (!(c->state_ & csFreeNotification)) c->leavesQuietly_ = true;
    // The destructor takes it out of the list (and whatever it frees with it).
    delete c;
  }
}

// The link is mutual and entered once on each side: whichever goes first tells the other. The flag
// stays set after RemoveFreeNotification, so such a component still announces its end to its
// siblings.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  state_ |= csFreeNotification;
  AComponent->state_ |= csFreeNotification;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end())
    freeNotifies_.push_back(AComponent);
  auto& other = AComponent->freeNotifies_;
  if (std::find(other.begin(), other.end(), this) == other.end()) other.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  Erase(freeNotifies_, AComponent);
  Erase(AComponent->freeNotifies_, this);
}

// Drops any link to a leaving component, then hands the news to the owned components, which do the
// same in turn down the tree.
void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Newest first; a receiver may free components, so the index is rechecked.
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (i < ComponentCount()) components_[size_t(i)]->Notification(AComponent, Operation);
}

void TComponent::BeginLoad() { state_ |= csLoading; }

void TComponent::CollectLoading(std::vector<TComponent*>& list) {
  if (Loading()) list.push_back(this);
  // Goes below components that are not loading too, and lists an owner before what it owns.
  for (TComponent* c : components_) c->CollectLoading(list);
}

void TComponent::EndLoad() {
  std::vector<TComponent*> list;
  CollectLoading(list);
  std::vector<QPointer<QObject>> alive;
  alive.reserve(list.size());
  for (TComponent* c : list) {
    // Cleared on all of them before the first Loaded runs, so none meets another still marked as
    // loading.
    c->state_ &= ~unsigned(csLoading);
    // One Loaded may free a component later in the list; the QPointer turns null then and its raw
    // pointer is left alone.
    alive.emplace_back(c->Object());
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (alive[i]) list[i]->Loaded();
}

void TComponent::Loaded() { state_ &= ~unsigned(csLoading); }

QString TComponent::ClassName() const { return platform::ClassName(self_); }

void TComponent::Dispatch(TMessage& Message) { DefaultHandler(Message); }

void TComponent::DefaultHandler(TMessage&) {}

QString ClassName(const QObject* object) {
  if (!object) return {};
  const QString name = QString::fromLatin1(object->metaObject()->className());
  // Cuts the namespace: platform::TTabSheet gives TTabSheet.
  const qsizetype colon = name.lastIndexOf(u':');
  return colon < 0 ? name : name.mid(colon + 1);
}

// A cast sideways between two bases of one object; null for an object that is no component.
TComponent* ComponentOf(QObject* object) { return dynamic_cast<TComponent*>(object); }

// Has no Qt parent, so its deletion is left to the owning component.
TNonVisualComponent::TNonVisualComponent(TComponent* AOwner) : QObject(nullptr), TComponent(this, AOwner) {}

TNonVisualComponent::~TNonVisualComponent() { MarkDestroying(); }

}  // namespace platform

#include "moc_component.cpp"
