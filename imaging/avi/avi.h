// AVI video (read only): the AVIFile format ("*.AVI"), which reports the
// frames of the file's first video stream and loads any one of them as a
// 24-bit picture. Frames are uncompressed bitmaps (1 to 32 bits, either row
// order), run-length coded bitmaps (RLE8, RLE4, with delta frames) or Motion
// JPEG; other codecs are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/gfxfile.h"

namespace rasteron {

class AVIFile : public GFXFile {
public:
  AVIFile();
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  // image is the frame number, from 0; one at or past the frame count is refused.
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
};

// A chunk of the video stream: where its data lies in the stream, its size,
// and whether it stands alone (a key frame).
struct AviChunk {
  int64_t offset = 0;
  uint32_t size = 0;
  bool key = true;
};

// A palette change that holds from frame `from` on.
struct AviPaletteChange {
  int64_t from = 0;
  AviChunk chunk;
};

enum class AviCodec { kNone, kRaw, kRLE8, kRLE4, kMJPEG };

// The first video stream of a file.
struct AviVideo {
  int stream = -1;                    // its number; -1: the file has none
  std::vector<unsigned char> format;  // its format: a bitmap header and colour table
  int width = 0, height = 0;          // height always positive
  int bits = 0;
  uint32_t compression = 0;
  AviCodec codec = AviCodec::kNone;  // kNone: a codec this reader does not decode
  std::vector<AviChunk> frames;      // in order; a chunk of size 0 repeats the frame before
  std::vector<AviPaletteChange> palette_changes;
};

// Reads the headers and the frame index of the first video stream, from the
// stream's position (the start of the file). The index is the OpenDML index
// where there is one, else the file's index, else the chunks found in the
// movie lists. Returns false when the data is not an AVI file. Raises
// EInvalidImage "100" for headers that do not hold together.
bool ReadAvi(TStream* stream, AviVideo& video);

// Applies one run-length coded frame to an index picture of width x height
// (bottom row first): pixels the frame skips keep their value. rle4 selects
// 4-bit data.
void ApplyAviRle(const unsigned char* data, int64_t size, bool rle4, unsigned char* canvas, int width, int height);

// Whether this reader decodes the video's frames: a codec it knows, a frame
// format it takes, and at least one frame. AviFault says what is missing
// (empty when nothing is).
std::string AviFault(const AviVideo& video);
inline bool CanDecodeAvi(const AviVideo& video) { return AviFault(video).empty(); }

// Decodes frame `index` of the video into buf (allocated when it holds no
// pixels, image area cleared, clipped to its clip rectangle). False when the
// progress hook stopped it.
bool DecodeAviFrame(Buffer& buf, TStream* stream, const AviVideo& video, int index);

}  // namespace rasteron
