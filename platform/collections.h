// The class library's collections: a list of items of one class, each item
// an object with published properties of its own (status panels, stored
// values, list view columns). The collection owns its items; an item knows
// its collection and its place in it.
#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>

namespace platform {

class TCollection;
class TComponent;

class TCollectionItem : public QObject {
  Q_OBJECT
public:
  // Appends itself to the collection when one is given.
  explicit TCollectionItem(TCollection* Collection);
  // Leaves its collection.
  ~TCollectionItem() override;

  TCollection* Collection() const { return collection_; }
  // Moves the item to the end of another collection (null: none).
  void SetCollection(TCollection* Value);
  int Index() const;
  // Moves the item within its collection.
  void SetIndex(int Value);
  // A number unique within the collection, never reused.
  int ID() const { return id_; }

  QString DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(const QString& Value);
  // Copies another item's values; the base raises EConvertError.
  virtual void Assign(TCollectionItem* Source);

protected:
  // The class name; items that have a name give it.
  virtual QString GetDisplayName() const;
  // Tells the collection (Update) that this item, or every item, changed.
  void Changed(bool AllItems);

private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

class TCollection : public QObject {
  Q_OBJECT
public:
  using TItemClass = std::function<TCollectionItem*(TCollection* Collection)>;

  // ItemClass makes a new item in the given collection (appending it).
  explicit TCollection(TItemClass ItemClass);
  // Frees the items, last first.
  ~TCollection() override;

  int Count() const { return int(items_.size()); }
  // EListError for an index out of range.
  TCollectionItem* Items(int Index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;
  // The item whose DisplayName equals Name ignoring case, or null.
  TCollectionItem* FindDisplayName(const QString& Name) const;

  // Changes between the two are told once, at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Makes this collection a copy of another: as many items, each assigned
  // from its twin.
  void Assign(TCollection* Source);

  // The object the collection belongs to (TOwnedCollection); null here.
  virtual QObject* GetOwner() const { return nullptr; }

protected:
  // An item (null: the whole collection) changed.
  virtual void Update(TCollectionItem* Item);
  void Changed();

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void ItemChanged(TCollectionItem* Item);

  TItemClass itemClass_;
  std::vector<TCollectionItem*> items_;
  int nextId_ = 0;
  int updateCount_ = 0;
  bool clearing_ = false;
};

// A collection that belongs to an object: a component's property.
class TOwnedCollection : public TCollection {
  Q_OBJECT
public:
  TOwnedCollection(QObject* AOwner, TItemClass ItemClass) : TCollection(std::move(ItemClass)), owner_(AOwner) {}
  QObject* GetOwner() const override { return owner_; }

private:
  QObject* owner_;
};

// The item class of T, for the constructor of a collection of T.
template <class T>
TCollection::TItemClass ItemClassOf() {
  return [](TCollection* c) -> TCollectionItem* { return new T(c); };
}

}  // namespace platform
