// The reference evaluator: a channel's stream run as the templates' stack
// machine in 32-bit wrapping arithmetic, and the pixel setup. It is the oracle
// the machine code is tested against and the fallback where no code can run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "filters/formula/ff_context.h"
#include "filters/formula/ff_language.h"

namespace filters {

// A channel's stream as the evaluator runs it: the same templates, except that
// a constant or a variable followed by a two-operand template is one step (the
// template taking it as its right operand at once); jumps land on steps.
struct FFEvalStep {
  std::uint8_t code;
  std::int32_t operand;
};
using FFEvalCode = std::vector<FFEvalStep>;
FFEvalCode FFEvalPrepare(const FFStream& stream);

std::int32_t FFEvalChannel(const FFEvalCode& code, FFContext& c);
// A row as FFRunRow runs it, with the setup and the channels evaluated.
void FFEvalRow(const std::array<const FFEvalCode*, 3>& channels, unsigned used, FFContext& c,
               const std::uint32_t* source, std::uint32_t* target, int width, bool selectedOnly);
// Loads what the used-variable flags ask for from the pixel into the record.
void FFEvalSetup(unsigned used, const std::uint32_t* pixel, FFContext& c);

// Rounds to the nearest integer, halves to even; a NaN or a value out of
// range gives the smallest integer, as the processor's masked conversion does.
std::int32_t FFRound(long double v);

}  // namespace filters
