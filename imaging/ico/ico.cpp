// Icons (read only): the ICOFile format ("*.ICO"). One image of the icon is
// drawn over white, as a window would show it: pixels its mask leaves out show
// white (XOR-ed with their colour, so inverted pixels come out inverted),
// pixels with alpha are blended over white, and every pixel has top byte 0.
// Images are bitmaps with an AND mask or PNG images.
//
// Which image of a multi-image icon is drawn: the 32 x 32 image with the most
// bits per pixel, else the largest (by area, then bits per pixel); on a tie the
// first in the directory. Only images this reader can decode take part.
#include "imaging/ico/ico.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/bmp/bmp_dib.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/quiet_progress.h"
#include "imaging/detail/refuse.h"
#include "imaging/png/png.h"

namespace rasteron {

using namespace codec_rows;

namespace {

using png::kSignature;
constexpr int kIconHeader = 6;
constexpr int kDirEntry = 16;

int64_t RowBytes(int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

// The header block of a bitmap image with the height of its colour rows (the
// stored height counts the mask rows too): 40 bytes and the colour table.
std::vector<unsigned char> BitmapBlock(const unsigned char* data, int64_t size, int height) {
  std::vector<unsigned char> block(data, data + std::min<int64_t>(size, kBmpInfoHeader + 256 * 4));
  Put32(block.data() + 8, static_cast<uint32_t>(height));
  return block;
}

// What an image's first bytes say (size bytes of it are at data; the whole image
// has entry_size bytes).
IconEntry ReadIconEntry(const unsigned char* data, int64_t size, int64_t entry_size) {
  IconEntry e;
  if (size >= 8 && std::memcmp(data, kSignature, 8) == 0) {
    e.png = true;
    // The signature, then IHDR (length, type, its 13 bytes); the PNG reader checks the rest.
    if (size < 8 + 8 + 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
      e.why = "PNG without IHDR first";
      return e;
    }
    png::Header h;
    h.Parse(data + 16);
    e.why = h.Fault();
    if (!e.why.empty()) return e;
    e.width = static_cast<int>(h.width);
    e.height = static_cast<int>(h.height);
    e.bits = h.BitsPerPixel();
    e.loadable = true;
    return e;
  }
  if (size < kBmpInfoHeader || Get32(data) != kBmpInfoHeader) {
    e.why = "bitmap header size " + std::to_string(Get32(data));
    return e;
  }
  const int32_t width = static_cast<int32_t>(Get32(data + 4));
  const int32_t stored = static_cast<int32_t>(Get32(data + 8));
  e.bits = Get16(data + 14);
  if (width < 1 || stored < 2) {
    // The stored height counts the mask rows too.
    e.why = width < 1 ? "width " + std::to_string(width) : "stored height " + std::to_string(stored);
    return e;
  }
  e.width = width;
  e.height = stored / 2;
  try {
    const std::vector<unsigned char> block = BitmapBlock(data, size, e.height);
    const DibHeader h = ParseDibHeader(block.data(), static_cast<int64_t>(block.size()));
    // Colour rows must be there; the mask may be missing (it is then all clear).
    if (h.compression != BI_RGB) {
      e.why = "compression " + std::to_string(h.compression);
      return e;
    }
    e.pixels = DibHeaderBytes(h);
    e.row_bytes = RowBytes(h.width, h.bits);
    // Divided, not multiplied: a wide image's rows times its height could overflow.
    e.loadable = e.pixels <= entry_size && e.height <= (entry_size - e.pixels) / e.row_bytes;
    if (!e.loadable) e.why = "rows past the image's " + std::to_string(entry_size) + " bytes";
  } catch (const EInvalidImage& x) {
    e.why = x.Reason();
  }
  return e;
}

}  // namespace

int ChooseIconEntry(const std::vector<IconEntry>& entries) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const IconEntry& e = entries[i];
    if (!e.loadable) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const IconEntry& b = entries[best];
    const bool e32 = e.width == 32 && e.height == 32, b32 = b.width == 32 && b.height == 32;
    if (e32 != b32) {
      if (e32) best = i;
      continue;
    }
    const int64_t ea = int64_t{e.width} * e.height, ba = int64_t{b.width} * b.height;
    if (!e32 && ea != ba) {
      if (ea > ba) best = i;
      continue;
    }
    if (e.bits > b.bits) best = i;
  }
  return best;
}

namespace {

// Where each image lies, read from the stream's position; empty when the data
// is not an icon, *why then saying what was wrong.
struct IconDirEntry {
  int64_t offset = 0, size = 0;  // from the start of the file
};

std::vector<IconDirEntry> ReadIconDirectory(TStream* stream, std::string* why) {
  auto no = [why](std::string reason) {
    *why = std::move(reason);
    return std::vector<IconDirEntry>();
  };
  const int64_t start = stream->Position();
  const int64_t file_size = stream->Size() - start;
  unsigned char head[kIconHeader];
  if (stream->ReadUpTo(head, kIconHeader) != kIconHeader) return no("no icon header");
  const int count = Get16(head + 4);
  if (Get16(head) != 0) return no("reserved word " + std::to_string(Get16(head)));
  if (Get16(head + 2) != 1) return no("resource type " + std::to_string(Get16(head + 2)));
  if (count < 1) return no("no images");
  const int64_t dir_end = kIconHeader + int64_t{kDirEntry} * count;
  const std::string past = "directory of " + std::to_string(count) + " images past the end";
  if (dir_end > file_size) return no(past);
  std::vector<unsigned char> dir(static_cast<size_t>(dir_end - kIconHeader));
  if (stream->ReadUpTo(dir.data(), static_cast<int64_t>(dir.size())) != static_cast<int64_t>(dir.size()))
    return no(past);
  std::vector<IconDirEntry> entries(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const unsigned char* d = dir.data() + kDirEntry * i;
    IconDirEntry& e = entries[i];
    e.size = Get32(d + 8);
    e.offset = Get32(d + 12);
    const std::string image = "image " + std::to_string(i);
    // Every image lies inside the file, after the directory.
    if (e.offset < dir_end) return no(image + " inside the directory");
    if (e.size < 8) return no(image + " of " + std::to_string(e.size) + " bytes");
    if (e.offset + e.size > file_size) return no(image + " past the end");
    // And starts with a 40-byte bitmap header or the PNG signature.
    unsigned char sig[8];
    stream->SetPosition(start + e.offset);
    if (stream->ReadUpTo(sig, 8) != 8) return no(image + " past the end");
    if (std::memcmp(sig, kSignature, 8) != 0 && Get32(sig) != kBmpInfoHeader)
      return no(image + " neither bitmap nor PNG");
  }
  return entries;
}

// The directory and the image to draw, read from the stream's position.
struct Icon {
  std::vector<unsigned char> data;  // the chosen image's bytes
  IconEntry entry;
  bool found = false;  // the data is an icon
  std::string why;     // not found, or nothing to draw: why
};

// Reads the start of every image (enough for its header and colour table) and
// keeps the whole of the chosen one.
Icon ReadIcon(TStream* stream) {
  Icon icon;
  const int64_t start = stream->Position();
  const std::vector<IconDirEntry> dir = ReadIconDirectory(stream, &icon.why);
  if (dir.empty()) return icon;
  icon.found = true;
  std::vector<IconEntry> entries;
  std::vector<unsigned char> head;
  for (const IconDirEntry& d : dir) {
    // The header and table of a bitmap image; PNG needs its first 33 bytes.
    head.resize(static_cast<size_t>(std::min<int64_t>(d.size, kBmpInfoHeader + 256 * 4)));
    stream->SetPosition(start + d.offset);
    stream->ReadBuffer(head.data(), static_cast<int64_t>(head.size()));
    entries.push_back(ReadIconEntry(head.data(), static_cast<int64_t>(head.size()), d.size));
  }
  const int chosen = ChooseIconEntry(entries);
  if (chosen < 0) {
    // Nothing to draw; the description tells of the image that would be drawn.
    std::vector<IconEntry> all = entries;
    for (IconEntry& e : all) e.loadable = true;
    const int shown = ChooseIconEntry(all);
    icon.entry = entries[shown];
    icon.why = "image " + std::to_string(shown) + ": " + icon.entry.why;
    return icon;
  }
  icon.entry = entries[chosen];
  icon.data.resize(static_cast<size_t>(dir[chosen].size));
  stream->SetPosition(start + dir[chosen].offset);
  stream->ReadBuffer(icon.data.data(), dir[chosen].size);
  return icon;
}

void Describe(GFXFileDesc* desc, const Icon& icon) {
  desc->Clear();
  desc->width = icon.entry.width;
  desc->height = icon.entry.height;
  desc->color = true;
  desc->indexed = true;
  desc->bits = 8;
  desc->sample_bits = 8;
  desc->images = icon.entry.loadable ? 1 : 0;
}

// c over white with alpha a, rounded.
inline unsigned OverWhite(unsigned c, unsigned a) { return (c * a + 255 * (255 - a) + 127) / 255; }

// Draws a bitmap image: its colour rows through the bitmap decoder, then the
// mask or the alpha over white on the kept pixels.
bool DrawBitmap(Buffer& buf, const Icon& icon) {
  const IconEntry& e = icon.entry;
  const unsigned char* data = icon.data.data();
  const int64_t size = static_cast<int64_t>(icon.data.size());
  const std::vector<unsigned char> block = BitmapBlock(data, size, e.height);
  TCustomMemoryStream rows(data + e.pixels, size - e.pixels);
  if (!DecodeDib(buf, block.data(), static_cast<int64_t>(block.size()), &rows, nullptr)) return false;

  const Rect& c = buf.clip;
  const int x0 = std::max(c.left, 0), x1 = std::min(c.right, e.width - 1);
  const int y0 = std::max(c.top, 0), y1 = std::min(c.bottom, e.height - 1);
  if (x0 > x1 || y0 > y1) return true;

  const unsigned char* colour = data + e.pixels;
  const int64_t colour_bytes = e.row_bytes * e.height;
  // 32-bit images whose fourth bytes are all 0 carry no alpha and use the mask.
  bool alpha = false;
  if (e.bits == 32)
    for (int64_t i = 3; i < colour_bytes && !alpha; i += 4) alpha = colour[i] != 0;

  const int64_t mask_row = RowBytes(e.width, 1);
  const unsigned char* mask = colour + colour_bytes;
  const bool has_mask = !alpha && e.pixels + colour_bytes + mask_row * e.height <= size;
  if (!alpha && !has_mask) return true;

  for (int y = y0; y <= y1; ++y) {
    const int64_t s = e.height - 1 - y;  // stored bottom-up
    unsigned* p = buf.PixelAt(x0, y);
    if (alpha) {
      const unsigned char* a = colour + s * e.row_bytes + 3;
      for (int x = x0; x <= x1; ++x, ++p) {
        const unsigned v = *p, k = a[4 * int64_t{x}];
        *p = OverWhite(v >> 16 & 255, k) << 16 | OverWhite(v >> 8 & 255, k) << 8 | OverWhite(v & 255, k);
      }
    } else {
      const unsigned char* m = mask + s * mask_row;
      for (int x = x0; x <= x1; ++x, ++p)
        if (m[x >> 3] >> (7 - (x & 7)) & 1) *p ^= 0xFFFFFF;
    }
  }
  return true;
}

}  // namespace

ICOFile::ICOFile() : GFXFile("Icon", "*.ICO", 0, 0, false, 0) {}

GFXFile* NewICOFile() {
  static ICOFile file;
  return &file;
}

int ICOFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  int result = 0;
  try {
    const Icon icon = ReadIcon(stream);
    if (icon.found) {
      result = icon.entry.loadable ? 1 : -1;
      if (desc) Describe(desc, icon);
    }
  } catch (const EReadError&) {
    // A directory whose images lie inside the file cannot read short; treat it as not an icon.
    result = 0;
  }
  stream->SetPosition(start);
  return result;
}

bool ICOFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32*, GFXFileDesc* desc) {
  const Icon icon = ReadIcon(stream);
  if (!icon.found || !icon.entry.loadable) Refuse("%s", icon.why.c_str());
  if (desc) Describe(desc, icon);
  if (PrStep && !PrStep(50)) return false;
  detail::QuietProgress quiet;  // the image is the one step after 50
  if (icon.entry.png) {
    TCustomMemoryStream data(icon.data.data(), static_cast<int64_t>(icon.data.size()));
    return PNGDecodeOverWhite(buf, &data);
  }
  return DrawBitmap(buf, icon);
}

}  // namespace rasteron
