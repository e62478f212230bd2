/*
 * Keeps a tree of keys and values per root in memory and mirrors it to a text file. Find, Open and
 * Delete first call Refresh, which may have Load replace the whole tree, so a Key pointer from an
 * earlier call can dangle after the next one. Changes set dirty_, which holds off reloads until
 * Flush has Save write the text from Serialize. Load runs the file through Parse and, on problems,
 * renames it and saves what was read. If it cannot be read or renamed, writable_ and refusal_ make
 * later changes throw.
 */
#include "platform/regstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "imaging/base/configdir.h"
#include "imaging/base/safefile.h"

namespace platform::regstore {

namespace {

// The first line of every store file.
constexpr char kSignature[] = "PIXMORA REGISTRY 1";
// A settings store is small; anything larger is not one.
constexpr std::int64_t kMaxFileSize = 64ll << 20;

// A function-local static is built on first use, so a handler can be installed even while other
// statics are still being initialized.
TRegistryProblemHandler& ProblemHandler() {
  static TRegistryProblemHandler handler;
  return handler;
}

TRegistryCommitHook& CommitHook() {
  static TRegistryCommitHook hook;
  return hook;
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// AppendQuoted escapes these characters, while SplitPath refuses them because key names are
// written without escapes.
bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// ---- text form -----------------------------------------------------------

void AppendQuoted(QString& out, const QString& s) {
  // Escaping keeps a value on one line, which Parse needs: it splits the text at line feeds before
  // it looks at quotes.
  out += u'"';
  for (QChar c : s) {
    switch (c.unicode()) {
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'"': out += QStringLiteral("\\\""); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
      default:
        // Always two digits, so 0x1B becomes \x1b and a hex digit that follows in the text is not
        // taken for part of the escape.
        if (IsControl(c)) out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else out += c;
    }
  }
  out += u'"';
}

void AppendKey(QString& out, const Key& key, const QString& path) {
  // An empty key still gets its header, or it would be lost on reload. The root gets one, "[]",
  // just when it has values.
  if (!path.isEmpty() || !key.values.empty()) out += u'[' + path + QStringLiteral("]\n");
  for (const Value& v : key.values) {
    // The bare @ marks the default value; ReadValue refuses a quoted empty name.
    if (v.name.isEmpty()) out += u'@';
    else AppendQuoted(out, v.name);
    out += u'=';
    switch (v.type) {
      case rdInteger: out += QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar(u'0')); break;
      case rdBinary: {
        out += QStringLiteral("hex:");
        for (qsizetype i = 0; i < v.data.size(); ++i) {
          if (i) out += u',';
          // Where char is signed, a byte above 0x7F would be negative without the cast.
          out += QStringLiteral("%1").arg(std::uint8_t(v.data[i]), 2, 16, QChar(u'0'));
        }
        break;
      }
      // Adds the prefix, then shares the quoted form. The default case also takes rdUnknown, which
      // therefore reads back as rdString.
      case rdExpandString: out += QStringLiteral("expand:"); [[fallthrough]];
      default: AppendQuoted(out, v.text);
    }
    out += u'\n';
  }
  // Subkeys come after the key's own values, because a value line belongs to the last header above
  // it.
  for (const auto& sub : key.subkeys) AppendKey(out, *sub, path.isEmpty() ? sub->name : path + u'\\' + sub->name);
}

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Reads a quoted text at s[i] (the opening quote); i ends past the closing one.
bool ReadQuoted(const QString& s, qsizetype& i, QString& out) {
  if (i >= s.size() || s[i] != u'"') return false;
  ++i;
  while (i < s.size()) {
    const QChar c = s[i++];
    if (c == u'"') return true;
    if (c != u'\\') {
      out += c;
      continue;
    }
    // A backslash at the very end has nothing to escape, so the text fails.
    if (i >= s.size()) return false;
    const QChar e = s[i++];
    switch (e.unicode()) {
      case u'\\': out += u'\\'; break;
      case u'"': out += u'"'; break;
      case u'n': out += u'\n'; break;
      case u'r': out += u'\r'; break;
      case u't': out += u'\t'; break;
      case u'x': {
        // Both digits must be present: with i at 5, a size of 7 is just enough.
        if (i + 2 > s.size()) return false;
        const int h = HexDigit(s[i]), l = HexDigit(s[i + 1]);
        if (h < 0 || l < 0) return false;
        out += QChar(char16_t(h * 16 + l));
        i += 2;
        break;
      }
      // An unknown escape fails the whole text instead of being kept in some altered form.
      default: return false;
    }
  }
  return false;
}

bool OnlySpaces(const QString& s, qsizetype from) {
  for (qsizetype i = from; i < s.size(); ++i)
    if (s[i] != u' ' && s[i] != u'\t') return false;
  return true;
}

// One "name=data" line; an empty text is a problem.
QString ReadValue(const QString& line, Value& v) {
  qsizetype i = 0;
  if (line.startsWith(u'@')) {
    i = 1;
  } else if (!ReadQuoted(line, i, v.name)) {
    return QStringLiteral("the value name does not read");
  } else if (v.name.isEmpty()) {
    // Gives the default value a single spelling in the file.
    return QStringLiteral("an empty value name is written @");
  }
  if (i >= line.size() || line[i] != u'=') return QStringLiteral("\"=\" is missing");
  const QString data = line.mid(i + 1);
  qsizetype j = 0;
  if (data.startsWith(u'"') || data.startsWith(QStringLiteral("expand:\""))) {
    v.type = data.startsWith(u'"') ? rdString : rdExpandString;
    // "expand:" has 7 characters, so j lands on the opening quote that ReadQuoted expects.
    j = v.type == rdString ? 0 : 7;
    if (!ReadQuoted(data, j, v.text) || !OnlySpaces(data, j)) return QStringLiteral("the text does not read");
    return {};
  }
  if (data.startsWith(QStringLiteral("dword:"))) {
    const QString digits = data.mid(6).trimmed();
    // Eight hex digits fill 32 bits exactly, so n cannot overflow below. For "ff" it goes 15, then
    // 15 * 16 + 15 = 255.
    if (digits.isEmpty() || digits.size() > 8) return QStringLiteral("the number does not read");
    std::uint32_t n = 0;
    for (QChar c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return QStringLiteral("the number does not read");
      n = n * 16 + std::uint32_t(d);
    }
    v.type = rdInteger;
    v.dword = n;
    return {};
  }
  if (data.startsWith(QStringLiteral("hex:"))) {
    v.type = rdBinary;
    const QString bytes = data.mid(4).trimmed();
    // Zero bytes are valid data. Splitting an empty text would give one empty item, which the size
    // check below would refuse.
    if (bytes.isEmpty()) return {};
    for (const QString& b : bytes.split(u',')) {
      const QString t = b.trimmed();
      // Spaces around a byte are accepted, but a single digit is not: "0a, 1f" gives 10 and 31,
      // while "1,2" fails.
      if (t.size() != 2 || HexDigit(t[0]) < 0 || HexDigit(t[1]) < 0) return QStringLiteral("the bytes do not read");
      v.data.append(char(HexDigit(t[0]) * 16 + HexDigit(t[1])));
    }
    return {};
  }
  return QStringLiteral("the value's type is unknown");
}

// Keyed by full file path. Nothing here removes an entry, so the pointers ForRoot hands out last
// as long as the map.
std::map<QString, std::unique_ptr<Store>>& Stores() {
  static std::map<QString, std::unique_ptr<Store>> stores;
  return stores;
}

}  // namespace

// ---- keys ------------------------------------------------------------------

Key* Key::Sub(const QString& n) const {
  // The constness of this key does not reach through the unique_ptr, so the subkey comes back
  // modifiable; Open and Delete rely on that.
  for (const auto& k : subkeys)
    if (Same(k->name, n)) return k.get();
  return nullptr;
}

// The result points into the values vector, so adding or erasing a value can invalidate it.
const Value* Key::Find(const QString& n) const {
  for (const Value& v : values)
    if (Same(v.name, n)) return &v;
  return nullptr;
}

Value* Key::Find(const QString& n) { return const_cast<Value*>(static_cast<const Key*>(this)->Find(n)); }

QStringList SplitPath(const QString& path, bool& ok) {
  // Stays false through the early returns below, which is how an invalid path differs from the
  // root's empty list.
  ok = false;
  QString p = path;
  // One separator at most goes from each end: "\A\B\" gives A and B, but "\\A" leaves an empty
  // first name and is refused.
  if (p.startsWith(u'\\')) p.remove(0, 1);
  if (p.endsWith(u'\\')) p.chop(1);
  if (p.isEmpty()) {
    ok = true;
    return {};
  }
  QStringList names = p.split(u'\\');
  for (const QString& n : names) {
    if (n.isEmpty()) return {};
    for (QChar c : n)
      if (IsControl(c)) return {};
  }
  ok = true;
  return names;
}

// ---- the text form ---------------------------------------------------------

QByteArray Store::Serialize(const Key& root) {
  QString out = QString::fromLatin1(kSignature) + u'\n';
  AppendKey(out, root, QString());
  return out.toUtf8();
}

std::unique_ptr<Key> Store::Parse(const QByteArray& text, QStringList& problems) {
  auto root = std::make_unique<Key>();
  // The key that value lines go to; null before the first header and after one that does not read.
  Key* current = nullptr;
  bool signature = false;
  const QList<QByteArray> lines = text.split('\n');
  // A report names the first few lines; a file of junk would give millions.
  constexpr qsizetype kNamed = 10;
  // The caller's list may already hold entries, so the limit counts from here. Fifteen bad lines
  // give ten named ones and "5 more lines".
  const qsizetype before = problems.size();
  qsizetype more = 0;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const auto problem = [&](const QString& what) {
      if (problems.size() - before < kNamed) problems << QStringLiteral("line %1: %2").arg(n + 1).arg(what);
      else ++more;
    };
    // A fresh decoder per line keeps a broken sequence from affecting the lines after it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString line = utf8.decode(lines[n]);
    if (utf8.hasError()) {
      problem(QStringLiteral("not UTF-8 text"));
      continue;
    }
    while (!line.isEmpty() && (line.back() == u'\r' || line.back() == u' ' || line.back() == u'\t')) line.chop(1);
    // Comment lines are not kept in the tree, so the next save drops them.
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    // The first line with content is tested once. If it is wrong, it is reported and then still
    // parsed like any other line.
    if (!signature) {
      signature = true;
      if (line == QLatin1String(kSignature)) continue;
      problem(QStringLiteral("this is not a settings store"));
    }
    if (line.startsWith(u'[')) {
      // Cleared before the name is read; otherwise values under a bad header would land in the
      // previous key.
      current = nullptr;
      bool ok = false;
      const QStringList path = line.endsWith(u']') ? SplitPath(line.mid(1, line.size() - 2), ok) : QStringList();
      if (!ok) {
        problem(QStringLiteral("the key name does not read"));
        continue;
      }
      // Missing parents are created on the way. A header that repeats a key, even in other case,
      // leads back to the existing one.
      Key* k = root.get();
      for (const QString& name : path) {
        Key* sub = k->Sub(name);
        if (!sub) {
          k->subkeys.push_back(std::make_unique<Key>());
          sub = k->subkeys.back().get();
          sub->name = name;
        }
        k = sub;
      }
      current = k;
      continue;
    }
    if (!current) {
      problem(QStringLiteral("a value outside any key"));
      continue;
    }
    Value v;
    if (const QString why = ReadValue(line, v); !why.isEmpty()) {
      problem(why);
      continue;
    }
    // The first value of a name stays; a later one is reported and dropped.
    if (current->Find(v.name)) {
      problem(QStringLiteral("the value is there twice"));
      continue;
    }
    current->values.push_back(std::move(v));
  }
  if (more) problems << QStringLiteral("%1 more lines").arg(more);
  // Catches text that never had a line to test, such as comments alone. An empty or blank file is
  // accepted as an empty store.
  if (!signature && !text.trimmed().isEmpty()) problems << QStringLiteral("this is not a settings store");
  return root;
}

// ---- the store ---------------------------------------------------------------

Store::Store(QString file) : file_(std::move(file)), root_(std::make_unique<Key>()) {}

// Does not flush: changes still waiting at this point are lost.
Store::~Store() = default;

Store* Store::ForRoot(HKEY root) {
  const char* name = nullptr;
  switch (root) {
    case HKEY_CLASSES_ROOT: name = "HKEY_CLASSES_ROOT.reg"; break;
    case HKEY_CURRENT_USER: name = "HKEY_CURRENT_USER.reg"; break;
    case HKEY_LOCAL_MACHINE: name = "HKEY_LOCAL_MACHINE.reg"; break;
    default: return nullptr;
  }
  // The folder is asked for on each call, so after it changes the same root gets another Store.
  const QString file = QString::fromStdString(rasteron::ConfigFolder()) + u'/' + QLatin1String(name);
  auto& stores = Stores();
  auto it = stores.find(file);
  // Creating the Store reads nothing; its first lookup does, through Refresh.
  if (it == stores.end()) it = stores.emplace(file, std::make_unique<Store>(file)).first;
  return it->second.get();
}

// Device and inode reveal a file replaced by a rename; size and modification time reveal one
// rewritten in place.
Store::Signature Store::Stat(const QString& file) {
  Signature s;
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return s;
  s.exists = true;
  s.dev = std::uint64_t(st.st_dev);
  s.ino = std::uint64_t(st.st_ino);
  s.size = std::uint64_t(st.st_size);
  s.sec = std::int64_t(st.st_mtim.tv_sec);
  s.nsec = std::int64_t(st.st_mtim.tv_nsec);
  return s;
}

void Store::Refresh() {
  // Waiting changes win over another program's: they are written on top.
  if (dirty_ || (loaded_ && Stat(file_) == sig_)) return;
  Load();
}

void Store::Load() {
  root_ = std::make_unique<Key>();
  loaded_ = true;
  writable_ = true;
  refusal_.clear();
  // Taken before reading, so a change made during the read differs from it and causes another
  // load.
  sig_ = Stat(file_);
  if (!sig_.exists) return;

  const QByteArray name = QFile::encodeName(file_);
  QByteArray text;
  QStringList problems;
  int err = 0;
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
  } else {
    struct stat st {};
    // The read loop checks the limit again, since the file can grow after this.
    if (::fstat(fd, &st) == 0 && std::int64_t(st.st_size) > kMaxFileSize) {
      problems << QStringLiteral("the file is too large to be a settings store");
    } else {
      char block[1 << 14];
      for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0) {
          if (text.size() + n > kMaxFileSize) {
            problems << QStringLiteral("the file is too large to be a settings store");
            break;
          }
          text.append(block, qsizetype(n));
          continue;
        }
        // A read interrupted by a signal is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        break;
      }
    }
    ::close(fd);
  }
  if (err) {
    // Not damaged, just unreadable now: keep it, and do not write over it.
    writable_ = false;
    refusal_ = QStringLiteral("The settings file %1 cannot be read: %2")
                   .arg(file_, QString::fromLocal8Bit(std::strerror(err)));
    ReportProblem(
        file_,
        QStringLiteral("cannot be read (%1); settings are not saved").arg(QString::fromLocal8Bit(std::strerror(err))));
    return;
  }
  // A file over the size limit is not parsed, so nothing of it is kept.
  if (problems.isEmpty()) root_ = Parse(text, problems);
  else root_ = std::make_unique<Key>();
  if (problems.isEmpty()) return;

  // Damaged: keep the file for inspection under a name of its own.
  QString aside = file_ + QStringLiteral(".damaged");
  // Tries ".damaged", then ".damaged.2" up to ".damaged.999".
  for (int i = 2; QFileInfo::exists(aside) && i < 1000; ++i) aside = file_ + QStringLiteral(".damaged.%1").arg(i);
  // Tested again because the loop may run out of names, and rename would replace an earlier
  // damaged copy.
  if (QFileInfo::exists(aside) || ::rename(name.constData(), QFile::encodeName(aside).constData()) != 0) {
    writable_ = false;
    refusal_ = QStringLiteral("The damaged settings file %1 could not be set aside").arg(file_);
    ReportProblem(file_, QStringLiteral("is damaged (%1) and could not be set aside; settings are not saved")
                             .arg(problems.join(QStringLiteral("; "))));
    return;
  }
  ReportProblem(file_, QStringLiteral("is damaged (%1); it was renamed %2 and what could be read is kept")
                           .arg(problems.join(QStringLiteral("; ")), aside));
  // The rename moved the file away, so the earlier signature no longer describes this path.
  sig_ = Stat(file_);
  try {
    Save();
  } catch (const std::exception&) {
    // Keep what was read for the next flush; the damaged file is safe aside.
    dirty_ = true;
  }
}

void Store::Save() {
  // Outside the try block, so the refusal text arrives without the "Failed to save" wrapping.
  if (!writable_) throw ERegistryException(refusal_);
  const QByteArray text = Serialize(*root_);
  try {
    QDir().mkpath(QFileInfo(file_).path());
    rasteron::TSafeFileStream out(QFile::encodeName(file_).toStdString());
    out.WriteBuffer(text.constData(), text.size());
    // The hook runs before Commit, so an exception from it leaves the store file as it was.
    if (const auto& hook = CommitHook()) hook(QFile::decodeName(out.FileName().c_str()));
    out.Commit();
  } catch (const std::exception& e) {
    throw ERegistryException(
        QStringLiteral("Failed to save the settings file %1: %2").arg(file_, QString::fromUtf8(e.what())));
  }
  // Records our own write, or the next Refresh would take it for another program's and reload.
  sig_ = Stat(file_);
}

void Store::Flush() {
  if (!dirty_) return;
  // dirty_ is cleared after Save returns; if it throws, a later Flush tries again.
  Save();
  dirty_ = false;
}

const Key* Store::Find(const QStringList& path) {
  Refresh();
  const Key* k = root_.get();
  // An empty path skips the loop and gives the root.
  for (const QString& n : path)
    if (!(k = k->Sub(n))) return nullptr;
  return k;
}

Key* Store::Open(const QStringList& path, bool create) {
  Refresh();
  Key* k = root_.get();
  bool created = false;
  for (const QString& n : path) {
    Key* sub = k->Sub(n);
    if (!sub) {
      if (!create) return nullptr;
      // Checked when a key must be added, so existing keys still open in a store that refuses
      // writes.
      if (!writable_) throw ERegistryException(refusal_);
      k->subkeys.push_back(std::make_unique<Key>());
      sub = k->subkeys.back().get();
      sub->name = n;
      created = true;
    }
    k = sub;
  }
  // Opening an existing key leaves dirty_ alone, so plain lookups cause no rewrite.
  if (created) dirty_ = true;
  return k;
}

bool Store::Delete(const QStringList& path) {
  if (path.isEmpty()) return false;
  Refresh();
  Key* parent = root_.get();
  // Stops one name short, at the parent: for A\B\C it walks A and B.
  for (qsizetype i = 0; i + 1 < path.size(); ++i)
    if (!(parent = parent->Sub(path[i]))) return false;
  auto& subs = parent->subkeys;
  for (auto it = subs.begin(); it != subs.end(); ++it) {
    if (Same((*it)->name, path.back())) {
      if (!writable_) throw ERegistryException(refusal_);
      // Frees the whole subtree and invalidates the iterator, hence the return right after.
      subs.erase(it);
      dirty_ = true;
      return true;
    }
  }
  return false;
}

bool Store::SetValue(const QStringList& path, Value value) {
  Key* k = Open(path, false);
  if (!k) return false;
  // Open does not check this when create is false.
  if (!writable_) throw ERegistryException(refusal_);
  if (Value* old = k->Find(value.name)) {
    value.name = old->name;  // an overwrite keeps the name's first spelling, as Windows does
    *old = std::move(value);
  } else {
    k->values.push_back(std::move(value));
  }
  dirty_ = true;
  return true;
}

bool Store::DeleteValue(const QStringList& path, const QString& name) {
  Key* k = Open(path, false);
  if (!k) return false;
  for (auto it = k->values.begin(); it != k->values.end(); ++it) {
    if (Same(it->name, name)) {
      if (!writable_) throw ERegistryException(refusal_);
      k->values.erase(it);
      dirty_ = true;
      return true;
    }
  }
  return false;
}

bool Store::RenameValue(const QStringList& path, const QString& from, const QString& to) {
  Key* k = Open(path, false);
  if (!k) return false;
  Value* v = k->Find(from);
  // The target name may be taken by the value itself, so "Size" can become "SIZE".
  if (!v || (k->Find(to) && !Same(from, to))) return false;
  if (!writable_) throw ERegistryException(refusal_);
  v->name = to;
  dirty_ = true;
  return true;
}

TRegistryProblemHandler SetRegistryProblemHandler(TRegistryProblemHandler handler) {
  // Returned so that a caller can put the earlier handler back.
  TRegistryProblemHandler old = std::move(ProblemHandler());
  ProblemHandler() = std::move(handler);
  return old;
}

void ReportProblem(const QString& file, const QString& problem) {
  if (const auto& h = ProblemHandler()) {
    h(file, problem);
    return;
  }
  std::fprintf(stderr, "pixmora: settings file %s: %s\n", qPrintable(file), qPrintable(problem));
}

TRegistryCommitHook SetRegistryCommitHook(TRegistryCommitHook hook) {
  TRegistryCommitHook old = std::move(CommitHook());
  CommitHook() = std::move(hook);
  return old;
}

}  // namespace platform::regstore
