// The bitmap-font registry behind RFont: the folder's font files, the family
// names and the sorted entries, with the reading and writing of fonts.bin.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "imaging/text/rfont.h"

namespace rasteron::detail {

struct FontRegistry {
  std::vector<RFontFile> files;   // entries point into it: never grown once they exist
  std::deque<std::string> names;  // family names (or the cache's whole name block)
  std::vector<RFontEntry> entries;
  bool built = false;
};

FontRegistry& Registry();

// Every "*.rfn" regular file of the folder (ending with '/'), in the order
// the folder lists them, with its size and write time.
std::vector<RFontFile> ListFontFiles(const std::string& folder);
// Reads fonts.bin; false when it is missing, short or inconsistent.
bool ReadFontCache(const std::string& file, FontRegistry& reg);
// True when the records describe exactly the listed files (names compared
// without regard to case); the records then take the listed names.
bool CacheMatches(std::vector<RFontFile>& records, const std::vector<RFontFile>& listed);
// Registers the files' families and sizes (files must not grow afterwards).
void BuildRegistry(const std::string& folder, FontRegistry& reg);
// Writes fonts.bin anew; removes it when that fails.
void WriteFontCache(const std::string& file, const FontRegistry& reg);

// Loads an entry's widths and glyphs from its file in the folder.
void LoadEntry(const std::string& folder, RFontEntry& e);

// Compares without regard to ASCII case, bytes unsigned: <0, 0, >0.
int CompareText(const char* a, const char* b);

}  // namespace rasteron::detail
