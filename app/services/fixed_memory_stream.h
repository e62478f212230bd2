// A read-only stream over a block the caller owns, to hand a bitmap in
// memory (the clipboard's, a scanner's) to the library's readers. Reads stop
// at the block's end; nothing is ever written into the block, and the
// stream frees nothing of it.
#pragma once

#include "imaging/base/stream.h"

namespace pixmora {

class TFixedMemoryStream : public rasteron::TCustomMemoryStream {
public:
  TFixedMemoryStream(const void* memory, int64_t size) : TCustomMemoryStream(memory, size < 0 ? 0 : size) {}
  // Nothing is stored, and the caller is told so: a write that claimed
  // success would let a writer believe its data was kept.
  int64_t Write(const void*, int64_t) override { return 0; }
};

}  // namespace pixmora
