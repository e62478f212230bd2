// The preferences' values: program-wide variables named by their registry
// values under HKEY_CURRENT_USER "Software\\Dorvain\\PX\\Preferences". The
// documents and the tools read them; preferences.h reads and writes them.
#pragma once

#include <cstdint>
#include <string>

namespace pixmora {

constexpr const char* RegistryBase = "Software\\Dorvain\\PX\\";
constexpr const char* MainFormKey = "Software\\Dorvain\\PX\\MainForm";
constexpr const char* PreferencesKey = "Software\\Dorvain\\PX\\Preferences";
constexpr const char* ToolbarsKey = "Software\\Dorvain\\PX\\Toolbars";

extern bool Clipping, OptimBrush, InstBrush, AntiAlias, ResizeNeigh, AlwaysDock, FlatIcons, MaxPX;
// "MinToTaskbar" in effect for this run (the image windows read it) ...
extern bool MinToTaskbar;
// ... and as the Preferences dialog shows and edits it; this one is saved.
extern bool NewMinToTaskbar;
extern int Palette;
extern bool BackupFiles, ColorInHex, AutoLoadPalette;
extern std::string DefPal;
extern bool AutoReload, CacheThumbs;
extern std::string Language;
// 0 novice, 1 expert.
extern int Level;
extern int MRUFiles;
extern std::string UndoDir;
// Kilobytes.
extern int UndoMem, UndoDisk;
extern bool UsePXC, UseAdobe;
extern std::string AdobeLoc;
extern bool ShowTOD;
extern int TODIndex, DefFileExt;
extern std::string ImageDir, BrushDir;
// Hundredths; the colour gammas are added to the grey one.
extern int GreyGamma, RedGamma, GreenGamma, BlueGamma;

// Byte order reversed: a 0x00RRGGBB pixel value into a colour is
// BSwap(value) >> 8, and back the same way.
constexpr std::uint32_t BSwap(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// The 16.16 gamma of a channel from the hundredths of grey and the channel.
std::uint32_t GammaFixed(int grey, int channel);

}  // namespace pixmora
