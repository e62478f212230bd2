// The class library's run-time type information over published properties
// (properties.h): get and set a property by its kind - ordinals (integer,
// character, enumeration, set), floats with their float type, strings,
// variants, 64-bit integers and object references - and the identifiers of
// a set's elements.
#pragma once

#include <cstdint>
#include <optional>

#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariant>

#include "platform/properties.h"

namespace platform {

// The precision class of a float property: float is single, double is
// double; extended, comp and currency have no Qt type and no property here
// uses them, but the formats of the class library know them.
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
TFloatType FloatTypeOf(const QMetaProperty& Prop);
// The significant digits a float type is written with: 7, 15, 18, 18, 19.
int FloatPrecision(TFloatType Type);

// Ordinal kinds (tkInteger, tkChar, tkWChar, tkEnumeration with Boolean,
// tkSet) as a number; a set's bit n is its element of ordinal n.
std::int64_t GetOrdProp(const QObject* Object, const QMetaProperty& Prop);
bool SetOrdProp(QObject* Object, const QMetaProperty& Prop, std::int64_t Value);
long double GetFloatProp(const QObject* Object, const QMetaProperty& Prop);
bool SetFloatProp(QObject* Object, const QMetaProperty& Prop, long double Value);
QString GetStrProp(const QObject* Object, const QMetaProperty& Prop);
bool SetStrProp(QObject* Object, const QMetaProperty& Prop, const QString& Value);
QVariant GetVariantProp(const QObject* Object, const QMetaProperty& Prop);
bool SetVariantProp(QObject* Object, const QMetaProperty& Prop, const QVariant& Value);
std::int64_t GetInt64Prop(const QObject* Object, const QMetaProperty& Prop);
bool SetInt64Prop(QObject* Object, const QMetaProperty& Prop, std::int64_t Value);
// The object a class-kind property refers to; null for none (or a string
// list held by value).
QObject* GetObjectProp(const QObject* Object, const QMetaProperty& Prop);
// False when the property does not take that object (another class).
bool SetObjectProp(QObject* Object, const QMetaProperty& Prop, QObject* Value);

// The identifier of a set's element by ordinal (bit number); empty when the
// element type has none. The ordinal of an identifier ignoring case.
QString SetElementName(const QMetaProperty& Prop, int Ordinal);
std::optional<int> SetElementOrdinal(const QMetaProperty& Prop, const QString& Identifier);

}  // namespace platform
