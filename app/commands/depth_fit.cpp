#include "app/commands/depth_fit.h"

#include <cstddef>
#include <cstdint>

#include "app/document/count_colors.h"
#include "imaging/buffer.h"

namespace pixmora {

namespace {

// One past the largest palette: the count need not go further.
constexpr int PaletteLimit = 256;

// Applies test to every colour of the picture (the flag byte left out);
// false at the first that fails.
template <class Test>
bool EveryColour(const rasteron::Buffer& picture, Test test) {
  if (!picture.pixels) return true;
  const int w = picture.Width(), h = picture.Height();
  const auto* first = reinterpret_cast<const std::uint32_t*>(picture.pixels);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = first + std::size_t(y) * std::size_t(picture.stride);
    for (int x = 0; x < w; ++x)
      if (!test(row[x] & 0xFFFFFF)) return false;
  }
  return true;
}

// A channel widened again from its top bits as the readers widen it.
unsigned Widened(unsigned channel, int bits) {
  const unsigned top = channel >> (8 - bits);
  return (top << (8 - bits)) | (top >> (2 * bits - 8));
}

int HighestPaletteDepth(const rasteron::GFXFile& format) {
  for (int bits = 8; bits >= 1; --bits)
    if (format.WritesColorDepth(bits)) return bits;
  return 0;
}

bool PaletteHolds(int bits, TPictureColours& colours) { return colours.Count() <= (1 << bits); }

bool ButtonHolds(const rasteron::GFXFile& format, TDepthButton button, TPictureColours& colours) {
  TSavePanelState state;
  state.Depth = button;
  return SaveParamsHold(SaveParamsOf(state), &format, colours);
}

}  // namespace

int TPictureColours::Count() {
  if (count_ < 0) count_ = CountColors(picture_, PaletteLimit);
  return count_;
}

bool TPictureColours::Grey() {
  if (grey_ < 0)
    grey_ =
        EveryColour(picture_, [](std::uint32_t c) { return (c >> 16) == (c & 0xFF) && (c >> 8 & 0xFF) == (c & 0xFF); });
  return grey_ != 0;
}

bool TPictureColours::HighColour(int bits) {
  int& known = high_[bits == 16];
  const int green = bits == 16 ? 6 : 5;
  if (known < 0)
    known = EveryColour(picture_, [green](std::uint32_t c) {
      const unsigned r = c >> 16, g = c >> 8 & 0xFF, b = c & 0xFF;
      return Widened(r, 5) == r && Widened(g, green) == g && Widened(b, 5) == b;
    });
  return known != 0;
}

bool SaveParamsHold(const rasteron::GFXSaveParams& params, const rasteron::GFXFile* format, TPictureColours& colours) {
  int bits = params.bits;
  if (params.grey) return colours.Grey() && PaletteHolds(bits >= 1 && bits <= 8 ? bits : 8, colours);
  if (bits == 0 && format) {
    for (bits = 32; bits >= 1 && !format->WritesColorDepth(bits); --bits) {
    }
    // Several palette depths and no deeper one: the smallest that holds
    // the colours is taken.
    if (bits >= 1 && bits <= 8) bits = -1;
  }
  if (bits < 0) return PaletteHolds(format ? HighestPaletteDepth(*format) : 8, colours);
  if (bits >= 1 && bits <= 8) return PaletteHolds(bits, colours);
  if (bits == 15 || bits == 16) return colours.HighColour(bits);
  return true;
}

TDepthButton PreselectDepthButton(const rasteron::GFXFile& format, const rasteron::GFXSaveParams& recorded,
                                  TPictureColours& colours) {
  const TDepthButton nearest = SelectDepthButton(format, recorded);
  if (DepthButtonEnabled(format, nearest) && ButtonHolds(format, nearest, colours)) return nearest;
  // The picture holds more than its recorded depth: the lowest depth that
  // keeps its colours.
  for (TDepthButton b : {MCRB, B4RB, B8RB, GSRB, HC15RB, HC16RB, TC24RB})
    if (DepthButtonEnabled(format, b) && ButtonHolds(format, b, colours)) return b;
  // None does (GIF and a photograph): the format's highest.
  rasteron::GFXSaveParams highest;
  highest.bits = 24;
  return SelectDepthButton(format, highest);
}

}  // namespace pixmora
