// Helpers of the codec tests: fixture paths, reference PPMs, scratch files.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/buffer.h"
#include "imaging/gfxfile.h"

namespace codec_test {

inline std::string Fixture(const std::string& area, const std::string& name) {
  return std::string(PIXMORA_TEST_DATA) + "/" + area + "/" + name;
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A binary PPM (maxval 255) as 0x00RRGGBB pixels.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;
  unsigned At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Image ReadPPM(const std::string& path) {
  const std::vector<unsigned char> b = ReadBytes(path);
  Image im;
  size_t i = 0;
  auto field = [&]() {
    while (i < b.size() && (std::isspace(b[i]) || b[i] == '#')) {
      if (b[i] == '#')
        while (i < b.size() && b[i] != '\n') ++i;
      else
        ++i;
    }
    int v = 0;
    while (i < b.size() && std::isdigit(b[i])) v = v * 10 + (b[i++] - '0');
    return v;
  };
  if (b.size() < 2 || b[0] != 'P' || b[1] != '6') return im;
  i = 2;
  im.width = field();
  im.height = field();
  field();  // maxval
  ++i;
  im.pixels.resize(static_cast<size_t>(im.width) * im.height);
  for (unsigned& p : im.pixels) {
    p = static_cast<unsigned>(b[i]) << 16 | b[i + 1] << 8 | b[i + 2];
    i += 3;
  }
  return im;
}

// Compares the buffer's pixels at (0, 0) on with the image; reports the first difference.
inline ::testing::AssertionResult SameImage(const rasteron::Buffer& buf, const Image& im) {
  if (buf.Width() != im.width || buf.Height() != im.height)
    return ::testing::AssertionFailure() << "size " << buf.Width() << "x" << buf.Height()
                                         << ", want " << im.width << "x" << im.height;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      if (*buf.PixelAt(x, y) != im.At(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << *buf.PixelAt(x, y) << ", want " << im.At(x, y);
  return ::testing::AssertionSuccess();
}

// A buffer of the reference's pixels.
inline void Fill(rasteron::Buffer& buf, const Image& im) {
  buf.Alloc(rasteron::Pair<int>(im.width, im.height));
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) *buf.PixelAt(x, y) = im.At(x, y);
}

// Save parameters asking for one depth, everything else the format's default.
inline rasteron::GFXSaveParams Params(int bits) {
  rasteron::GFXSaveParams p{};
  p.bits = static_cast<signed char>(bits);
  return p;
}

// Puts a format's parameters back after a test that saves through it.
struct KeepParams {
  rasteron::GFXFile* f;
  rasteron::GFXSaveParams saved;
  explicit KeepParams(rasteron::GFXFile* format) : f(format), saved(format->params) {}
  ~KeepParams() { f->params = saved; }
};

}  // namespace codec_test
