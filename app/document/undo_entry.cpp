#include "app/document/undo_entry.h"

#include <cstdio>

namespace pixmora {

std::int32_t UndoMemUsed = 0;
std::int32_t UndoDiskUsed = 0;
std::int32_t RedoMemUsed = 0;
std::int32_t RedoDiskUsed = 0;

UndoEntry::~UndoEntry() {
  if (!spillFile.empty()) std::remove(spillFile.c_str());
}

std::int32_t UndoEntrySize(const UndoEntry& e) {
  const std::uint32_t w = std::uint32_t(e.right) - std::uint32_t(e.left) + 1;
  const std::uint32_t h = std::uint32_t(e.bottom) - std::uint32_t(e.top) + 1;
  return std::int32_t((w * h * 4 + 1023) / 1024);
}

void FreeUndoList(UndoEntry*& head, std::int32_t& memKB, std::int32_t& diskKB, bool redo) {
  while (head) {
    UndoEntry* e = head;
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
