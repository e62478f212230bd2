// libjpeg-turbo as a reference: it decodes what our writer makes, gives its
// own quantisation tables, and is the decoder and encoder the benchmarks
// measure ours against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

// How samples lie in memory, rows packed: one byte a pixel, R G B, or four
// bytes B G R X (our 32-bit pixels 0x00RRGGBB).
enum class JpegSamples { kGrey = 1, kRgb = 3, kBgrx = 4 };

struct LibjpegImage {
  bool ok = false;
  std::string error;                          // libjpeg's message when it refused the file
  int width = 0, height = 0, components = 0;  // components: bytes a pixel of samples
  bool progressive = false;
  int scans = 0;                 // scans read (counted with count_scans)
  long warnings = 0;             // corrupt-data warnings libjpeg went past
  std::vector<uint8_t> samples;  // rows packed
};

struct LibjpegDecodeOptions {
  // Samples as 0x00RRGGBB words (JpegSamples::kBgrx); else grey or RGB as the file is.
  bool bgrx = false;
  // Reads the scans one by one (buffered-image mode) to count them.
  bool count_scans = false;
};

// Decodes with the accurate integer IDCT, chroma repeated (no fancy
// upsampling) and no block smoothing, into image (its samples are reused).
// False, with image.error, when libjpeg refuses the file.
bool LibjpegDecode(const uint8_t* data, size_t size, LibjpegImage& image, const LibjpegDecodeOptions& options);

// The same as grey or RGB samples, counting the scans.
LibjpegImage LibjpegDecode(const std::vector<uint8_t>& data);

struct LibjpegEncodeOptions {
  int quality = 75;
  bool progressive = false;  // libjpeg's simple progression, with optimised tables
  bool full_chroma = true;   // 1x1 sampling; else libjpeg's default 2x2 for colour
};

// libjpeg's encoding with the accurate integer DCT and the quality's scaled
// standard tables; stride is the bytes from one row to the next. Empty when
// libjpeg fails.
std::vector<uint8_t> LibjpegEncode(const uint8_t* samples, int width, int height, size_t stride, JpegSamples layout,
                                   const LibjpegEncodeOptions& options);

// libjpeg's quantisation tables for a quality (luminance, chrominance; natural
// order), as its encoder scales them.
bool LibjpegQuantTables(int quality, unsigned out[2][64]);

}  // namespace reference
