// Palette files: the number of entries in decimal on the first line, then
// one colour per line as six hexadecimal digits, red first. The Color menu
// loads the palette bar from one and saves it into one.
#pragma once

#include <string>

namespace pixmora {

// The palette dialogs' folder and the file last loaded or saved through them.
extern std::string PaletteDir;
extern std::string PaletteFile;

// Loads the file into the palette bar: its count (held to 8..256) sizes the
// bar, keeping the current colours, and every colour it holds replaces the
// entry at its place. "ErrOpenPal" and false when it does not open.
bool LoadPaletteFile(const std::string& path);

// Writes the palette bar's entries; "ErrSavePal" and false when that fails.
// A failed write leaves an old file as it was.
bool SavePaletteFile(const std::string& path);

}  // namespace pixmora
