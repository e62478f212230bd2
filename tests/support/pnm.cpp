/*
 * Decodes binary PNM bytes into packed RGB pixels. ParsePnm checks the header, with Number moving
 * a shared position through it, and then the sample length before it reserves any pixels.
 */
#include "tests/support/pnm.h"

#include "tests/support/files.h"

namespace test_support {

namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next header number from at on, past white space and comments; -1 when there is none.
long Number(std::string_view b, size_t& at) {
  // The newline that ends a comment is left for the next round, which skips it as white space.
  while (at < b.size() && (Space(b[at]) || b[at] == '#')) {
    if (b[at] == '#')
      while (at < b.size() && b[at] != '\n') ++at;
    else ++at;
  }
  if (at >= b.size() || b[at] < '0' || b[at] > '9') return -1;
  // Digits stop being taken once v reaches a million, so v is at most 9,999,999 and fits a 32-bit
  // long.
  long v = 0;
  while (at < b.size() && b[at] >= '0' && b[at] <= '9' && v < 1'000'000) v = v * 10 + (b[at++] - '0');
  return v;
}

}  // namespace

PnmImage ParsePnm(std::string_view b) {
  if (b.size() < 2 || b[0] != 'P' || (b[1] != '6' && b[1] != '5')) return {};
  const bool colour = b[1] == '6';
  size_t at = 2;
  // The declarators are evaluated left to right, so each call continues where the one before
  // stopped.
  const long width = Number(b, at), height = Number(b, at), maxval = Number(b, at);
  if (width < 1 || height < 1 || maxval != 255 || at >= b.size() || !Space(b[at])) return {};
  ++at;  // the one white space character after maxval
  const size_t channels = colour ? 3 : 1, count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Dividing avoids multiplying count by channels. A 2 x 2 colour image needs 12 bytes: with 11,
  // 11 / 3 = 3 is below 4 and it is refused. Extra bytes are ignored.
  if ((b.size() - at) / channels < count) return {};
  PnmImage im;
  im.width = static_cast<int>(width);
  im.height = static_cast<int>(height);
  im.pixels.reserve(count);
  const auto* s = reinterpret_cast<const unsigned char*>(b.data()) + at;
  for (size_t i = 0; i < count; ++i, s += channels)
    im.pixels.push_back(colour ? unsigned{s[0]} << 16 | unsigned{s[1]} << 8 | s[2] : s[0] * 0x010101u);
  return im;
}

PnmImage ReadPnm(const std::string& path) { return ParsePnm(ReadFile(path)); }

}  // namespace test_support
