// Spill files of undo steps: a private folder (mode 0700) inside the undo
// folder, made on first need and removed with its last file; files created
// exclusively (mode 0600) under names from the tick count and random capitals.
//
// Layout, little-endian: width, height (int32), NeedsSaveAs (1 byte and 3
// unused), Modified (int32), FileName (260 bytes, zero-terminated), ImageIndex,
// SelLeft, SelRight, SelTop, SelBottom (int32 each), then the pixels, rows top
// to bottom, 4 bytes each as held in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "imaging/geometry.h"

namespace rasteron {
class Buffer;
}

namespace pixmora {

class UDBuffer;

constexpr int SpillHeaderSize = 296;

// A path for a new spill file in the private folder of the current undo
// folder, which is made when missing; empty when it cannot be made.
std::string NewSpillFileName(UDBuffer& buffer);

// Writes the rectangle of source (inclusive, inside its pixels) with source's
// document state to a new file at path. A failure deletes the file: false.
bool WriteSpillFile(const UDBuffer& source, const std::string& path, rasteron::Rect rectangle);

// Deletes a spill file; its private folder goes with its last file.
void RemoveSpillFile(const std::string& path);

// Writes to newPath a copy of the spill file at oldPath (width x height)
// holding only the part inside r (the step's own coordinates), header fields
// carried over. False (and no new file) when either file fails.
bool TrimSpillFile(const std::string& oldPath, int width, int height, const std::string& newPath, rasteron::Rect r);

// An open spill file whose header and length match the step it belongs to.
class TSpillReader {
public:
  TSpillReader() = default;
  ~TSpillReader();
  TSpillReader(const TSpillReader&) = delete;
  TSpillReader& operator=(const TSpillReader&) = delete;

  // False when the file is missing, or its width, height or length are not
  // those of a width x height step.
  bool Open(const std::string& path, int width, int height);
  // Reads the part r of the saved pixels (the step's own coordinates) into
  // target at (x, y); target must hold it.
  bool ReadRect(rasteron::Rect r, rasteron::Buffer& target, int x, int y);

private:
  bool SeekTo(int x, int y);

  std::FILE* file_ = nullptr;
  int width_ = 0;
  std::int64_t pos_ = 0;  // where the next read starts
};

// The private folders that exist now (each ending with '/').
std::vector<std::string> SpillFolders();

// The rename used to move spill files; tests replace it to inject failures.
// Returns 0 or -1 with errno set, like rename(2).
using TRenameFn = std::function<int(const char* from, const char* to)>;
TRenameFn SetSpillRename(TRenameFn rename);

}  // namespace pixmora
