// Saving and restoring where a form's tool windows are: visible or not,
// docked (dock, row, position) or floating (place, last dock), plus what a
// derived class adds. One pair works through callbacks; the registry pair
// and the INI pair supply them. Each tool window is a group of values named
// after it (a registry subkey, or an INI section of prefix + name).
#pragma once

#include <QString>

#include "components/docking/dockwin.h"
#include "platform/regstore.h"

namespace platform {
class TCustomForm;
}

namespace docking {

// Raise Exception (65272) for a tool window without a name, (65273) for a
// dock without one; what came before is saved or restored already, and
// loading still ends the update of every dock.
void CustomSaveToolbarPositions(platform::TCustomForm* Form, TPositionWriteIntProc WriteInt,
                                TPositionWriteStringProc WriteString, void* ExtraData);
void CustomLoadToolbarPositions(platform::TCustomForm* Form, TPositionReadIntProc ReadInt,
                                TPositionReadStringProc ReadString, void* ExtraData);

// Under HKEY_CURRENT_USER, or any root the store keeps (current user, local
// machine, classes root); another root behaves as a key that cannot be
// opened: saving raises, loading reads nothing.
void RegSaveToolbarPositions(platform::TCustomForm* Form, const QString& BaseKey);
void RegLoadToolbarPositions(platform::TCustomForm* Form, const QString& BaseKey);
void RegSaveToolbarPositionsEx(platform::TCustomForm* Form, platform::HKEY RootKey, const QString& BaseKey);
void RegLoadToolbarPositionsEx(platform::TCustomForm* Form, platform::HKEY RootKey, const QString& BaseKey);

void IniSaveToolbarPositions(platform::TCustomForm* Form, const QString& FileName, const QString& SectionPrefix);
void IniLoadToolbarPositions(platform::TCustomForm* Form, const QString& FileName, const QString& SectionPrefix);

}  // namespace docking
