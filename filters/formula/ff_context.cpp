#include "filters/formula/ff_context.h"

#include <cmath>
#include <cstring>

#include "tools/core/trig_tables.h"

namespace filters {

static_assert(tools::SinTableSize == FFSinEntries && tools::TanTableSize == FFTanEntries);

void FFFillConstants(FFContext& c) {
  std::memcpy(c.sine, tools::SinTable, sizeof c.sine);
  std::memcpy(c.tangent, tools::TanTable, sizeof c.tangent);
  static constexpr int factor[FFWeightTables] = {76, 150, 29, 19, 37, 56, 78, 65, 13};
  for (int t = 0; t < FFWeightTables; ++t)
    for (int k = 0; k < 256; ++k) c.weights[t][k] = static_cast<std::uint16_t>(factor[t] * k);
  c.scale = FFAngleScale;
}

void FFSetPicture(FFContext& c, const std::uint32_t* source, int stride, int width, int height) {
  c.source = source;
  c.stride = stride;
  c.X = width;
  c.Y = height;
  const double w = width, h = height;
  c.M = static_cast<std::int32_t>(std::trunc(std::sqrt(w * w + h * h) * 0.5));
}

}  // namespace filters
