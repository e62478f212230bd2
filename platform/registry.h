// The registry object of the class library over the program's settings
// store (platform/regstore.h), and the registry key used as an INI file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/inifiles.h"
#include "platform/regstore.h"

namespace platform {

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  int DataSize = 0;
};

struct TRegKeyInfo {
  int NumSubKeys = 0;
  int MaxSubKeyLen = 0;
  int NumValues = 0;
  int MaxValueLen = 0;
  int MaxDataLen = 0;
};

// One open key at a time under a root key (HKEY_CURRENT_USER at first; the
// classes root and the local machine are the others). Key paths are relative
// to the open key, or to the root when they begin with "\" or no key is
// open. Reads of a value stored with another type, and writes that cannot be
// made, raise ERegistryException.
//
// Changes are seen at once by every registry object of the program and reach
// the disk when the object closes its key (CloseKey raises when they cannot
// be written), changes its root key or is freed (a failure is then reported
// through the store's problem handler, unless CloseKey raised it already).
class TRegistry {
public:
  TRegistry();
  virtual ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return rootKey_; }
  // Closes the open key.
  void SetRootKey(HKEY Value);
  // Non-zero while a key is open.
  HKEY CurrentKey() const { return currentKey_; }
  // The open key's path below the root, without a leading "\".
  QString CurrentPath() const { return currentPath_; }

  // Opens a key, creating it (with its parents) when CanCreate is set.
  // False when it is missing or the path is not a valid key name.
  bool OpenKey(const QString& Key, bool CanCreate);
  // Opens an existing key; writes through this object then fail.
  bool OpenKeyReadOnly(const QString& Key);
  // Closes the key and writes the changes made so far.
  void CloseKey();
  // Creates a key without opening it; raises "Failed to create key" when it
  // cannot be made.
  bool CreateKey(const QString& Key);
  // Removes a key with all its subkeys and values; false when missing.
  bool DeleteKey(const QString& Key);
  bool KeyExists(const QString& Key);

  bool HasSubKeys();
  bool GetKeyInfo(TRegKeyInfo& Value);
  // The open key's subkeys and values, in the order they were created.
  void GetKeyNames(QStringList& Strings);
  void GetValueNames(QStringList& Strings);

  bool ValueExists(const QString& Name);
  bool DeleteValue(const QString& Name);
  void RenameValue(const QString& OldName, const QString& NewName);
  bool GetDataInfo(const QString& ValueName, TRegDataInfo& Value);
  // In bytes (a text counts its UTF-8 bytes and a terminator); -1 when missing.
  int GetDataSize(const QString& ValueName);
  TRegDataType GetDataType(const QString& ValueName);

  // Empty when missing.
  QString ReadString(const QString& Name);
  void WriteString(const QString& Name, const QString& Value);
  void WriteExpandString(const QString& Name, const QString& Value);
  // A missing value raises "Failed to get data".
  int ReadInteger(const QString& Name);
  void WriteInteger(const QString& Name, int Value);
  bool ReadBool(const QString& Name);
  void WriteBool(const QString& Name, bool Value);
  // Eight bytes of binary data.
  double ReadFloat(const QString& Name);
  void WriteFloat(const QString& Name, double Value);
  // Copies the value into Buffer and returns its size; 0 when missing; raises
  // when it is no binary value or larger than BufSize.
  int ReadBinaryData(const QString& Name, void* Buffer, int BufSize);
  void WriteBinaryData(const QString& Name, const void* Buffer, int BufSize);

protected:
  // The key a path names: from the root when it begins with "\" or no key
  // is open, else below the open key. ok is false for an invalid path.
  QStringList Resolve(const QString& Key, bool& ok) const;
  // The open key's value, or null (no key open, key gone, value missing).
  const regstore::Value* GetValue(const QString& Name);
  void PutValue(regstore::Value v);
  // The open key's names; empty for the root or when none is open.
  const QStringList& CurrentNames() const { return current_; }
  bool ReadOnlyKey() const { return readOnly_; }

  // The store of the root key, in the settings folder of the first use.
  regstore::Store* store();

private:
  HKEY rootKey_ = HKEY_CURRENT_USER;
  regstore::Store* store_ = nullptr;
  HKEY currentKey_ = 0;
  QStringList current_;
  QString currentPath_;
  bool readOnly_ = false;
};

// A registry key used as an INI file: its subkeys are the sections, their
// values the entries. Integers and truth values are written as decimal text
// ("1" and "0"); an integer that does not read gives the default.
class TRegIniFile : public TRegistry, public TCustomIniFile {
public:
  // Opens (creating) the key FileName under HKEY_CURRENT_USER.
  explicit TRegIniFile(const QString& FileName = QString());

  QString FileName() const override { return fileName_; }

  using TCustomIniFile::ReadBool;
  using TCustomIniFile::WriteBool;
  using TCustomIniFile::WriteInteger;
  using TRegistry::DeleteKey;
  using TRegistry::ReadBool;
  using TRegistry::ReadInteger;
  using TRegistry::ReadString;
  using TRegistry::ValueExists;
  using TRegistry::WriteBool;
  using TRegistry::WriteInteger;
  using TRegistry::WriteString;

  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  int ReadInteger(const QString& Section, const QString& Ident, int Default) override;
  QStringList ReadSection(const QString& Section) override;
  QStringList ReadSections() override;
  QStringList ReadSectionValues(const QString& Section) override;
  bool SectionExists(const QString& Section) override;
  bool ValueExists(const QString& Section, const QString& Ident) override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;

private:
  // The store and the path of a section's key below the open key (a
  // leading "\" is ignored: a section never leaves the file's key); null
  // when no key is open or the section is no valid key name.
  regstore::Store* SectionKey(const QString& Section, QStringList& path);

  QString fileName_;
};

}  // namespace platform
