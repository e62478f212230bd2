// The form storage: a form placement that also keeps chosen published
// properties of the form's components (StoredProps, "TreePanel.Width"
// stored as "TreePanel_Width") and named values (StoredValues).
#pragma once

#include <QVariant>

#include "components/kit/placement.h"
#include "platform/collections.h"
#include "platform/stringlist.h"

namespace kit {

class TStoredValue;
class TStoredValues;
class TFormStorage;

using TStoredValueEvent = std::function<void(TStoredValue* Sender, QVariant& Value)>;

// A named value kept in the storage's section as text; read back, it is a
// string. With a KeyString the text is scrambled by XorEncode: that hides
// it from a casual look, it is no protection.
class TStoredValue : public platform::TCollectionItem {
  Q_OBJECT
  Q_PROPERTY(QString Name READ Name WRITE SetDisplayName)
  Q_PROPERTY(QVariant Value READ Value WRITE SetValue)
  Q_PROPERTY(QString KeyString READ KeyString WRITE SetKeyString)
public:
  explicit TStoredValue(platform::TCollection* Collection) : platform::TCollectionItem(Collection) {}

  QString Name() const { return name_; }
  QVariant Value() const { return value_; }
  void SetValue(const QVariant& v) { value_ = v; }
  QString KeyString() const { return keyString_; }
  void SetKeyString(const QString& v) { keyString_ = v; }
  TFormStorage* Storage() const;

  // A name another item has (ignoring case) raises "String list does not
  // allow duplicates" and leaves the name as it was.
  void SetDisplayName(const QString& Value) override;
  // From another stored value: Value, Name and KeyString; else nothing.
  void Assign(platform::TCollectionItem* Source) override;

  virtual void Save();
  virtual void Restore();

  TStoredValueEvent OnSave;
  TStoredValueEvent OnRestore;

protected:
  QString GetDisplayName() const override;

private:
  QString name_;
  QVariant value_;
  QString keyString_;
};

class TStoredValues : public platform::TOwnedCollection {
  Q_OBJECT
public:
  explicit TStoredValues(TFormStorage* AOwner);

  TFormStorage* Storage() const { return storage_; }
  void SetStorage(TFormStorage* Value) { storage_ = Value; }
  TStoredValue* Items(int Index) const { return static_cast<TStoredValue*>(TCollection::Items(Index)); }
  TStoredValue* Add() { return static_cast<TStoredValue*>(TCollection::Add()); }
  // -1 when no item has the name (ignoring case).
  int IndexOf(const QString& Name) const;
  TStoredValue* GetValue(const QString& Name) const;
  // Assigns to the item of that name; nothing when there is none.
  void SetValue(const QString& Name, const QVariant& Value);

  virtual void SaveValues();
  virtual void RestoreValues();

private:
  TFormStorage* storage_;
};

class TFormStorage : public TFormPlacement {
  Q_OBJECT
  Q_PROPERTY(QStringList StoredProps READ StoredPropsText WRITE SetStoredPropsText)
  Q_PROPERTY(kit::TStoredValues* StoredValues READ StoredValues)
public:
  explicit TFormStorage(platform::TComponent* AOwner);
  ~TFormStorage() override;

  // "Component.Property" items, each with its component as object.
  platform::TStringList* StoredProps() const { return storedProps_.get(); }
  // Takes the list and asks each listed component for a free notification.
  void SetStoredProps(const platform::TStrings& Value);
  TStoredValues* StoredValues() const { return storedValues_.get(); }

  // The list as the form file keeps it: pruned of components that are gone.
  void WriteState();

  virtual void SaveProperties();
  virtual void RestoreProperties();

protected:
  void Loaded() override;
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
  void SavePlacement() override;
  void RestorePlacement() override;

private:
  friend class TStoredValue;
  QStringList StoredPropsText() const { return storedProps_->ToStringList(); }
  void SetStoredPropsText(const QStringList& Value);

  std::unique_ptr<platform::TStringList> storedProps_;
  std::unique_ptr<TStoredValues> storedValues_;
};

}  // namespace kit
