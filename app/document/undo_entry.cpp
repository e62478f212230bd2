/*
 * Measures undo and redo steps in kilobytes and moves each document's counters together with the
 * global ones as steps are added, spilled or freed.
 */
#include "app/document/undo_entry.h"

#include <algorithm>
#include <limits>

#include "app/document/undo_spill.h"

namespace pixmora {

std::int32_t UndoMemUsed = 0;
std::int32_t UndoDiskUsed = 0;
std::int32_t RedoMemUsed = 0;
std::int32_t RedoDiskUsed = 0;

// The list head and the counters are the caller's to adjust.
UndoEntry::~UndoEntry() {
  if (next) next->prev = prev;
  if (prev) prev->next = next;
  if (onDisk && !spillFile.empty()) RemoveSpillFile(spillFile);
}

std::int32_t UndoEntrySize(const UndoEntry& e) {
  const std::int64_t w = std::int64_t(e.right) - e.left + 1;
  const std::int64_t h = std::int64_t(e.bottom) - e.top + 1;
  if (w <= 0 || h <= 0) return 0;
  // A step of 100 by 50 pixels is 20000 bytes, which rounds up to 20.
  const std::int64_t kb = (w * h * 4 + 1023) / 1024;
  return std::int32_t(std::min<std::int64_t>(kb, std::numeric_limits<std::int32_t>::max()));
}

void CountStep(UDBuffer& owner, bool redo, bool onDisk, std::int32_t kb) {
  if (redo) {
    (onDisk ? owner.RedoDiskKB : owner.RedoMemKB) += kb;
    (onDisk ? RedoDiskUsed : RedoMemUsed) += kb;
  } else {
    (onDisk ? owner.UndoDiskKB : owner.UndoMemKB) += kb;
    (onDisk ? UndoDiskUsed : UndoMemUsed) += kb;
  }
}

void FreeUndoList(UndoEntry*& head, std::int32_t& memKB, std::int32_t& diskKB, bool redo) {
  while (head) {
    UndoEntry* e = head;
    // The head moves on first, because e->next cannot be read once the step is deleted.
    head = e->next;
    const std::int32_t kb = UndoEntrySize(*e);
    if (e->onDisk) {
      diskKB -= kb;
      (redo ? RedoDiskUsed : UndoDiskUsed) -= kb;
    } else {
      memKB -= kb;
      (redo ? RedoMemUsed : UndoMemUsed) -= kb;
    }
    delete e;
  }
}

}  // namespace pixmora
