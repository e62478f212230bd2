// Helpers of the JPEG reader tests: fixtures, their djpeg references, pixel
// hashes and a small writer of hand-made JPEG streams.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "imaging/jpeg/jpeg_tables.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/pnm.h"

namespace jpegtest {

using Bytes = std::vector<uint8_t>;

inline rasteron::GFXFile* JPG() {
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next)
    if (f->description == "JPEG") return f;
  return nullptr;
}

// Restores the progress hooks a test installs.
struct HookGuard {
  ~HookGuard() { rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr); }
};

// A file of tests/data/jpeg.
inline std::string DataPath(const std::string& name) { return test_support::DataPath("jpeg/" + name); }

using test_support::ReadBytes;
using test_support::ReadPnm;

// Largest difference of one channel between the image area of b and ref.
inline int MaxDiff(const rasteron::Buffer& b, const test_support::PnmImage& ref) {
  int worst = 0;
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.width; ++x) {
      const uint32_t p = *b.PixelAt(x, y), q = ref.pixels[y * ref.width + x];
      for (int s = 0; s < 32; s += 8) {
        const int d = static_cast<int>((p >> s) & 255) - static_cast<int>((q >> s) & 255);
        worst = std::max(worst, d < 0 ? -d : d);
      }
    }
  return worst;
}

// FNV-1a over the w x h pixels at the buffer's (0, 0), row by row.
inline uint64_t Hash(const rasteron::Buffer& b, int w, int h) {
  uint64_t v = 1469598103934665603ull;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = *b.PixelAt(x, y);
      for (int s = 0; s < 32; s += 8) v = (v ^ ((p >> s) & 255)) * 1099511628211ull;
    }
  return v;
}

// Writes JPEG streams piece by piece: segments, then entropy-coded symbols
// with the canonical codes of a table and byte stuffing.
class Writer {
public:
  Bytes out;

  void Marker(int m) {
    out.push_back(0xFF);
    out.push_back(static_cast<uint8_t>(m));
  }
  void Segment(int m, const Bytes& body) {
    Marker(m);
    const size_t n = body.size() + 2;
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), body.begin(), body.end());
  }
  // Frame header of one grey component or three YCbCr components (ids 1, 2, 3).
  void Frame(int marker, int width, int height, int comps, int sampling = 0x11) {
    Bytes b = {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), uint8_t(comps)};
    for (int i = 0; i < comps; ++i) {
      b.push_back(uint8_t(i + 1));
      b.push_back(uint8_t(i == 0 ? sampling : 0x11));
      b.push_back(uint8_t(i == 0 ? 0 : 1));
    }
    Segment(marker, b);
  }
  void Huffman(int tc_th, const rasteron::JPEGHuffSpec& spec) {
    Bytes b = {uint8_t(tc_th)};
    int n = 0;
    for (int i = 0; i < 16; ++i) b.push_back(spec.counts[i]), n += spec.counts[i];
    b.insert(b.end(), spec.values, spec.values + n);
    Segment(0xC4, b);
  }
  // Scan of the given component ids with tables Td/Ta 0, and its parameters.
  void Scan(const std::vector<int>& ids, int ss = 0, int se = 63, int ahal = 0) {
    Bytes b = {uint8_t(ids.size())};
    for (int id : ids) b.push_back(uint8_t(id)), b.push_back(0);
    b.push_back(uint8_t(ss));
    b.push_back(uint8_t(se));
    b.push_back(uint8_t(ahal));
    Segment(0xDA, b);
  }

  void Bits(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      acc_ = (acc_ << 1) | ((v >> i) & 1);
      if (++nbits_ == 8) Byte();
    }
  }
  void Symbol(const rasteron::JPEGHuffSpec& spec, int sym) {
    int code = 0, k = 0;
    for (int l = 1; l <= 16; ++l) {
      for (int i = 0; i < spec.counts[l - 1]; ++i, ++k, ++code)
        if (spec.values[k] == sym) return Bits(static_cast<uint32_t>(code), l);
      code <<= 1;
    }
    throw std::logic_error("symbol not in table");
  }
  // Pads the last byte with 1 bits.
  void Flush() {
    while (nbits_) Bits(1, 1);
  }

private:
  void Byte() {
    out.push_back(static_cast<uint8_t>(acc_));
    if ((acc_ & 0xFF) == 0xFF) out.push_back(0);
    acc_ = 0;
    nbits_ = 0;
  }
  uint32_t acc_ = 0;
  int nbits_ = 0;
};

}  // namespace jpegtest
