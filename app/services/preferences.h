// The preferences: program-wide variables named by their registry values
// under HKEY_CURRENT_USER "Software\Dorvain\PX\Preferences", read at start-up
// by LoadSettings and written back at shut-down by SaveSettings, with the
// main window's place under "MainForm". "FixRefresh", "UseGamma" and
// "UseDefGamma" live in the view's statics (TBuffer::StretchPatch,
// GlobalICM, GlobalGammaCorr) and the two colours in the main window's
// swatches.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

#include "platform/colors.h"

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

// What the settings need of the main window; the program's main window
// implements it, tests script it.
class TSettingsWindow {
public:
  virtual ~TSettingsWindow();
  virtual int Left() = 0;
  virtual int Top() = 0;
  virtual void SetPlace(int left, int top) = 0;
  virtual bool IsZoomed() = 0;
  virtual void Maximize() = 0;
  // The DrawCol and BackCol swatches' brush colours.
  virtual platform::TColor DrawColor() = 0;
  virtual void SetDrawColor(platform::TColor color) = 0;
  virtual platform::TColor BackColor() = 0;
  virtual void SetBackColor(platform::TColor color) = 0;
  // Shows the level question modally; returns the level chosen.
  virtual int AskLevel() = 0;
  // Undocks the Palette and Tools bars, so that they are stored floating.
  virtual void UndockBars() = 0;
  // Stores every bar's visibility, dock and place under the key.
  virtual void SaveToolbarPositions(const QString& key) = 0;
  virtual void HideBars() = 0;
};

// Byte order reversed: a 0x00RRGGBB pixel value into a colour is
// BSwap(value) >> 8, and back the same way.
constexpr std::uint32_t BSwap(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// The 16.16 gamma of a channel from the hundredths of grey and the channel.
std::uint32_t GammaFixed(int grey, int channel);

// Reads the main window's place and every preference, creates Lang and loads
// the language; asks the level when none is stored. A value stored with
// another type takes its default, is reported in one message and is written
// back with its type.
void LoadSettings(TSettingsWindow& mainWindow);
// Writes the main window's place and the preferences ("Language" aside),
// each key until its first failing write, then stores the bars floating and
// hides them.
void SaveSettings(TSettingsWindow& mainWindow);

}  // namespace pixmora
