// Run-length coding of bitmap files: the RLE8 and RLE4 row encoders of the
// writer and the decoder of the reader (internal to the library).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/base/streambuf.h"

namespace rasteron {

// Appends the encoding of one row of n indices (one byte each), ending with
// the end-of-line pair 0, 0.
void EncodeRLE8Row(const unsigned char* indices, int n, std::vector<unsigned char>& out);
// As above for 4-bit indices (values below 16).
void EncodeRLE4Row(const unsigned char* indices, int n, std::vector<unsigned char>& out);

// What the decoder fills and whom it tells about each finished row.
struct BmpRleRows {
  int width = 0;  // image width
  int rows = 0;   // rows of the stream to decode, from the bottom row up
  int first = 0;  // kept columns: [first, last) of each row
  int last = 0;
  // Called after every stream row r (0 = the bottom row) with the indices of
  // its kept columns; false stops the decoder.
  std::function<bool(int r, const unsigned char* indices)> row_done;
};

// Decodes RLE8 (rle4 false) or RLE4 data from in. Returns false when row_done
// stopped it; the stream is read no further than the last row needs.
bool DecodeBmpRle(StreamBuf& in, bool rle4, const BmpRleRows& rows);

}  // namespace rasteron
