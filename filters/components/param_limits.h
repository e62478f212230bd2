// The limits, steps and decimals that a component gives its controls, in its
// description or in its messages, brought into what the controls hold. The
// arithmetic is in 64 bits: a component may name any 32-bit number.
#pragma once

#include <cstdint>

namespace filters {

// What a spin edit of an I or F parameter takes: the limits in order. A
// description with the minimum above the maximum ("I,Name,100,1,50") means
// the range between them; equal limits, which a spin edit takes as no
// limits, are the whole range of the parameter's value (32-bit integers,
// finite doubles).
struct TIntLimits {
  std::int32_t Min, Max;
};
TIntLimits IntSpinLimits(std::int64_t a, std::int64_t b);
struct TFloatLimits {
  double Min, Max;
};
TFloatLimits FloatSpinLimits(double a, double b);

// A message sets one limit at a time: the one it sets holds, and when it
// crosses the other, the other follows at the range's old width (a minimum
// of 200 on 1..100 gives 200..299), so a range moved up or down in two
// messages ends where the component put it.
enum class TLimitSet { Min, Max };
void SetOneLimit(std::int64_t& min, std::int64_t& max, TLimitSet which, std::int64_t v);
void SetOneLimit(double& min, double& max, TLimitSet which, double v);

// An F parameter's decimals: what a double shows, 0 to 15.
constexpr int MaxDecimals = 15;
int FloatDecimals(std::int64_t decimals);

// A slider's range and page step. The scroll bar divides by its range plus
// its page step, which must stay within an int: a wider range is narrowed,
// from both ends (keep Both, for a description) or from the end the message
// did not set (keep Min or Max). The page is at least 1 and at most a
// sixteenth of the widest range. A description's narrowed range moves, at
// its width, as far as it must to hold the default when the default lies
// in the range described, so that the component gets the default it named.
enum class TSliderKeep { Both, Min, Max };
struct TSliderLimits {
  std::int32_t Min, Max, Page;
};
TSliderLimits FitSliderLimits(std::int64_t min, std::int64_t max, std::int64_t page, TSliderKeep keep);
TSliderLimits FitSliderLimits(std::int64_t min, std::int64_t max, std::int64_t page, std::int64_t hold);
// A description's page step: a sixteenth of the range, at least 1.
std::int64_t SliderPage(std::int64_t min, std::int64_t max);

}  // namespace filters
