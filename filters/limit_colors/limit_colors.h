// Limit Colors' work without the dialog: the palette bar's size for a colour
// limit, the order the bar shows its colours in, and the three operations on
// the current image and the palette bar.
#pragma once

#include <array>
#include <cstdint>

namespace pixmora {
class TColourLink;
class UDBuffer;
}  // namespace pixmora

namespace filters {

// The radio group's items, in their order.
enum TLimitOperation { loPutColors = 0, loUseFastPalette = 1, loCreateFastPalette = 2 };

// 256 entries of red, green and blue bytes.
using TPaletteBytes = std::array<unsigned char, 768>;

// No background colour is kept out of the reduction.
constexpr std::uint32_t NoTransparent = 0xFFFFFFFF;

// The palette bar's size for a colour limit: up to 16 the next even number,
// up to 32 the next multiple of 8, above that the next multiple of 16.
int FastPaletteSize(int limit);

struct THsv {
  int h = 0, s = 0, v = 0;
};

// Neighbours closer than this in value are ordered by hue, then by saturation.
constexpr int SortTolerance = 28;
// Whether b, following a, moves before it: brighter by more than the
// tolerance, else (unless a is that much brighter) of a greater hue, else
// (with the same proviso) more saturated.
bool MovesBefore(const THsv& a, const THsv& b);
// Bubble-sorts count entries of the palette by MovesBefore, the colours
// taken to hue, saturation and value by the colour models.
void SortFastPalette(unsigned char* palette, int count, const pixmora::TColourLink& colours);

struct TLimitChoice {
  int Limit = 234;  // 2..256
  bool Dither = true;
  TLimitOperation Operation = loPutColors;
  // A pixel 0x00RRGGBB whose pixels stay as they are, or NoTransparent.
  std::uint32_t Transparent = NoTransparent;
};

// Runs the chosen operation on the image and, through the colour link, on
// the palette bar; palette receives the colours worked with. A reduction
// opens one "LimitCols" step of the whole image first: when that fails
// nothing changes and the answer is false.
bool LimitColors(pixmora::UDBuffer& image, const TLimitChoice& choice, TPaletteBytes& palette);

}  // namespace filters
