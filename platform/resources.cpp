/*
 * Finds a resource's bytes by module, type and identifier, and turns bitmap, icon and cursor bytes
 * into images. FindResourceData walks one shared list of lookups and falls back to the Qt
 * resources for the program's own module; AddResourceFile adds to that list a lookup answering
 * from a table it has already read. The decoders are apart from the search: they take plain bytes
 * and report unreadable data as a null image, an empty optional or an empty array. An animated
 * cursor needs two steps, FirstAniFrame to cut out a frame and IconFromResourceData to decode it.
 */
#include "platform/resources.h"

#include <cstring>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"

namespace platform {

namespace {

std::vector<TResourceLookup>& Lookups() {
  static std::vector<TResourceLookup> lookups;
  return lookups;
}

std::optional<QByteArray> ProgramResource(int Type, const TResID& Id) {
  const char* folder = nullptr;
  const char* ext = nullptr;
  switch (Type) {
    case RT_BITMAP: folder = "bitmap", ext = "bmp"; break;
    case RT_CURSOR: folder = "cursor", ext = "cur"; break;
    case RT_ICON: folder = "icon", ext = "ico"; break;
    case RT_ANICURSOR: folder = "anicursor", ext = "ani"; break;
    default: return std::nullopt;
  }
  // Bitmap number 5 becomes ":/module/bitmap/5.bmp"; a name is upper-cased because Qt resource
  // paths are case-sensitive.
  QFile file(QStringLiteral(":/module/%1/%2.%3").arg(QLatin1String(folder), Id.Text().toUpper(), QLatin1String(ext)));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

unsigned Get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Get32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// The AND mask of the first image of an icon, when it is a bitmap with one:
// true where the image is see-through.
std::vector<bool> FirstImageMask(const QByteArray& data, int width, int height) {
  const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
  const qsizetype size = data.size();
  // A 6-byte header and one 16-byte directory entry; the entry's last four bytes, at 18, give the
  // image's offset.
  if (size < 22) return {};
  const std::uint32_t offset = Get32(d + 18);
  if (offset + 40 > std::uint64_t(size) || Get32(d + offset) != 40) return {};
  const unsigned char* h = d + offset;
  const int w = int(Get32(h + 4)), bits = int(Get16(h + 14));
  if (w != width || bits < 1 || bits > 32) return {};
  std::uint32_t colors = Get32(h + 32);
  // Zero stands for a full palette: 16 entries at 4 bits.
  if (bits <= 8 && colors == 0) colors = 1u << bits;
  if (bits > 8) colors = 0;
  // Rows are padded to 4 bytes: 17 pixels at 4 bits are 68 bits, so 12 bytes of colour and 4 of
  // mask.
  const std::uint64_t colorRow = (std::uint64_t(w) * bits + 31) / 32 * 4;
  const std::uint64_t maskRow = (std::uint64_t(w) + 31) / 32 * 4;
  const std::uint64_t maskAt = offset + 40 + colors * 4 + colorRow * height;
  if (maskAt + maskRow * height > std::uint64_t(size)) return {};
  std::vector<bool> mask(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = d + maskAt + maskRow * (height - 1 - y);  // bottom-up
    // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
    for (int x = 0; x < width; ++x) mask[size_t(y) * width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
  }
  return mask;
}

}  // namespace

void AddResourceLookup(TResourceLookup Lookup) { Lookups().push_back(std::move(Lookup)); }

HINSTANCE AddResourceFile(const std::string& path, std::string& reason) {
  // Above the program's own module and any pointer-sized handle's low values.
  static HINSTANCE next = 0x10000;
  auto table = std::make_shared<const TResourceTable>(ReadResourceFile(path));
  if (!table->Ok()) {
    reason = table->Reason;
    return 0;
  }
  // Taken only after a successful read, so a refused file uses up no module value.
  const HINSTANCE module = next++;
  AddResourceLookup([module, table](HINSTANCE Module, int Type, const TResID& Id) -> std::optional<QByteArray> {
    if (Module != module) return std::nullopt;
    const TResourceEntry* entry =
        table->Find(std::uint32_t(Type), Id.IsNumber() ? std::uint32_t(Id.Id) : ResourceUnnamed, Id.Name.toStdString());
    if (!entry) return std::nullopt;
    // Copies the bytes out of the table. An entry of no bytes still counts as found.
    return QByteArray(reinterpret_cast<const char*>(entry->Bytes.data()), qsizetype(entry->Bytes.size()));
  });
  return module;
}

std::optional<QByteArray> FindResourceData(HINSTANCE Module, int Type, const TResID& Id) {
  const auto& lookups = Lookups();
  // A later lookup hides earlier ones and, for HInstance, the program's own resources. A lookup
  // must not add another while it runs: growing the vector would invalidate these iterators.
  for (auto it = lookups.rbegin(); it != lookups.rend(); ++it)
    if (auto data = (*it)(Module, Type, Id)) return data;
  if (Module == HInstance) return ProgramResource(Type, Id);
  return std::nullopt;
}

QImage BitmapFromResourceData(const QByteArray& Data) {
  // Read as a bitmap only: a reader left to detect the format asks every
  // image-format plug-in first, loading them all (and their libraries) for
  // the first glyph.
  QBuffer buffer;
  buffer.setData(Data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, "BMP");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

std::optional<TIconImage> IconFromResourceData(const QByteArray& Data) {
  if (Data.size() < 22) return std::nullopt;
  QByteArray icon = Data;
  const auto* d = reinterpret_cast<const unsigned char*>(Data.constData());
  const bool cursor = Get16(d + 2) == 2;
  TIconImage out;
  // A cursor is an icon file whose directory holds the hot spot.
  if (cursor) {
    // In an icon these two fields hold planes and bit depth, so only a cursor sets HotSpot.
    out.HotSpot = QPoint(int(Get16(d + 10)), int(Get16(d + 12)));
    // Makes the type word 1, an icon's. The write detaches the copy, leaving Data and d as they
    // were.
    icon[2] = 1;
  }
  try {
    rasteron::TMemoryStream memory;
    memory.Write(icon.constData(), icon.size());
    memory.SetPosition(0);
    rasteron::GFXFile::TInputStream stream(memory, "resource.ico");
    rasteron::GFXFileDesc desc;
    rasteron::GFXFile* format = rasteron::GFXFile::GetFormat(&stream, &desc);
    if (!format) return std::nullopt;
    rasteron::Buffer buf;
    rasteron::GFXtra32 xtra;
    // Format detection was handed this stream and may have moved it; loading starts from the first
    // byte.
    stream.SetPosition(0);
    if (!format->LoadStream(buf, &stream, 0, &xtra, &desc) || !buf.pixels) return std::nullopt;
    const int w = buf.Width(), h = buf.Height();
    const std::vector<bool> mask = FirstImageMask(icon, w, h);
    out.Image = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(out.Image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const unsigned p = *buf.PixelAt(buf.clip.left + x, buf.clip.top + y);
        const bool clear = !mask.empty() && mask[size_t(y) * w + x];
        // The reader's top byte is dropped: 0x00336699 becomes 0xFF336699, and a masked pixel
        // becomes 0. Without a mask the whole image is opaque.
        line[x] = clear ? 0 : (0xFF000000u | (p & 0xFFFFFF));
      }
    }
  } catch (const rasteron::Exception&) {
    return std::nullopt;
  }
  return out;
}

QByteArray FirstAniFrame(const QByteArray& Ani) {
  const auto* d = reinterpret_cast<const unsigned char*>(Ani.constData());
  const qsizetype size = Ani.size();
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "ACON", 4) != 0) return {};
  // Chunks follow the form type; a LIST "fram" holds the frames as "icon" chunks.
  qsizetype at = 12;
  while (at + 8 <= size) {
    const std::uint32_t len = Get32(d + at + 4);
    const qsizetype body = at + 8;
    // Added in 64 bits, so a huge length cannot wrap past the check.
    if (std::uint64_t(body) + len > std::uint64_t(size)) return {};
    if (std::memcmp(d + at, "LIST", 4) == 0 && len >= 4 && std::memcmp(d + body, "fram", 4) == 0) {
      qsizetype f = body + 4;
      while (f + 8 <= body + qsizetype(len)) {
        const std::uint32_t flen = Get32(d + f + 4);
        if (std::uint64_t(f) + 8 + flen > std::uint64_t(body) + len) return {};
        if (std::memcmp(d + f, "icon", 4) == 0) return Ani.mid(f + 8, flen);
        // Chunks are padded to even length: one of 5 bytes advances by 14, header included.
        f += 8 + flen + (flen & 1);
      }
      // Only the first "fram" list is searched.
      return {};
    }
    at = body + len + (len & 1);
  }
  return {};
}

}  // namespace platform
