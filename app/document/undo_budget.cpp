/*
 * Keeps undo steps within a memory and a disk budget by moving the pixels of old steps into spill
 * files and, when the disk runs short too, deleting spilled steps. ChooseUndoStorage starts this
 * for a new step; MakeMemoryRoom and MakeDiskRoom repeat one-step operations until enough
 * kilobytes are gained or a pass yields 0. SpillOldestEntry and DeleteOldestSpilled leave the
 * counters alone, so SpillFrom and DeleteFrom must book each gain.
 */
#include "app/document/undo_budget.h"

#include <algorithm>

#include "app/document/udbuffer.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_hooks.h"
#include "app/document/undo_pack.h"
#include "app/document/undo_settings.h"
#include "app/document/undo_spill.h"

namespace pixmora {

namespace {

UndoEntry* Oldest(UndoEntry* list) {
  if (!list) return nullptr;
  while (list->next) list = list->next;
  return list;
}

// Spills from one list of buffer, keeping its counters; returns the kilobytes moved.
std::int32_t SpillFrom(UDBuffer& self, UDBuffer& buffer, bool redo, bool keepNewest) {
  const std::int32_t n = SpillOldestEntry(self, redo ? buffer.RedoSteps : buffer.UndoSteps, UndoDiskUsed, keepNewest);
  if (n > 0) {
    CountStep(buffer, redo, false, -n);
    CountStep(buffer, redo, true, n);
  }
  return n;
}

std::int32_t DeleteFrom(UDBuffer& self, UDBuffer& buffer, bool redo, bool keepNewest) {
  const std::int32_t n = DeleteOldestSpilled(self, redo ? buffer.RedoSteps : buffer.UndoSteps, keepNewest);
  if (n > 0) CountStep(buffer, redo, true, -n);
  return n;
}

// One pass over the other buffers with op (redo list first, then the undo
// list); returns what the first buffer that gave anything gave.
template <class Op>
std::int32_t WalkOthers(UDBuffer* self, Op op) {
  // A null self matches no buffer, so all are visited. The callers start this walk again after
  // each gain, so the first document gives what it can before the second is touched.
  for (UDBuffer* b : UndoBudgetBuffers()) {
    if (b == self) continue;
    if (const std::int32_t n = op(*b, true)) return n;
    if (const std::int32_t n = op(*b, false)) return n;
  }
  return 0;
}

}  // namespace

std::vector<UDBuffer*> UndoBudgetBuffers() {
  std::vector<UDBuffer*> buffers = CurrentUndoHooks().ImageDocuments();
  buffers.push_back(&UserBrush);
  return buffers;
}

bool ChooseUndoStorage(UDBuffer& self, std::int32_t kb) {
  const std::int32_t lacking = MakeMemoryRoom(&self, kb, true);
  if (lacking == 0) return false;
  // The disk is first asked only for the shortfall: with that much free, the second MakeMemoryRoom
  // can spill what the disk budget refused before, and the new step may still stay in memory.
  if (MakeDiskRoom(&self, lacking) > 0) return true;
  if (MakeMemoryRoom(&self, kb, true) == 0) return false;
  MakeDiskRoom(&self, kb);
  return true;
}

std::int32_t MakeMemoryRoom(UDBuffer* self, std::int32_t kb, bool keepNewest) {
  const std::int64_t freeKB =
      std::min<std::int64_t>(std::int64_t(UndoMemBudget()) - UndoMemUsed, AvailableMemory() / 1024);
  // With a budget of 1000, 900 used and ample free memory, a step of 300 needs 200; spills of 150
  // and 80 leave -30, which is returned as 0.
  std::int64_t need = kb - freeKB;
  while (need > 0) {
    const std::int32_t n = WalkOthers(self, [&](UDBuffer& b, bool redo) { return SpillFrom(b, b, redo, false); });
    if (n == 0) break;
    need -= n;
  }
  // Without a current image (no window open) there is no buffer of one's own.
  while (self && need > 0) {
    std::int32_t n = SpillFrom(*self, *self, true, keepNewest);
    if (n == 0) n = SpillFrom(*self, *self, false, keepNewest);
    if (n == 0) break;
    need -= n;
  }
  return std::int32_t(std::max<std::int64_t>(need, 0));
}

std::int32_t MakeDiskRoom(UDBuffer* self, std::int32_t kb) {
  std::int64_t need = kb - (std::int64_t(UndoDiskBudget()) - UndoDiskUsed);
  while (need > 0) {
    const std::int32_t n = WalkOthers(self, [&](UDBuffer& b, bool redo) { return DeleteFrom(b, b, redo, false); });
    if (n == 0) break;
    need -= n;
  }
  while (self && need > 0) {
    std::int32_t n = DeleteFrom(*self, *self, true, true);
    if (n == 0) n = DeleteFrom(*self, *self, false, true);
    if (n == 0) break;
    need -= n;
  }
  return std::int32_t(std::max<std::int64_t>(need, 0));
}

std::int32_t SpillOldestEntry(UDBuffer& self, UndoEntry* list, std::int32_t diskUsed, bool keepNewest) {
  UndoEntry* e = Oldest(list);
  while (e && e->onDisk) e = e->prev;
  if (!e || (keepNewest && e == list)) return 0;
  const std::int32_t kb = UndoEntrySize(*e);
  if (std::int64_t(kb) + diskUsed > UndoDiskBudget()) return 0;
  const std::string path = NewSpillFileName(self);
  const rasteron::Rect all(0, 0, e->saved.Width() - 1, e->saved.Height() - 1);
  // A packed step's pixels must be back in saved before the file is written. saved is freed only
  // after a complete write, so a failed write leaves the step in memory.
  if (!UnpackStep(*e) || !WriteSpillFile(e->saved, path, all)) return 0;
  e->spillFile = path;
  e->onDisk = 1;
  e->saved.Free();
  return kb;
}

std::int32_t DeleteOldestSpilled(UDBuffer&, UndoEntry*& list, bool keepNewest) {
  UndoEntry* e = Oldest(list);
  while (e && !e->onDisk) e = e->prev;
  if (!e || (keepNewest && e == list)) return 0;
  const std::int32_t kb = UndoEntrySize(*e);
  // The head has to move on before the delete: the destructor relinks only the neighbours, and
  // e->next is gone afterwards.
  if (e == list) list = e->next;
  delete e;
  return kb;
}

}  // namespace pixmora
