// DisplayPixels draws a filter's pixels (its preview) through a fixed band
// buffer onto the surface the filter was handed: an opaque handle to a
// QPainter. Nothing is colour-managed, whatever the ICM flag says.
#pragma once

#include <cstdint>

namespace filters {

// The band buffer, and how many rows of a rectangle width pixels wide go in
// one band (at most rows); 0 when a single row does not fit.
constexpr std::int32_t DisplayBandBytes = 32768;
std::int32_t DisplayBandHeight(std::int32_t width, std::int32_t rows);

}  // namespace filters
