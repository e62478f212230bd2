/*
 * Works out default names for settings files, registry keys and sections, passes settings calls on
 * to an INI file or registry store, and converts line breaks for storage. The settings calls take
 * the common base class and find the actual kind by dynamic_cast; writing a string is the one call
 * that treats the two kinds differently. The naming functions read the global settings anew at
 * each call, so these must be set before a name is asked for.
 */
#include "components/kit/apputils.h"

#include <filesystem>
#include <system_error>

#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/registry.h"

namespace kit {

using platform::TCustomIniFile;
using platform::TIniFile;
using platform::TRegIniFile;

std::function<QString()> OnGetDefaultIniName;
QString DefCompanyName;
bool RegUseAppTitle = false;

namespace {

// The executable's file name without its folder, from /proc/self/exe.
QString ExeName() {
  // If the link cannot be read, a fixed name is used instead, so callers get a usable name without
  // an exception.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? QStringLiteral("pixmora") : QString::fromStdString(exe.filename().string());
}

// Cuts at the last dot only: "a.b.exe" gives "a.b", and a name without a dot stays whole.
QString WithoutExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

// dynamic_cast gives null for a null pointer as well as for another class, so the callers need no
// null test of their own.
TRegIniFile* AsRegistry(TCustomIniFile* ini) { return dynamic_cast<TRegIniFile*>(ini); }
TIniFile* AsIniFile(TCustomIniFile* ini) { return dynamic_cast<TIniFile*>(ini); }
// The object when it is one of the two kinds.
TCustomIniFile* Known(TCustomIniFile* ini) { return AsRegistry(ini) || AsIniFile(ini) ? ini : nullptr; }

// The length is counted in UTF-16 units; exactly 4096 still passes.
void CheckLength(const QString& s) {
  if (s.size() > 4096) throw platform::Exception("Line too long");
}

}  // namespace

QString GetDefaultIniName() {
  if (OnGetDefaultIniName) return OnGetDefaultIniName();
  return WithoutExtension(ExeName()) + QStringLiteral(".INI");
}

QString GetDefaultIniRegKey() {
  const platform::TApplication* app = platform::Application();
  // The title is used only when the flag is set, the application exists and its title is not
  // empty; otherwise the executable's name is. With company "C" and title "T" the result is
  // "Software\C\T".
  QString key = RegUseAppTitle && app && !app->Title().isEmpty() ? app->Title() : WithoutExtension(ExeName());
  if (!DefCompanyName.isEmpty()) key = DefCompanyName + u'\\' + key;
  return QStringLiteral("Software\\") + key;
}

// The first matching case decides. Button1 on a form of class TForm1 gives "TForm1Button1" without
// a dot, while a non-visual Timer1 owned by that form gives "TForm1.Timer1". Settings are stored
// under these names, so changing the format would leave saved values unfound.
QString GetDefaultSection(platform::TComponent* Component) {
  if (!Component) return QString();
  if (dynamic_cast<platform::TCustomForm*>(Component)) return Component->ClassName();
  if (auto* control = dynamic_cast<platform::TControl*>(Component)) {
    if (platform::TCustomForm* form = platform::GetParentForm(control)) return form->ClassName() + Component->Name();
    if (platform::TControl* parent = control->Parent()) return parent->Name() + Component->Name();
    return Component->Name();
  }
  if (platform::TComponent* owner = Component->Owner(); dynamic_cast<platform::TCustomForm*>(owner))
    return owner->ClassName() + u'.' + Component->Name();
  return Component->Name();
}

// ---- settings calls ------------------------------------------------------------

QString IniReadString(TCustomIniFile* Ini, const QString& Section, const QString& Ident, const QString& Default) {
  TCustomIniFile* ini = Known(Ini);
  return ini ? ini->ReadString(Section, Ident, Default) : Default;
}

void IniWriteString(TCustomIniFile* Ini, const QString& Section, const QString& Ident, const QString& Value) {
  if (TRegIniFile* reg = AsRegistry(Ini)) {
    reg->WriteString(Section, Ident, Value);
  } else if (TIniFile* ini = AsIniFile(Ini)) {
    // The size test guards front and back, which need a non-empty string. The value 'a' with its
    // single quotes is written as "'a'", so that reading strips only the outer pair.
    const bool quoted = Value.size() >= 1 && ((Value.front() == u'"' && Value.back() == u'"') ||
                                              (Value.front() == u'\'' && Value.back() == u'\''));
    ini->WriteString(Section, Ident, quoted ? u'"' + Value + u'"' : Value);
  }
}

int IniReadInteger(TCustomIniFile* Ini, const QString& Section, const QString& Ident, int Default) {
  TCustomIniFile* ini = Known(Ini);
  return ini ? ini->ReadInteger(Section, Ident, Default) : Default;
}

void IniWriteInteger(TCustomIniFile* Ini, const QString& Section, const QString& Ident, int Value) {
  if (TCustomIniFile* ini = Known(Ini)) ini->WriteInteger(Section, Ident, Value);
}

bool IniReadBool(TCustomIniFile* Ini, const QString& Section, const QString& Ident, bool Default) {
  TCustomIniFile* ini = Known(Ini);
  return ini ? ini->ReadBool(Section, Ident, Default) : Default;
}

void IniWriteBool(TCustomIniFile* Ini, const QString& Section, const QString& Ident, bool Value) {
  if (TCustomIniFile* ini = Known(Ini)) ini->WriteBool(Section, Ident, Value);
}

void IniEraseSection(TCustomIniFile* Ini, const QString& Section) {
  if (TCustomIniFile* ini = Known(Ini)) ini->EraseSection(Section);
}

void IniDeleteKey(TCustomIniFile* Ini, const QString& Section, const QString& Ident) {
  if (TCustomIniFile* ini = Known(Ini)) ini->DeleteKey(Section, Ident);
}

// Replaces the list's contents rather than adding to them; with neither kind of store the list is
// left as it was.
void IniReadSections(TCustomIniFile* Ini, QStringList& Strings) {
  if (TCustomIniFile* ini = Known(Ini)) Strings = ini->ReadSections();
}

// ---- escaping ---------------------------------------------------------------------

QString StrToIniStr(const QString& S) {
  CheckLength(S);
  QString r;
  // The worst case is a text made up of single line breaks, each of which grows to two characters.
  r.reserve(S.size() * 2);
  for (qsizetype i = 0; i < S.size(); ++i) {
    const QChar c = S[i];
    if (c != u'\r' && c != u'\n') {
      r += c;
      continue;
    }
    // A CR LF or LF CR pair is one line break.
    const QChar other = c == u'\r' ? u'\n' : u'\r';
    // Only two different characters form a pair, so LF LF stays two breaks, and CR LF LF gives one
    // for the pair and one for the last LF.
    if (i + 1 < S.size() && S[i + 1] == other) ++i;
    r += QStringLiteral("\\n");
  }
  return r;
}

// Each break comes back as CR LF whatever its form was before, so a lone LF does not return as
// itself. A backslash at the very end, or before another character, is copied unchanged.
QString IniStrToStr(const QString& S) {
  CheckLength(S);
  QString r;
  r.reserve(S.size());
  for (qsizetype i = 0; i < S.size(); ++i) {
    if (S[i] == u'\\' && i + 1 < S.size() && S[i + 1] == u'n') {
      r += QStringLiteral("\r\n");
      ++i;
    } else {
      r += S[i];
    }
  }
  return r;
}

}  // namespace kit
