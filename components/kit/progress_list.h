// A registry of progress controls: for each control class, the names of its
// maximum, minimum and position properties, so a copy can drive any
// registered control through the property bridge.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

namespace kit {

void RegisterProgressControl(const QMetaObject* AClass, const QString& MaxPropName, const QString& MinPropName,
                             const QString& ProgressPropName);
// Removes every entry of AClass or of a class derived from it.
void UnRegisterProgressControl(const QMetaObject* AClass);
bool SupportsProgressControl(const QObject* Control);
// The newest entry matching the control's class names the property; false
// (and nothing set) when none matches or the control has no integer
// property of that name.
bool SetProgressMax(QObject* Control, int Value);
bool SetProgressMin(QObject* Control, int Value);
bool SetProgressValue(QObject* Control, int Value);

}  // namespace kit
