// libpng as a reference: an independent PNG reader for the tests, and the
// reader and writer the benchmarks measure ours against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reference {

// libpng's decoding (its simplified reader) as 32-bit pixels 0xAARRGGBB, the
// same bytes as ours in memory: in pixels, resized to width x height. False
// when libpng refuses the file.
bool LibpngDecode(const void* data, size_t size, std::vector<uint32_t>& pixels, int* width, int* height);

// libpng's writer at its defaults (zlib level 6, adaptive filters): 8-bit RGB
// rows, packed. Empty when libpng fails.
std::vector<uint8_t> LibpngEncodeRgb(const uint8_t* rgb, int width, int height);

}  // namespace reference
