// Bitmap fonts: "*.rfn" files in the fonts folder, a process-wide registry of
// every family and size found there (cached in "fonts.bin" in that folder and
// checked against the folder on first use), and RFont, the handle that picks a
// family and size. Drawing is Buffer::OutChar, OutText and GetTextExtent.
//
// Font file: "FONT", a big-endian length of what follows, a little-endian
// version word (high half 2: compressed glyphs; above 2: not a font of ours),
// then chunks (4-byte id, big-endian length, data): NAME (family), and per size
// a DESC followed by its WDTH (widths) and DATA (glyph bitmaps).
//
// The registry and the loaded glyphs are not guarded: use them from one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/base/export.h"

namespace rasteron {

// One "*.rfn" file of the fonts folder as last seen.
struct RFontFile {
  std::string name;      // file name within the folder
  uint32_t size = 0;     // bytes (low 32 bits)
  uint64_t time = 0;     // last write, in 100 ns steps since 1601-01-01
  uint32_t version = 0;  // the file's version word
};

// One size of one family. The registry is sorted by family name (without
// regard to case) and, within a family, by height.
struct RASTERON_API RFontEntry {
  const char* name = nullptr;  // shared by all sizes of the family
  int family_count = 0;        // on a family's first entry: its number of sizes; else 0
  const RFontFile* file = nullptr;
  int32_t data_offset = 0;  // file position right after this size's DESC chunk
  uint8_t height = 0, row_bytes = 0, first = 0, last = 0, spacing = 0, space_width = 0;
  uint8_t extra = 0;        // DESC byte 9, kept as it stands
  uint8_t max_width = 0;    // 0 until loaded
  int bytes_per_glyph = 0;  // height * row_bytes
  // Loaded data, null until loaded.
  std::unique_ptr<uint8_t[]> widths;  // last - first + 1 entries
  std::unique_ptr<uint8_t[]> index;   // compressed files: glyph number of each character
  std::unique_ptr<uint8_t[]> glyphs;  // glyph_count * bytes_per_glyph bytes
  int glyph_count = 0;
  int use_count = 0;  // RFont objects on this entry

  bool Compressed() const { return file && (file->version >> 16) == 2; }
  int CharCount() const { return last - first + 1; }
  // Frees the loaded data.
  void Unload();
};

class RASTERON_API RFont {
public:
  // Folder of the "*.rfn" font files, ending with '/'; empty when unknown.
  static char path[260];
  static const char* GetPath() { return path; }
  // Builds the registry once per process (nothing while path is empty).
  // Raises EOutOfMemory "RFontInit" when memory runs out.
  static void InitReg();
  static RFontEntry* GetReg();
  static int GetCount();
  // Forgets the registry, so the next InitReg reads the fonts folder again
  // (tests and tools; a running program keeps its registry). Refused, with
  // false, while an RFont uses an entry.
  static bool ResetReg();

  // 0: fixed cells; above 0: proportional with kerning; below 0: proportional.
  int mode = 1;
  int space_size = kOwn;  // kOwn: the size's own
  int spacing = kOwn;     // extra advance after every character; kOwn: the size's own
  RFontEntry* entry = nullptr;

  static constexpr int kOwn = 0x8000000;

  RFont() = default;
  RFont(const RFont& other);
  RFont& operator=(const RFont& other);
  ~RFont();

  std::string GetName() const;
  void SetName(const std::string& name);
  int GetSize() const;
  void SetSize(int size);
  int GetSpacing() const;
  int GetSpaceSize() const;
  // Loads the entry's widths and glyphs when it has none yet. Damaged glyph
  // data raises EReadError, with nothing left loaded.
  void Prepare();
  void Unprepare();

private:
  void Use(RFontEntry* e);
  void Release();
};

}  // namespace rasteron
