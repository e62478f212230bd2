#include "filters/limit_colors/limit_colors.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/services/colour_link.h"
#include "app/services/preference_values.h"
#include "imaging/quantize.h"

namespace filters {

namespace {

constexpr int Entries = 256;

bool IsColour(std::uint32_t transparent) { return transparent < 0x1000000; }

void PutEntry(unsigned char* palette, int i, std::uint32_t pixel) {
  palette[3 * i] = static_cast<unsigned char>(pixel >> 16);
  palette[3 * i + 1] = static_cast<unsigned char>(pixel >> 8);
  palette[3 * i + 2] = static_cast<unsigned char>(pixel);
}

std::uint32_t EntryPixel(const unsigned char* palette, int i) {
  return std::uint32_t(palette[3 * i]) << 16 | std::uint32_t(palette[3 * i + 1]) << 8 | palette[3 * i + 2];
}

}  // namespace

int FastPaletteSize(int limit) {
  if (limit <= 16) return (limit + 1) / 2 * 2;
  if (limit <= 32) return (limit + 7) / 8 * 8;
  return (limit + 15) / 16 * 16;
}

bool MovesBefore(const THsv& a, const THsv& b) {
  if (b.v - a.v > SortTolerance) return true;
  if (a.v - b.v > SortTolerance) return false;
  if (b.h - a.h > SortTolerance) return true;
  if (a.h - b.h > SortTolerance) return false;
  return b.s - a.s > SortTolerance;
}

void SortFastPalette(unsigned char* palette, int count, const pixmora::TColourLink& colours) {
  std::vector<THsv> hsv(std::size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    colours.RGBToHSV(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], &hsv[i].h, &hsv[i].s, &hsv[i].v);
  for (int last = count - 1; last > 0; --last)
    for (int i = 0; i < last; ++i) {
      if (!MovesBefore(hsv[i], hsv[i + 1])) continue;
      std::swap(hsv[i], hsv[i + 1]);
      std::swap_ranges(palette + 3 * i, palette + 3 * i + 3, palette + 3 * i + 3);
    }
}

bool LimitColors(pixmora::UDBuffer& image, const TLimitChoice& choice, TPaletteBytes& palette) {
  pixmora::TColourLink& colours = pixmora::Colours();
  const int limit = std::clamp(choice.Limit, 2, Entries);
  const std::uint32_t transparent = choice.Transparent;
  palette.fill(0);

  // What the image is mapped to, laid out as the quantiser takes it: a kept
  // colour in entry 0, which it leaves out of the choice. The bar's sorted
  // order would put another colour there and lose it.
  TPaletteBytes targets{};
  int targetCount = 0;
  if (choice.Operation == loUseFastPalette) {
    const int bar = std::clamp(pixmora::Palette, 0, Entries);
    for (int i = 0; i < bar; ++i) PutEntry(palette.data(), i, colours.PaletteColor(i));
    // Only the bar's own colours: the cleared entries after them are black
    // that nobody chose.
    const int first = IsColour(transparent) ? 1 : 0;
    if (first) PutEntry(targets.data(), 0, transparent);
    const int used = std::min({limit, bar, Entries - first});
    std::copy_n(palette.begin(), 3 * used, targets.begin() + 3 * first);
    targetCount = first + used;
  } else {
    targetCount = rasteron::CreatePalette(image, palette.data(), limit, transparent, nullptr);
    targets = palette;
  }

  const bool reduces = choice.Operation != loCreateFastPalette;
  // Without the step there is no way back: nothing changes, the bar included.
  if (reduces && !pixmora::PushUndo(&image, "LimitCols", nullptr, -1, 0, 0, 0)) return false;

  if (choice.Operation != loUseFastPalette) {
    colours.BuildPalette(FastPaletteSize(limit), false);
    const int bar = std::clamp(pixmora::Palette, 0, Entries);
    SortFastPalette(palette.data(), bar, colours);
    for (int i = 0; i < bar; ++i) colours.SetPaletteColor(i, EntryPixel(palette.data(), i));
  }
  if (!reduces) return true;

  rasteron::Quantize(image, targets.data(), targetCount, transparent, choice.Dither, nullptr, 0);
  image.Modified += 1;
  return true;
}

}  // namespace filters
