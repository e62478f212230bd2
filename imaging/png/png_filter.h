// PNG row filters: undoing the five filter types on reading, and the writer's
// choice among None, Sub and Up.
//
// A row is `length` bytes; `bpp` is the bytes per complete pixel (at least 1)
// that Sub, Average and Paeth look back by. The prior row is the unfiltered
// row above (all zeros for a pass's first row). Neither needs padding.
#pragma once

#include <cstdint>

namespace rasteron {

// Undoes filter `type` (0..4) on row in place.
void PNGUnfilterRow(int type, uint8_t* row, const uint8_t* prior, int bpp, int64_t length);

// The writer's filter for a row: 0 for palette rows (bpp 1); otherwise the
// one of None, Sub and Up whose filtered bytes, read as signed, have the
// smallest rounded standard deviation, then the most zero bytes, then the
// lower number.
int PNGChooseFilter(const uint8_t* row, const uint8_t* prior, int bpp, int64_t length);

// Writes row filtered with `type` (0, 1 or 2) to out.
void PNGApplyFilter(int type, const uint8_t* row, const uint8_t* prior, int bpp, int64_t length, uint8_t* out);

}  // namespace rasteron
