// giflib as a reference: an independent GIF reader and writer for the tests,
// and the yardstick of the GIF benchmark. Both work in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

namespace reference {

// The rows of an image in file order: top to bottom, or the four passes of
// an interlaced image.
std::vector<int> GifRowOrder(int height, bool interlaced);

// giflib's file of one image: width x height indices (rows packed, in image
// order), a global table of 1 << bits RGB triples. Empty when giflib fails.
std::string GiflibEncode(const uint8_t* indices, int width, int height, int bits, const uint8_t* palette,
                         bool interlaced);

// Reads the first image of a file with giflib, row by row in file order.
class GiflibReader {
public:
  explicit GiflibReader(const std::string& file);  // the file must outlive the reader
  ~GiflibReader();
  GiflibReader(const GiflibReader&) = delete;
  GiflibReader& operator=(const GiflibReader&) = delete;

  // Whether giflib opened the file and found an image.
  bool ok() const { return ok_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool interlaced() const { return interlaced_; }
  // The image's colour table (its own, else the global one) as 0x00RRGGBB; empty when it has none.
  const std::vector<uint32_t>& colours() const { return colours_; }
  // The next row of indices in file order (see GifRowOrder); false when giflib fails.
  bool Row(uint8_t* out);

private:
  const std::string& file_;
  std::string::size_type pos_ = 0;
  GifFileType* gif_ = nullptr;
  bool ok_ = false, interlaced_ = false;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> colours_;

  static int Read(GifFileType* gif, unsigned char* out, int n);
};

}  // namespace reference
