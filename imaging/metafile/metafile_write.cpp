// The metafile writer: an image as one bitmap record.
#include <cmath>
#include <cstring>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "imaging/bmp/bmp_dib.h"
#include "imaging/detail/refuse.h"
#include "imaging/gfxfile.h"
#include "imaging/metafile/metafile.h"

namespace rasteron::metafile {

using codec_rows::Put16;
using codec_rows::Put32;

namespace {

// The image as a packed 24-bit bitmap (info header and rows, bottom row
// first), made by the bitmap writer.
std::vector<unsigned char> PackedDib(Buffer& src) {
  TMemoryStream mem;
  {
    QuietProgress quiet;  // the writer's rows are part of one save step here
    EncodeBmp(src, &mem, 24, 0, nullptr, false);
  }
  const auto* p = static_cast<const unsigned char*>(mem.Memory());
  return std::vector<unsigned char>(p + kBmpFileHeader, p + mem.Size());
}

int Width(const Buffer& b) { return b.pixels ? b.Width() : 0; }
int Height(const Buffer& b) { return b.pixels ? b.Height() : 0; }

}  // namespace

std::vector<unsigned char> WriteEmf(Buffer& src) {
  const int w = Width(src), h = Height(src);
  if (w < 1 || h < 1) Refuse("size %dx%d", w, h);
  const std::vector<unsigned char> dib = PackedDib(src);
  constexpr size_t kHeader = 108, kStretch = 80, kEof = 20;
  const uint64_t total = kHeader + kStretch + dib.size() + kEof;
  // Sizes are 32-bit fields.
  if (total > UINT32_MAX) Refuse("file of %llu bytes", static_cast<unsigned long long>(total));
  std::vector<unsigned char> out(static_cast<size_t>(total), 0);
  unsigned char* p = out.data();

  // Header: a reference device of exactly 96 pixels per inch, so that the
  // frame gives back the image's size.
  Put32(p, 1);
  Put32(p + 4, kHeader);
  Put32(p + 16, static_cast<uint32_t>(w - 1));
  Put32(p + 20, static_cast<uint32_t>(h - 1));
  Put32(p + 32, static_cast<uint32_t>(std::llround(w * 2540.0 / 96)));
  Put32(p + 36, static_cast<uint32_t>(std::llround(h * 2540.0 / 96)));
  Put32(p + 40, 0x464D4520);
  Put32(p + 44, 0x10000);
  Put32(p + 48, static_cast<uint32_t>(total));
  Put32(p + 52, 3);  // records
  Put16(p + 56, 1);  // handles: the reserved one
  Put32(p + 72, 960);
  Put32(p + 76, 960);
  Put32(p + 80, 254);
  Put32(p + 84, 254);
  Put32(p + 100, 254000);
  Put32(p + 104, 254000);

  // The bitmap, drawn at (0, 0) at its own size.
  unsigned char* r = p + kHeader;
  const size_t bits = dib.size() - kBmpInfoHeader;
  Put32(r, 81);
  Put32(r + 4, static_cast<uint32_t>(kStretch + dib.size()));
  Put32(r + 16, static_cast<uint32_t>(w - 1));
  Put32(r + 20, static_cast<uint32_t>(h - 1));
  Put32(r + 40, static_cast<uint32_t>(w));
  Put32(r + 44, static_cast<uint32_t>(h));
  Put32(r + 48, kStretch);
  Put32(r + 52, kBmpInfoHeader);
  Put32(r + 56, kStretch + kBmpInfoHeader);
  Put32(r + 60, static_cast<uint32_t>(bits));
  Put32(r + 68, 0x00CC0020);  // source copy
  Put32(r + 72, static_cast<uint32_t>(w));
  Put32(r + 76, static_cast<uint32_t>(h));
  std::memcpy(r + kStretch, dib.data(), dib.size());

  unsigned char* e = r + kStretch + dib.size();
  Put32(e, 14);
  Put32(e + 4, kEof);
  Put32(e + 12, 16);
  Put32(e + 16, kEof);
  return out;
}

std::vector<unsigned char> WriteWmf(Buffer& src) {
  const int w = Width(src), h = Height(src);
  // Coordinates are 16-bit.
  if (w < 1 || h < 1 || w > 32767 || h > 32767) Refuse("size %dx%d", w, h);
  const std::vector<unsigned char> dib = PackedDib(src);
  constexpr size_t kPlaceable = 22, kHeader = 18, kMapMode = 8, kWindow = 10, kStretch = 28, kEof = 6;
  const uint64_t stretch = kStretch + dib.size();
  const uint64_t total = kPlaceable + kHeader + kMapMode + 2 * kWindow + stretch + kEof;
  if ((total - kPlaceable) / 2 > UINT32_MAX) Refuse("file of %llu bytes", static_cast<unsigned long long>(total));
  std::vector<unsigned char> out(static_cast<size_t>(total), 0);
  unsigned char* p = out.data();

  // Placeable header: the image's box at 96 units per inch.
  Put32(p, 0x9AC6CDD7);
  Put16(p + 10, static_cast<unsigned>(w));
  Put16(p + 12, static_cast<unsigned>(h));
  Put16(p + 14, 96);
  unsigned sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= codec_rows::Get16(p + 2 * i);
  Put16(p + 20, sum);

  unsigned char* m = p + kPlaceable;
  Put16(m, 1);
  Put16(m + 2, 9);
  Put16(m + 4, 0x0300);
  Put32(m + 6, static_cast<uint32_t>((total - kPlaceable) / 2));
  Put32(m + 12, static_cast<uint32_t>(stretch / 2));  // the largest record

  unsigned char* r = m + kHeader;
  Put32(r, kMapMode / 2);
  Put16(r + 4, 0x0103);
  Put16(r + 6, 8);  // anisotropic
  r += kMapMode;
  Put32(r, kWindow / 2);
  Put16(r + 4, 0x020B);  // window origin (0, 0)
  r += kWindow;
  Put32(r, kWindow / 2);
  Put16(r + 4, 0x020C);
  Put16(r + 6, static_cast<unsigned>(h));
  Put16(r + 8, static_cast<unsigned>(w));
  r += kWindow;

  Put32(r, static_cast<uint32_t>(stretch / 2));
  Put16(r + 4, 0x0F43);
  Put32(r + 6, 0x00CC0020);                 // source copy
  Put16(r + 12, static_cast<unsigned>(h));  // source height and width
  Put16(r + 14, static_cast<unsigned>(w));
  Put16(r + 20, static_cast<unsigned>(h));  // destination height and width
  Put16(r + 22, static_cast<unsigned>(w));
  std::memcpy(r + kStretch, dib.data(), dib.size());
  r += stretch;

  Put32(r, 3);  // end
  return out;
}

}  // namespace rasteron::metafile
