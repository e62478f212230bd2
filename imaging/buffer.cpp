/*
 * Manages blocks of 32-bit pixels and draws into them. A buffer either owns a block, taken from
 * g_allocator, or borrows pixels as a view; own records which, and Free acts on it. The Alloc
 * overloads free first and leave the buffer empty when they cannot deliver. Since pixels addresses
 * the top-left corner of clip, drawing clips its coordinates first and then steps through memory
 * by stride. The allocator and the size limit are globals shared by all buffers and are changed
 * without a lock.
 */
#include "imaging/buffer.h"

#include "imaging/detail/large_block.h"
#include "imaging/detail/line_walk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rasteron {

const Pair<int> PointZero{0, 0};
const Pair<int> PointOne{1, 1};
const Pair<int> PointUnitX{1, 0};
const Pair<int> PointUnitY{0, 1};
const Pair<double> Vector2DZero{0.0, 0.0};
const Pair<double> Vector2DOne{1.0, 1.0};
const Pair<double> Vector2DUnitX{1.0, 0.0};
const Pair<double> Vector2DUnitY{0.0, 1.0};
const Matrix2D Matrix2DUnit{1.0, 0.0, 0.0, 1.0};

int Buffer::default_x = 256;
int Buffer::default_y = 192;
char Buffer::config_file[260] = {};

int Buffer::GetDefaultX() { return default_x; }
int Buffer::GetDefaultY() { return default_y; }
void Buffer::SetDefaultX(int x) { default_x = x; }
void Buffer::SetDefaultY(int y) { default_y = y; }
const char* Buffer::GetConfigFile() { return config_file; }

namespace {

BufferAllocator g_allocator{&detail::AllocBlock, &detail::ReleaseBlock};
uint64_t g_alloc_limit = uint64_t{4} << 30;

// Rectangles that do not meet give an inverted result, which callers detect with Empty(): columns
// 0 to 4 and 7 to 9 yield left 7, right 4.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom));
}

}  // namespace

// Apart from pooled blocks, Free uses the allocator set at that moment, so a replacement must be
// able to release blocks still held from the old one.
BufferAllocator Buffer::SetAllocator(BufferAllocator allocator) {
  const BufferAllocator old = g_allocator;
  g_allocator = allocator;
  return old;
}

uint64_t Buffer::SetAllocLimit(uint64_t bytes) {
  const uint64_t old = g_alloc_limit;
  g_alloc_limit = bytes;
  return old;
}

// ---- ownership -----------------------------------------------------------------

void Buffer::MoveFrom(Buffer& src) {
  pixels = src.pixels;
  stride = src.stride;
  clip = src.clip;
  own = src.own;
  // Keeps a single owner: src still points at the pixels but no longer frees them, so it must not
  // be used once the new owner has let them go.
  src.own = 1;
}

Buffer::Buffer(Buffer& src) { MoveFrom(src); }
Buffer::Buffer(Buffer&& src) { MoveFrom(src); }

Buffer::Buffer(Buffer& src, Rect r, bool keep) {
  own = 1;
  Alloc(src, r, keep);
}

Buffer::~Buffer() { Free(); }

Buffer& Buffer::operator=(Buffer& src) {
  if (&src == this) return *this;  // freeing first would drop our own pixels
  Free();
  MoveFrom(src);
  return *this;
}

// The named parameter src is an lvalue, so this calls the overload above and not itself.
Buffer& Buffer::operator=(Buffer&& src) { return *this = src; }

void Buffer::Free() {
  if (pixels && own <= 0) {
    // Recovers the address the allocator returned: with own at -1 the rows start 4 bytes into the
    // block.
    void* block = own == 0 ? static_cast<void*>(pixels) : reinterpret_cast<unsigned char*>(pixels) - 4;
    // A pooled block goes back to the pool whichever allocator is set now.
    if (!detail::ReleaseIfLarge(block)) g_allocator.release(block);
  }
  pixels = nullptr;
  stride = 0;
  clip = EmptyRect;
  own = 0;
}

void Buffer::Alloc(Pair<int> size) {
  Free();
  if (size.x < 1 || size.y < 1) return;
  // The product fits 64 bits even for the largest int sides, as (2^31 - 1)^2 * 4 is just below
  // 2^64.
  const uint64_t bytes = static_cast<uint64_t>(size.x) * static_cast<uint64_t>(size.y) * 4;
  if (bytes > g_alloc_limit || bytes + 16 > SIZE_MAX) return;
  // The 16 extra bytes leave room for starting the rows 4 bytes in.
  void* block = g_allocator.allocate(static_cast<size_t>(bytes + 16));
  if (!block) return;
  if (reinterpret_cast<uintptr_t>(block) % 8 == 0) {
    pixels = static_cast<unsigned*>(block);
    own = 0;
  } else {
    // A block 4 more than a multiple of 8: start the rows 8-byte aligned.
    pixels = reinterpret_cast<unsigned*>(static_cast<unsigned char*>(block) + 4);
    own = -1;
  }
  stride = size.x;
  clip = Rect(0, 0, size.x - 1, size.y - 1);
}

void Buffer::Alloc(Buffer& src, Rect r, bool keep) {
  Free();  // a buffer made a view of itself is thereby empty
  const Rect inter = Intersect(r, src.clip);
  if (inter.Empty() || !src.pixels) return;
  // A view shares src's memory and stride and does nothing to keep it alive, so the owner must
  // outlast it.
  pixels = src.PixelAt(inter.left, inter.top);
  stride = src.stride;
  own = 1;
  clip = inter;
  if (!keep) {
    int64_t ox = r.left, oy = r.top;
    if (r.left == WholeParentLeft) {
      ox = inter.left;
      oy = inter.top;
    }
    // Without keep, coordinates count from r's own corner even where r sticks out of src: r.left =
    // -3 against a source starting at 0 gives clip.left = 3. The 64-bit origin keeps the
    // subtraction from overflowing.
    clip = Rect(static_cast<int>(inter.left - ox), static_cast<int>(inter.top - oy), static_cast<int>(inter.right - ox),
                static_cast<int>(inter.bottom - oy));
  }
}

void Buffer::Alloc(Pair<int> size, unsigned* memory, int stride_) {
  Free();
  if (!memory) return;
  own = 1;
  pixels = memory;
  // A stride of 0 means tightly packed rows. The memory stays the caller's and must hold the whole
  // size, which is not checked here.
  stride = stride_ ? stride_ : size.x;
  clip = Rect(0, 0, size.x - 1, size.y - 1);
}

// ---- drawing primitives ---------------------------------------------------------

namespace {

inline void Plot(unsigned* p, unsigned color) {
  if (color & 0x80000000u) *p ^= color & 0x7FFFFFFFu;
  else *p = color;
}

}  // namespace

void Buffer::PutPixel(Pair<int> p, unsigned color) {
  if (p.x < clip.left || p.x > clip.right || p.y < clip.top || p.y > clip.bottom) return;
  Plot(PixelAt(p.x, p.y), color);
}

void Buffer::VLine(int x, int y1, int y2, unsigned color) {
  if (x < clip.left || x > clip.right) return;
  y1 = std::max(y1, clip.top);
  y2 = std::min(y2, clip.bottom);
  // Ends given in reverse order draw nothing, which is why Line sorts them before calling.
  if (y2 < y1) return;
  unsigned* p = PixelAt(x, y1);
  if (color & 0x80000000u) {
    const unsigned x_bits = color & 0x7FFFFFFFu;
    for (int y = y1; y <= y2; ++y, p += stride) *p ^= x_bits;
  } else {
    for (int y = y1; y <= y2; ++y, p += stride) *p = color;
  }
}

void Buffer::Box(Rect r, unsigned color) {
  if (r.Empty()) return;
  const Rect c = Intersect(r, clip);
  if (c.Empty()) return;
  const int w = c.right - c.left + 1;
  unsigned* row = PixelAt(c.left, c.top);
  if (color & 0x80000000u) {
    const unsigned x_bits = color & 0x7FFFFFFFu;
    for (int y = c.top; y <= c.bottom; ++y, row += stride)
      for (int i = 0; i < w; ++i) row[i] ^= x_bits;
  } else {
    for (int y = c.top; y <= c.bottom; ++y, row += stride) std::fill_n(row, w, color);
  }
}

// Draws each outline pixel once, because a second XOR would erase it. The top and bottom rows take
// the corners, the sides start one row inside, and the early returns handle figures one or two
// rows high or one column wide.
void Buffer::Rectangle(Rect r, unsigned color) {
  if (r.Empty()) return;
  Box(Rect(r.left, r.top, r.right, r.top), color);
  if (r.top == r.bottom) return;
  Box(Rect(r.left, r.bottom, r.right, r.bottom), color);
  // Widened to 64 bits because bottom - top can overflow an int.
  if (static_cast<int64_t>(r.bottom) - r.top + 1 <= 2) return;
  VLine(r.left, r.top + 1, r.bottom - 1, color);
  if (r.left == r.right) return;
  VLine(r.right, r.top + 1, r.bottom - 1, color);
}

void Buffer::Line(Pair<int> p1, Pair<int> p2, unsigned color) {
  if (p1.x == p2.x) {
    VLine(p1.x, std::min(p1.y, p2.y), std::max(p1.y, p2.y), color);
    return;
  }
  if (p1.y == p2.y) {
    Box(Rect(std::min(p1.x, p2.x), p1.y, std::max(p1.x, p2.x), p1.y), color);
    return;
  }
  if (!pixels) return;
  detail::LineWalk w;
  // Clipping happens before the walk, so the loop below needs no bounds test; it draws before it
  // counts and thus relies on a count of at least 1.
  if (!detail::ClipLineWalk(p1, p2, {clip.left, clip.top, clip.right, clip.bottom}, w)) return;

  unsigned* p = PixelAt(static_cast<int>(w.x), static_cast<int>(w.y));
  const ptrdiff_t step_x = w.sx, step_y = static_cast<ptrdiff_t>(w.sy) * stride;
  const ptrdiff_t d_major = w.x_major ? step_x : step_y, d_minor = w.x_major ? step_y : step_x;
  const bool x_or = (color & 0x80000000u) != 0;
  const unsigned x_bits = color & 0x7FFFFFFFu;
  uint32_t acc = w.acc;
  for (int64_t n = w.count;;) {
    if (x_or) *p ^= x_bits;
    else *p = color;
    if (--n == 0) break;
    // acc is a 32-bit fraction of a minor step. With step 0x80000000 and acc 0, the first sum does
    // not wrap and the second wraps to 0, so the minor axis moves on every second pixel.
    const uint32_t next = acc + w.step;  // a carry out of 32 bits moves the minor axis
    p += d_major;
    if (next < acc) p += d_minor;
    acc = next;
  }
}

// ---- whole-buffer colour rewrites -------------------------------------------------

namespace {

// Calls fn with the start and width of each row inside clip. On a view this leaves the parent's
// pixels outside it untouched, as stride skips them.
template <class Fn>
void ForEachRow(Buffer& b, Fn fn) {
  if (!b.pixels || b.clip.Empty()) return;
  const int w = b.Width();
  unsigned* row = b.pixels;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y, row += b.stride) fn(row, w);
}

}  // namespace

void Buffer::ChColor(unsigned from, unsigned to) {
  ForEachRow(*this, [=](unsigned* row, int w) {
    for (int i = 0; i < w; ++i) row[i] = row[i] == from ? to : row[i];
  });
}

// Swaps in a single pass; two ChColor calls would turn both colours into one. The comparison
// covers all 32 bits, flag bits included.
void Buffer::XChColor(unsigned a, unsigned b) {
  ForEachRow(*this, [=](unsigned* row, int w) {
    for (int i = 0; i < w; ++i) {
      const unsigned v = row[i];
      row[i] = v == a ? b : v == b ? a : v;
    }
  });
}

// Returns 1 as soon as a row has a pixel with at least one of the mask's bits, not necessarily all
// of them; a mask of 0 gives 0.
int Buffer::CheckMask(unsigned mask) {
  if (!pixels || clip.Empty()) return 0;
  const int w = Width();
  const unsigned* row = pixels;
  for (int y = clip.top; y <= clip.bottom; ++y, row += stride) {
    unsigned any = 0;
    for (int i = 0; i < w; ++i) any |= row[i] & mask;
    if (any) return 1;
  }
  return 0;
}

void Buffer::Bool(int op, unsigned value) {
  switch (op) {
    case 1:
      ForEachRow(*this, [=](unsigned* row, int w) {
        for (int i = 0; i < w; ++i) row[i] &= value;
      });
      break;
    case 2:
      ForEachRow(*this, [=](unsigned* row, int w) {
        for (int i = 0; i < w; ++i) row[i] |= value;
      });
      break;
    case 3:
      ForEachRow(*this, [=](unsigned* row, int w) {
        for (int i = 0; i < w; ++i) row[i] ^= value;
      });
      break;
    // A positive value shifts left, a negative one right. The count is taken modulo 32, since
    // shifting by 32 or more is undefined: 33 shifts by 1, and 32 changes nothing.
    case 4: {
      const int v = static_cast<int>(value);
      if (v > 0) {
        const unsigned s = static_cast<unsigned>(v) % 32;
        ForEachRow(*this, [=](unsigned* row, int w) {
          for (int i = 0; i < w; ++i) row[i] <<= s;
        });
      } else if (v < 0) {
        // Negated in 64 bits because the smallest int has no positive counterpart.
        const unsigned s = static_cast<unsigned>(-static_cast<int64_t>(v)) % 32;
        ForEachRow(*this, [=](unsigned* row, int w) {
          for (int i = 0; i < w; ++i) row[i] >>= s;
        });
      }
      break;
    }
    default: break;
  }
}

// Overwrites each pixel with a pattern of its row and column in the view, keeping only half of the
// old blue. Row 300, column 10 gets green 300 % 256 = 44 and red 1 + 10 = 11. Each further call
// halves blue again.
void Buffer::VClr(int level) {
  if (!pixels || clip.Empty()) return;
  // Only the low four bits of level survive, as the upper half of the top byte: 5 gives 0x50, 16
  // gives 0.
  const unsigned top = (static_cast<unsigned>(level) * 16u) & 0xFFu;
  unsigned* row = pixels;
  for (int r = 0; r <= clip.bottom - clip.top; ++r, row += stride) {
    const unsigned green = static_cast<unsigned>(r) % 256u;
    for (int c = 0; c <= clip.right - clip.left; ++c) {
      const unsigned blue = (row[c] & 0xFFu) >> 1;
      const unsigned red = (static_cast<unsigned>(r) / 256u + static_cast<unsigned>(c)) % 256u;
      row[c] = (top << 24) | (red << 16) | (green << 8) | blue;
    }
  }
}

}  // namespace rasteron
