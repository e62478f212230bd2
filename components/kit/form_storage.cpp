/*
 * Saves and restores chosen component properties and named values together with a form's
 * placement. SavePlacement and RestorePlacement drive it: the base class does its part first, then
 * a temporary TPropsStorage handles the property list, then the value collection walks its items.
 * Each item finds the storage through its collection and reads or writes its own text there. The
 * property list holds component pointers as item objects, so it is matched against the owner's
 * components after loading and pruned when a component is removed.
 */
#include "components/kit/form_storage.h"

#include "components/kit/apputils.h"
#include "components/kit/props_storage.h"
#include "components/kit/strutils.h"
#include "platform/exceptions.h"

namespace kit {

using platform::TComponent;

// --- TStoredValue

TFormStorage* TStoredValue::Storage() const {
  // An item outside a TStoredValues collection has no storage, which turns Save and Restore into
  // no-ops.
  auto* values = qobject_cast<TStoredValues*>(Collection());
  return values ? values->Storage() : nullptr;
}

QString TStoredValue::GetDisplayName() const {
  return name_.isEmpty() ? platform::TCollectionItem::GetDisplayName() : name_;
}

void TStoredValue::SetDisplayName(const QString& Value) {
  // The search is skipped when only the case changes, since IndexOf would find this item itself.
  // Empty names are not checked, so several items may be unnamed.
  if (!Value.isEmpty() && Value.compare(name_, Qt::CaseInsensitive) != 0) {
    if (auto* values = qobject_cast<TStoredValues*>(Collection()); values && values->IndexOf(Value) >= 0)
      throw platform::EStringListError("String list does not allow duplicates");
  }
  name_ = Value;
  platform::TCollectionItem::SetDisplayName(Value);
}

void TStoredValue::Assign(platform::TCollectionItem* Source) {
  auto* other = qobject_cast<TStoredValue*>(Source);
  if (!other) return;
  value_ = other->value_.isValid() ? other->value_ : QVariant();
  SetDisplayName(other->name_);
  keyString_ = other->keyString_;
}

namespace {

std::string ToUtf8(const QString& s) { return s.toStdString(); }
QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void TStoredValue::Save() {
  TFormStorage* storage = Storage();
  if (!storage) return;
  // OnSave gets a copy, so a handler can change what is written without changing the value in
  // memory.
  QVariant copy = value_;
  if (OnSave) OnSave(this, copy);
  QString text = copy.toString();
  if (!keyString_.isEmpty()) text = FromUtf8(kit::XorEncode(ToUtf8(keyString_), ToUtf8(text)));
  storage->WriteString(name_, text);
}

void TStoredValue::Restore() {
  TFormStorage* storage = Storage();
  if (!storage) return;
  QString fallback = value_.toString();
  // ReadString may hand the fallback back, and its result is decoded below, so the current value
  // is encoded first to survive that step.
  if (!keyString_.isEmpty()) fallback = FromUtf8(kit::XorEncode(ToUtf8(keyString_), ToUtf8(fallback)));
  QString text = storage->ReadString(name_, fallback);
  if (!keyString_.isEmpty()) text = FromUtf8(kit::XorDecode(ToUtf8(keyString_), ToUtf8(text)));
  // The type is not stored: an integer 42 saved as "42" comes back as the string "42" unless
  // OnRestore converts it.
  QVariant restored(text);
  if (OnRestore) OnRestore(this, restored);
  value_ = restored;
}

// --- TStoredValues

TStoredValues::TStoredValues(TFormStorage* AOwner)
    : platform::TOwnedCollection(AOwner, platform::ItemClassOf<TStoredValue>()), storage_(AOwner) {}

int TStoredValues::IndexOf(const QString& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TStoredValue* TStoredValues::GetValue(const QString& Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? nullptr : Items(i);
}

void TStoredValues::SetValue(const QString& Name, const QVariant& Value) {
  if (TStoredValue* item = GetValue(Name)) item->SetValue(Value);
}

void TStoredValues::SaveValues() {
  for (int i = 0; i < Count(); ++i) Items(i)->Save();
}

void TStoredValues::RestoreValues() {
  for (int i = 0; i < Count(); ++i) Items(i)->Restore();
}

// --- TFormStorage

TFormStorage::TFormStorage(TComponent* AOwner)
    : TFormPlacement(AOwner),
      storedProps_(std::make_unique<platform::TStringList>()),
      storedValues_(std::make_unique<TStoredValues>(this)) {}

TFormStorage::~TFormStorage() {
  // Reset first: Notification tests this pointer, so a removal arriving during the rest of the
  // teardown leaves the list alone.
  storedProps_.reset();
  storedValues_.reset();
}

void TFormStorage::SetStoredProps(const platform::TStrings& Value) {
  storedProps_->Assign(Value);
  for (int i = 0; i < storedProps_->Count(); ++i)
    if (auto* c = static_cast<TComponent*>(storedProps_->GetObject(i))) c->FreeNotification(this);
}

void TFormStorage::SetStoredPropsText(const QStringList& Value) {
  // The strings carry no component objects, so the list is matched against the owner afterwards;
  // while loading, that is left to Loaded, when the form's components are there.
  platform::TStringList list;
  list.Assign(Value);
  SetStoredProps(list);
  if (!Loading()) kit::UpdateStoredList(Owner(), storedProps_.get(), true);
}

void TFormStorage::Loaded() {
  TFormPlacement::Loaded();
  kit::UpdateStoredList(Owner(), storedProps_.get(), true);
}

void TFormStorage::WriteState() { kit::UpdateStoredList(Owner(), storedProps_.get(), false); }

void TFormStorage::Notification(TComponent* AComponent, platform::TOperation Operation) {
  TFormPlacement::Notification(AComponent, Operation);
  if (Operation != platform::opRemove || Destroying() || !storedProps_) return;
  // Runs backwards because Delete shifts later items down, and one component may have several
  // properties listed.
  for (int i = storedProps_->Count() - 1; i >= 0; --i)
    if (storedProps_->GetObject(i) == AComponent) storedProps_->Delete(i);
}

void TFormStorage::SavePlacement() {
  TFormPlacement::SavePlacement();
  SaveProperties();
  storedValues_->SaveValues();
}

void TFormStorage::RestorePlacement() {
  TFormPlacement::RestorePlacement();
  SetRestored(true);
  RestoreProperties();
  storedValues_->RestoreValues();
}

namespace {

// The erase callback: the open storage's section eraser.
kit::TEraseSectEvent Eraser(TFormPlacement* p) {
  return [p](const QString& section) { kit::IniEraseSection(p->GetIniFile(), section); };
}

}  // namespace

void TFormStorage::SaveProperties() {
  kit::TPropsStorage storage;
  storage.Section = GetIniSection();
  storage.OnWriteString = [this](const QString& s, const QString& i, const QString& v) { DoWriteString(s, i, v); };
  storage.OnEraseSection = Eraser(this);
  storage.StoreObjectsProps(Owner(), storedProps_.get());
}

void TFormStorage::RestoreProperties() {
  kit::TPropsStorage storage;
  storage.Section = GetIniSection();
  storage.OnReadString = [this](const QString& s, const QString& i, const QString& d) { return DoReadString(s, i, d); };
  storage.OnEraseSection = Eraser(this);
  // A failure is swallowed here, so RestorePlacement still goes on to the named values.
  try {
    storage.LoadObjectsProps(Owner(), storedProps_.get());
  } catch (...) {
    // The placement is restored even when the properties are not.
  }
}

}  // namespace kit

#include "moc_form_storage.cpp"
