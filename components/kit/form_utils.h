// The kit's form and application helpers: default settings names for a
// control, open forms by class, dialogs, grid column widths and the open
// MDI children in settings, unique file names, broadcasts.
#pragma once

#include <QString>

#include "platform/formclasses.h"
#include "platform/forms.h"
#include "platform/grids.h"
#include "platform/inifiles.h"

namespace kit {

// The first form placement among the owner form's components gives the
// file name; the section is GetDefaultSection(Control); without a placement
// the default registry key (UseRegistry) or INI file name.
void GetDefaultIniData(platform::TComponent* Control, QString& IniFileName, QString& Section, bool UseRegistry);

// The first form of the screen of that class (or derived); null for none.
platform::TCustomForm* FindForm(const platform::TFormClass& FormClass);
// The first form of the class with that caption (any caption when empty),
// else a new one through the application, given the caption; set back to
// normal when minimised, shown, returned.
platform::TCustomForm* FindShowForm(const platform::TFormClass& FormClass, const QString& Caption);
// A new form of the class shown modally and freed; true for mrOk and mrYes.
bool ShowDialog(const platform::TFormClass& FormClass);
// Makes the form through the application only when Reference is null.
platform::TCustomForm* InstantiateForm(const platform::TFormClass& FormClass, platform::TCustomForm*& Reference);

// The first name of the mask formatted with 0, 1, 2, ... that is no file in
// the folder Path; empty when every number is taken. The mask holds exactly
// one integer placeholder ("%d", "%3d", "%.4d", "%-5d"; "%%" is a percent
// sign): anything else raises EConvertError, so a caller's text is never
// used as a format.
QString GetUniqueFileNameInDir(const QString& Path, const QString& FileNameMask);

// Sends the message to every form of the screen, in screen order.
void AppBroadcast(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);

// The program's presence in the desktop's taskbar (the window manager's
// skip-taskbar state): AppOnly gives the program one entry, its main form's,
// which then comes to the front without leaving its state; otherwise every
// form of the screen has an entry of its own. Without a taskbar (the
// offscreen platform) nothing changes.
void AppTaskbarIcons(bool AppOnly);

// The column widths of a grid as "Item0", "Item1", ... in the section
// GetDefaultSection(Grid); restoring keeps a width that is not stored.
void SaveGridLayout(platform::TCustomGrid* Grid, platform::TCustomIniFile* IniFile);
void RestoreGridLayout(platform::TCustomGrid* Grid, platform::TCustomIniFile* IniFile);
inline void SaveGridLayoutReg(platform::TCustomGrid* Grid, platform::TCustomIniFile* RegIniFile) {
  SaveGridLayout(Grid, RegIniFile);
}
inline void RestoreGridLayoutReg(platform::TCustomGrid* Grid, platform::TCustomIniFile* RegIniFile) {
  RestoreGridLayout(Grid, RegIniFile);
}

// The open MDI children: every form here is a top-level window and none is
// an MDI parent, so these raise EInvalidOperation "Cannot create form. No
// MDI forms are currently active", as for any form that is no MDI parent.
void SaveMDIChildren(platform::TCustomForm* MainForm, platform::TCustomIniFile* IniFile);
void RestoreMDIChildren(platform::TCustomForm* MainForm, platform::TCustomIniFile* IniFile);
inline void SaveMDIChildrenReg(platform::TCustomForm* MainForm, platform::TCustomIniFile* RegIniFile) {
  SaveMDIChildren(MainForm, RegIniFile);
}
inline void RestoreMDIChildrenReg(platform::TCustomForm* MainForm, platform::TCustomIniFile* RegIniFile) {
  RestoreMDIChildren(MainForm, RegIniFile);
}

}  // namespace kit
