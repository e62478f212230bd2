/*
 * Stores published properties as text and loads them back, reaching the settings through three
 * event handlers for reading, writing and erasing. A list of "Component.Property" lines, or a list
 * of property names for Target, selects what is handled. Simple values become one text under
 * Prefix plus the property name; string lists and collections get a section of their own, and
 * other objects are walked by a nested storage with a longer prefix. Loading builds the same
 * sections and names as storing, so a change to either side needs the same change in the other.
 */
#include "components/kit/props_storage.h"

#include <algorithm>

#include <QRegularExpression>
#include <QWidget>

#include "platform/collections.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/screen.h"

namespace kit {

using platform::TComponent;
using platform::TStrings;

const QString sPropNameDelimiter = QStringLiteral("_");

namespace {

// Stands for an empty component reference, which keeps it apart from an empty text: on loading,
// this clears the property, while an empty text leaves it alone.
const QString sNull = QStringLiteral("(null)");
const QString sCount = QStringLiteral("Count");
const QString sItem = QStringLiteral("Item%1");
// The default of a read that tells a missing value from an empty one.
const QString sMissing = QString(QChar(0xFFFF));

int IntOrZero(const QString& text) {
  try {
    return platform::StrToInt(text);
  } catch (const platform::EConvertError&) {
    return 0;
  }
}

QString Name(const QMetaProperty& p) { return QString::fromLatin1(p.name()); }

// A property whose class is a component's: a control or a non-visual
// component (components are Qt objects mixed with TComponent).
bool IsComponentClass(const QMetaProperty& p, QObject* value) {
  // The object itself decides when there is one; the declared class is used just for a null
  // reference. Collections are ruled out here because their items are stored, not a name.
  if (value) return platform::ComponentOf(value) && !qobject_cast<platform::TCollection*>(value);
  const QMetaObject* meta = p.metaType().metaObject();
  return meta && (meta->inherits(&QWidget::staticMetaObject) ||
                  meta->inherits(&platform::TNonVisualComponent::staticMetaObject));
}

}  // namespace

// Cuts control characters as well as spaces from both ends, since everything up to U+0020 counts
// as blank. A no-break space stays.
QString TrimText(const QString& S) {
  qsizetype a = 0, b = S.size();
  while (a < b && S[a].unicode() <= u' ') ++a;
  while (b > a && S[b - 1].unicode() <= u' ') --b;
  return S.mid(a, b - a);
}

// --- TPropInfoList

TPropInfoList::TPropInfoList(const QObject* AObject, TTypeKinds Filter) {
  // Filter is a set of bits, one for each type kind; a property is taken when the bit of its kind
  // is set.
  for (const QMetaProperty& p : platform::PublishedProperties(AObject))
    if (Filter & KindBit(platform::PropertyKind(p))) list_.push_back(p);
}

// The pointer leads into this list, so it must not be used after Delete or Intersect has changed
// the list.
const QMetaProperty* TPropInfoList::Find(const QString& AName) const {
  for (const QMetaProperty& p : list_)
    if (Name(p).compare(AName, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

void TPropInfoList::Delete(int Index) { list_.erase(list_.begin() + Index); }

// Both type and name must agree: a Width of type int does not match a Width of type double. The
// case of the name does not matter.
bool TPropInfoList::Contains(const QMetaProperty& P) const {
  return std::any_of(list_.begin(), list_.end(), [&](const QMetaProperty& p) {
    return p.metaType() == P.metaType() && Name(p).compare(Name(P), Qt::CaseInsensitive) == 0;
  });
}

void TPropInfoList::Intersect(const TPropInfoList& List) {
  // Runs from the end, so that deleting an entry does not shift those still to be checked.
  for (int i = Count() - 1; i >= 0; --i)
    if (!List.Contains(list_[size_t(i)])) Delete(i);
}

// --- stored lists

QString CreateStoredItem(const QString& Comp, const QString& Prop) {
  if (Comp.isEmpty() || Prop.isEmpty()) return {};
  return Comp + u'.' + Prop;
}

bool ParseStoredItem(const QString& Item, QString& Comp, QString& Prop) {
  Comp.clear();
  Prop.clear();
  // The first dot divides the line: "Panel1.Font.Size" gives the component "Panel1" and the
  // property "Font.Size".
  const qsizetype dot = Item.indexOf(u'.');
  if (Item.isEmpty() || dot < 0) return false;
  Comp = TrimText(Item.left(dot));
  Prop = TrimText(Item.mid(dot + 1));
  return !Comp.isEmpty() && !Prop.isEmpty();
}

// Brings the lines and the components attached to them into step, in one of two directions. With
// FromForm the name in a line is looked up in Root and the component found is attached. Without it
// the attached component is the authority and the line is rewritten with its present name, so a
// line survives the renaming of its component. Lines that do not parse or have no component are
// deleted in both directions. Attached components must still exist.
void UpdateStoredList(TComponent* Root, TStrings* List, bool FromForm) {
  if (!Root || !List) return;
  for (int i = List->Count() - 1; i >= 0; --i) {
    QString comp, prop;
    if (!ParseStoredItem(List->Get(i), comp, prop)) {
      List->Delete(i);
      continue;
    }
    if (FromForm) {
      if (TComponent* c = Root->FindComponent(comp)) List->PutObject(i, c);
      else List->Delete(i);
    } else if (auto* c = static_cast<TComponent*>(List->GetObject(i))) {
      List->Put(i, CreateStoredItem(c->Name(), prop));
    } else {
      List->Delete(i);
    }
  }
}

// --- TPropsStorage

TPropsStorage::~TPropsStorage() = default;

QString TPropsStorage::ReadString(const QString& ASection, const QString& Item, const QString& Default) {
  return OnReadString ? OnReadString(ASection, Item, Default) : QString();
}

void TPropsStorage::WriteString(const QString& ASection, const QString& Item, const QString& Value) {
  if (OnWriteString) OnWriteString(ASection, Item, Value);
}

void TPropsStorage::EraseSection(const QString& ASection) {
  if (OnEraseSection) OnEraseSection(ASection);
}

// With the prefix "Edit1_" the property Text is stored under "Edit1_Text".
QString TPropsStorage::GetItemName(const QString& APropName) { return Prefix + APropName; }

std::unique_ptr<TPropsStorage> TPropsStorage::CreateStorage() { return std::make_unique<TPropsStorage>(); }

// The nested storage works on another object but shares the handlers, so its values go to the same
// settings, and OwnerComponent, so component names inside it resolve against the same root.
std::unique_ptr<TPropsStorage> TPropsStorage::Nested(QObject* Object, const QString& ASection, const QString& APrefix) {
  std::unique_ptr<TPropsStorage> s = CreateStorage();
  s->Target = Object;
  s->OwnerComponent = OwnerComponent;
  s->Section = ASection;
  s->Prefix = APrefix;
  s->OnReadString = OnReadString;
  s->OnWriteString = OnWriteString;
  s->OnEraseSection = OnEraseSection;
  return s;
}

namespace {

// The listed components' property lists by name, each component once.
struct TInfoList {
  std::vector<std::pair<QString, TPropInfoList>> entries;
  const TPropInfoList* Find(const QString& name) const {
    for (const auto& [n, list] : entries)
      if (n.compare(name, Qt::CaseInsensitive) == 0) return &list;
    return nullptr;
  }
};

TInfoList CreateInfoList(TComponent* Root, TStrings* List) {
  // This changes the caller's list: lines take the present component names and lines without a
  // component go. The names used below therefore agree with those in the lines.
  UpdateStoredList(Root, List, false);
  TInfoList info;
  for (int i = 0; i < List->Count(); ++i) {
    auto* c = static_cast<TComponent*>(List->GetObject(i));
    // A component listed with several properties has its property list built once.
    if (c && !info.Find(c->Name())) info.entries.emplace_back(c->Name(), TPropInfoList(c->Object(), tkProperties));
  }
  return info;
}

}  // namespace

void TPropsStorage::StoreObjectsProps(TComponent* Root, TStrings* List) {
  ForEachListedProperty(Root, List, &TPropsStorage::StoreAnyProperty);
}

void TPropsStorage::LoadObjectsProps(TComponent* Root, TStrings* List) {
  ForEachListedProperty(Root, List, &TPropsStorage::LoadAnyProperty);
}

// Runs Action on each listed property that its component really has. The components must already
// be attached to the lines, as UpdateStoredList does with FromForm; a line without one is deleted
// before the work starts.
void TPropsStorage::ForEachListedProperty(TComponent* Root, TStrings* List,
                                          void (TPropsStorage::*Action)(const QMetaProperty&)) {
  if (!Root || !List) return;
  TInfoList info;
  // If the property lists cannot be built, the call ends quietly with no property stored or
  // loaded.
  try {
    info = CreateInfoList(Root, List);
  } catch (...) {
    return;
  }
  // OwnerComponent is set only while the list is worked through, also when a property throws.
  OwnerComponent = Root;
  struct OwnerScope {
    TComponent*& owner;
    ~OwnerScope() { owner = nullptr; }
  } scope{OwnerComponent};
  for (int i = 0; i < List->Count(); ++i) {
    QString comp, prop;
    if (!ParseStoredItem(List->Get(i), comp, prop)) continue;
    auto* c = static_cast<TComponent*>(List->GetObject(i));
    Target = c ? c->Object() : nullptr;
    Prefix = comp;
    const TPropInfoList* props = info.Find(comp);
    if (!props) continue;
    // The line "Edit1.Text" gives the prefix "Edit1_", which keeps equal property names of
    // different components apart within one section.
    Prefix = comp + sPropNameDelimiter;
    if (const QMetaProperty* p = props->Find(prop)) (this->*Action)(*p);
  }
}

// Works on Target with the Section and Prefix already set. Names that Target does not publish are
// passed over.
void TPropsStorage::StoreProperties(const TStrings& Names) {
  const TPropInfoList props(Target, tkProperties);
  for (int i = 0; i < Names.Count(); ++i)
    if (const QMetaProperty* p = props.Find(Names.Get(i))) StoreAnyProperty(*p);
}

void TPropsStorage::LoadProperties(const TStrings& Names) {
  const TPropInfoList props(Target, tkProperties);
  for (int i = 0; i < Names.Count(); ++i)
    if (const QMetaProperty* p = props.Find(Names.Get(i))) LoadAnyProperty(*p);
}

// --- storing

void TPropsStorage::StoreAnyProperty(const QMetaProperty& PropInfo) {
  if (!Target || !PropInfo.isValid()) return;
  const platform::TTypeKind kind = platform::PropertyKind(PropInfo);
  const QString text = StoreText(PropInfo);
  // For most kinds an empty text means there is nothing to write here: string lists, collections
  // and nested objects have written their own values inside StoreText. An empty string is a real
  // value and is written; an empty set arrives as "[]" and is written too.
  if (text.isEmpty() && kind != platform::tkString && kind != platform::tkWChar) return;
  WriteString(Section, GetItemName(Name(PropInfo)), TrimText(text));
}

// Returns the text of a simple value. For string lists, collections and nested objects it writes
// to the settings itself and returns an empty text, so it must not be called on a class property
// merely to look at its value.
QString TPropsStorage::StoreText(const QMetaProperty& P) {
  using namespace platform;
  switch (PropertyKind(P)) {
    case tkInteger: return QString::number(GetOrdProp(Target, P));
    case tkChar:
    case tkWChar: return QString(QChar(char16_t(GetOrdProp(Target, P) & 0xFF)));
    case tkEnumeration: return EnumValueName(P, int(GetOrdProp(Target, P)));
    case tkFloat: {
      QString s = FloatToStrGeneral(GetFloatProp(Target, P), FloatPrecision(FloatTypeOf(P)));
      // The stored text uses a point whatever the local separator is, so 1,5 is kept as "1.5" and
      // loads under other regional settings. LoadText does the reverse.
      return s.replace(DecimalSeparator(), u'.');
    }
    case tkString: return GetStrProp(Target, P);
    case tkSet: {
      const std::int64_t value = GetOrdProp(Target, P);
      QStringList members;
      // Each set bit becomes its element's name: the value 5 has bits 0 and 2 and gives the names
      // of elements 0 and 2. A bit without a name is left out.
      for (int bit = 0; bit < 32; ++bit)
        if (value & (std::int64_t(1) << bit))
          if (const QString name = SetElementName(P, bit); !name.isEmpty()) members << name;
      return u'[' + members.join(u',') + u']';
    }
    case tkVariant: return GetVariantProp(Target, P).toString();
    case tkInt64: return QString::number(GetInt64Prop(Target, P));
    case tkClass: {
      if (IsStringListProperty(P)) {
        StoreStrings(P);
        return {};
      }
      QObject* object = GetObjectProp(Target, P);
      // A component is stored by name. Going on to the nested case would store the properties of
      // the component referred to instead of the reference.
      if (IsComponentClass(P, object)) return StoreComponentText(P);
      if (object && qobject_cast<TCollection*>(object)) StoreCollection(P, object);
      // Also reached by a collection, whose own published properties are stored besides its items.
      // No delimiter is added: with the prefix "Edit1_", the Size of Font is stored under
      // "Edit1_FontSize".
      if (object) StoreNested(object, Prefix + Name(P));
      return {};
    }
    default: return {};
  }
}

// A component owned by OwnerComponent, or by nobody, is stored by its bare name; one with another
// owner gets that owner's name in front, as in "Form2.Table1". An owner without a name is
// represented by its class name less a leading T, so TForm2 gives "Form2".
QString TPropsStorage::StoreComponentText(const QMetaProperty& P) {
  TComponent* c = platform::ComponentOf(platform::GetObjectProp(Target, P));
  if (!c) return sNull;
  QString text = c->Name();
  if (TComponent* owner = c->Owner(); owner && owner != OwnerComponent) {
    QString root = owner->Name();
    if (root.isEmpty()) {
      root = owner->ClassName();
      if (root.startsWith(u'T', Qt::CaseInsensitive)) root.remove(0, 1);
    }
    text = root + u'.' + text;
  }
  return text;
}

void TPropsStorage::StoreStrings(const QMetaProperty& P) {
  const QString section = Section + u'.' + GetItemName(Name(P));
  const QStringList lines = P.read(Target).toStringList();
  // Erasing first removes the higher-numbered items of a longer list stored earlier.
  EraseSection(section);
  if (lines.isEmpty()) return;
  WriteString(section, sCount, QString::number(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i) WriteString(section, sItem.arg(i), lines[i]);
}

// The count stays in the parent section while the items get their own. With the section "Main",
// the prefix "Grid1_" and the property Columns, the count is "Grid1_Columns.Count" in "Main", and
// the Width of the first item is "Item0_Width" in "Main.Grid1_Columns".
void TPropsStorage::StoreCollection(const QMetaProperty& P, QObject* Collection) {
  auto* collection = static_cast<platform::TCollection*>(Collection);
  const QString name = GetItemName(Name(P));
  const QString section = Section + u'.' + name;
  EraseSection(section);
  WriteString(Section, name + u'.' + sCount, QString::number(collection->Count()));
  for (int i = 0; i < collection->Count(); ++i) {
    QObject* item = collection->Items(i);
    std::unique_ptr<TPropsStorage> s = Nested(item, section, sItem.arg(i) + sPropNameDelimiter);
    const TPropInfoList props(item, tkProperties);
    for (int k = 0; k < props.Count(); ++k) s->StoreAnyProperty(props.Get(k));
  }
}

void TPropsStorage::StoreNested(QObject* Object, const QString& NestedPrefix) {
  std::unique_ptr<TPropsStorage> s = Nested(Object, Section, NestedPrefix);
  const TPropInfoList props(Object, tkProperties);
  for (int k = 0; k < props.Count(); ++k) s->StoreAnyProperty(props.Get(k));
}

// --- loading

void TPropsStorage::LoadAnyProperty(const QMetaProperty& PropInfo) {
  if (!Target || !PropInfo.isValid()) return;
  try {
    const platform::TTypeKind kind = platform::PropertyKind(PropInfo);
    // The present value serves as the default of the read, so a property missing from the settings
    // is set to what it already has. Class properties are left out because StoreText would write
    // them, overwriting the settings about to be loaded.
    QString text = kind == platform::tkClass ? QString() : StoreText(PropInfo);
    if (!text.isEmpty() || kind == platform::tkString || kind == platform::tkClass || kind == platform::tkWChar)
      text = TrimText(ReadString(Section, GetItemName(Name(PropInfo)), text));
    LoadText(PropInfo, text);
  } catch (...) {
    // A property whose text does not convert keeps its value.
  }
}

void TPropsStorage::LoadText(const QMetaProperty& P, const QString& Text) {
  using namespace platform;
  switch (PropertyKind(P)) {
    // Text that is no number sets 0 here and for 64-bit integers; a float that does not convert
    // throws instead, and LoadAnyProperty catches that.
    case tkInteger: SetOrdProp(Target, P, IntOrZero(Text)); return;
    case tkChar:
    case tkWChar:
      if (!Text.isEmpty()) SetOrdProp(Target, P, Text[0].unicode() & 0xFF);
      return;
    case tkEnumeration:
      // A name the enumeration does not know leaves the property as it is.
      if (const auto v = EnumValueOf(P, Text)) SetOrdProp(Target, P, *v);
      return;
    case tkFloat: {
      QString t = Text;
      SetFloatProp(Target, P, StrToFloat(t.replace(u'.', DecimalSeparator())));
      return;
    }
    case tkString: SetStrProp(Target, P, Text); return;
    case tkSet: {
      std::int64_t value = 0;
      static const QRegularExpression delims(QStringLiteral("[ ,\\[\\]]+"));
      // Brackets, commas and spaces all separate, and unknown names are skipped. Names with the
      // ordinals 0 and 2 give 1 + 4 = 5; "[]" gives 0 and so clears the set.
      for (const QString& word : Text.split(delims, Qt::SkipEmptyParts))
        if (const auto bit = SetElementOrdinal(P, word); bit && *bit <= 31) value |= std::int64_t(1) << *bit;
      SetOrdProp(Target, P, value);
      return;
    }
    case tkVariant: SetVariantProp(Target, P, QVariant(Text)); return;
    case tkInt64: {
      std::int64_t v = 0;
      try {
        v = StrToInt64(Text);
      } catch (const EConvertError&) {
      }
      SetInt64Prop(Target, P, v);
      return;
    }
    case tkClass: {
      // The order of these tests follows StoreText, so that each property is read in the form in
      // which it was stored.
      if (IsStringListProperty(P)) {
        LoadStrings(P);
        return;
      }
      QObject* object = GetObjectProp(Target, P);
      if (IsComponentClass(P, object)) {
        LoadComponent(P, Text);
        return;
      }
      if (object && qobject_cast<TCollection*>(object)) LoadCollection(P, object);
      if (object) LoadNested(object, Prefix + Name(P));
      return;
    }
    default: return;
  }
}

void TPropsStorage::LoadComponent(const QMetaProperty& P, const QString& Text) {
  if (Text.isEmpty()) return;
  if (Text.compare(sNull, Qt::CaseInsensitive) == 0) {
    platform::SetObjectProp(Target, P, nullptr);
    return;
  }
  QString ownerName, name = Text;
  // "Form2.Table1" splits into the owner "Form2" and the name "Table1"; a text without a dot is
  // looked up in OwnerComponent.
  if (const qsizetype dot = Text.indexOf(u'.'); dot >= 0) {
    ownerName = TrimText(Text.left(dot));
    name = TrimText(Text.mid(dot + 1));
  }
  TComponent* owner = nullptr;
  if (ownerName.isEmpty()) {
    owner = OwnerComponent;
  } else {
    // A form of the screen; there are no data modules.
    platform::TScreen* screen = platform::Screen();
    for (int i = 0; i < screen->FormCount() && !owner; ++i)
      if (screen->Forms(i)->Name().compare(ownerName, Qt::CaseInsensitive) == 0) owner = screen->Forms(i);
  }
  // An owner that cannot be found leaves the reference alone, whereas a known owner that lacks the
  // component sets it to null below.
  if (!owner) return;
  TComponent* c = owner->FindComponent(name);
  platform::SetObjectProp(Target, P, c ? c->Object() : nullptr);
}

void TPropsStorage::LoadStrings(const QMetaProperty& P) {
  const QString section = Section + u'.' + GetItemName(Name(P));
  const int count = IntOrZero(TrimText(ReadString(section, sCount, QStringLiteral("0"))));
  if (count <= 0) return;
  // The lines are gathered first and written to the property in one go, so giving up halfway
  // changes nothing.
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    const QString line = ReadString(section, sItem.arg(i), sMissing);
    // A count beyond the stored lines is damage: the property keeps its value.
    if (line == sMissing) return;
    lines << line;
  }
  P.write(Target, lines);
}

// Tells whether the settings hold at least one published property of the item at index. The sample
// supplies the property names and is not changed, which is why dropping its const is acceptable.
bool TPropsStorage::CollectionItemStored(const QString& section, int index, const QObject* sample) {
  std::unique_ptr<TPropsStorage> s =
      Nested(const_cast<QObject*>(sample), section, sItem.arg(index) + sPropNameDelimiter);
  const TPropInfoList props(sample, tkProperties);
  for (int k = 0; k < props.Count(); ++k)
    if (s->ReadString(section, s->GetItemName(Name(props.Get(k))), sMissing) != sMissing) return true;
  return false;
}

void TPropsStorage::LoadCollection(const QMetaProperty& P, QObject* Collection) {
  auto* collection = static_cast<platform::TCollection*>(Collection);
  const QString name = GetItemName(Name(P));
  const QString section = Section + u'.' + name;
  // The present count is the default, so a collection that was never stored keeps its size; so
  // does one whose stored count is no number.
  const QString stored = TrimText(ReadString(Section, name + u'.' + sCount, QString::number(collection->Count())));
  int count = collection->Count();
  try {
    count = platform::StrToInt(stored);
  } catch (const platform::EConvertError&) {
  }
  if (count < 0) return;
  if (count > collection->Count()) {
    // Each item the count adds must be stored, or the count is damage and
    // the collection stays as it is: never billions of items from one number.
    const bool empty = collection->Count() == 0;
    // An empty collection has no item to take property names from, so one is added for the check
    // and deleted again afterwards.
    QObject* sample = empty ? collection->Add() : collection->Items(0);
    // Checking starts after the items already there: with 2 items and a stored count of 5, items
    // 2, 3 and 4 must be found. The temporary sample is not counted, so an empty collection starts
    // at 0.
    int found = collection->Count() - (empty ? 1 : 0);
    while (found < count && CollectionItemStored(section, found, sample)) ++found;
    if (empty) collection->Delete(0);
    if (found < count) return;
  }
  collection->BeginUpdate();
  try {
    // With an equal count the existing items are kept and loaded in place; otherwise they are all
    // replaced by new ones, and pointers to the old items become invalid.
    if (count != collection->Count()) {
      collection->Clear();
      for (int i = 0; i < count; ++i) collection->Add();
    }
    for (int i = 0; i < collection->Count(); ++i) {
      QObject* item = collection->Items(i);
      std::unique_ptr<TPropsStorage> s = Nested(item, section, sItem.arg(i) + sPropNameDelimiter);
      const TPropInfoList props(item, tkProperties);
      for (int k = 0; k < props.Count(); ++k) s->LoadAnyProperty(props.Get(k));
    }
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate, also when adding or loading an item throws.
    collection->EndUpdate();
    throw;
  }
  collection->EndUpdate();
}

// Stays in the same section and lengthens just the prefix, exactly as StoreNested does. The object
// is filled in place, not replaced.
void TPropsStorage::LoadNested(QObject* Object, const QString& NestedPrefix) {
  std::unique_ptr<TPropsStorage> s = Nested(Object, Section, NestedPrefix);
  const TPropInfoList props(Object, tkProperties);
  for (int k = 0; k < props.Count(); ++k) s->LoadAnyProperty(props.Get(k));
}

}  // namespace kit
