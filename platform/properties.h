// Published properties: the Q_PROPERTYs of a class whose names begin with a
// capital letter (Qt's own begin with a small one). Language files and the
// property storage reach them by name, ignoring case, and need their kind,
// the identifiers of enumerations and sets, and a getter and setter.
#pragma once

#include <optional>

#include <QList>
#include <QMetaProperty>
#include <QStringList>
#include <QVariant>

namespace platform {

// The kinds of the class library's type information that properties here take.
enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkWChar,
  tkVariant,
  tkInt64
};

bool IsPublished(const QMetaProperty& prop);

// Ancestors' properties first, each class in declaration order.
QList<QMetaProperty> PublishedProperties(const QObject* object);

// The published property of that name ignoring case (the most derived one
// when a class publishes a name again); invalid when there is none.
QMetaProperty FindPublishedProperty(const QObject* object, const QString& name);

// Invalid QVariant when there is no such property.
QVariant GetPropertyByName(const QObject* object, const QString& name);
// False when there is no such writable property or the value does not convert.
bool SetPropertyByName(QObject* object, const QString& name, const QVariant& value);

// Whether the property storage writes the property of this object: its
// STORED attribute is not false and, where the class has an invokable
// "Is<Name>Stored()" returning bool (a stored function, which Qt 6 does not
// let STORED name), that says so.
bool IsStoredProperty(const QObject* object, const QMetaProperty& prop);

TTypeKind PropertyKind(const QMetaProperty& prop);
// Class-kind properties that hold a list of strings (Items, Lines).
bool IsStringListProperty(const QMetaProperty& prop);
// A class-kind property that refers to another object (Font, Brush).
bool IsObjectProperty(const QMetaProperty& prop);

// Identifiers of an enumeration or set property in value order ("False",
// "True" for booleans); empty for other kinds.
QStringList EnumIdentifiers(const QMetaProperty& prop);
// The identifier of a value; empty when the value has none.
QString EnumValueName(const QMetaProperty& prop, int value);
// The value of an identifier compared ignoring case.
std::optional<int> EnumValueOf(const QMetaProperty& prop, const QString& identifier);

// A list value in its one-line text form: every piece before a "|" is an
// item, an empty one too; the text after the last "|" is one when not empty.
QStringList SplitListText(const QString& text);

// Sets a published property from the text of a language-file line: strings
// as they stand, integers through StrToInt (EConvertError for a bad number),
// string lists from their one-line form keeping the component's ItemIndex (a
// TComboBox shows its first item afterwards). Enumerations, sets and floats
// are left alone. Returns whether a property was set.
bool SetPropertyText(QObject* object, const QString& name, const QString& text);

}  // namespace platform
