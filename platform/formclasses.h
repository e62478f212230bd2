// Form classes as values, and the class library's registry of classes by
// name, which restores forms from the class names stored in settings.
#pragma once

#include <functional>

#include <QMetaObject>
#include <QString>

namespace platform {

class TComponent;
class TCustomForm;

// A form class: its meta-object (name and ancestry) and its constructor.
struct TFormClass {
  const QMetaObject* Meta = nullptr;
  std::function<TCustomForm*(TComponent* AOwner)> Create;

  explicit operator bool() const { return Meta && Create; }
  // The class library's name ("TBrowseForm"), without namespaces.
  QString ClassName() const;
  // The object is a form of this class or of one derived from it.
  bool IsClassOf(const QObject* Object) const;
};

template <class T>
TFormClass FormClassOf() {
  return {&T::staticMetaObject, [](TComponent* AOwner) -> TCustomForm* { return new T(AOwner); }};
}

// Registers a class under its name; a class of the same name (ignoring
// case) is replaced.
void RegisterClass(const TFormClass& FormClass);
void UnRegisterClass(const TFormClass& FormClass);
// The class registered under the name, ignoring case; an empty class when
// there is none.
TFormClass GetClass(const QString& ClassName);

}  // namespace platform
