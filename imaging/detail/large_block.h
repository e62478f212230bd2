// Memory for whole images and per-image codec planes. A block of a few
// megabytes or more is aligned to 2 MiB, so that a kernel that gives huge
// pages of its own accord can. Only a codec's zeroed planes ask for them:
// an image block is touched again and again in a session, and a huge page
// fresh from a virtual machine's host costs far more to fault in than the
// small pages it saves (a 12-megapixel undo copy: about half a second
// against a tenth). Smaller blocks come from malloc as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace rasteron::detail {

// Blocks of this many bytes and more are aligned (and, zeroed, get huge pages).
inline constexpr size_t kLargeBlock = size_t{4} << 20;

// Uninitialised memory that std::free releases; null when there is none.
void* AllocBlock(size_t bytes);
struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};

// A zeroed block owned by a codec for one image. Large blocks are fresh pages
// of their own, which the kernel hands out zeroed, so nothing writes them
// before the codec does.
class ZeroedBlock {
public:
  ZeroedBlock() = default;
  ~ZeroedBlock() { Free(); }
  ZeroedBlock(const ZeroedBlock&) = delete;
  ZeroedBlock& operator=(const ZeroedBlock&) = delete;

  // count items of size bytes; false (holding nothing) when the product
  // overflows or there is no memory.
  bool Alloc(uint64_t count, uint64_t size);
  void Free();
  void* Data() const { return data_; }

private:
  void* data_ = nullptr;
  void* base_ = nullptr;  // start of the mapping
  size_t mapped_ = 0;     // length of the mapping; 0 for a calloc block
};

}  // namespace rasteron::detail
