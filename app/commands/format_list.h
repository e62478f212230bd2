// The image formats as the file dialogs list them: the type filters and the
// writable format that a file name's extension names.
#pragma once

#include <string>

#include "imaging/gfxfile.h"

namespace pixmora {

// The dialog filter, "Description (*.a,*.b)|*.a;*.b|" per format (only those
// that write with saveList), the open list ending with all images. Returns
// the all-images entry's index for the open list, the entry count + 1 for the
// save list.
int BuildFormatFilter(std::string& filter, bool saveList);
// The writable format whose extensions hold the name's, with its 1-based
// position among the writable formats in k; null and 0 when none does.
rasteron::GFXFile* FindSaveFormat(const std::string& name, int* k);
// The k-th writable format (1-based), or null.
rasteron::GFXFile* WritableFormat(int k);
// A format's first extension pattern without "*." ("*.JPG;*.JPEG" -> "JPG").
std::string FirstExtension(const rasteron::GFXFile& format);

}  // namespace pixmora
