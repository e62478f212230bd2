/*
 * Keeps form classes in one list that is searched by name from front to back; registering removes
 * an entry of the same name first, so a name is found at most once.
 */
#include "platform/formclasses.h"

#include <algorithm>
#include <vector>

#include <QObject>

namespace platform {

namespace {

std::vector<TFormClass>& Registry() {
  static std::vector<TFormClass> classes;
  return classes;
}

QString NameOf(const QMetaObject* meta) {
  const QString name = QString::fromLatin1(meta->className());
  // "platform::TBrowseForm" gives "TBrowseForm"; with no colon lastIndexOf gives -1 and the whole
  // name stays.
  return name.mid(name.lastIndexOf(u':') + 1);
}

}  // namespace

QString TFormClass::ClassName() const { return Meta ? NameOf(Meta) : QString(); }

bool TFormClass::IsClassOf(const QObject* Object) const {
  return Meta && Object && Object->metaObject()->inherits(Meta);
}

void RegisterClass(const TFormClass& FormClass) {
  // A class without a meta-object or a constructor is ignored, so the list holds only complete
  // ones.
  if (!FormClass) return;
  UnRegisterClass(FormClass);
  Registry().push_back(FormClass);
}

void UnRegisterClass(const TFormClass& FormClass) {
  const QString name = FormClass.ClassName();
  auto& list = Registry();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const TFormClass& c) { return c.ClassName().compare(name, Qt::CaseInsensitive) == 0; }),
             list.end());
}

TFormClass GetClass(const QString& ClassName) {
  for (const TFormClass& c : Registry())
    if (c.ClassName().compare(ClassName, Qt::CaseInsensitive) == 0) return c;
  return {};
}

}  // namespace platform
