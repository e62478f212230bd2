// The kit's application helpers: default names for settings files, registry
// keys and sections; one set of settings calls over an INI file or a
// registry key used as one; escaping of line breaks in INI values.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "platform/inifiles.h"

namespace platform {
class TComponent;
}

namespace kit {

// Gives the default INI file name when set.
extern std::function<QString()> OnGetDefaultIniName;
// Put in front of the default registry key when not empty.
extern QString DefCompanyName;
// The application's title names the default registry key.
extern bool RegUseAppTitle;

// OnGetDefaultIniName's name, else the executable's name with the extension
// ".INI" (a bare name: TIniFile puts it in the settings folder).
QString GetDefaultIniName();
// "Software\" [DefCompanyName "\"] and the title or the executable's name.
QString GetDefaultIniRegKey();
// The section a component's settings go to: a form's class name; a
// control's name after its form's class name (or its parent's name); a
// form's other components as "TForm1.Name".
QString GetDefaultSection(platform::TComponent* Component);

// The settings calls take a TIniFile or a TRegIniFile; given anything else
// (or nothing) they read the default and write nothing.
QString IniReadString(platform::TCustomIniFile* Ini, const QString& Section, const QString& Ident,
                      const QString& Default);
// In an INI file a value enclosed in quotes gets one more pair of double
// quotes, so that reading (which strips a pair) gives it back whole.
void IniWriteString(platform::TCustomIniFile* Ini, const QString& Section, const QString& Ident, const QString& Value);
int IniReadInteger(platform::TCustomIniFile* Ini, const QString& Section, const QString& Ident, int Default);
void IniWriteInteger(platform::TCustomIniFile* Ini, const QString& Section, const QString& Ident, int Value);
bool IniReadBool(platform::TCustomIniFile* Ini, const QString& Section, const QString& Ident, bool Default);
void IniWriteBool(platform::TCustomIniFile* Ini, const QString& Section, const QString& Ident, bool Value);
void IniEraseSection(platform::TCustomIniFile* Ini, const QString& Section);
void IniDeleteKey(platform::TCustomIniFile* Ini, const QString& Section, const QString& Ident);
void IniReadSections(platform::TCustomIniFile* Ini, QStringList& Strings);

// Line breaks (CR LF, LF CR, CR, LF) to "\n", and "\n" to CR LF. Texts
// longer than 4096 characters raise "Line too long".
QString StrToIniStr(const QString& S);
QString IniStrToStr(const QString& S);

}  // namespace kit
