// Published-property storage: chosen published properties of components
// written as text values into a settings section and read back, by name,
// through the property bridge (platform/typinfo.h). It knows nothing of the
// registry or INI files: it reads, writes and erases through three
// callbacks. The form storage keeps its StoredProps this way.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMetaProperty>
#include <QObject>
#include <QString>

#include "platform/component.h"
#include "platform/strings.h"
#include "platform/typinfo.h"

namespace kit {

// Between a component's name and its property's in a value name.
extern const QString sPropNameDelimiter;

using TReadStrEvent = std::function<QString(const QString& ASection, const QString& Item, const QString& Default)>;
using TWriteStrEvent = std::function<void(const QString& ASection, const QString& Item, const QString& Value)>;
using TEraseSectEvent = std::function<void(const QString& ASection)>;

// A set of platform::TTypeKind, bit n for kind n.
using TTypeKinds = unsigned;
constexpr TTypeKinds KindBit(platform::TTypeKind Kind) { return 1u << unsigned(Kind); }
// Every kind a property here can have.
constexpr TTypeKinds tkProperties = ~KindBit(platform::tkUnknown);

// The published properties of one object whose kinds are in a filter.
class TPropInfoList {
public:
  // No object gives an empty list.
  TPropInfoList(const QObject* AObject, TTypeKinds Filter);
  int Count() const { return int(list_.size()); }
  const QMetaProperty& Get(int Index) const { return list_[size_t(Index)]; }
  // The first property of that name ignoring case; null for none.
  const QMetaProperty* Find(const QString& AName) const;
  void Delete(int Index);
  // An entry of the same type and the same name ignoring case.
  bool Contains(const QMetaProperty& P) const;
  // Deletes, last first, every entry List does not contain.
  void Intersect(const TPropInfoList& List);

private:
  std::vector<QMetaProperty> list_;
};

class TPropsStorage {
public:
  TPropsStorage() = default;
  virtual ~TPropsStorage();
  TPropsStorage(const TPropsStorage&) = delete;
  TPropsStorage& operator=(const TPropsStorage&) = delete;

  // The object whose properties are handled (not owned).
  QObject* Target = nullptr;
  // The component whose components a stored list names; set only during
  // StoreObjectsProps and LoadObjectsProps.
  platform::TComponent* OwnerComponent = nullptr;
  QString Prefix;
  QString Section;
  TReadStrEvent OnReadString;
  TWriteStrEvent OnWriteString;
  TEraseSectEvent OnEraseSection;

  // Every listed property ("Component.Property", objects the components)
  // of Root's components; the value names are "Component_Property".
  void StoreObjectsProps(platform::TComponent* Root, platform::TStrings* List);
  void LoadObjectsProps(platform::TComponent* Root, platform::TStrings* List);
  // Target's properties of these names, with the current Prefix and Section;
  // names that are no property are skipped.
  void StoreProperties(const platform::TStrings& Names);
  void LoadProperties(const platform::TStrings& Names);
  // One property of Target (nothing for an invalid one). Loading never
  // raises: a property whose text does not convert keeps its value.
  void StoreAnyProperty(const QMetaProperty& PropInfo);
  void LoadAnyProperty(const QMetaProperty& PropInfo);

protected:
  // The callbacks' answers; "" without a read callback.
  virtual QString ReadString(const QString& ASection, const QString& Item, const QString& Default);
  virtual void WriteString(const QString& ASection, const QString& Item, const QString& Value);
  virtual void EraseSection(const QString& ASection);
  // Prefix and the property's name.
  virtual QString GetItemName(const QString& APropName);
  // A storage for nested objects; it shares the callbacks.
  virtual std::unique_ptr<TPropsStorage> CreateStorage();

private:
  // Runs Action on every listed property of Root's components.
  void ForEachListedProperty(platform::TComponent* Root, platform::TStrings* List,
                             void (TPropsStorage::*Action)(const QMetaProperty&));
  // Whether any property of the collection's item at index is stored.
  bool CollectionItemStored(const QString& section, int index, const QObject* sample);
  QString StoreText(const QMetaProperty& P);
  QString StoreComponentText(const QMetaProperty& P);
  void StoreStrings(const QMetaProperty& P);
  void StoreCollection(const QMetaProperty& P, QObject* Collection);
  void StoreNested(QObject* Object, const QString& NestedPrefix);
  void LoadText(const QMetaProperty& P, const QString& Text);
  void LoadComponent(const QMetaProperty& P, const QString& Text);
  void LoadStrings(const QMetaProperty& P);
  void LoadCollection(const QMetaProperty& P, QObject* Collection);
  void LoadNested(QObject* Object, const QString& NestedPrefix);
  std::unique_ptr<TPropsStorage> Nested(QObject* Object, const QString& ASection, const QString& APrefix);
};

// "Comp.Prop"; empty when either is.
QString CreateStoredItem(const QString& Comp, const QString& Prop);
// Splits an item at its first "."; both parts trimmed, both must be there.
bool ParseStoredItem(const QString& Item, QString& Comp, QString& Prop);
// Brings a stored list up to date with Root's components, last item first:
// items that do not parse go; FromForm (after loading) resolves the
// components by name into the items' objects, dropping unknown ones;
// otherwise items are renamed after their components' current names and
// items without a component go.
void UpdateStoredList(platform::TComponent* Root, platform::TStrings* List, bool FromForm);

// Trimmed of leading and trailing blanks and control characters.
QString TrimText(const QString& S);

}  // namespace kit
