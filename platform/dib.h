// The header that goes with 32-bit device-independent pixels to the drawing
// calls: the plain 40-byte form, or the 108-byte form whose tail describes a
// calibrated RGB colour space (end points and per-channel gamma) for the
// colour management to honour. The layout is the bitmap file format's own.
#pragma once

#include <cstdint>

namespace platform {

enum : std::uint32_t { DIB_INFO_HEADER_SIZE = 40, DIB_V4_HEADER_SIZE = 108 };
enum : std::uint32_t { DIB_BI_RGB = 0 };              // uncompressed
enum : std::uint32_t { DIB_LCS_CALIBRATED_RGB = 0 };  // colour-space type

// A CIE XYZ point, each coordinate 2.30 fixed point.
struct TCIEXYZ {
  std::int32_t X = 0, Y = 0, Z = 0;
};

struct TBitmapV4Header {
  std::uint32_t Size = DIB_INFO_HEADER_SIZE;
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // negative: the rows run top-down
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 32;
  std::uint32_t Compression = DIB_BI_RGB;
  std::uint32_t SizeImage = 0;
  std::int32_t XPelsPerMeter = 0, YPelsPerMeter = 0;
  std::uint32_t ClrUsed = 0, ClrImportant = 0;
  // The 108-byte form from here on.
  std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;
  std::uint32_t CSType = DIB_LCS_CALIBRATED_RGB;
  TCIEXYZ EndpointRed, EndpointGreen, EndpointBlue;
  std::uint32_t GammaRed = 0, GammaGreen = 0, GammaBlue = 0;  // 16.16 fixed point
};
static_assert(sizeof(TBitmapV4Header) == DIB_V4_HEADER_SIZE, "the stored layout");

}  // namespace platform
