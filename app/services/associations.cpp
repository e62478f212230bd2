/*
 * Claims and releases file extensions by rewriting the default value of their key in the classes
 * root. Associating saves the former class under the program's own key before overwriting it, and
 * unassociating reads it back from there. Both tell the desktop's defaults only once the store has
 * been written.
 */
#include "app/services/associations.h"

#include <QString>

#include "app/services/mime_defaults.h"
#include "platform/registry.h"

namespace pixmora {

namespace {

QString LowerExtension(const std::string& ext) { return QString::fromStdString(ext).toLower(); }

QString ClassesKey(const QString& name) { return QLatin1Char('\\') + name; }

}  // namespace

// Consumes the list from the front: "*.bmp;*.gif" returns ".bmp" and leaves "*.gif". An empty mask
// between two separators also returns an empty string, so test the list itself to find its end.
std::string ExtractExtension(std::string& list) {
  if (list.empty()) return {};
  const std::size_t end = list.find(';');
  std::string mask = list.substr(0, end);
  list.erase(0, end == std::string::npos ? list.size() : end + 1);
  return mask.empty() ? std::string() : mask.substr(1);
}

bool IsAssociated(const std::string& ext) {
  try {
    platform::TRegistry reg;
    reg.SetRootKey(platform::HKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly(ClassesKey(LowerExtension(ext)))) return false;
    // The empty name reads the key's default value, which holds the class.
    return reg.ReadString(QString()) == QLatin1String(AssociationClass);
  } catch (const std::exception&) {
    return false;
  }
}

void AssociateExtension(const std::string& ext) {
  const QString name = LowerExtension(ext);
  try {
    platform::TRegistry reg;
    reg.SetRootKey(platform::HKEY_CLASSES_ROOT);
    // An extension that is already ours is not saved again, or our own class would replace the
    // former one in the record.
    if (reg.KeyExists(ClassesKey(name)) && !IsAssociated(ext)) {
      if (!reg.OpenKeyReadOnly(ClassesKey(name))) return;
      const QString old = reg.ReadString(QString());
      // The class key belongs to whoever installed the program: without it
      // the old class could not be given back, so the extension stays.
      if (!reg.OpenKey(ClassesKey(QLatin1String(AssociationClass)), false)) return;
      reg.WriteString(name, old);
    }
    if (!reg.OpenKey(ClassesKey(name), true)) return;
    reg.WriteString(QString(), QLatin1String(AssociationClass));
    reg.CloseKey();
  } catch (const std::exception&) {
    return;
  }
  // Reached only when the class was written, as each failure above returns first.
  MirrorAssociation(name.toStdString(), true);
}

void UnassociateExtension(const std::string& ext) {
  const QString name = LowerExtension(ext);
  try {
    platform::TRegistry reg;
    reg.SetRootKey(platform::HKEY_CLASSES_ROOT);
    QString old;
    // Without a saved class old stays empty, and the extension's default value is then cleared.
    if (reg.OpenKeyReadOnly(ClassesKey(QLatin1String(AssociationClass))) && reg.ValueExists(name))
      old = reg.ReadString(name);
    if (!reg.OpenKey(ClassesKey(name), true)) return;
    reg.WriteString(QString(), old);
    reg.CloseKey();
  } catch (const std::exception&) {
    return;
  }
  MirrorAssociation(name.toStdString(), false);
}

}  // namespace pixmora
