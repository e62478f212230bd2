#include "imaging/detail/large_block.h"

#include <sys/mman.h>

#include <cstdlib>

namespace rasteron::detail {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Asks for huge pages over a 2 MiB-aligned range; only a hint, so a kernel
// without them still gives the memory.
void AdviseHuge(void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
  madvise(p, bytes, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace

void* AllocBlock(size_t bytes) {
  if (bytes < kLargeBlock) return std::malloc(bytes);
  // Whole huge pages, so that the last one can be huge too. No advice: a
  // pixel block is faulted in anew at every edit's copy, where huge pages
  // fresh from a host stall the program (see the header).
  if (bytes > SIZE_MAX - kHugePage) return nullptr;
  const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  return std::aligned_alloc(kHugePage, rounded);
}

bool ZeroedBlock::Alloc(uint64_t count, uint64_t size) {
  Free();
  if (size != 0 && count > SIZE_MAX / size) return false;
  const size_t bytes = static_cast<size_t>(count * size);
  // The address sanitizer sees the bounds of calloc's blocks, not of mappings.
  if (bytes < kLargeBlock || kSanitized) {
    data_ = std::calloc(bytes ? bytes : 1, 1);
    return data_ != nullptr;
  }
  if (bytes > SIZE_MAX - 2 * kHugePage) return false;
  // A mapping one huge page longer than needed has a 2 MiB boundary in its first huge page.
  const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  const size_t length = rounded + kHugePage;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return false;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  data_ = reinterpret_cast<void*>(start);
  AdviseHuge(data_, rounded);
  base_ = base;
  mapped_ = length;
  return true;
}

void ZeroedBlock::Free() {
  if (mapped_) munmap(base_, mapped_);
  else std::free(data_);
  data_ = base_ = nullptr;
  mapped_ = 0;
}

}  // namespace rasteron::detail
