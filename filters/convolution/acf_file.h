// Custom filter files (*.ACF): 27 signed 16-bit integers, high byte first,
// 54 bytes, no header: the 25 kernel cells row by row, the divisor, the bias.
#pragma once

#include <cstdint>
#include <string>

#include "filters/convolution/convolution_kernels.h"

namespace rasteron {
class TStream;
}

namespace filters {

constexpr int ACFFileSize = 54;

struct TACFContents {
  TKernelCells Cells{};
  int Divisor = 9;
  int Bias = 0;
};

// One big-endian 16-bit value; reading past the end raises EReadError, a
// short write EWriteError.
std::int16_t ReadWord16BE(rasteron::TStream& file);
void WriteWord16BE(rasteron::TStream& file, int value);

// The file's values as they stand (the dialog keeps the divisor and bias in
// its ranges). False, with contents unchanged, when the file cannot be read
// or holds fewer than 54 bytes.
bool LoadACF(const std::string& path, TACFContents& contents);
// Each value's low 16 bits. Written to a temporary file renamed over the
// target, so a failure leaves the old file as it was. False on failure.
bool SaveACF(const std::string& path, const TACFContents& contents);

}  // namespace filters
