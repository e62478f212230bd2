// IFF picture reader and writer: ILBM and PBM.
#include "imaging/iff/iff.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/colconv.h"
#include "imaging/detail/byte_order.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/refuse.h"

namespace rasteron {

namespace {

// Reads and writes FORM pictures whose pixels are either separate bit planes (ILBM) or one index
// byte each (PBM). Testing and loading both run the header through Parse and Fault, so they agree
// on what can be loaded. A load only moves forward through the chunks: BMHD, then CMAP unless
// there are 24 planes, then BODY, whose rows are decoded one at a time into 32-bit pixels. A save
// writes header, palette and compressed rows in one pass and then seeks back to fill in the body
// and form lengths, so its stream must be seekable.
constexpr int kHeaderSize = 20;

using byte_order::GetBE16;
using byte_order::GetBE32;
using byte_order::PutBE16;
using byte_order::PutBE32;

// The bitmap header's fields.
struct Header {
  // Width and height are unsigned 16-bit values in the file; x and y are signed.
  int width, height, x, y, planes, masking, compression;
  unsigned char draw, back;  // transparent-colour bytes: the two colours' indices
  bool pbm;
};

// The caller must supply at least 14 bytes; both callers read kHeaderSize first. No value is
// judged here, that is left to Fault.
Header Parse(const unsigned char* hd, bool pbm) {
  Header h;
  h.width = static_cast<int>(GetBE16(hd));
  h.height = static_cast<int>(GetBE16(hd + 2));
  // The cast to short restores the sign: 0xFFFF becomes -1, not 65535.
  h.x = static_cast<short>(GetBE16(hd + 4));
  h.y = static_cast<short>(GetBE16(hd + 6));
  h.planes = hd[8];
  h.masking = hd[9];
  h.compression = hd[10];
  h.draw = hd[12];
  h.back = hd[13];
  h.pbm = pbm;
  return h;
}

// What keeps the reader from loading the image; empty when nothing does.
std::string Fault(const Header& h) {
  // The plane count is checked before anything is sized or shifted by it; 0 and 9 to 23 are
  // refused.
  if (!((h.planes >= 1 && h.planes <= 8) || h.planes == 24)) return std::to_string(h.planes) + " planes";
  if (h.compression > 1) return "compression " + std::to_string(h.compression);
  if (h.pbm && h.planes != 8) return "PBM of " + std::to_string(h.planes) + " planes";
  if (h.pbm && h.masking == 1) return "PBM with a mask plane";
  if (h.width == 0) return "width 0";
  if (h.height == 0) return "height 0";
  return {};
}

// A result other than 1 still reports size and depth, but with 0 images.
void Describe(const Header& h, int result, GFXFileDesc* desc) {
  desc->Clear();
  desc->width = h.width;
  desc->height = h.height;
  desc->indexed = h.planes <= 8;
  desc->color = true;
  desc->bits = static_cast<uint8_t>(h.planes);
  desc->sample_bits = 8;
  desc->images = result == 1 ? 1 : 0;
}

// Reads chunk headers until the one named id; returns its length. Lengths are
// unsigned 32-bit and skipped in 64 bits, odd ones with their pad byte; a
// missing chunk runs into the end of the data (EReadError).
uint32_t FindChunk(TStream* stream, const char* id) {
  try {
    for (;;) {
      unsigned char ch[8];
      stream->ReadBuffer(ch, 8);
      const uint32_t length = GetBE32(ch + 4);
      if (std::memcmp(ch, id, 4) == 0) return length;
      // Adding the low bit rounds up to an even offset: a length of 5 skips 6 bytes, a length of 6
      // skips 6.
      stream->Seek(static_cast<int64_t>(length) + (length & 1), soCurrent);
    }
  } catch (EReadError& e) {
    // The exception is caught by reference and rethrown with a bare throw, so the caller gets the
    // same object with the reason added.
    AddReason(e, "no %s chunk", id);
    throw;
  }
}

// As FindChunk, for a test: false when the data ends first.
bool FindChunkQuietly(TStream* stream, const char* id, uint32_t* length) {
  // On success the stream stands at the chunk's first data byte. The length is overwritten for
  // every chunk passed, so it describes the wanted one only when the result is true.
  for (;;) {
    unsigned char ch[8];
    if (stream->Read(ch, 8) != 8) return false;  // short chunk headers happen only at the end
    *length = GetBE32(ch + 4);
    if (std::memcmp(ch, id, 4) == 0) return true;
    stream->Seek(static_cast<int64_t>(*length) + (*length & 1), soCurrent);
  }
}

// The form type after "FORM" and its length: 1 ILBM, 2 PBM, 0 anything else.
int FormType(const unsigned char* form) {
  // Needs all 12 bytes of the form header, which is why TestStream calls it only when it got 12.
  if (std::memcmp(form + 8, "ILBM", 4) == 0) return 1;
  if (std::memcmp(form + 8, "PBM ", 4) == 0) return 2;
  return 0;
}

bool EndsWithLBM(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  // Through unsigned char, because toupper is undefined for negative char values.
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == ".LBM";
}

// The bit of a pixel that plane i of a 24-plane image holds.
unsigned PlaneMask24(int i) { return i < 8 ? 0x010000u << i : i < 16 ? 0x000100u << (i - 8) : 0x000001u << (i - 16); }

}  // namespace

LBMFile::LBMFile() : GFXFile("Amiga IFF", "*.IFF;*.LBM;*.BBM;*.ILB;*.ILBM", 0xFF | Depth(24), 0, false, 0) {}

// The one instance is built on the first call and lives until the program ends; callers must not
// delete it.
GFXFile* NewLBMFile() {
  static LBMFile file;
  return &file;
}

int LBMFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  // Remembered so that the position can be put back after the test, ready for a load from the same
  // place.
  const int64_t start = stream->Position();
  unsigned char form[12];
  const int64_t got = stream->ReadUpTo(form, 12);
  int result = 0;
  if (got >= 4 && std::memcmp(form, "FORM", 4) == 0) {
    // From here on the data counts as a FORM file; -1 stays unless the header proves loadable, so
    // other form types also answer -1.
    result = -1;
    if (desc) desc->Clear();
    // The whole header is always looked at, so a loadable file answers 1.
    uint32_t length;
    unsigned char hd[kHeaderSize];
    const int type = got == 12 ? FormType(form) : 0;
    if (type && FindChunkQuietly(stream, "BMHD", &length) && length >= kHeaderSize &&
        stream->ReadUpTo(hd, kHeaderSize) == kHeaderSize) {
      const Header h = Parse(hd, type == 2);
      if (Fault(h).empty()) result = 1;
      if (desc) Describe(h, result, desc);
    }
  }
  stream->Seek(start, soBeginning);
  return result;
}

bool LBMFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32* xtra, GFXFileDesc* desc) {
  unsigned char form[12];
  stream->ReadBuffer(form, 12);
  if (std::memcmp(form, "FORM", 4) != 0) Refuse("no FORM signature");
  const int type = FormType(form);
  if (!type) {
    char name[5];
    // Bytes that cannot be printed become '?', which keeps the message readable for arbitrary
    // data.
    for (int k = 0; k < 4; ++k) name[k] = std::isprint(form[8 + k]) ? static_cast<char>(form[8 + k]) : '?';
    name[4] = 0;
    Refuse("form type %s", name);
  }

  const uint32_t hd_length = FindChunk(stream, "BMHD");
  if (hd_length < kHeaderSize) Refuse("BMHD of %u bytes", hd_length);
  unsigned char hd[kHeaderSize];
  stream->ReadBuffer(hd, kHeaderSize);
  const Header h = Parse(hd, type == 2);
  const std::string fault = Fault(h);
  if (!fault.empty()) Refuse("%s", fault.c_str());
  // Skips what a longer header holds beyond the 20 bytes read, with its pad byte: a length of 23
  // skips 3 + 1 bytes, a length of 20 none.
  stream->Seek(static_cast<int64_t>(hd_length) - kHeaderSize + (hd_length & 1), soCurrent);
  if (desc) Describe(h, 1, desc);

  // Starts at zero, so indices beyond the colours in CMAP map to 0.
  unsigned lut[256] = {};
  if (h.planes != 24) {
    const uint32_t length = FindChunk(stream, "CMAP");
    // 768 bytes are 256 colours of 3 bytes; the limit also keeps the read inside cmap.
    if (length > 768) Refuse("CMAP of %u bytes", length);
    unsigned char cmap[768] = {};
    stream->ReadBuffer(cmap, length);
    // All 768 bytes are copied, so the entries a short CMAP lacks arrive as zeros.
    if (desc && desc->palette) std::memcpy(desc->palette, cmap, 768);
    BGR24RGB32s(cmap, lut, static_cast<int>(length / 3));
    if (length & 1) stream->Seek(1, soCurrent);
  }
  FindChunk(stream, "BODY");

  const Rect keep = PrepareTarget(buf, h.width, h.height);
  // Rows below the kept area are never read, but those above it must be decoded, since the length
  // of a compressed row is known only by unpacking it.
  const int rows = keep.bottom + 1;
  const int columns = keep.right - keep.left + 1;
  // Rows are padded to 16 bits: for a width of 17, PBM uses 18 bytes and each ILBM plane 4.
  const int row_bytes = h.pbm ? (h.width + 1) & ~1 : 2 * ((h.width + 15) / 16);
  // A mask plane is stored after the colour planes of each row, so it must be read too or the next
  // row would start in the wrong place.
  const int reads = h.pbm ? 1 : h.planes + (h.masking == 1 ? 1 : 0);
  std::vector<unsigned char> row(static_cast<size_t>(row_bytes));
  // Planes start at column 0: they are merged for columns 0..keep.right.
  const size_t merged = static_cast<size_t>(keep.right) + 1;
  std::vector<unsigned char> index(!h.pbm && h.planes <= 8 ? merged : 0);
  std::vector<unsigned> pixels(h.planes == 24 ? merged : 0);
  StreamBuf in(stream, 2048);
  bool stopped = false;
  for (int r = 0; r < rows; ++r) {
    const bool store = r >= keep.top;
    // Planes are merged bit by bit into these buffers, so each row has to start from zero.
    std::fill(index.begin(), index.end(), 0);
    std::fill(pixels.begin(), pixels.end(), 0u);
    for (int p = 0; p < reads; ++p) {
      try {
        if (h.compression == 1) IFFDecode(in, row.data(), row_bytes);
        else in.Read(row.data(), row_bytes);
      } catch (EReadError& e) {
        AddReason(e, "file ends in row %d", r);
        throw;
      }
      if (!store || h.pbm || p >= h.planes) continue;  // the mask plane is not used
      if (h.planes == 24) SetBitsd(row.data(), pixels.data(), keep.right + 1, static_cast<int>(PlaneMask24(p)));
      else SetBitsb(row.data(), index.data(), keep.right + 1, 1 << p);
    }
    if (store) {
      unsigned* dst = buf.PixelAt(keep.left, r);
      if (h.pbm) LUTsd(row.data() + keep.left, dst, columns, lut);
      else if (h.planes == 24) std::memcpy(dst, pixels.data() + keep.left, static_cast<size_t>(columns) * 4);
      else LUTsd(index.data() + keep.left, dst, columns, lut);
    }
    if (PrStep && !Progress(r, rows)) {
      // A cancelled load keeps the rows already drawn and still fills xtra below, but returns
      // false.
      stopped = true;
      break;
    }
  }
  if (xtra) {
    xtra->hot_x = static_cast<int16_t>(h.x);
    xtra->hot_y = static_cast<int16_t>(h.y);
    if (h.planes != 24) {
      // The index is a single byte, so it cannot leave the 256-entry table. Images of 24 planes
      // have no table, and their xtra colours stay untouched.
      xtra->draw_color = lut[h.draw];
      xtra->back_color = lut[h.back];
    }
  }
  return !stopped;
}

bool LBMFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* save_params, GFXtra32* xtra) {
  // A buffer without pixels counts as 0 x 0 and is refused by the size check.
  const int width = buf.pixels ? buf.Width() : 0;
  const int height = buf.pixels ? buf.Height() : 0;
  const int bits = save_params->bits;
  // The header holds 16-bit sizes; an empty image cannot be read back.
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) Refuse("size %dx%d", width, height);
  if (!((bits >= 1 && bits <= 8) || bits == 24)) Refuse("writes no %d-bit files", bits);
  // PBM is chosen only for 8-bit images saved under a name ending in .LBM, in either case;
  // everything else becomes ILBM.
  const bool pbm = bits == 8 && EndsWithLBM(stream->Name());

  const int64_t start = stream->Position();
  // The form length stays 0 until the end, when the total is known.
  unsigned char head[12 + 8 + kHeaderSize] = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
  std::memcpy(head + 8, pbm ? "PBM " : "ILBM", 4);
  std::memcpy(head + 12, "BMHD", 4);
  PutBE32(head + 16, kHeaderSize);
  unsigned char* hd = head + 20;
  PutBE16(hd, static_cast<unsigned>(width));
  PutBE16(hd + 2, static_cast<unsigned>(height));
  if (xtra) {
    PutBE16(hd + 4, static_cast<unsigned short>(xtra->hot_x));
    PutBE16(hd + 6, static_cast<unsigned short>(xtra->hot_y));
    if (bits <= 8) {
      // Only the colour's top byte is stored, as its palette index.
      hd[12] = static_cast<unsigned char>(xtra->draw_color >> 24);
      hd[13] = static_cast<unsigned char>(xtra->back_color >> 24);
    }
  }
  hd[8] = static_cast<unsigned char>(bits);
  // Compression 1, matching the IFFEncode calls below. The masking byte hd[9] stays 0, so a reader
  // expects no extra plane.
  hd[10] = 1;
  hd[14] = 1;
  hd[15] = 1;
  PutBE16(hd + 16, static_cast<unsigned>(width));
  PutBE16(hd + 18, static_cast<unsigned>(height));
  stream->WriteBuffer(head, sizeof head);
  if (bits <= 8) {
    // 4 bits give 16 colours and 48 bytes. The length is even for every depth, so no pad byte is
    // needed.
    const uint32_t length = (1u << bits) * 3;
    unsigned char cmap[8 + 768] = {'C', 'M', 'A', 'P'};
    PutBE32(cmap + 4, length);
    // Without a palette the table is written all black.
    if (save_params->palette) std::memcpy(cmap + 8, save_params->palette, length);
    stream->WriteBuffer(cmap, 8 + length);
  }
  const unsigned char body_head[8] = {'B', 'O', 'D', 'Y', 0, 0, 0, 0};
  // Marks the BODY header, whose length is filled in after the rows.
  const int64_t body_at = stream->Position();
  stream->WriteBuffer(body_head, 8);

  const int row_bytes = pbm ? (width + 1) & ~1 : 2 * ((width + 15) / 16);
  const int planes = pbm ? 1 : bits;
  std::vector<unsigned char> plane(static_cast<size_t>(row_bytes), 0);
  // Room for one row with every plane at its worst-case packed size.
  std::vector<unsigned char> out(static_cast<size_t>(IFFEncodeBound(row_bytes)) * planes);
  uint64_t body = 0;
  for (int y = 0; y < height; ++y) {
    const unsigned* row = buf.PixelAt(buf.clip.left, buf.clip.top + y);
    const auto* bytes = reinterpret_cast<const unsigned char*>(row);
    int n = 0;
    for (int i = 0; i < planes; ++i) {
      if (pbm) std::memcpy(plane.data(), bytes, static_cast<size_t>(width));  // the pad byte stays 0
      else if (bits == 24) GetBitsd(row, plane.data(), width, PlaneMask24(i));
      else GetBitsb(bytes, plane.data(), width, 1 << i);
      // Each plane is packed on its own, because the reader unpacks exactly row_bytes per plane.
      n += IFFEncode(plane.data(), row_bytes, out.data() + n);
    }
    stream->WriteBuffer(out.data(), n);
    body += static_cast<uint64_t>(n);
    // A cancelled save returns before the lengths are filled in, so the output is not a complete
    // picture.
    if (PrStep && !Progress(y, height)) return false;
  }
  if (body & 1) {
    const unsigned char pad = 0;
    stream->WriteBuffer(&pad, 1);
    ++body;
  }
  const int64_t end = stream->Position();
  // Chunk lengths are 32-bit: a larger body cannot be described.
  if (end - start - 8 > 0xFFFFFFFFll) Refuse("form of %lld bytes", static_cast<long long>(end - start - 8));
  unsigned char length[4];
  PutBE32(length, static_cast<uint32_t>(body));
  // The length field lies 4 bytes into a chunk header, after the id.
  stream->Seek(body_at + 4, soBeginning);
  stream->WriteBuffer(length, 4);
  // The form length leaves out the 8 bytes of FORM's own id and length.
  PutBE32(length, static_cast<uint32_t>(end - start - 8));
  stream->Seek(start + 4, soBeginning);
  stream->WriteBuffer(length, 4);
  // Leaves the stream after the picture, not at the patched length.
  stream->Seek(end, soBeginning);
  return true;
}

}  // namespace rasteron
