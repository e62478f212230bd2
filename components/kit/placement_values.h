// The window placement values of a form in a settings section - "Flags",
// "ShowCmd", "PixelsPerInch", "MinMaxPos" and "NormPos", the two positions
// also under a name with the screen size ("NormPos(1024x768)") - and the
// form placement without a component.
#pragma once

#include <QString>

#include "platform/forms.h"
#include "platform/inifiles.h"

namespace kit {

// One routine for both kinds of settings object (TIniFile, TRegIniFile):
// the registry names are the same calls.
void WriteFormPlacement(platform::TCustomForm* Form, platform::TCustomIniFile* IniFile, const QString& Section);
// Reads the position part (normal rectangle, the two positions, the flags)
// and the state part as asked; a normal rectangle on no screen's work area
// is moved onto the nearest one.
void ReadFormPlacement(platform::TCustomForm* Form, platform::TCustomIniFile* IniFile, const QString& Section,
                       bool LoadState, bool LoadPosition);
inline void WriteFormPlacementReg(platform::TCustomForm* Form, platform::TCustomIniFile* RegIniFile,
                                  const QString& Section) {
  WriteFormPlacement(Form, RegIniFile, Section);
}
inline void ReadFormPlacementReg(platform::TCustomForm* Form, platform::TCustomIniFile* RegIniFile,
                                 const QString& Section, bool LoadState, bool LoadPosition) {
  ReadFormPlacement(Form, RegIniFile, Section, LoadState, LoadPosition);
}

// The placement in the section of the form's class name, in the registry
// key IniFileName (UseRegistry) or the INI file of that name.
void SaveFormPlacement(platform::TCustomForm* Form, const QString& IniFileName, bool UseRegistry);
void RestoreFormPlacement(platform::TCustomForm* Form, const QString& IniFileName, bool UseRegistry);

// "(WxH)" of the primary screen, the suffix of the sized names.
QString ScreenSizeSuffix();

}  // namespace kit
