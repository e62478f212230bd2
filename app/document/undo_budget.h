// The memory and disk budgets of undo steps: spilling the oldest steps to
// files and deleting the oldest spilled ones, other documents first (image
// windows in window order, then UserBrush), the working buffer last.
#pragma once

#include <cstdint>
#include <vector>

namespace pixmora {

class UDBuffer;
struct UndoEntry;

// The buffers the budget walks visit, in order.
std::vector<UDBuffer*> UndoBudgetBuffers();

// Where a new step of kb kilobytes for self goes: true = a spill file.
bool ChooseUndoStorage(UDBuffer& self, std::int32_t kb);

// Make room for kb more kilobytes; each returns the kilobytes still lacking.
// self may be null (no current image): then only the walk over all buffers runs.
std::int32_t MakeMemoryRoom(UDBuffer* self, std::int32_t kb, bool keepNewest);
std::int32_t MakeDiskRoom(UDBuffer* self, std::int32_t kb);

// Moves the oldest step in memory of a list to a spill file when the disk
// budget allows; returns its kilobytes, 0 when nothing moved. The caller moves
// the counters.
std::int32_t SpillOldestEntry(UDBuffer& self, UndoEntry* list, std::int32_t diskUsed, bool keepNewest);
// Deletes the oldest spilled step of a list; returns its kilobytes or 0.
std::int32_t DeleteOldestSpilled(UDBuffer& self, UndoEntry*& list, bool keepNewest);

}  // namespace pixmora
