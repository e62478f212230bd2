// The reference evaluator: a channel's stream run as the templates' stack
// machine in 32-bit wrapping arithmetic, and the pixel setup. It is the oracle
// the machine code is tested against and the fallback where no code can run.
#pragma once

#include <cstdint>

#include "filters/formula/ff_context.h"
#include "filters/formula/ff_language.h"

namespace filters {

std::int32_t FFEvalChannel(const FFStream& stream, FFContext& c);
// Loads what the used-variable flags ask for from the pixel into the record.
void FFEvalSetup(unsigned used, const std::uint32_t* pixel, FFContext& c);

// Rounds to the nearest integer, halves to even; a NaN or a value out of
// range gives the smallest integer, as the processor's masked conversion does.
std::int32_t FFRound(long double v);

}  // namespace filters
