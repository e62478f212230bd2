// Helpers of the codec tests: pixels against reference decodings, in-memory
// loads, hooks and parameters put back. Files, fixtures and temporary folders
// come from tests/support.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/pnm.h"
#include "tests/support/temp_dir.h"

namespace codec_test {

using Bytes = std::vector<unsigned char>;
// A reference decoding (tests/data/*/NAME.ppm) as pixels 0x00RRGGBB.
using Image = test_support::PnmImage;

// Compares buf's pixels at (0, 0) on with the reference (every channel within
// tolerance, top byte 0) over w x h pixels, the whole reference by default.
inline ::testing::AssertionResult SamePixels(const rasteron::Buffer& buf, const Image& ref, int tolerance = 0,
                                             int w = -1, int h = -1) {
  if (w < 0) w = ref.width;
  if (h < 0) h = ref.height;
  if (!buf.pixels) return ::testing::AssertionFailure() << "no pixels";
  if (w > ref.width || h > ref.height) return ::testing::AssertionFailure() << "the reference is smaller or missing";
  int bad = 0;
  std::string first;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned a = *buf.PixelAt(x, y), b = ref.At(x, y);
      bool ok = (a >> 24) == 0;
      for (int s = 0; s < 24; s += 8) ok = ok && std::abs(int((a >> s) & 255) - int((b >> s) & 255)) <= tolerance;
      if (!ok && bad++ == 0) {
        char m[96];
        std::snprintf(m, sizeof m, "at (%d, %d): %08X, expected %08X", x, y, a, b);
        first = m;
      }
    }
  if (bad) return ::testing::AssertionFailure() << bad << " pixels differ; first " << first;
  return ::testing::AssertionSuccess();
}

// The buffer is the reference's size and holds exactly its pixels.
inline ::testing::AssertionResult SameImage(const rasteron::Buffer& buf, const Image& ref) {
  if (buf.Width() != ref.width || buf.Height() != ref.height)
    return ::testing::AssertionFailure() << "size " << buf.Width() << "x" << buf.Height() << ", want " << ref.width
                                         << "x" << ref.height;
  return SamePixels(buf, ref);
}

// A buffer of the reference's pixels.
inline void Fill(rasteron::Buffer& buf, const Image& ref) {
  buf.Alloc(rasteron::Pair<int>(ref.width, ref.height));
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.width; ++x) *buf.PixelAt(x, y) = ref.At(x, y);
}

// Save parameters asking for one depth, everything else the format's default.
inline rasteron::GFXSaveParams Params(int bits) {
  rasteron::GFXSaveParams p{};
  p.bits = static_cast<signed char>(bits);
  return p;
}

// Loads bytes through a format's own LoadStream, as the front end would.
inline bool LoadBytes(rasteron::GFXFile* f, const Bytes& bytes, rasteron::Buffer& buf,
                      rasteron::GFXFileDesc* desc = nullptr, rasteron::GFXtra32* xtra = nullptr) {
  rasteron::TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  rasteron::GFXFile::TInputStream in(mem, "memory");
  return f->LoadStream(buf, &in, 0, xtra, desc);
}

inline int TestBytes(rasteron::GFXFile* f, const Bytes& bytes, rasteron::GFXFileDesc* desc) {
  rasteron::TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  rasteron::GFXFile::TInputStream in(mem, "memory");
  const int r = f->TestStream(&in, desc);
  EXPECT_EQ(in.Position(), 0) << "the test must put the stream back";
  return r;
}

// Installs progress hooks for one test and removes them after it.
class HookScope {
public:
  HookScope(bool (*step)(int)) { rasteron::GFXFile::SetProgFunc(nullptr, step, nullptr); }
  ~HookScope() { rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr); }
};

// Saving replaces a format's default parameters with the last save's; a test
// that saves puts them back so the defaults are as they were for later tests.
class ParamsGuard {
public:
  explicit ParamsGuard(rasteron::GFXFile* f) : f_(f), saved_(f->params) {}
  ~ParamsGuard() { f_->params = saved_; }

private:
  rasteron::GFXFile* f_;
  rasteron::GFXSaveParams saved_;
};

// Little-endian fields, checked against the end of the bytes.
inline void Put16(Bytes& b, size_t at, unsigned v) {
  b.at(at) = static_cast<unsigned char>(v);
  b.at(at + 1) = static_cast<unsigned char>(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b.at(at + k) = static_cast<unsigned char>(v >> (8 * k));
}
inline uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

}  // namespace codec_test
