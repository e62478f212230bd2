// The registry store: one text file per root key in the settings folder
// (rasteron::ConfigFolder, so PIXMORA_CONFIG_DIR moves it). TRegistry is the
// interface; this is what lies under it.
//
// Key and value names are case-insensitive and keep their case; subkeys and
// values keep their creation order. Changes are kept in memory until Flush,
// which rewrites the root's file through a temporary file renamed over it, so
// a crash never leaves a half-written store (the registry objects flush when
// they close their key). Before each access the file is checked against what
// was read, so changes made by another process are seen, unless changes of
// this one are waiting to be written.
//
// A damaged file (a line that does not read, a wrong signature) is renamed
// aside to "<file>.damaged", reported through the problem handler, and what
// could be read of it is kept and written back. A file that exists but cannot
// be read is reported and left alone: the store then refuses writes rather
// than replace it.
//
// The store is process-wide and used from the message-loop thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/exceptions.h"

namespace platform {

// Raised by the registry object and the store when a key or value cannot be
// created, read as the type asked for, or written.
PLATFORM_EXCEPTION(ERegistryException, Exception);

using HKEY = std::uintptr_t;

// The root keys, with their system values.
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

namespace regstore {

struct Value {
  QString name;  // empty: the key's default value
  TRegDataType type = rdString;
  QString text;             // rdString, rdExpandString
  std::uint32_t dword = 0;  // rdInteger
  QByteArray data;          // rdBinary
};

struct Key {
  QString name;
  std::vector<std::unique_ptr<Key>> subkeys;  // creation order
  std::vector<Value> values;                  // creation order

  Key* Sub(const QString& name) const;
  const Value* Find(const QString& name) const;
  Value* Find(const QString& name);
};

// A key path split into its names: a leading "\" is ignored, and so is a
// trailing one. Empty when the path is invalid (an empty name between two
// "\", or a control character); ok tells the two apart from the root.
QStringList SplitPath(const QString& path, bool& ok);

// The store of one root key. Methods that change it raise ERegistryException
// when the file could not be read (the store will not replace it).
class Store {
public:
  // The store of a supported root key (classes root, current user, local
  // machine) in the current settings folder; null for other roots.
  static Store* ForRoot(HKEY root);

  // The file it lives in.
  const QString& FileName() const { return file_; }

  // The key at path (names as SplitPath gives them), or null.
  const Key* Find(const QStringList& path);
  // The key at path, created with its missing parents when create is set.
  // Null when it is missing (and create is not set).
  Key* Open(const QStringList& path, bool create);
  // Removes a key with everything below it; false when missing. The root
  // itself cannot be removed.
  bool Delete(const QStringList& path);
  // Sets a value of an existing key; a value of that name keeps its place.
  // False when the key is missing.
  bool SetValue(const QStringList& path, Value value);
  bool DeleteValue(const QStringList& path, const QString& name);
  bool RenameValue(const QStringList& path, const QString& from, const QString& to);

  // Writes the changes made since the last flush; raises ERegistryException
  // when that fails, and the changes stay waiting.
  void Flush();
  bool Dirty() const { return dirty_; }

  // The text the file holds for a tree (exposed for tests).
  static QByteArray Serialize(const Key& root);
  // Parses a file's text; problems get one line each ("line 3: ..."). Lines
  // that do not read are skipped, the rest is kept.
  static std::unique_ptr<Key> Parse(const QByteArray& text, QStringList& problems);

  explicit Store(QString file);
  ~Store();

private:
  void Refresh();
  void Save();
  void Load();

  QString file_;
  std::unique_ptr<Key> root_;
  bool loaded_ = false;
  bool dirty_ = false;
  bool writable_ = true;
  QString refusal_;  // why writes are refused
  struct Signature {
    bool exists = false;
    std::uint64_t dev = 0, ino = 0, size = 0;
    std::int64_t sec = 0, nsec = 0;
    bool operator==(const Signature&) const = default;
  } sig_;
  static Signature Stat(const QString& file);
};

// Damage and read failures of store files are reported here: the file and a
// sentence. The default prints a warning on the standard error.
using TRegistryProblemHandler = std::function<void(const QString& FileName, const QString& Problem)>;
// Installs a handler (empty: the default) and returns the previous one.
TRegistryProblemHandler SetRegistryProblemHandler(TRegistryProblemHandler handler);
// Reports through the handler.
void ReportProblem(const QString& FileName, const QString& Problem);

// Called with the temporary file's name after the new text is written and
// before it replaces the store file. Tests raise from it to stand for a crash
// or a full disk at that moment. Returns the previous hook.
using TRegistryCommitHook = std::function<void(const QString& TempName)>;
TRegistryCommitHook SetRegistryCommitHook(TRegistryCommitHook hook);

}  // namespace regstore
}  // namespace platform
