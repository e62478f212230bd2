/*
 * Builds the typed reads and writes of a settings object on its string calls, and carries them out
 * for an INI file through rasteron's reader and writer. Reads go through File(), which loads the
 * file again once its stamp on disk differs from the one kept. A change runs Prepare(), then the
 * change, then takes a new stamp, so that the object's own write doesn't count as another's.
 */
#include "platform/inifiles.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "imaging/base/configdir.h"
#include "imaging/base/inifile.h"
#include "imaging/base/strings.h"

namespace platform {

namespace {

std::string S(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

QStringList List(const std::vector<std::string>& v) {
  QStringList r;
  r.reserve(qsizetype(v.size()));
  for (const auto& s : v) r << Q(s);
  return r;
}

// Identity of the file's current contents: a rename over it changes the
// inode, a write in place the time or size.
QByteArray Stamp(const QString& path) {
  struct stat st {};
  // A file that can't be examined has an empty stamp: while it stays missing nothing is reloaded,
  // and its creation shows as a change.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':' +
         QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
         QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

}  // namespace

// ---- TCustomIniFile ---------------------------------------------------------

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) {
  const QString text = ReadString(Section, Ident, QString());
  // A missing value and an empty one both arrive as empty text, so both give Default.
  return text.isEmpty() ? Default : rasteron::StrToIntDef(S(text), Default);
}

void TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) {
  // The default travels as 1 or 0, so a text such as "yes", not being a number, gives Default,
  // while "-1" gives true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TCustomIniFile::SectionExists(const QString& Section) {
  return ReadSections().contains(Section, Qt::CaseInsensitive);
}

bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident) {
  return ReadSection(Section).contains(Ident, Qt::CaseInsensitive);
}

// ---- TIniFile ---------------------------------------------------------------

TIniFile::TIniFile(const QString& FileName) : fileName_(FileName) {
  // "win.ini" goes to the settings folder; "./win.ini" has a slash and is kept as it stands, like
  // an empty name.
  path_ = FileName.contains(u'/') || FileName.isEmpty()
              ? FileName
              : QString::fromStdString(rasteron::ConfigFolder()) + u'/' + FileName;
}

TIniFile::~TIniFile() = default;

rasteron::TIniFile& TIniFile::File() {
  // The stamp is taken before loading: a change made in between leaves an older stamp and is
  // picked up by the next call. The returned reference lasts only until the object is replaced or
  // dropped.
  const QByteArray now = Stamp(path_);
  if (!file_ || now != stamp_) {
    file_ = std::make_unique<rasteron::TIniFile>(S(path_));
    stamp_ = now;
  }
  return *file_;
}

void TIniFile::Prepare() {
  // The settings folder may not exist yet on a first run.
  if (path_ != fileName_) QDir().mkpath(QFileInfo(path_).path());
  // Brings in other objects' changes before this one is applied, and leaves file_ set for the
  // callers, which use it directly.
  File();
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) {
  return Q(File().ReadString(S(Section), S(Ident), S(Default)));
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  Prepare();
  try {
    file_->WriteString(S(Section), S(Ident), S(Value));
  } catch (...) {
    file_.reset();  // the disk holds the truth: read it again next time
    throw;
  }
  stamp_ = Stamp(path_);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) {
  // ReadBool isn't overridden, so it arrives here through the virtual call.
  return File().ReadInteger(S(Section), S(Ident), Default);
}

QStringList TIniFile::ReadSection(const QString& Section) { return List(File().ReadSection(S(Section))); }

QStringList TIniFile::ReadSections() { return List(File().ReadSections()); }

QStringList TIniFile::ReadSectionValues(const QString& Section) { return List(File().ReadSectionValues(S(Section))); }

bool TIniFile::SectionExists(const QString& Section) { return File().SectionExists(S(Section)); }

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) {
  return File().ValueExists(S(Section), S(Ident));
}

void TIniFile::EraseSection(const QString& Section) {
  Prepare();
  // With nothing to erase, the file isn't rewritten.
  if (!file_->SectionExists(S(Section))) return;
  try {
    file_->EraseSection(S(Section));
  } catch (...) {
    // The copy in memory may no longer match the disk, so the next access loads it again.
    file_.reset();
    throw;
  }
  stamp_ = Stamp(path_);
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  Prepare();
  if (!file_->ValueExists(S(Section), S(Ident))) return;
  try {
    file_->DeleteKey(S(Section), S(Ident));
  } catch (...) {
    file_.reset();
    throw;
  }
  stamp_ = Stamp(path_);
}

}  // namespace platform
