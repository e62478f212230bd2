// Muting the progress hook while a codec decodes or encodes a part of a
// larger image.
#pragma once

#include "imaging/gfxfile.h"

namespace rasteron::detail {

// An image held inside another file (a bitmap in a metafile, an icon's
// image, an AVI frame) is one step of that file's load: while this lives, the
// inner codec's rows do not move the progress shown for the whole file
// backwards, nor stop it halfway.
class QuietProgress {
public:
  QuietProgress() : saved_(GFXFile::PrStep) { GFXFile::PrStep = nullptr; }
  ~QuietProgress() { GFXFile::PrStep = saved_; }
  QuietProgress(const QuietProgress&) = delete;
  QuietProgress& operator=(const QuietProgress&) = delete;

private:
  bool (*saved_)(int);
};

}  // namespace rasteron::detail
