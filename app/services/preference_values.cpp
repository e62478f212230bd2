/*
 * Defines the program-wide preference variables with their initial values and converts gamma
 * settings to fixed point.
 */
#include "app/services/preference_values.h"

#include <climits>
#include <cmath>

namespace pixmora {

bool Clipping = false, OptimBrush = false, InstBrush = false, AntiAlias = false, ResizeNeigh = true, AlwaysDock = true,
     FlatIcons = true, MaxPX = false;
bool MinToTaskbar = false, NewMinToTaskbar = false;
int Palette = 8;
bool BackupFiles = true, ColorInHex = false, AutoLoadPalette = false;
std::string DefPal;
bool AutoReload = false, CacheThumbs = false;
std::string Language = "English";
int Level = 0;
int MRUFiles = 6;
std::string UndoDir;
int UndoMem = 0, UndoDisk = 0;
bool UsePXC = true, UseAdobe = true;
std::string AdobeLoc;
bool ShowTOD = true;
int TODIndex = 0, DefFileExt = 0;
std::string ImageDir, BrushDir;
int GreyGamma = 180, RedGamma = 0, GreenGamma = 0, BlueGamma = 0;

// For grey 180 and channel 0, 1.8 * 65536 + 0.5 is truncated to 117965. The sum is formed in 64
// bits so two large settings cannot overflow, and limits apply before the cast, which is undefined
// for a double out of range.
std::uint32_t GammaFixed(int grey, int channel) {
  const double g = std::trunc(double(std::int64_t(grey) + channel) * 0.01 * 65536 + 0.5);
  // A sum below zero or beyond the 16.16 range is no gamma the view can use.
  if (g <= 0) return 0;
  if (g >= double(UINT32_MAX)) return UINT32_MAX;
  return std::uint32_t(g);
}

}  // namespace pixmora
