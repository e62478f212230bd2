// zlib as a reference: the tests' independent inflater and deflater, and the
// benchmarks' yardstick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reference {

// A zlib stream of the bytes at a level (0 to 9), with zlib's default window
// and memory; strategy is zlib's (Z_DEFAULT_STRATEGY is 0, Z_FIXED 4). Empty
// when zlib fails.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& in, int level, int strategy = 0);

// Decodes a zlib stream into out, resized to what it holds; false when zlib
// refuses the stream or it holds more than capacity bytes.
bool ZlibUncompress(const std::vector<uint8_t>& z, size_t capacity, std::vector<uint8_t>& out);

}  // namespace reference
