// The 32-bit pixel buffer: ownership, views and the drawing primitives.
//
// A pixel is 0xTTRRGGBB; the top byte is the caller's (the program keeps flag
// bits there). Drawing with a colour whose bit 31 is set XORs the low 31 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "imaging/base/export.h"
#include "imaging/geometry.h"

namespace rasteron {

// One row (or sub-row) of a scan-converted figure: inclusive columns, empty when
// first > last.
struct Span {
  int first = 0, last = -1;
};

// Where Alloc(Pair<int>) takes its blocks from; replaceable so tests can count
// releases and hand out blocks of any alignment.
class TFont;
class RFont;

struct BufferAllocator {
  void* (*allocate)(size_t bytes);
  void (*release)(void* block);
};

class RASTERON_API Buffer {
public:
  unsigned* pixels = nullptr;  // pixel at the clip rectangle's top-left corner
  int stride = 0;              // pixels per row of the underlying memory
  Rect clip;                   // inclusive rectangle of valid coordinates
  int own = 0;                 // 0: owns block at pixels; -1: block 4 bytes before; 1: borrows

  Buffer() = default;
  // Copying moves: this buffer takes the pixels, src becomes a view on them.
  // Taken by non-const reference so no container copies a Buffer by accident.
  Buffer(Buffer& src);
  Buffer(Buffer&& src);
  Buffer(Buffer& src, Rect r, bool keep);
  ~Buffer();
  Buffer& operator=(Buffer& src);
  Buffer& operator=(Buffer&& src);

  void Free();
  // Allocates size.x * size.y pixels (uninitialised); empty on a bad size or no memory.
  void Alloc(Pair<int> size);
  // Makes this buffer a view on src's pixels inside r.
  void Alloc(Buffer& src, Rect r, bool keep);
  // Borrows the caller's memory.
  void Alloc(Pair<int> size, unsigned* memory, int stride);

  int Width() const { return clip.right - clip.left + 1; }
  int Height() const { return clip.bottom - clip.top + 1; }
  // Address of the pixel at (x, y); no bounds test.
  unsigned* PixelAt(int x, int y) const {
    return pixels + static_cast<ptrdiff_t>(y - clip.top) * stride + (x - clip.left);
  }

  void PutPixel(Pair<int> p, unsigned color);
  void VLine(int x, int y1, int y2, unsigned color);
  void Box(Rect r, unsigned color);
  void Rectangle(Rect r, unsigned color);
  void Line(Pair<int> p1, Pair<int> p2, unsigned color);

  void ChColor(unsigned from, unsigned to);
  void XChColor(unsigned a, unsigned b);
  int CheckMask(unsigned mask);
  void Bool(int op, unsigned value);
  void VClr(int level);

  // Block copies and transforms. The target is this buffer, clipped to its clip
  // rectangle; the source is src's clip rectangle. A key is compared with source
  // pixels in all 32 bits; 0xFFFFFFFF means no key. Mode 0 samples once per
  // target pixel, a positive mode averages 2 x 2 sub-samples, a negative one
  // picks by the scale.
  void Copy(const Buffer& src, Pair<int> pos, unsigned key);
  void Swap(Buffer& other);
  void Scale(const Buffer& src, Pair<int> size, Pair<int> pos, unsigned key, int mode);
  void CopyLine(const Buffer& src, Pair<int> p1, Pair<int> p2, Pair<int> offset);
  void XFormLin(const Buffer& src, const Matrix2D& m, Pair<int> offset, unsigned key, int mode);
  // Scan-converts a quadrilateral (corners in order around it) against the clip
  // rectangle: one span per row in mode 0, two per row (upper and lower
  // sub-row, in half-pixel columns) otherwise. Null when no row is covered.
  std::unique_ptr<Span[]> Render(const Pair<double>* corners, Pair<int>& origin, int& rows, int mode);
  void OutlineEQ(unsigned a, unsigned b);
  void OutlineNE(unsigned a, unsigned b);

  // Text (imaging/text). Text is UTF-8. With a system font, the text box at pos
  // is GetTextExtent's size, widened by the end glyphs' overhangs; only text
  // pixels change, to color with its top byte. No font at all raises
  // Exception "Cannot create device context.".
  static Pair<int> GetTextExtent(const TFont& font, const std::string& text);
  void OutText(const TFont& font, Pair<int> pos, const std::string& text, unsigned color);
  // With a bitmap font: characters are its 8-bit codes (U+0000 to U+00FF); a
  // font without glyphs falls back to the default system font.
  void OutChar(RFont& font, Pair<int> pos, int ch, unsigned color);
  void OutText(RFont& font, Pair<int> pos, const std::string& text, unsigned color);
  static Pair<int> GetTextExtent(RFont& font, const std::string& text);

  static int default_x;
  static int default_y;
  static char config_file[260];
  static int GetDefaultX();
  static int GetDefaultY();
  static void SetDefaultX(int x);
  static void SetDefaultY(int y);
  static const char* GetConfigFile();

  // The allocator behind Alloc(Pair<int>); returns the previous one.
  static BufferAllocator SetAllocator(BufferAllocator allocator);
  // Largest pixel block Alloc(Pair<int>) accepts, in bytes (default 4 GiB).
  static uint64_t SetAllocLimit(uint64_t bytes);

private:
  void MoveFrom(Buffer& src);
};

}  // namespace rasteron
