/*
 * Converts values between a component's units and the host's: pixels against 16-bit fractions of a
 * side, and system colours against protocol colours.
 */
#include "filters/components/component_values.h"

#include "app/services/preference_values.h"
#include "filters/components/pxc_protocol.h"

namespace filters {

int ValueSize(int typeCode) {
  switch (typeCode) {
    case PXCT_FLOAT: return 8;
    case PXCT_INT:
    case PXCT_CHECK:
    case PXCT_SLIDER:
    case PXCT_LIST:
    case PXCT_COLOR:
    case PXCT_POINT:
    case PXCT_IMAGE: return 4;
    default: return 0;
  }
}

int WordToShownPixel(std::uint32_t word, int side) {
  if (side <= 1) return 0;
  // The half added undoes PixelToWord's truncation: on 101 pixels, pixel 50 becomes word 32767,
  // which scales to 49.999 and rounds back to 50.
  return int(double(side - 1) * (word & 0xFFFF) / 65535 + 0.5);
}

std::uint16_t PixelToWord(int pixel, int side) {
  if (side <= 1 || pixel <= 0) return 0;
  if (pixel >= side - 1) return 0xFFFF;
  return std::uint16_t(std::int64_t(pixel) * 65535 / (side - 1));
}

std::uint32_t SwatchToPixel(std::uint32_t systemColour) { return pixmora::BSwap(systemColour) >> 8; }
std::uint32_t PixelToSwatch(std::uint32_t pixel) { return pixmora::BSwap(pixel) >> 8; }

}  // namespace filters
