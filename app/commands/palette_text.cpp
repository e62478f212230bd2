#include "app/commands/palette_text.h"

#include <algorithm>

namespace pixmora {

TPaletteFileText ReadPaletteText(std::FILE* file) {
  TPaletteFileText out;
  long long count = 0;
  if (std::fscanf(file, "%lld", &count) != 1) count = 0;
  // The count only sizes the bar: a damaged one must not size it beyond
  // what the bar holds.
  out.Entries = static_cast<int>(std::clamp<long long>(count, PaletteFileMinEntries, PaletteFileMaxEntries));
  for (int i = 0; i < out.Entries; ++i) {
    unsigned colour = 0;
    if (std::fscanf(file, "%X", &colour) != 1) break;
    // Only the colour: the top byte's bits mean XOR drawing and pixel flags.
    out.Colours.push_back(colour & 0xFFFFFFu);
  }
  return out;
}

std::string PaletteText(const std::vector<unsigned>& colours) {
  std::string text = std::to_string(colours.size()) + "\n";
  char line[16];
  for (unsigned c : colours) {
    std::snprintf(line, sizeof line, "%06X\n", c & 0xFFFFFFu);
    text += line;
  }
  return text;
}

}  // namespace pixmora
