// The Color menu's Desktop commands: the desktop's wallpaper and its start-up,
// waiting and shutdown screens imported as images and replaced by the current
// image. The handlers are TMainForm members; here the files and the work the
// three screens share.
#pragma once

#include <string>

namespace pixmora {

class TDesktop;

// The system shows a screen stretched to twice its width: an import doubles
// the width, an export halves it.
constexpr int ScreenWidth = 320, ScreenHeight = 400;

// Where the current image goes as the wallpaper.
std::string WallpaperExportFile(TDesktop& desktop);
// The start-up (2), waiting (3) and shutdown (4) screens' files.
std::string ScreenFile(TDesktop& desktop, int screen);

// Opens the screen's picture in a new window of twice its width. When the
// file does not load, the loader has said why and no window opens.
void ImportScreen(const std::string& file);
// After the question (its message key) is answered Yes: the current image,
// resampled to 320 x 400, is saved as an 8-bit BMP under the file's name.
void ExportScreen(const std::string& file, const char* questionKey);

}  // namespace pixmora
