// Metafiles, plain (WMF, with or without the placeable header) and enhanced
// (EMF): recognition, the picture size, playing into a Buffer, and the writer
// of one-bitmap metafiles. Library-internal; the format objects are in wmf.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/buffer.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/quiet_progress.h"
#include "imaging/gfxfile.h"

namespace rasteron::metafile {

using detail::QuietProgress;

enum class Kind { kNone, kWmf, kEmf };

// How a metafile's records lie in its data.
enum class Records {
  kWhole,      // every record lies inside the data
  kTruncated,  // a record runs past the end of the data
  kBroken,     // a record's size is impossible
};

// What a metafile's headers and records say about it.
struct Info {
  Kind kind = Kind::kNone;
  int width = 0, height = 0;  // the picture size in pixels (96 per inch)
  bool palette = false;       // the metafile carries a palette
  Records records = Records::kWhole;
};

// The first bytes a recognition needs.
inline constexpr size_t kSniffBytes = 44;

// The kind of metafile the data begins with, from its first bytes.
Kind Sniff(const unsigned char* p, size_t n);

// Reads the headers and walks the records without drawing. Raises
// EInvalidImage "100" for data that is not a metafile it can read.
Info Examine(const std::vector<unsigned char>& data);

// Plays the metafile into target's pixels inside keep (image coordinates; the
// picture's top-left pixel is the target's (0, 0)) at the size Examine gives.
// The caller has painted keep white. After drawing the records before it,
// raises EReadError for a record that runs past the end of the data and
// EInvalidImage "100" for one with an impossible size.
void Play(const std::vector<unsigned char>& data, Buffer& target, const Rect& keep);

// The metafiles the writer makes: src's clip rectangle as one bitmap record
// (24 bits per pixel), 96 pixels per inch. The plain one raises EInvalidImage
// "100" for images wider or taller than its 16-bit coordinates hold.
std::vector<unsigned char> WriteEmf(Buffer& src);
std::vector<unsigned char> WriteWmf(Buffer& src);

// Internal to the parsers.
// Raised after playing records that did not lie whole in the data.
void RaiseFor(Records r);
void PlayEmf(const std::vector<unsigned char>& data, Buffer& target, const Rect& keep, const Info& info);
void PlayWmf(const std::vector<unsigned char>& data, Buffer& target, const Rect& keep, const Info& info);
Info ExamineEmf(const std::vector<unsigned char>& data);
Info ExamineWmf(const std::vector<unsigned char>& data);

// A record's bytes, every read checked against its size: a field outside the
// record raises BadRecord, and the parser skips that record.
struct BadRecord {};

class Record {
public:
  Record(const unsigned char* p, size_t size) : p_(p), size_(size) {}
  size_t Size() const { return size_; }
  bool Has(size_t off, size_t len) const { return off <= size_ && len <= size_ - off; }
  const unsigned char* Bytes(size_t off, size_t len) const {
    if (!Has(off, len)) throw BadRecord{};
    return p_ + off;
  }
  uint32_t U32(size_t off) const { return codec_rows::Get32(Bytes(off, 4)); }
  int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }
  uint16_t U16(size_t off) const { return codec_rows::Get16(Bytes(off, 2)); }
  int16_t I16(size_t off) const { return static_cast<int16_t>(U16(off)); }
  uint8_t U8(size_t off) const { return *Bytes(off, 1); }
  float F32(size_t off) const {
    const uint32_t v = U32(off);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }

private:
  const unsigned char* p_;
  size_t size_;
};

// UTF-16 code units (little-endian) as UTF-8; stops at a 0 unit.
std::string Utf16ToUtf8(const unsigned char* p, size_t units);
// Bytes of the single-byte Windows Latin-1 code page as UTF-8; stops at a 0 byte.
std::string AnsiToUtf8(const unsigned char* p, size_t n);

}  // namespace rasteron::metafile
