/*
 * Finds a class's published properties through Qt's meta-object and lists, classifies, reads and
 * writes them. Calls that take a name go through FindPublishedProperty, whose invalid result turns
 * into an invalid variant from the getter and false from the setters. The identifier functions
 * share one table that is built afresh on each call, and SetPropertyText joins the look-up, the
 * kind and the text conversion. Nothing is kept between calls.
 */
#include "platform/properties.h"

#include <algorithm>

#include <QMetaEnum>
#include <QMetaMethod>

#include "platform/component.h"
#include "platform/convert.h"
#include "platform/exceptions.h"

namespace platform {

// Only A to Z count, so a name that starts with an underscore or an accented capital is out. An
// invalid property has a null name and fails the first test.
bool IsPublished(const QMetaProperty& prop) {
  const char* name = prop.name();
  return name && name[0] >= 'A' && name[0] <= 'Z';
}

QList<QMetaProperty> PublishedProperties(const QObject* object) {
  QList<QMetaProperty> list;
  if (!object) return list;
  const QMetaObject* mo = object->metaObject();
  // Qt numbers properties from the base class upwards, which gives the ancestors-first order
  // without sorting.
  for (int i = 0; i < mo->propertyCount(); ++i) {
    const QMetaProperty prop = mo->property(i);
    if (!IsPublished(prop)) continue;
    // A class that publishes a name again replaces the ancestor's entry.
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const QMetaProperty& p) { return qstricmp(p.name(), prop.name()) == 0; });
    // Overwriting in place keeps the ancestor's position: Caption and Font in a base class and
    // Caption again in a descendant give the descendant's Caption first, then Font.
    if (same != list.end()) *same = prop;
    else list.push_back(prop);
  }
  return list;
}

QMetaProperty FindPublishedProperty(const QObject* object, const QString& name) {
  if (!object || name.isEmpty()) return {};
  const QMetaObject* mo = object->metaObject();
  // Counting down meets the most derived declaration first, so the result agrees with the entry
  // that PublishedProperties keeps.
  for (int i = mo->propertyCount() - 1; i >= 0; --i) {
    const QMetaProperty prop = mo->property(i);
    if (IsPublished(prop) && QString::compare(QLatin1String(prop.name()), name, Qt::CaseInsensitive) == 0) return prop;
  }
  return {};
}

QVariant GetPropertyByName(const QObject* object, const QString& name) {
  const QMetaProperty prop = FindPublishedProperty(object, name);
  return prop.isValid() ? prop.read(object) : QVariant();
}

bool SetPropertyByName(QObject* object, const QString& name, const QVariant& value) {
  const QMetaProperty prop = FindPublishedProperty(object, name);
  // Evaluation stops at the first false, so write is reached only for a valid, writable property;
  // its own result reports a value that does not convert.
  return prop.isValid() && prop.isWritable() && prop.write(object, value);
}

bool IsStoredProperty(const QObject* object, const QMetaProperty& prop) {
  if (!object || !prop.isValid() || !prop.isStored()) return false;
  const QMetaObject* mo = object->metaObject();
  // The look-up needs the exact signature, built from the declared spelling of the name: Font asks
  // for "IsFontStored()". Without such a method the STORED attribute alone decides.
  const int index = mo->indexOfMethod(QByteArray("Is") + prop.name() + "Stored()");
  if (index < 0) return true;
  const QMetaMethod method = mo->method(index);
  bool stored = true;
  // The return type must match the bool handed to invoke below; a method returning anything else
  // is not called and the property counts as stored.
  if (method.returnMetaType() != QMetaType::fromType<bool>()) return true;
  // invoke takes a non-const object, hence the cast. The direct connection runs the method before
  // invoke returns, so its answer is in stored by then.
  method.invoke(const_cast<QObject*>(object), Qt::DirectConnection, Q_RETURN_ARG(bool, stored));
  return stored;
}

TTypeKind PropertyKind(const QMetaProperty& prop) {
  if (!prop.isValid()) return tkUnknown;
  // Enumerations are tested first because their meta type ids are none of those in the switch and
  // would end as tkUnknown.
  if (prop.isEnumType()) return prop.isFlagType() ? tkSet : tkEnumeration;
  const QMetaType type = prop.metaType();
  switch (type.id()) {
    // A boolean counts as an enumeration, in line with the False and True entries that Identifiers
    // makes for it.
    case QMetaType::Bool: return tkEnumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar: return tkInteger;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return tkInt64;
    case QMetaType::Char: return tkChar;
    case QMetaType::QChar: return tkWChar;
    case QMetaType::Float:
    case QMetaType::Double: return tkFloat;
    case QMetaType::QString: return tkString;
    case QMetaType::QStringList: return tkClass;
    case QMetaType::QVariant: return tkVariant;
    default: return type.flags().testFlag(QMetaType::PointerToQObject) ? tkClass : tkUnknown;
  }
}

bool IsStringListProperty(const QMetaProperty& prop) {
  return prop.isValid() && prop.metaType().id() == QMetaType::QStringList;
}

bool IsObjectProperty(const QMetaProperty& prop) {
  return prop.isValid() && prop.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

namespace {

struct Identifier {
  QString name;
  int value;
};

std::vector<Identifier> Identifiers(const QMetaProperty& prop) {
  std::vector<Identifier> ids;
  if (prop.isEnumType()) {
    const QMetaEnum e = prop.enumerator();
    for (int i = 0; i < e.keyCount(); ++i) ids.push_back({QString::fromLatin1(e.key(i)), e.value(i)});
    // A stable sort keeps identifiers of equal value in declaration order, so the first declared
    // one names the value: B=1, A=0, C=1 becomes A, B, C, and 1 reads as B.
    std::stable_sort(ids.begin(), ids.end(),
                     [](const Identifier& a, const Identifier& b) { return a.value < b.value; });
  } else if (prop.metaType().id() == QMetaType::Bool) {
    ids = {{QStringLiteral("False"), 0}, {QStringLiteral("True"), 1}};
  }
  return ids;
}

}  // namespace

QStringList EnumIdentifiers(const QMetaProperty& prop) {
  QStringList names;
  for (const Identifier& id : Identifiers(prop)) names << id.name;
  return names;
}

// Looks for an exact match only, so a set value of 3 made from flags 1 and 2 gives an empty name
// unless some key has the value 3 itself.
QString EnumValueName(const QMetaProperty& prop, int value) {
  for (const Identifier& id : Identifiers(prop))
    if (id.value == value) return id.name;
  return {};
}

std::optional<int> EnumValueOf(const QMetaProperty& prop, const QString& identifier) {
  for (const Identifier& id : Identifiers(prop))
    if (id.name.compare(identifier, Qt::CaseInsensitive) == 0) return id.value;
  return std::nullopt;
}

QStringList SplitListText(const QString& text) {
  QStringList items = text.split(u'|');
  // split returns at least one piece, so back() has something to look at even for empty text. Thus
  // "" gives no items, "a|" gives a, and "|" gives one empty item.
  if (items.back().isEmpty()) items.pop_back();
  return items;
}

bool SetPropertyText(QObject* object, const QString& name, const QString& text) {
  const QMetaProperty prop = FindPublishedProperty(object, name);
  if (!prop.isValid() || !prop.isWritable()) return false;
  switch (PropertyKind(prop)) {
    case tkString: return prop.write(object, text);
    case tkInteger: return prop.write(object, StrToInt(text));
    case tkInt64: return prop.write(object, qint64(StrToInt64(text)));
    case tkClass: {
      if (!IsStringListProperty(prop))
        throw EConvertError(
            QStringLiteral("Cannot assign a TStringList to a %1").arg(ClassName(prop.read(object).value<QObject*>())));
      // The index is read before the list is replaced, since writing the items can reset it.
      const QMetaProperty index = FindPublishedProperty(object, QStringLiteral("ItemIndex"));
      const QVariant oldIndex = index.isValid() ? index.read(object) : QVariant();
      const bool done = prop.write(object, SplitListText(text));
      if (index.isValid() && index.isWritable()) {
        // This has to follow the new items, because a control checks the index against the list it
        // holds then: TRadioGroup turns one beyond its items into -1.
        index.write(object, oldIndex);
        if (ClassName(object) == u"TComboBox") index.write(object, 0);
      }
      return done;
    }
    default: return false;
  }
}

}  // namespace platform
