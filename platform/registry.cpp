/*
 * Offers registry-style calls on a store of keys and values. An object remembers its open key as a
 * list of names and looks it up in the store on each use, so a key deleted meanwhile reads as
 * missing. TRegistry fetches single values through GetValue and writes them through PutValue,
 * which refuses when no key is open or the key is read-only. TRegIniFile keeps its own key open
 * and reaches sections below it through SectionKey without opening them. Changes are flushed by
 * CloseKey or, failing that, by the destructor.
 */
#include "platform/registry.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "imaging/base/strings.h"

namespace platform {

using regstore::Key;
using regstore::Store;
using regstore::Value;

namespace {

[[noreturn]] void GetDataFailed(const QString& name) {
  throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
}
[[noreturn]] void SetDataFailed(const QString& name) {
  throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}
[[noreturn]] void InvalidType(const QString& name) {
  throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}
[[noreturn]] void CreateFailed(const QString& key) {
  throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
}

int DataSize(const Value& v) {
  switch (v.type) {
    case rdInteger: return 4;
    case rdBinary: return int(v.data.size());
    // Counts bytes, not characters: "abc" takes 4 with its terminator and a single "é" takes 3.
    // The limit keeps the result within an int.
    default: return int(std::min<qsizetype>(v.text.toUtf8().size() + 1, INT_MAX));
  }
}

bool IsText(const Value& v) { return v.type == rdString || v.type == rdExpandString; }

HKEY NextHandle() {
  // Handles only tell an open key from none; they are never dereferenced.
  static HKEY counter = 0;
  // Zero means that no key is open, so the counter steps over it.
  if (++counter == 0) ++counter;
  return counter;
}

}  // namespace

// ---- TRegistry ----------------------------------------------------------------

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() {
  // There is nothing to flush when no store was ever used or when CloseKey has failed and dropped
  // it.
  if (!store_ || !store_->Dirty()) return;
  try {
    store_->Flush();
  } catch (const std::exception& e) {
    // An exception that left the destructor would end the program, so the failure goes to the
    // problem handler instead.
    regstore::ReportProblem(store_->FileName(), QString::fromUtf8(e.what()));
  }
}

Store* TRegistry::store() {
  // The store is looked up on first use and then cached; SetRootKey and a failed CloseKey clear
  // it, and the next call looks it up again.
  if (!store_) store_ = Store::ForRoot(rootKey_);
  return store_;
}

void TRegistry::SetRootKey(HKEY Value) {
  if (Value == rootKey_) return;
  // This comes before the root changes so that pending changes are flushed to the old root's
  // store. If it raises, the old root stays selected.
  CloseKey();
  rootKey_ = Value;
  store_ = nullptr;
}

void TRegistry::CloseKey() {
  // The key's state is cleared before the flush, so the key counts as closed even when the flush
  // raises.
  currentKey_ = 0;
  current_.clear();
  currentPath_.clear();
  readOnly_ = false;
  if (!store_) return;
  try {
    store_->Flush();
  } catch (...) {
    // The caller is told; the destructor must not report the same failure
    // again. The changes stay waiting in the store.
    store_ = nullptr;
    throw;
  }
}

QStringList TRegistry::Resolve(const QString& Key, bool& ok) const {
  QStringList names = regstore::SplitPath(Key, ok);
  // With Software\App open, "View" gives Software, App, View, while "\View" gives just View. The
  // names mean nothing when ok is false, so callers test it first.
  if (!ok || Key.startsWith(u'\\') || !currentKey_) return names;
  return current_ + names;
}

bool TRegistry::OpenKey(const QString& Key, bool CanCreate) {
  Store* s = store();
  bool ok = false;
  const QStringList path = Resolve(Key, ok);
  // The members change only after the store has opened the path, so a failed call leaves the
  // earlier key open.
  if (!s || !ok || !s->Open(path, CanCreate)) return false;
  current_ = path;
  currentPath_ = path.join(u'\\');
  currentKey_ = NextHandle();
  readOnly_ = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& Key) {
  if (!OpenKey(Key, false)) return false;
  // Set after OpenKey, which clears the flag on success.
  readOnly_ = true;
  return true;
}

bool TRegistry::CreateKey(const QString& Key) {
  Store* s = store();
  bool ok = false;
  const QStringList path = Resolve(Key, ok);
  if (!s || !ok || readOnly_) CreateFailed(Key);
  // This goes straight to the store, so the object's own open key does not change.
  s->Open(path, true);
  return true;
}

bool TRegistry::DeleteKey(const QString& Key) {
  Store* s = store();
  bool ok = false;
  const QStringList path = Resolve(Key, ok);
  // An empty resolved path stands for the root itself, which this call refuses to remove.
  if (!s || !ok || path.isEmpty()) return false;
  return s->Delete(path);
}

bool TRegistry::KeyExists(const QString& Key) {
  Store* s = store();
  bool ok = false;
  const QStringList path = Resolve(Key, ok);
  return s && ok && s->Find(path);
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& Info) {
  // Cleared first, so a caller that gets false finds zeros and not old figures.
  Info = {};
  Store* s = store();
  const regstore::Key* k = currentKey_ && s ? s->Find(current_) : nullptr;
  if (!k) return false;
  Info.NumSubKeys = int(k->subkeys.size());
  Info.NumValues = int(k->values.size());
  // Name lengths are in QString characters, while MaxDataLen below is in bytes.
  for (const auto& sub : k->subkeys) Info.MaxSubKeyLen = std::max(Info.MaxSubKeyLen, int(sub->name.size()));
  for (const Value& v : k->values) {
    Info.MaxValueLen = std::max(Info.MaxValueLen, int(v.name.size()));
    Info.MaxDataLen = std::max(Info.MaxDataLen, DataSize(v));
  }
  return true;
}

bool TRegistry::HasSubKeys() {
  TRegKeyInfo info;
  return GetKeyInfo(info) && info.NumSubKeys > 0;
}

void TRegistry::GetKeyNames(QStringList& Strings) {
  Strings.clear();
  Store* s = store();
  if (const regstore::Key* k = currentKey_ && s ? s->Find(current_) : nullptr)
    for (const auto& sub : k->subkeys) Strings << sub->name;
}

void TRegistry::GetValueNames(QStringList& Strings) {
  Strings.clear();
  Store* s = store();
  if (const regstore::Key* k = currentKey_ && s ? s->Find(current_) : nullptr)
    for (const Value& v : k->values) Strings << v.name;
}

// The result points into the store's key and is not the caller's to free. Use it at once, as the
// methods here do, and do not hold it across a change to the key.
const Value* TRegistry::GetValue(const QString& Name) {
  Store* s = store();
  const regstore::Key* k = currentKey_ && s ? s->Find(current_) : nullptr;
  return k ? k->Find(Name) : nullptr;
}

void TRegistry::PutValue(Value v) {
  Store* s = store();
  if (!currentKey_ || readOnly_ || !s) SetDataFailed(v.name);
  // The name is copied because v is moved from in the next line and the error message still needs
  // it.
  const QString name = v.name;
  if (!s->SetValue(current_, std::move(v))) SetDataFailed(name);
}

bool TRegistry::ValueExists(const QString& Name) { return GetValue(Name) != nullptr; }

bool TRegistry::DeleteValue(const QString& Name) {
  Store* s = store();
  if (!currentKey_ || readOnly_ || !s) return false;
  return s->DeleteValue(current_, Name);
}

void TRegistry::RenameValue(const QString& OldName, const QString& NewName) {
  Store* s = store();
  if (!currentKey_ || readOnly_ || !s) return;
  s->RenameValue(current_, OldName, NewName);
}

bool TRegistry::GetDataInfo(const QString& ValueName, TRegDataInfo& Info) {
  // A missing value leaves rdUnknown and size 0 here, whereas GetDataSize returns -1 for it.
  Info = {};
  const Value* v = GetValue(ValueName);
  if (!v) return false;
  Info.RegData = v->type;
  Info.DataSize = DataSize(*v);
  return true;
}

int TRegistry::GetDataSize(const QString& ValueName) {
  const Value* v = GetValue(ValueName);
  return v ? DataSize(*v) : -1;
}

TRegDataType TRegistry::GetDataType(const QString& ValueName) {
  const Value* v = GetValue(ValueName);
  return v ? v->type : rdUnknown;
}

QString TRegistry::ReadString(const QString& Name) {
  const Value* v = GetValue(Name);
  if (!v) return QString();
  if (!IsText(*v)) InvalidType(Name);
  // Text of type rdExpandString is returned as stored; nothing is expanded here.
  return v->text;
}

void TRegistry::WriteString(const QString& Name, const QString& Text) {
  Value v;
  v.name = Name;
  v.type = rdString;
  v.text = Text;
  PutValue(std::move(v));
}

void TRegistry::WriteExpandString(const QString& Name, const QString& Text) {
  Value v;
  v.name = Name;
  v.type = rdExpandString;
  v.text = Text;
  PutValue(std::move(v));
}

int TRegistry::ReadInteger(const QString& Name) {
  const Value* v = GetValue(Name);
  if (!v) GetDataFailed(Name);
  if (v->type != rdInteger) InvalidType(Name);
  return int(v->dword);
}

void TRegistry::WriteInteger(const QString& Name, int Number) {
  Value v;
  v.name = Name;
  v.type = rdInteger;
  // Negative numbers are kept as their unsigned pattern: -1 is stored as 4294967295, and the cast
  // in ReadInteger turns it back into -1.
  v.dword = std::uint32_t(Number);
  PutValue(std::move(v));
}

// Any number but zero is true. A missing value or one of another type raises, as in ReadInteger.
bool TRegistry::ReadBool(const QString& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const QString& Name, bool Flag) { WriteInteger(Name, Flag ? 1 : 0); }

double TRegistry::ReadFloat(const QString& Name) {
  const Value* v = GetValue(Name);
  if (!v) GetDataFailed(Name);
  double d = 0;
  // The size must match exactly, because the copy below fills all of d whatever the value holds.
  if (v->type != rdBinary || v->data.size() != qsizetype(sizeof d)) InvalidType(Name);
  std::memcpy(&d, v->data.constData(), sizeof d);
  return d;
}

// There is no type of its own for floats: GetDataType reports rdBinary, and the bytes are in the
// machine's own order.
void TRegistry::WriteFloat(const QString& Name, double Number) { WriteBinaryData(Name, &Number, int(sizeof Number)); }

int TRegistry::ReadBinaryData(const QString& Name, void* Buffer, int BufSize) {
  const Value* v = GetValue(Name);
  if (!v) return 0;
  // Both checks come before the copy, so Buffer is untouched when this raises. A stored value of
  // no bytes returns 0 just as a missing one does; ValueExists tells them apart.
  if (v->type != rdBinary || v->data.size() > BufSize) InvalidType(Name);
  if (!v->data.isEmpty()) std::memcpy(Buffer, v->data.constData(), size_t(v->data.size()));
  return int(v->data.size());
}

void TRegistry::WriteBinaryData(const QString& Name, const void* Buffer, int BufSize) {
  // A null Buffer is accepted only with size 0. A negative size must not reach QByteArray, which
  // would take it as a request to measure a zero-terminated text.
  if (BufSize < 0 || (BufSize > 0 && !Buffer)) SetDataFailed(Name);
  Value v;
  v.name = Name;
  v.type = rdBinary;
  v.data = QByteArray(static_cast<const char*>(Buffer), BufSize);
  PutValue(std::move(v));
}

// ---- TRegIniFile ----------------------------------------------------------------

TRegIniFile::TRegIniFile(const QString& FileName) : fileName_(FileName) {
  // A store that cannot be written can still be read: open what exists.
  try {
    OpenKey(FileName, true);
  } catch (const ERegistryException&) {
    // If this finds no key either, none is open: SectionKey then returns null and the reads give
    // their defaults.
    OpenKey(FileName, false);
  }
}

regstore::Store* TRegIniFile::SectionKey(const QString& Section, QStringList& path) {
  Store* s = store();
  bool ok = false;
  const QStringList names = regstore::SplitPath(Section, ok);
  if (!s || !CurrentKey() || !ok) return nullptr;
  // Section names are always added to the open key: with Software\App open, "Window\Main" gives
  // Software, App, Window, Main. Resolve is not used because it would take a leading "\" to the
  // root.
  path = CurrentNames() + names;
  return s;
}

QString TRegIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
  QStringList path;
  Store* s = SectionKey(Section, path);
  if (!s) return Default;
  const regstore::Key* k = s->Find(path);
  const Value* v = k ? k->Find(Ident) : nullptr;
  // A missing section and a missing entry both give the default; only an entry that is not text
  // raises.
  if (!v) return Default;
  if (!IsText(*v)) InvalidType(Ident);
  return v->text;
}

void TRegIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Text) {
  QStringList path;
  Store* s = SectionKey(Section, path);
  if (!s || ReadOnlyKey()) CreateFailed(Section);
  // Creates the section on its first write, while the object's open key stays the file's own.
  s->Open(path, true);
  Value v;
  v.name = Ident;
  v.type = rdString;
  v.text = Text;
  if (!s->SetValue(path, std::move(v))) SetDataFailed(Ident);
}

int TRegIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) {
  QStringList path;
  Store* s = SectionKey(Section, path);
  if (!s) return Default;
  const regstore::Key* k = s->Find(path);
  const Value* v = k ? k->Find(Ident) : nullptr;
  if (!v) return Default;
  // Entries written through the INI calls are text, so "12" gives 12 and "abc" gives Default.
  // Values stored as real integers by TRegistry are read below.
  if (IsText(*v)) return rasteron::StrToIntDef(v->text.toStdString(), Default);
  if (v->type != rdInteger) InvalidType(Ident);
  return int(v->dword);
}

QStringList TRegIniFile::ReadSection(const QString& Section) {
  QStringList path, names;
  Store* s = SectionKey(Section, path);
  if (!s) return names;
  if (const regstore::Key* k = s->Find(path))
    for (const Value& v : k->values) names << v.name;
  return names;
}

// Lists direct subkeys only: a section "A\B" can be read by its path but appears here just as A.
QStringList TRegIniFile::ReadSections() {
  QStringList names;
  GetKeyNames(names);
  return names;
}

QStringList TRegIniFile::ReadSectionValues(const QString& Section) {
  QStringList lines;
  // Each line has the form "Width=640". ReadString raises for an entry that is not text, which
  // ends the whole listing.
  for (const QString& name : ReadSection(Section)) lines << name + u'=' + ReadString(Section, name, QString());
  return lines;
}

bool TRegIniFile::SectionExists(const QString& Section) {
  QStringList path;
  Store* s = SectionKey(Section, path);
  return s && s->Find(path);
}

bool TRegIniFile::ValueExists(const QString& Section, const QString& Ident) {
  QStringList path;
  Store* s = SectionKey(Section, path);
  const regstore::Key* k = s ? s->Find(path) : nullptr;
  return k && k->Find(Ident);
}

void TRegIniFile::EraseSection(const QString& Section) {
  QStringList path;
  Store* s = SectionKey(Section, path);
  // An empty section names the file's own key, which stays.
  if (!s || ReadOnlyKey() || path.size() == CurrentNames().size()) return;
  // The path is longer than the file's own key here, so only something below that key is removed,
  // together with its subkeys.
  s->Delete(path);
}

// Removes one entry, a value of the section; the inherited DeleteKey with one argument removes a
// whole key.
void TRegIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  QStringList path;
  Store* s = SectionKey(Section, path);
  if (s && !ReadOnlyKey()) s->DeleteValue(path, Ident);
}

}  // namespace platform
