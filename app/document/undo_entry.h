// One undo or redo step, and the kilobyte counters over all documents. The
// step operations are in undo.h; what is here is what a document needs to
// free its lists.
#pragma once

#include <cstdint>
#include <string>

#include "app/document/udbuffer.h"
#include "app/document/undo_pack.h"

namespace pixmora {

struct UndoEntry {
  UndoEntry* next = nullptr;  // next older step
  UndoEntry* prev = nullptr;  // next newer step
  std::uint8_t onDisk = 0;    // pixels in spillFile rather than in saved
  UDBuffer saved;             // the pixels (while in memory) and the document state
  TPackedPixels packed;       // while not empty: saved's pixels, its block's pages given back
  std::string spillFile;
  std::string name;  // message key of the operation
  std::int32_t top = 0, left = 0, right = -1, bottom = -1;
  std::uint8_t whole = 0;
  std::uint8_t brushState[20] = {};

  UndoEntry() = default;
  // Joins the neighbours and deletes the spill file of a step on disk.
  ~UndoEntry();
  // Moves the spill file into the current undo folder; true for a step in
  // memory. On failure the file stays where it was, still readable.
  bool MoveSpillFile();
  UndoEntry(const UndoEntry&) = delete;
  UndoEntry& operator=(const UndoEntry&) = delete;
};

// Kilobytes of the step's rectangle, rounded up; computed in 64 bits so that
// steps from a gigapixel on do not wrap.
std::int32_t UndoEntrySize(const UndoEntry& entry);

// Kilobytes of steps over all documents.
extern std::int32_t UndoMemUsed;
extern std::int32_t UndoDiskUsed;
extern std::int32_t RedoMemUsed;
extern std::int32_t RedoDiskUsed;

// Adds kb (negative: takes it off) to the document's and the global counters
// of one list (undo or redo) and place (memory or disk).
void CountStep(UDBuffer& owner, bool redo, bool onDisk, std::int32_t kb);

// Frees every step of a list, taking each one's size off the document's and
// the global counters of its list and place.
void FreeUndoList(UndoEntry*& head, std::int32_t& memKB, std::int32_t& diskKB, bool redo);

}  // namespace pixmora
