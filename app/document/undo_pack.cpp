#include "app/document/undo_pack.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "app/document/undo_entry.h"
#include "imaging/kept_blocks.h"

namespace pixmora {

namespace {

// A stretch is a 4-byte header, a run's flag in its top bit and the number
// of pixels in the rest, then a run's one pixel or a literal's pixels.
constexpr std::uint32_t RunFlag = 1u << 31;
constexpr std::uint32_t CountMask = RunFlag - 1;
// Shorter runs cost more as stretches of their own than inside a literal.
constexpr std::size_t MinRun = 4;

std::size_t packFrom = 64 * 1024;

std::size_t PageSize() {
  static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  return page;
}

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Writes stretches into [out, end); false when they do not fit.
class TWriter {
public:
  TWriter(std::uint8_t* out, std::uint8_t* end) : out_(out), end_(end) {}
  std::uint8_t* Position() const { return out_; }

  bool PutRun(unsigned pixel, std::size_t count) {
    while (count > 0) {
      const std::size_t c = std::min<std::size_t>(count, CountMask);
      if (std::size_t(end_ - out_) < 8) return false;
      Store32(out_, RunFlag | std::uint32_t(c));
      Store32(out_ + 4, pixel);
      out_ += 8;
      count -= c;
    }
    return true;
  }

  bool PutLiteral(const unsigned* p, std::size_t count) {
    while (count > 0) {
      const std::size_t c = std::min<std::size_t>(count, CountMask);
      const std::size_t room = std::size_t(end_ - out_);
      if (room < 4 || (room - 4) / 4 < c) return false;
      Store32(out_, std::uint32_t(c));
      std::memcpy(out_ + 4, p, c * 4);
      out_ += 4 + c * 4;
      p += c;
      count -= c;
    }
    return true;
  }

private:
  std::uint8_t* out_;
  std::uint8_t* const end_;
};

// The end of the run of p[i] that starts at i: four pixels a step.
std::size_t RunEnd(const unsigned* p, std::size_t i, std::size_t n) {
  const unsigned v = p[i];
  std::size_t r = i + 1;
#ifdef __SSE2__
  const __m128i all = _mm_set1_epi32(int(v));
  while (r + 4 <= n) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + r));
    const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(four, all));
    if (same != 0xFFFF) return r + std::size_t(__builtin_ctz(unsigned(~same) & 0xFFFFu) / 4);
    r += 4;
  }
#endif
  while (r < n && p[r] == v) ++r;
  return r;
}

// The end of the literal that starts at i: where a run of MinRun begins, or n.
std::size_t LiteralEnd(const unsigned* p, std::size_t i, std::size_t n) {
  std::size_t k = i;
  while (k < n) {
    std::size_t e = k + 1;
    while (e < n && e - k < MinRun && p[e] == p[k]) ++e;
    if (e - k >= MinRun) return k;
    k = e;
  }
  return n;
}

// Whether most pixels repeat the one before, judged by samples spread over
// them: a photograph's box is seen at once not to pack, without a pass over it.
bool MostlyRuns(const unsigned* p, std::size_t n) {
  constexpr std::size_t Samples = 1024;
  if (n < 2) return false;
  const std::size_t step = std::max<std::size_t>((n - 1) / Samples, 1);
  std::size_t tried = 0, same = 0;
  for (std::size_t i = 0; i + 1 < n && tried < Samples; i += step, ++tried) same += p[i] == p[i + 1];
  return same * 4 >= tried * 3;
}

}  // namespace

bool TPackedPixels::Pack(const unsigned* pixels, std::size_t n, std::size_t limit) {
  Clear();
  if (n == 0 || limit == 0) return false;
  const std::size_t page = PageSize();
  const std::size_t capacity = (limit + page - 1) & ~(page - 1);
  void* map = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return false;
  auto* const base = static_cast<std::uint8_t*>(map);
  TWriter out(base, base + limit);
  bool fits = true;
  for (std::size_t i = 0; i < n && fits;) {
    const std::size_t r = RunEnd(pixels, i, n);
    if (r - i >= MinRun) {
      fits = out.PutRun(pixels[i], r - i);
      i = r;
    } else {
      const std::size_t k = LiteralEnd(pixels, r, n);
      fits = out.PutLiteral(pixels + i, k - i);
      i = k;
    }
  }
  if (!fits) {
    munmap(map, capacity);
    return false;
  }
  size_ = std::size_t(out.Position() - base);
  // Pages past the data were never touched; they go back to the address space.
  mapped_ = std::max((size_ + page - 1) & ~(page - 1), page);
  if (mapped_ < capacity) munmap(base + mapped_, capacity - mapped_);
  data_ = base;
  return true;
}

bool TPackedPixels::Unpack(unsigned* pixels, std::size_t n) const {
  const std::uint8_t* in = data_;
  const std::uint8_t* const end = data_ + size_;
  std::size_t i = 0;
  while (in != end) {
    if (end - in < 4) return false;
    const std::uint32_t header = Load32(in);
    in += 4;
    const std::size_t c = header & CountMask;
    if (c == 0 || c > n - i) return false;
    const std::size_t left = std::size_t(end - in);
    unsigned* const o = pixels + i;
    if (header & RunFlag) {
      if (left < 4) return false;
      std::fill(o, o + c, Load32(in));
      in += 4;
    } else {
      if (left / 4 < c) return false;
      std::memcpy(o, in, c * 4);
      in += c * 4;
    }
    i += c;
  }
  return i == n;
}

void TPackedPixels::Clear() {
  if (data_) munmap(data_, mapped_);
  data_ = nullptr;
  mapped_ = size_ = 0;
}

std::size_t PackStepsFrom() { return packFrom; }
void SetPackStepsFrom(std::size_t bytes) { packFrom = bytes; }

namespace {
// A step in memory holding a box of pixels in a block of its own, rows back
// to back from the block's start.
bool Packable(const UndoEntry& step) {
  const rasteron::Buffer& s = step.saved;
  return !step.onDisk && !step.whole && s.pixels && s.own != 1 && s.clip.left == 0 && s.clip.top == 0 &&
         s.stride == s.Width() && s.Width() == step.right - step.left + 1 && s.Height() == step.bottom - step.top + 1;
}

void PackStep(UndoEntry& step) {
  if (!step.packed.Empty() || !Packable(step)) return;
  const std::size_t n = std::size_t(step.saved.Width()) * std::size_t(step.saved.Height()), bytes = n * 4;
  if (bytes < packFrom || !MostlyRuns(step.saved.pixels, n) || !step.packed.Pack(step.saved.pixels, n, bytes / 2))
    return;
  rasteron::GiveBackPages(step.saved.pixels, bytes);
}

}  // namespace

void PackWaitingSteps(UDBuffer& buffer) {
  if (buffer.UndoSteps)
    for (UndoEntry* e = buffer.UndoSteps->next; e; e = e->next) PackStep(*e);
  for (UndoEntry* e = buffer.RedoSteps; e; e = e->next) PackStep(*e);
}

bool UnpackStep(UndoEntry& step) {
  if (step.packed.Empty()) return true;
  const std::size_t n = std::size_t(step.saved.Width()) * std::size_t(step.saved.Height());
  if (!step.saved.pixels || !step.packed.Unpack(step.saved.pixels, n)) return false;
  step.packed.Clear();
  return true;
}

}  // namespace pixmora
