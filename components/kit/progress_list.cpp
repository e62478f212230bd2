/*
 * Maps control classes to the names of their maximum, minimum and position properties and sets
 * those properties by name. The list is shared by the whole process and starts with the progress
 * bar's entry; registering appends to it. The three setters go through one search that runs from
 * the newest entry to the oldest, so a later registration overrides an earlier one for the same or
 * a base class.
 */
#include "components/kit/progress_list.h"

#include <algorithm>
#include <vector>

#include "platform/comctrls.h"
#include "platform/properties.h"
#include "platform/typinfo.h"

namespace kit {
namespace {

struct TProgressProp {
  const QMetaObject* ControlClass;
  QString MaxProp, MinProp, ProgressProp;
};

enum TProgressKind { pkMax, pkMin, pkValue };

// Created on first use with the class library's progress bar.
std::vector<TProgressProp>& ProgressList() {
  // A local static is built on first call, so a registration made during the start-up of other
  // globals still finds a complete list.
  static std::vector<TProgressProp> list{{&platform::TProgressBar::staticMetaObject, QStringLiteral("Max"),
                                          QStringLiteral("Min"), QStringLiteral("Position")}};
  return list;
}

// At most 63 characters, as the list's records keep them.
QString Clip(const QString& S) { return S.left(63); }

bool SetProp(QObject* Control, TProgressKind Kind, int Value) {
  if (!Control) return false;
  const auto& list = ProgressList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!Control->metaObject()->inherits(it->ControlClass)) continue;
    const QString& name = Kind == pkMax ? it->MaxProp : Kind == pkMin ? it->MinProp : it->ProgressProp;
    const QMetaProperty prop = platform::FindPublishedProperty(Control, name);
    // The first matching entry decides. When its property is absent, read-only or no integer, the
    // search ends here and older entries are not tried.
    if (!prop.isValid() || !prop.isWritable() || platform::PropertyKind(prop) != platform::tkInteger) return false;
    return platform::SetOrdProp(Control, prop, Value);
  }
  return false;
}

}  // namespace

void RegisterProgressControl(const QMetaObject* AClass, const QString& MaxPropName, const QString& MinPropName,
                             const QString& ProgressPropName) {
  if (!AClass) return;
  // Duplicates are kept: the newest one hides the others, and unregistering removes them together.
  ProgressList().push_back({AClass, Clip(MaxPropName), Clip(MinPropName), Clip(ProgressPropName)});
}

void UnRegisterProgressControl(const QMetaObject* AClass) {
  if (!AClass) return;
  auto& list = ProgressList();
  // The entry's class is tested against AClass, not the other way round, so passing QObject's
  // meta-object would empty the list, the built-in entry included.
  std::erase_if(list, [AClass](const TProgressProp& p) { return p.ControlClass->inherits(AClass); });
}

// Tells that an entry matches by class; a setter can still return false if the named property is
// unsuitable.
bool SupportsProgressControl(const QObject* Control) {
  if (!Control) return false;
  const auto& list = ProgressList();
  return std::any_of(list.begin(), list.end(),
                     [Control](const TProgressProp& p) { return Control->metaObject()->inherits(p.ControlClass); });
}

bool SetProgressMax(QObject* Control, int Value) { return SetProp(Control, pkMax, Value); }
bool SetProgressMin(QObject* Control, int Value) { return SetProp(Control, pkMin, Value); }
bool SetProgressValue(QObject* Control, int Value) { return SetProp(Control, pkValue, Value); }

}  // namespace kit
