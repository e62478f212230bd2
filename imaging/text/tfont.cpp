#include "imaging/text/tfont.h"

#include <cstdint>
#include <cstdlib>

namespace rasteron {

namespace {

// a * b / c rounded half away from zero, as the platform's font sizes are.
int RoundedMulDiv(int64_t a, int64_t b, int64_t c) {
  const int64_t p = a * b;
  const int64_t q = (std::llabs(p) + c / 2) / c;
  return static_cast<int>(p < 0 ? -q : q);
}

}  // namespace

int TFont::GetSize() const { return -RoundedMulDiv(height_, 72, PixelsPerInch); }

void TFont::SetSize(int points) { height_ = -RoundedMulDiv(points, PixelsPerInch, 72); }

}  // namespace rasteron
