// A new image window of the main window's new-image size, in the background
// colour: File > New, Crop, brush to image and scanning open theirs here.
#pragma once

namespace pixmora {

// Opens the window (it becomes ImageForm, its document CurImage); maximised
// with the bars docked when the active window was. At the window limit or
// without memory "NoMem" was shown and rasteron::EOutOfMemory is thrown.
void NewBlankImage();

}  // namespace pixmora
