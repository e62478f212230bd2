// The File menu's document commands (New, Open, Save, Save As, Close, Close
// All, Exit and the main window's shut-down request) are TMainForm members;
// these are what they share with the rest of the shell.
#pragma once

#include "imaging/gfxfile.h"

namespace pixmora {

class UDBuffer;

// Closes the image windows newest first; false as soon as one close question
// was cancelled.
bool CloseAllImages();

// Whether a save with these parameters is followed by a reload that shows
// what the file now holds ("AutoReload"): fewer than 24 bits, or a lossy
// format. format is the one the name's extension writes, or null.
bool ReloadAfterSave(const rasteron::GFXSaveParams& params, const rasteron::GFXFile* format);

// Loads the file just saved back into doc, quietly; when that fails, the
// "AutoReload" step (step: it was opened) gives the pixels back and the
// document stays saved under its name. Returns the load's result.
int ReloadSavedImage(UDBuffer& doc, const std::string& name, bool step);

}  // namespace pixmora
