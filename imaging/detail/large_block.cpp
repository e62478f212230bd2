#include "imaging/detail/large_block.h"

#include "imaging/kept_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace rasteron::detail {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// What the pool keeps: at most this many blocks, this many bytes in all, and
// none released longer ago than this. Enough for an image, its undo copy and
// the copy an undo makes, through the seconds between a user's commands.
constexpr size_t kKeepBlocks = 4;
constexpr size_t kKeepBytes = size_t{512} << 20;
constexpr double kKeepSeconds = 60;
// A kept block serves a request of at least half its size.
constexpr size_t kFitFactor = 2;
// A fresh block of at least this many huge pages, which the caller waits
// for, is faulted in by this many threads at most (more only contended for
// the host's memory on the virtual machines measured).
constexpr size_t kPopulateHelperSteps = 4;
constexpr unsigned kPopulateThreads = 4;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels answer EINVAL
#endif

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

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Block {
  void* data;
  size_t length;
  double released;  // when it was kept
  bool partial;     // some of its pages were given back while it lived
};

// Whether block b serves a request better than the best so far: blocks
// kept whole before those whose pages went back, the smaller first.
bool Better(const Block& b, const Block& best) {
  return b.partial != best.partial ? !b.partial : b.length < best.length;
}

class Pool {
public:
  void* Take(size_t bytes) {
    const size_t length = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    std::vector<Block> unmap;
    void* p = nullptr;
    size_t refill = 0;  // the length of a kept block with pages given back
    {
      std::unique_lock lock(mutex_);
      Expire(unmap);
      // A block being filled again (or mapped for Prepare) that would serve
      // is waited for: the rest of its filling costs less than a fresh block.
      cv_.wait(lock, [&] { return !Pending(length) || FindBest(length) != kept_.end(); });
      const auto best = FindBest(length);
      if (best != kept_.end()) {
        p = best->data;
        refill = best->partial ? best->length : 0;
        live_.push_back({best->data, best->length, 0, false});
        keptBytes_ -= best->length;
        kept_.erase(best);
      } else {
        // None fits: the kept ones too small for it go before new memory
        // comes (larger ones stay for the blocks of their own size).
        for (auto it = kept_.begin(); it != kept_.end();) {
          if (it->length < length) {
            unmap.push_back(*it);
            keptBytes_ -= it->length;
            it = kept_.erase(it);
          } else {
            ++it;
          }
        }
      }
    }
    for (const Block& b : unmap) munmap(b.data, b.length);
    if (p) {
      if (refill) Refill(p, refill);
      return p;
    }
    p = Map(length);
    if (!p) return nullptr;
    std::lock_guard lock(mutex_);
    live_.push_back({p, length, 0, false});
    return p;
  }

  // Some pages of the live block at address go back to the system: it is
  // filled again before it serves another image.
  void MarkPartial(uintptr_t address) {
    std::lock_guard lock(mutex_);
    for (Block& b : live_) {
      const auto data = reinterpret_cast<uintptr_t>(b.data);
      if (address >= data && address < data + b.length) b.partial = true;
    }
  }

  bool Give(void* p) {
    std::vector<Block> unmap;
    {
      std::lock_guard lock(mutex_);
      const auto it = std::find_if(live_.begin(), live_.end(), [p](const Block& b) { return b.data == p; });
      if (it == live_.end()) return false;
      Block b = *it;
      live_.erase(it);
      b.released = Now();
      Keep(b, unmap);
      if (b.partial) {
        // Filled again in the background, in the time before the next
        // command asks for a block.
        StartWorker();
        cv_.notify_all();
      }
    }
    for (const Block& b : unmap) munmap(b.data, b.length);
    return true;
  }

  size_t Trim() {
    std::vector<Block> unmap;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return !refilling_ && !mapping_; });
      unmap.swap(kept_);
      keptBytes_ = 0;
    }
    size_t bytes = 0;
    for (const Block& b : unmap) {
      munmap(b.data, b.length);
      bytes += b.length;
    }
    return bytes;
  }

  void FreshHuge(bool on) { huge_ = on; }

  // A block of bytes will be asked for soon: unless a kept one (or one being
  // filled) would serve, the background thread maps one and touches its
  // pages, and keeps it as a freed block is kept.
  void Prepare(size_t bytes) {
    const size_t length = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    std::lock_guard lock(mutex_);
    if (Ready(length) || spareLength_ >= length || keptBytes_ + length > kKeepBytes || kept_.size() >= kKeepBlocks)
      return;
    spareLength_ = length;
    StartWorker();
    if (worker_) cv_.notify_all();
    else spareLength_ = 0;
  }

  size_t Kept() {
    std::lock_guard lock(mutex_);
    return keptBytes_ + (refilling_ ? refilling_->length : 0);
  }

private:
  // Whether the block being filled, or being mapped for Prepare, serves length.
  bool Pending(size_t length) const {
    return (refilling_ && Fits(*refilling_, length)) || (mapping_ && Fits({nullptr, mapping_, 0, false}, length));
  }

  // Whether a kept block whole, or one on its way, serves length.
  bool Ready(size_t length) const {
    return Pending(length) ||
           std::any_of(kept_.begin(), kept_.end(), [&](const Block& b) { return !b.partial && Fits(b, length); });
  }

  // Under the lock.
  void StartWorker() {
    if (worker_) return;
    try {
      std::thread([this] { Work(); }).detach();
      worker_ = true;
    } catch (const std::system_error&) {
      // No thread: blocks are filled when they are taken, none prepared.
    }
  }

  static bool Fits(const Block& b, size_t length) { return b.length >= length && b.length / kFitFactor <= length; }

  std::vector<Block>::iterator FindBest(size_t length) {
    auto best = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (Fits(*it, length) && (best == kept_.end() || Better(*it, *best))) best = it;
    return best;
  }

  // Into the kept ones, the oldest going first past the limits.
  void Keep(const Block& b, std::vector<Block>& unmap) {
    kept_.push_back(b);
    keptBytes_ += b.length;
    while (!kept_.empty() && (kept_.size() > kKeepBlocks || keptBytes_ > kKeepBytes)) {
      unmap.push_back(kept_.front());
      keptBytes_ -= kept_.front().length;
      kept_.erase(kept_.begin());
    }
    Expire(unmap);
  }

  // The background filler: one kept block whose pages went back at a time,
  // out of the list while it is filled, so nothing else uses or unmaps it;
  // then a block asked for by Prepare, mapped and filled the same way.
  [[noreturn]] void Work() {
    std::unique_lock lock(mutex_);
    const auto partial = [](const Block& b) { return b.partial; };
    for (;;) {
      cv_.wait(lock, [&] { return spareLength_ != 0 || std::any_of(kept_.begin(), kept_.end(), partial); });
      Block b{};
      if (const auto it = std::find_if(kept_.begin(), kept_.end(), partial); it != kept_.end()) {
        b = *it;
        keptBytes_ -= b.length;
        kept_.erase(it);
      } else {
        const size_t length = spareLength_;
        spareLength_ = 0;
        if (Ready(length) || keptBytes_ + length > kKeepBytes) continue;
        mapping_ = length;
        lock.unlock();
        b = {Map(length, false), length, 0, false};
        lock.lock();
        mapping_ = 0;
        if (!b.data) {
          cv_.notify_all();
          continue;
        }
      }
      refilling_ = &b;
      lock.unlock();
      Refill(b.data, b.length);
      lock.lock();
      refilling_ = nullptr;
      b.partial = false;
      if (b.released == 0) b.released = Now();  // a prepared block is kept from now
      std::vector<Block> unmap;
      Keep(b, unmap);
      cv_.notify_all();
      lock.unlock();
      for (const Block& u : unmap) munmap(u.data, u.length);
      lock.lock();
    }
  }

  // A 2 MiB-aligned mapping of length bytes, its pages faulted in (by
  // helper threads too when the caller waits for it).
  void* Map(size_t length, bool waited = true) {
    if (length > SIZE_MAX - kHugePage) return nullptr;
    void* base = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    const auto from = reinterpret_cast<uintptr_t>(base);
    const uintptr_t start = (from + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
    if (start > from) munmap(base, start - from);
    if (const size_t tail = from + kHugePage - start) munmap(reinterpret_cast<void*>(start + length), tail);
    void* p = reinterpret_cast<void*>(start);
    if (huge_) AdviseHuge(p, length);
    Populate(p, length, waited, huge_);
    return p;
  }

  // The block is written whole right away (a decode, a copy): its pages
  // are faulted in now, a huge page at a time. A fresh block meant for huge
  // pages (touch) takes a store per page, its first fault bringing the whole
  // huge page; others one populating call per huge page, which holds the
  // address space's lock that other threads' mappings wait for (the main
  // thread's, while a picture decodes at the start), so never for long.
  // With helpers (the caller waits for the block) several threads take the
  // huge pages in turn: a virtual machine's first touch of memory costs its
  // host's work for every page, which runs in parallel. Without populating
  // (older kernels) the pages fault as the block is written.
  void Populate(void* p, size_t length, bool helpers = false, bool touch = false) {
    if (!populate_) return;
    auto* bytes = static_cast<char*>(p);
    const size_t steps = (length + kHugePage - 1) / kHugePage;
    std::atomic<size_t> next{0};
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto work = [&] {
      for (size_t i; populate_ && (i = next++) < steps;) {
        const size_t at = i * kHugePage, n = std::min(kHugePage, length - at);
        if (touch && page) {
          auto* v = reinterpret_cast<volatile char*>(bytes + at);
          for (size_t k = 0; k < n; k += page) v[k] = 0;
        } else if (madvise(bytes + at, n, MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
          populate_ = false;
        }
      }
    };
    std::vector<std::thread> threads;
    if (helpers && steps >= kPopulateHelperSteps) {
      const unsigned count = std::min(std::thread::hardware_concurrency(), kPopulateThreads);
      try {
        for (unsigned t = 1; t < count; ++t) threads.emplace_back(work);
      } catch (const std::system_error&) {
        // Fewer threads: the rest is done by those there are.
      }
    }
    work();
    for (std::thread& t : threads) t.join();
  }

  // A kept block whose pages went back, whole again: faulted in, and each
  // page written once from this process (a virtual machine may charge the
  // first store of its own as well), its content left as it is.
  void Refill(void* p, size_t length) {
    Populate(p, length);
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    if (page == 0) return;
    auto* bytes = static_cast<volatile unsigned char*>(p);
    for (size_t i = 0; i < length; i += page) bytes[i] = bytes[i];
  }

  void Expire(std::vector<Block>& unmap) {
    const double now = Now();
    for (auto it = kept_.begin(); it != kept_.end();) {
      if (now - it->released > kKeepSeconds) {
        unmap.push_back(*it);
        keptBytes_ -= it->length;
        it = kept_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Block> live_, kept_;
  size_t keptBytes_ = 0;
  const Block* refilling_ = nullptr;  // the block the background filler holds
  bool worker_ = false;
  size_t spareLength_ = 0;  // the length Prepare asked for, 0 when none
  size_t mapping_ = 0;      // the length the background filler maps for it
  std::atomic<bool> populate_{true}, huge_{false};
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: blocks may be released during exit
  return *pool;
}

}  // namespace

void* AllocBlock(size_t bytes) {
  if (bytes < kLargeBlock) return std::malloc(bytes);
  if (bytes > SIZE_MAX - kHugePage) return nullptr;
  const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  // The address sanitizer sees the bounds of the allocator's blocks, not of mappings.
  if (kSanitized) return std::aligned_alloc(kHugePage, rounded);
  return ThePool().Take(bytes);
}

bool ReleaseIfLarge(void* p) { return p && !kSanitized && ThePool().Give(p); }

void ReleaseBlock(void* p) {
  if (!ReleaseIfLarge(p)) std::free(p);
}

size_t TrimBlockPool() { return kSanitized ? 0 : ThePool().Trim(); }

size_t PooledBlockBytes() { return kSanitized ? 0 : ThePool().Kept(); }

void GiveBackPages(void* from, size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (page == 0 || (page & (page - 1)) != 0) return;
  const auto start = reinterpret_cast<uintptr_t>(from);
  const uintptr_t first = (start + page - 1) & ~(page - 1), last = (start + bytes) & ~(page - 1);
  if (last <= first) return;
  if (!kSanitized) ThePool().MarkPartial(first);
  madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace rasteron::detail

namespace rasteron {
size_t ReleaseKeptBlocks() { return detail::TrimBlockPool(); }
void GiveBackPages(void* from, size_t bytes) { detail::GiveBackPages(from, bytes); }
void SetFreshBlocksHuge(bool on) {
  if (!detail::kSanitized) detail::ThePool().FreshHuge(on);
}
void PrepareBlock(int width, int height) {
  if (detail::kSanitized || width < 1 || height < 1) return;
  // As Buffer::Alloc asks for it.
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4 + 16;
  if (bytes >= detail::kLargeBlock && bytes <= SIZE_MAX - detail::kHugePage) detail::ThePool().Prepare(size_t(bytes));
}
}  // namespace rasteron

namespace rasteron::detail {

bool ZeroedBlock::Alloc(uint64_t count, uint64_t size) {
  Free();
  if (size != 0 && count > SIZE_MAX / size) return false;
  const size_t bytes = static_cast<size_t>(count * size);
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
