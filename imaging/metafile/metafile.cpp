/*
 * Tells WMF data from EMF data by its first bytes and hands it to the reader of that kind. Play
 * calls Examine first, which sniffs the kind and gathers the picture size, then passes the
 * resulting Info to the matching player, so data of neither kind is refused before drawing starts.
 * The two text converters build UTF-8 for strings stored in records, and RaiseFor turns the
 * outcome of a record walk into an exception.
 */
#include "imaging/metafile/metafile.h"

#include "imaging/base/exception.h"
#include "imaging/detail/refuse.h"

namespace rasteron::metafile {

using codec_rows::Get16;
using codec_rows::Get32;

namespace {

// Expects a code point up to 0x10FFFF that is not a surrogate; the callers put 0xFFFD in place of
// those. 0x20AC takes the three-byte branch and gives E2 82 AC.
void PutUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Code points of the bytes 0x80 to 0x9F of the Western Windows code page
// (0xFFFD where it has none); the other bytes are Latin-1.
constexpr uint16_t kCp1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

std::string Utf16ToUtf8(const unsigned char* p, size_t units) {
  std::string out;
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = Get16(p + 2 * i);
    if (c == 0) break;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      const uint32_t lo = Get16(p + 2 * i + 2);
      if (lo >= 0xDC00 && lo < 0xE000) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      } else {
        // Only the high half is replaced; i stays put, so the next unit is read again in its own
        // right.
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    PutUtf8(out, c);
  }
  return out;
}

std::string AnsiToUtf8(const unsigned char* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n && p[i]; ++i) PutUtf8(out, p[i] >= 0x80 && p[i] < 0xA0 ? kCp1252[p[i] - 0x80] : p[i]);
  return out;
}

Kind Sniff(const unsigned char* p, size_t n) {
  if (n >= 4 && Get32(p) == 0x9AC6CDD7) return Kind::kWmf;  // placeable header
  if (n >= 6) {
    const unsigned type = Get16(p), words = Get16(p + 2), version = Get16(p + 4);
    if ((type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300)) return Kind::kWmf;
  }
  // The signature at offset 40 ends at byte 44, which is why kSniffBytes bytes must be there.
  if (n >= kSniffBytes && Get32(p) == 1 && Get32(p + 40) == 0x464D4520) return Kind::kEmf;
  return Kind::kNone;
}

void RaiseFor(Records r) {
  if (r == Records::kTruncated) throw EReadError("Stream read error", "record past the end of the data");
  if (r == Records::kBroken) Refuse("record of impossible size");
}

Info Examine(const std::vector<unsigned char>& data) {
  switch (Sniff(data.data(), data.size())) {
    case Kind::kWmf: return ExamineWmf(data);
    case Kind::kEmf: return ExamineEmf(data);
    default: Refuse("neither WMF nor EMF");
  }
}

void Play(const std::vector<unsigned char>& data, Buffer& target, const Rect& keep) {
  const Info info = Examine(data);
  if (info.width < 1 || info.height < 1) Refuse("size %dx%d", info.width, info.height);
  if (info.kind == Kind::kWmf) PlayWmf(data, target, keep, info);
  else PlayEmf(data, target, keep, info);
}

}  // namespace rasteron::metafile
