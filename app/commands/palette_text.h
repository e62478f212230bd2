// The palette file's text, without the palette bar: the number of entries in
// decimal, then one colour per entry in hexadecimal, red first ("%06X" each
// on a line of its own when written; blanks and line breaks are free and
// fewer digits do when read).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace pixmora {

constexpr int PaletteFileMinEntries = 8, PaletteFileMaxEntries = 256;

struct TPaletteFileText {
  // The count as the palette bar takes it: held to 8..256.
  int Entries = PaletteFileMinEntries;
  // The colours read, at most Entries, each of 24 bits; reading stops at the
  // first that does not read.
  std::vector<unsigned> Colours;
};

TPaletteFileText ReadPaletteText(std::FILE* file);
std::string PaletteText(const std::vector<unsigned>& colours);

}  // namespace pixmora
