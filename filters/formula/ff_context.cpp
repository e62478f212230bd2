/*
 * Copies the shared sine and tangent tables into a context record, then has FFFillWeights set its
 * weights and angle scale.
 */
#include "filters/formula/ff_context.h"

#include <cstring>

#include "tools/core/trig_tables.h"

namespace filters {

static_assert(tools::SinTableSize == FFSinEntries && tools::TanTableSize == FFTanEntries);

void FFFillConstants(FFContext& c) {
  std::memcpy(c.sine, tools::SinTable, sizeof c.sine);
  std::memcpy(c.tangent, tools::TanTable, sizeof c.tangent);
  FFFillWeights(c);
}

}  // namespace filters
