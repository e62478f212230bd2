/*
 * Keeps the list of a collection and the back pointers of its items in step. Joining and leaving
 * go through InsertItem and RemoveItem, whichever side starts them, so deleting an item is enough
 * to take it off the list. Changes end in the virtual Update, which is held back while the update
 * count is above zero.
 */
#include "platform/collections.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/exceptions.h"

namespace platform {

// --- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() {
  if (collection_) collection_->RemoveItem(this);
}

// Leaves the old collection first, because RemoveItem clears collection_ and InsertItem then sets
// it. The item gets a new ID from the collection it joins.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == collection_) return;
  if (collection_) collection_->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  const auto& list = collection_->items_;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TCollectionItem::SetIndex(int Value) {
  const int current = Index();
  if (current < 0 || Value == current) return;
  auto& list = collection_->items_;
  // Value is the place after the move: in A B C, moving A to 1 erases it, leaving B C, and inserts
  // it again as B A C.
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::SetDisplayName(const QString&) { Changed(false); }

void TCollectionItem::Assign(TCollectionItem* Source) {
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                          .arg(Source ? ClassName(Source) : QStringLiteral("nil"), ClassName(this)));
}

QString TCollectionItem::GetDisplayName() const { return ClassName(this); }

void TCollectionItem::Changed(bool AllItems) {
  if (collection_) collection_->ItemChanged(AllItems ? nullptr : this);
}

// --- TCollection

TCollection::TCollection(TItemClass ItemClass) : itemClass_(std::move(ItemClass)) {}

TCollection::~TCollection() {
  ++updateCount_;  // nothing to tell while going
  Clear();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return items_[size_t(Index)];
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = itemClass_(this);
  // An item whose constructor did not join this collection is added here.
  if (item->collection_ != this) item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  // Joins the notices of the append and the move into one.
  BeginUpdate();
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  EndUpdate();
  return item;
}

void TCollection::Delete(int Index) { delete Items(Index); }

void TCollection::Clear() {
  if (items_.empty()) return;
  // Each item's destructor calls RemoveItem, which shortens the list and so ends the loop.
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : items_)
    if (item->id_ == ID) return item;
  return nullptr;
}

TCollectionItem* TCollection::FindDisplayName(const QString& Name) const {
  for (TCollectionItem* item : items_)
    if (item->DisplayName().compare(Name, Qt::CaseInsensitive) == 0) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  // An EndUpdate without a BeginUpdate does nothing; the count stays at zero.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Assign(TCollection* Source) {
  if (!Source || Source == this) return;
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < Source->Count(); ++i) Add()->Assign(Source->Items(i));
  } catch (...) {
    // The count must come down on an exception too, or later changes would never be told. Items
    // added so far stay.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  items_.push_back(Item);
  Item->collection_ = this;
  Item->id_ = nextId_++;
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  items_.erase(std::remove(items_.begin(), items_.end(), Item), items_.end());
  Item->collection_ = nullptr;
  // Reports the whole collection, so Update is not handed an item that may be halfway through its
  // destructor.
  Changed();
}

void TCollection::ItemChanged(TCollectionItem* Item) {
  // A change dropped here during an update is covered by the Update(nullptr) of the outermost
  // EndUpdate.
  if (updateCount_ == 0) Update(Item);
}

}  // namespace platform

#include "moc_collections.cpp"
