/*
 * Reads and writes Qt properties by kind, turning each value into a common form such as a 64-bit
 * ordinal, a long double or a QObject pointer. Getters answer a null object or invalid property
 * with zero, an empty value or null, and setters answer with false, as they do for a property that
 * can't be written. The set functions at the end translate between an element's name and its bit
 * number through the property's meta-enumerator.
 */
#include "platform/typinfo.h"

#include <QMetaEnum>

namespace platform {

TFloatType FloatTypeOf(const QMetaProperty& Prop) {
  // Everything other than float counts as double, whatever the property's type.
  return Prop.metaType().id() == QMetaType::Float ? ftSingle : ftDouble;
}

int FloatPrecision(TFloatType Type) {
  switch (Type) {
    case ftSingle: return 7;
    case ftDouble: return 15;
    case ftExtended:
    case ftComp: return 18;
    case ftCurr: return 19;
  }
  // Reached only by a value outside the enumeration, which gets the precision of a double.
  return 15;
}

namespace {

// The value of an enumeration or set property as a number, whatever Qt type
// carries it.
std::int64_t EnumNumber(const QVariant& v) {
  // Enumeration types are read straight from the variant's storage, at the size the type has and
  // as signed numbers: a single byte 0xFF gives -1.
  if (v.metaType().flags().testFlag(QMetaType::IsEnumeration)) {
    switch (v.metaType().sizeOf()) {
      case 1: return *static_cast<const std::int8_t*>(v.constData());
      case 2: return *static_cast<const std::int16_t*>(v.constData());
      case 8: return *static_cast<const std::int64_t*>(v.constData());
      default: return *static_cast<const std::int32_t*>(v.constData());
    }
  }
  return v.toLongLong();
}

}  // namespace

std::int64_t GetOrdProp(const QObject* Object, const QMetaProperty& Prop) {
  if (!Object || !Prop.isValid()) return 0;
  const QVariant v = Prop.read(Object);
  if (Prop.isEnumType()) return EnumNumber(v);
  switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QChar: return v.toChar().unicode();
    // Goes through unsigned char so that codes above 127 stay positive: byte 0xE9 gives 233, not
    // -23.
    case QMetaType::Char: return static_cast<unsigned char>(v.value<char>());
    default: return v.toLongLong();
  }
}

bool SetOrdProp(QObject* Object, const QMetaProperty& Prop, std::int64_t Value) {
  if (!Object || !Prop.isValid() || !Prop.isWritable()) return false;
  // QMetaProperty::write accepts a plain int for enumerations and sets, so the value is narrowed
  // to int first.
  if (Prop.isEnumType()) return Prop.write(Object, QVariant(int(Value)));
  switch (Prop.metaType().id()) {
    case QMetaType::Bool: return Prop.write(Object, QVariant(Value != 0));
    case QMetaType::QChar: return Prop.write(Object, QVariant(QChar(char16_t(Value))));
    case QMetaType::Char: return Prop.write(Object, QVariant::fromValue(char(Value)));
    default: {
      // The number is converted to the property's own type before writing. If that conversion
      // fails, nothing is written and the result is false.
      QVariant v = QVariant::fromValue(qlonglong(Value));
      return v.convert(Prop.metaType()) && Prop.write(Object, v);
    }
  }
}

long double GetFloatProp(const QObject* Object, const QMetaProperty& Prop) {
  if (!Object || !Prop.isValid()) return 0;
  const QVariant v = Prop.read(Object);
  return v.metaType().id() == QMetaType::Float ? static_cast<long double>(v.toFloat())
                                               : static_cast<long double>(v.toDouble());
}

bool SetFloatProp(QObject* Object, const QMetaProperty& Prop, long double Value) {
  if (!Object || !Prop.isValid() || !Prop.isWritable()) return false;
  if (Prop.metaType().id() == QMetaType::Float) return Prop.write(Object, QVariant(float(Value)));
  return Prop.write(Object, QVariant(double(Value)));
}

QString GetStrProp(const QObject* Object, const QMetaProperty& Prop) {
  return Object && Prop.isValid() ? Prop.read(Object).toString() : QString();
}

bool SetStrProp(QObject* Object, const QMetaProperty& Prop, const QString& Value) {
  return Object && Prop.isValid() && Prop.isWritable() && Prop.write(Object, Value);
}

QVariant GetVariantProp(const QObject* Object, const QMetaProperty& Prop) {
  return Object && Prop.isValid() ? Prop.read(Object) : QVariant();
}

bool SetVariantProp(QObject* Object, const QMetaProperty& Prop, const QVariant& Value) {
  return Object && Prop.isValid() && Prop.isWritable() && Prop.write(Object, Value);
}

std::int64_t GetInt64Prop(const QObject* Object, const QMetaProperty& Prop) {
  return Object && Prop.isValid() ? Prop.read(Object).toLongLong() : 0;
}

bool SetInt64Prop(QObject* Object, const QMetaProperty& Prop, std::int64_t Value) {
  if (!Object || !Prop.isValid() || !Prop.isWritable()) return false;
  QVariant v = QVariant::fromValue(qlonglong(Value));
  return v.convert(Prop.metaType()) && Prop.write(Object, v);
}

QObject* GetObjectProp(const QObject* Object, const QMetaProperty& Prop) {
  if (!Object || !IsObjectProperty(Prop)) return nullptr;
  const QVariant v = Prop.read(Object);
  // The variant holds the pointer itself, so its storage is read as a QObject pointer. This needs
  // the IsObjectProperty check above, since a value of another kind has no pointer there.
  return *static_cast<QObject* const*>(v.constData());
}

bool SetObjectProp(QObject* Object, const QMetaProperty& Prop, QObject* Value) {
  if (!Object || !IsObjectProperty(Prop) || !Prop.isWritable()) return false;
  // The property's class must be among the object's classes.
  const QMetaObject* want = Prop.metaType().metaObject();
  // Checked here because the variant below is built from the raw pointer and takes on the
  // property's type without looking at the object's class. A null Value passes and clears the
  // reference.
  if (Value && want && !Value->metaObject()->inherits(want)) return false;
  QVariant v(Prop.metaType(), &Value);
  return Prop.write(Object, v);
}

namespace {

// The single-bit keys of a set's flags enumerator by bit number.
std::optional<QMetaEnum> SetEnum(const QMetaProperty& Prop) {
  // A plain enumeration is turned away too, so both lookups below find nothing for it.
  if (!Prop.isEnumType() || !Prop.isFlagType()) return std::nullopt;
  return Prop.enumerator();
}

int BitOf(int value) {
  // Zero, negative values and combinations of bits give -1: for 6, 6 & 5 is 4, so it is no single
  // element. With exactly one bit left, the loop below must end; 8 gives 3.
  if (value <= 0 || (value & (value - 1)) != 0) return -1;
  int bit = 0;
  while ((value >> bit) != 1) ++bit;
  return bit;
}

}  // namespace

QString SetElementName(const QMetaProperty& Prop, int Ordinal) {
  const auto e = SetEnum(Prop);
  if (!e) return {};
  // Ordinals are bit numbers, not key positions: fsUnderline is 1 << 2, so ordinal 2 finds it.
  for (int i = 0; i < e->keyCount(); ++i)
    if (BitOf(e->value(i)) == Ordinal) return QString::fromLatin1(e->key(i));
  return {};
}

std::optional<int> SetElementOrdinal(const QMetaProperty& Prop, const QString& Identifier) {
  const auto e = SetEnum(Prop);
  if (!e) return std::nullopt;
  // Keys for zero or for several bits are passed over even when the name matches, since they have
  // no ordinal.
  for (int i = 0; i < e->keyCount(); ++i)
    if (const int bit = BitOf(e->value(i));
        bit >= 0 && Identifier.compare(QLatin1String(e->key(i)), Qt::CaseInsensitive) == 0)
      return bit;
  return std::nullopt;
}

}  // namespace platform
