// A new image window of the main window's new-image size, in the background
// colour: File > New, Crop, brush to image and scanning open theirs here.
#pragma once

namespace pixmora {

// Opens the window (it becomes ImageForm, its document CurImage); maximised
// with the bars docked when the active window was. At the window limit or
// without memory "NoMem" was shown and rasteron::EOutOfMemory is thrown.
void NewBlankImage();

// A new blank image of width x height, fitted to the screen, for a command
// that runs with the tool suspended: false when it could not be opened
// ("NoMem" was shown), the tool then resumed.
bool NewSuspendedBlankImage(int width, int height);

}  // namespace pixmora
