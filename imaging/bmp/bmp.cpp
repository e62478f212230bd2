#include "imaging/bmp/bmp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/strings.h"
#include "imaging/bmp/bmp_dib.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/refuse.h"

namespace rasteron {

using namespace codec_rows;

namespace {

// The header block of a file: the info header in the 40-byte layout with the
// masks and the colour table behind it. Reads from just after the file header
// and leaves the stream at the pixel data. Everything it allocates is bounded
// by the file: the header and its table must end at or before the pixel
// offset, which must lie inside the file.
std::vector<unsigned char> ReadHeaderBlock(TStream* s, const unsigned char* file_header) {
  // Only the palette depths that are read have a table: another depth is
  // refused by the header check for what it is, not for a table it lacks.
  auto palette = [](int bits) { return bits == 1 || bits == 4 || bits == 8; };
  const int64_t start = s->Position() - kBmpFileHeader;
  const int64_t pixel_offset = Get32(file_header + 10);
  const int64_t file_size = s->Size() - start;
  unsigned char info[kBmpInfoHeader] = {};
  s->ReadBuffer(info, 4);
  const int64_t size = Get32(info);
  std::vector<unsigned char> block;
  int64_t table = 0;
  if (size == kBmpCoreHeader) {
    unsigned char core[8];
    s->ReadBuffer(core, 8);
    const int bits = Get16(core + 6);
    if (palette(bits)) table = int64_t{3} << bits;
    if (kBmpFileHeader + kBmpCoreHeader + table > pixel_offset)
      Refuse("pixel offset %lld inside the header", static_cast<long long>(pixel_offset));
    // Rewritten into the 40-byte layout: size 36, the sizes sign-extended,
    // the 3-byte table from offset 36.
    Put32(info, kBmpRewrittenCore);
    Put32(info + 4, Get16(core));
    Put32(info + 8, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Get16(core + 2)))));
    std::memcpy(info + 12, core + 4, 4);
    block.assign(info, info + kBmpRewrittenCore);
  } else {
    if (size < kBmpInfoHeader) Refuse("header size %lld", static_cast<long long>(size));
    s->ReadBuffer(info + 4, kBmpInfoHeader - 4);
    const int bits = Get16(info + 14);
    const uint32_t used = Get32(info + 32);
    if (palette(bits)) {
      if (used > (1u << bits)) Refuse("%u colours for %d bits", used, bits);
      table = int64_t{4} * (used ? used : 1u << bits);
    }
    const bool masks = Get32(info + 16) == BI_BITFIELDS;
    const int64_t header = std::max<int64_t>(size, masks ? kBmpInfoHeader + 12 : kBmpInfoHeader);
    if (kBmpFileHeader + header + table > pixel_offset)
      Refuse("pixel offset %lld inside the header", static_cast<long long>(pixel_offset));
    // The header is bounded by the pixel offset, which must itself be in the file.
    if (pixel_offset > file_size) Refuse("pixel offset %lld past the end", static_cast<long long>(pixel_offset));
    block.assign(info, info + kBmpInfoHeader);
    block.resize(static_cast<size_t>(header));
    s->ReadBuffer(block.data() + kBmpInfoHeader, header - kBmpInfoHeader);
  }
  if (pixel_offset > file_size) Refuse("pixel offset %lld past the end", static_cast<long long>(pixel_offset));
  const size_t at = block.size();
  block.resize(at + static_cast<size_t>(table));
  s->ReadBuffer(block.data() + at, table);
  s->SetPosition(start + pixel_offset);
  return block;
}

void Describe(GFXFileDesc* desc, int width, int height, int bits, int result) {
  if (!desc) return;
  desc->width = width;
  desc->height = height < 0 ? -height : height;
  desc->color = true;
  desc->indexed = bits <= 8;
  desc->bits = static_cast<uint8_t>(bits);
  desc->sample_bits = 8;
  desc->images = result == 1 ? 1 : 0;
}

bool FitsVariant(int bits, int compression) {
  switch (bits) {
    case 1:
    case 24: return compression == BI_RGB;
    case 4: return compression == BI_RGB || compression == BI_RLE4;
    case 8: return compression == BI_RGB || compression == BI_RLE8;
    case 16:
    case 32: return compression == BI_RGB || compression == BI_BITFIELDS;
    default: return false;
  }
}

}  // namespace

BMPFile::BMPFile()
    : GFXFile("Windows Bitmap", "*.BMP;*.RLE", Depth(1) | Depth(4) | Depth(8) | Depth(24), 0, false, 0) {}

GFXFile* NewBMPFile() {
  static BMPFile file;
  return &file;
}

int BMPFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  unsigned char fh[kBmpFileHeader];
  if (stream->Read(fh, kBmpFileHeader) != kBmpFileHeader || fh[0] != 'B' || fh[1] != 'M') {
    stream->SetPosition(start);
    return 0;
  }
  int result = -1;
  if (desc) {
    desc->Clear();
    unsigned char h[kBmpInfoHeader];
    // A short stream leaves the result found so far.
    if (stream->Read(h, kBmpCoreHeader) == kBmpCoreHeader) {
      const int64_t size = Get32(h);
      if (size == kBmpCoreHeader) {
        const int bits = Get16(h + 10);
        if (Get16(h + 8) == 1 && (bits == 1 || bits == 4 || bits == 8 || bits == 24)) result = 1;
        Describe(desc, Get16(h + 4), static_cast<int16_t>(Get16(h + 6)), bits, result);
      } else {
        const int32_t width = static_cast<int32_t>(Get32(h + 4));
        const int32_t height = static_cast<int32_t>(Get32(h + 8));
        const bool whole = stream->Read(h + kBmpCoreHeader, 28) == 28;
        const int bits = whole ? Get16(h + 14) : 0;
        if (whole && size >= kBmpInfoHeader && Get16(h + 12) == 1 && FitsVariant(bits, static_cast<int>(Get32(h + 16))))
          result = 1;
        Describe(desc, width, height == INT32_MIN ? 0 : height, bits, result);
      }
      if (result == 1) {
        // The checks of the reader, so that a file it refuses is not reported loadable.
        try {
          stream->SetPosition(start + kBmpFileHeader);
          const std::vector<unsigned char> block = ReadHeaderBlock(stream, fh);
          ParseDibHeader(block.data(), static_cast<int64_t>(block.size()));
        } catch (const EInvalidImage&) {
          result = -1;
        } catch (const EReadError&) {
          result = -1;
        }
        desc->images = result == 1 ? 1 : 0;
      }
    }
  }
  stream->SetPosition(start);
  return result;
}

bool BMPFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32*, GFXFileDesc* desc) {
  unsigned char fh[kBmpFileHeader];
  stream->ReadBuffer(fh, kBmpFileHeader);
  if (fh[0] != 'B' || fh[1] != 'M') Refuse("no BM signature");
  const std::vector<unsigned char> block = ReadHeaderBlock(stream, fh);
  const DibHeader h = ParseDibHeader(block.data(), static_cast<int64_t>(block.size()));
  if (desc) {
    desc->Clear();
    Describe(desc, h.width, h.height, h.bits, 1);
  }
  return BitmapFromStream(buf, block.data(), stream, desc, static_cast<int64_t>(block.size()));
}

bool BMPFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* save_params, GFXtra32*) {
  const std::string name = UpperCase(stream->Name());
  const bool rle = name.size() >= 4 && name.compare(name.size() - 4, 4, ".RLE") == 0;
  return EncodeBmp(buf, stream, save_params ? save_params->bits : 24, save_params ? save_params->colors : 0,
                   save_params ? save_params->palette : nullptr, rle);
}

bool BitmapFromStream(Buffer& buf, const void* header, TStream* stream, GFXFileDesc* desc, int64_t header_size) {
  return DecodeDib(buf, static_cast<const unsigned char*>(header), header_size, stream, desc ? desc->palette : nullptr);
}

}  // namespace rasteron
