// Binary PPM and PGM files: the form of every reference decoding in tests/data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct PnmImage {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;  // 0x00RRGGBB row by row; a grey sample fills R, G and B

  unsigned At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool empty() const { return pixels.empty(); }
};

// A P6 (colour) or P5 (grey) image of 8-bit samples (maxval 255); comments may
// stand between the header's numbers. Empty for anything else, or when the
// samples are cut short.
PnmImage ParsePnm(std::string_view bytes);

// The same, read from a file; empty when it cannot be read.
PnmImage ReadPnm(const std::string& path);

}  // namespace test_support
