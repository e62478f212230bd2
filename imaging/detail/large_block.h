// Memory for whole images and per-image codec planes.
//
// A fresh page costs far more than the bytes written to it in a virtual
// machine: every first touch of a 4 KiB page is a fault that the host
// handles too, and a huge page fresh from a host that took back the memory
// costs more still. So a block of a few megabytes or more (a whole image, an
// undo copy) is its own 2 MiB-aligned mapping whose pages are faulted in
// with one call, and when it is released it is kept, its pages still
// mapped, for the next block of about its size: the copies an edit, an
// undo, a close and the next open make reuse the pages the last ones
// touched. A block some of whose pages were given back while it lived (an
// undo step cut down in place) is filled again by a background thread once
// it is released, so the next command finds it whole. A few blocks are kept,
// and none longer than a while (see kKeepSeconds). Smaller blocks come from malloc as before; so do all
// blocks in the sanitizer builds, which must see their bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace rasteron::detail {

// Blocks of this many bytes and more are pooled mappings (zeroed ones get huge pages).
inline constexpr size_t kLargeBlock = size_t{4} << 20;

// Uninitialised memory that ReleaseBlock releases; null when there is none.
void* AllocBlock(size_t bytes);
// Releases a block of AllocBlock: a large one goes to the pool, any other to
// std::free. Null does nothing.
void ReleaseBlock(void* p);
// True (and the block released) when p is a large block of AllocBlock;
// false, and nothing done, for any other address.
bool ReleaseIfLarge(void* p);
// Gives every kept block back to the system; returns how many bytes that was.
size_t TrimBlockPool();
// Bytes held by kept (released, not yet reused) blocks.
size_t PooledBlockBytes();
// Gives the whole pages within [from, from + bytes) back to the system. A
// large block they lie in has them faulted in again, in one call, before it
// serves another request after its release.
void GiveBackPages(void* from, size_t bytes);

struct FreeBlock {
  void operator()(void* p) const { ReleaseBlock(p); }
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
