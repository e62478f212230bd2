// Whether a save depth keeps every colour of a picture, and the depth the
// save dialog starts from: the one recorded at the last load or save while
// the picture's colours fit it, else the lowest depth of the chosen format
// that holds them. What the user painted is what is saved, unless the user
// chooses a smaller depth.
#pragma once

#include "app/commands/file_dialogs.h"

namespace rasteron {
class Buffer;
}

namespace pixmora {

// What a picture's colours need, found out as far as it is asked: counting
// stops past a palette's 256 colours, a photograph's within its first rows.
class TPictureColours {
public:
  explicit TPictureColours(const rasteron::Buffer& picture) : picture_(picture) {}

  // The distinct colours; 257 stands for more than 256.
  int Count();
  // Every colour is a grey.
  bool Grey();
  // Every colour comes back unchanged from 15 or 16 bits (5 bits a channel,
  // green 6 at 16).
  bool HighColour(int bits);

private:
  const rasteron::Buffer& picture_;
  int count_ = -1;
  int grey_ = -1;
  int high_[2] = {-1, -1};
};

// Whether writing with these parameters keeps every colour. The format,
// where known, says what "its own depth" (bits 0) and "adaptive" (-1) come
// to. A colour limit is the user's own choice and is not looked at.
bool SaveParamsHold(const rasteron::GFXSaveParams& params, const rasteron::GFXFile* format, TPictureColours& colours);

// The depth button the save dialog starts from for a picture whose depth
// recorded at its last load or save is recorded.
TDepthButton PreselectDepthButton(const rasteron::GFXFile& format, const rasteron::GFXSaveParams& recorded,
                                  TPictureColours& colours);

}  // namespace pixmora
