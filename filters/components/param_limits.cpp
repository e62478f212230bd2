/*
 * Puts limits in order and in range for the controls. Spin limits are sorted, with equal ones
 * opened to the whole range; SetOneLimit changes one end of a range and may drag the other; the
 * slider functions trade range against page step. No state is kept between calls: the results
 * follow from the arguments alone.
 */
#include "filters/components/param_limits.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <utility>

namespace filters {

namespace {

// A sixteenth of the widest range.
constexpr std::int64_t MaxPage = std::int64_t(1) << 28;

}  // namespace

TIntLimits IntSpinLimits(std::int64_t a, std::int64_t b) {
  a = std::clamp<std::int64_t>(a, INT32_MIN, INT32_MAX);
  b = std::clamp<std::int64_t>(b, INT32_MIN, INT32_MAX);
  if (a == b) return {INT32_MIN, INT32_MAX};
  return {std::int32_t(std::min(a, b)), std::int32_t(std::max(a, b))};
}

TFloatLimits FloatSpinLimits(double a, double b) {
  if (a == b) return {-DBL_MAX, DBL_MAX};
  return {std::min(a, b), std::max(a, b)};
}

void SetOneLimit(std::int64_t& min, std::int64_t& max, TLimitSet which, std::int64_t v) {
  // Taken before either end changes, since the new value would distort the width. For a maximum of
  // -50 on 1..100 the span is 99 and the minimum becomes -149.
  const std::int64_t span = max - min;
  if (which == TLimitSet::Min) {
    min = v;
    if (max < v) max = v + span;
  } else {
    max = v;
    if (min > v) min = v - span;
  }
}

void SetOneLimit(double& min, double& max, TLimitSet which, double v) {
  const double span = max - min;
  if (which == TLimitSet::Min) {
    min = v;
    // A sum past the largest double would be infinity; the cap keeps the limit finite.
    if (max < v) max = std::min(v + span, DBL_MAX);
  } else {
    max = v;
    if (min > v) min = std::max(v - span, -DBL_MAX);
  }
}

int FloatDecimals(std::int64_t decimals) { return int(std::clamp<std::int64_t>(decimals, 0, MaxDecimals)); }

std::int64_t SliderPage(std::int64_t min, std::int64_t max) {
  if (max < min) std::swap(min, max);
  return std::max<std::int64_t>(1, (max - min + 1) / 16);
}

TSliderLimits FitSliderLimits(std::int64_t min, std::int64_t max, std::int64_t page, TSliderKeep keep) {
  min = std::clamp<std::int64_t>(min, INT32_MIN, INT32_MAX);
  max = std::clamp<std::int64_t>(max, INT32_MIN, INT32_MAX);
  if (max < min) std::swap(min, max);
  page = std::clamp<std::int64_t>(page, 1, MaxPage);
  // The range and the page together stay within an int.
  const std::int64_t room = INT32_MAX - page;
  // The whole 32-bit range is 4294967295 wide; with the largest page, room is 1879048191, and the
  // cut of 2415919104 leaves -939524096..939524095 when both ends give way.
  if (const std::int64_t cut = (max - min) - room; cut > 0) {
    switch (keep) {
      case TSliderKeep::Min: max -= cut; break;
      case TSliderKeep::Max: min += cut; break;
      case TSliderKeep::Both:
        min += cut / 2;
        max -= cut - cut / 2;
        break;
    }
  }
  return {std::int32_t(min), std::int32_t(max), std::int32_t(page)};
}

TSliderLimits FitSliderLimits(std::int64_t min, std::int64_t max, std::int64_t page, std::int64_t hold) {
  TSliderLimits fit = FitSliderLimits(min, max, page, TSliderKeep::Both);
  if (max < min) std::swap(min, max);
  if (hold < min || hold > max) return fit;
  const std::int64_t width = std::int64_t(fit.Max) - fit.Min;
  // Sliding keeps the width, so range plus page still fits: for the whole 32-bit range with the
  // largest page, a default of -2147483648 gives -2147483648..-268435457.
  if (hold < fit.Min) {
    fit.Min = std::int32_t(hold);
    fit.Max = std::int32_t(hold + width);
  } else if (hold > fit.Max) {
    fit.Max = std::int32_t(hold);
    fit.Min = std::int32_t(hold - width);
  }
  return fit;
}

}  // namespace filters
