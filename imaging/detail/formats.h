// The format objects, one factory each, defined in the codec's own file.
// RegisterFormats calls them in the list's order, so the order of the format
// list never depends on the link order. A factory makes its object on its
// first call (a function-local static) and returns it after that.
#pragma once

#include "imaging/gfxfile.h"

namespace rasteron {

GFXFile* NewFRMFile();
GFXFile* NewPCXFile();
GFXFile* NewLBMFile();
GFXFile* NewBMPFile();
GFXFile* NewJPGFile();
GFXFile* NewPNGFile();
GFXFile* NewWMFFile();  // the metafile
GFXFile* NewEMFFile();  // the enhanced metafile (a second WMFFile object)
GFXFile* NewICOFile();
GFXFile* NewAVIFile();
GFXFile* NewGIFFile();
GFXFile* NewTGAFile();

// Builds the list once (the library's start-up does it; Formats() makes sure).
void RegisterFormats();

// Depth masks: bit n - 1 for n bits per pixel.
constexpr uint32_t Depth(int bits) { return uint32_t{1} << (bits - 1); }

}  // namespace rasteron
