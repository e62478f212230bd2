// Icons (read only): the ICOFile format ("*.ICO").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/gfxfile.h"

namespace rasteron {

class ICOFile : public GFXFile {
public:
  ICOFile();
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  // Draws one image of the icon over white (see ChooseIconEntry).
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
};

// One image of an icon file, as its own header tells.
struct IconEntry {
  bool png = false;           // else a bitmap with its mask
  int width = 0, height = 0;  // height without the mask rows
  int bits = 0;               // bits per pixel
  bool loadable = false;      // this reader can draw it
  std::string why;            // when not loadable: what keeps the reader from it
  int64_t pixels = 0;         // bitmaps: where the colour rows start in the image
  int64_t row_bytes = 0;      // bitmaps: bytes of a colour row
};

// The image drawn: the 32 x 32 image with the most bits per pixel, else the
// largest by area, then bits per pixel; the first on a tie; only loadable
// images count. -1 when there is none.
int ChooseIconEntry(const std::vector<IconEntry>& entries);

}  // namespace rasteron
