// Library-internal: the inner run of the averaged linear transform (XFormLin
// with 2 x 2 sub-samples), four or eight pixels at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rasteron::detail {

// A run of target pixels whose four sub-samples all lie inside the source:
// pixel k's sub-sample q is the source pixel at 16.16 position
// (x + k * col_x + off_x[q], y + k * col_y + off_y[q]), counted from base.
struct AverageRun {
  const unsigned* base;
  ptrdiff_t stride;
  int64_t x, y, col_x, col_y;
  int64_t off_x[4], off_y[4];
};

// Writes the 2 x 2 average (Avg4) of the sub-samples of a leading part of the
// run into d; with key not 0xFFFFFFFF a sub-sample equal to it counts as the
// pixel under it. Returns how many pixels it wrote, a multiple of the block
// width (0 where the source's stride is too wide for the fast index); the
// caller does the rest.
int64_t AverageInterior(unsigned* d, int64_t n, const AverageRun& run, unsigned key);

}  // namespace rasteron::detail
