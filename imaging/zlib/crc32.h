// CRC-32 (ISO 3309, as PNG chunks use it) and the Adler-32 of zlib streams.
#pragma once

#include <cstdint>

namespace rasteron {

// The CRC of length bytes, chained on crc: start from 0, pass the previous
// result to continue over a further run.
uint32_t Crc32(uint32_t crc, const void* bytes, int64_t length);

// The Adler-32 of length bytes, chained on adler: start from 1.
uint32_t Adler32(uint32_t adler, const void* bytes, int64_t length);

}  // namespace rasteron
