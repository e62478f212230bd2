// Reading and shrinking the newest undo step: TrimUndo, GetUndoRegion and the
// step's size.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/document/undo.h"
#include "app/document/undo_hooks.h"
#include "app/document/undo_pack.h"
#include "app/document/undo_spill.h"
#include "imaging/kept_blocks.h"

namespace pixmora {

namespace {
constexpr unsigned AllPixels = 0xFFFFFFFFu;

// Shrinks a step's pixels to the part r (in its own coordinates) within its
// own block: the rows move down to the block's start, and the whole pages
// behind them go back to the system. A new block would cost the copy and the
// first touch of every page again, and, while both live, the memory of both.
// False (the step unchanged) when a view's pixels find no new block.
bool TrimInPlace(rasteron::Buffer& saved, const rasteron::Rect& r) {
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  if (saved.own == 1) {  // a view: the memory is not the step's to rearrange
    rasteron::Buffer fresh;
    fresh.Alloc({w, h});
    if (!fresh.pixels) return false;
    rasteron::Buffer view(saved, r, false);
    fresh.Copy(view, {0, 0}, AllPixels);
    saved = fresh;
    return true;
  }
  const std::size_t oldPixels = std::size_t(saved.stride) * std::size_t(saved.Height());
  unsigned* const base = saved.pixels;
  // Each row lands at or before where it came from, and before the rows
  // still to come: the copy runs top to bottom.
  for (int i = 0; i < h; ++i)
    std::memmove(base + std::size_t(i) * w, saved.PixelAt(r.left, r.top + i), std::size_t(w) * 4);
  saved.stride = w;
  saved.clip = rasteron::Rect(0, 0, w - 1, h - 1);
  const std::size_t used = std::size_t(w) * h;
  rasteron::GiveBackPages(base + used, (oldPixels - used) * 4);
  return true;
}
}  // namespace

int UndoWidth(UDBuffer* buffer) {
  const UndoEntry* e = buffer->UndoSteps;
  return e ? e->right - e->left + 1 : 0;
}

int UndoHeight(UDBuffer* buffer) {
  const UndoEntry* e = buffer->UndoSteps;
  return e ? e->bottom - e->top + 1 : 0;
}

void TrimUndo(UDBuffer* buffer, int left, int top, int right, int bottom) {
  if (!buffer) return;
  CurrentUndoHooks().Trimming(*buffer, left, top, right, bottom);
  UndoEntry* e = buffer->UndoSteps;
  if (!e) return;
  // Image coordinates, kept inside the step; for a whole-image step that is
  // the image.
  const rasteron::Rect n(std::max(left, e->left), std::max(top, e->top), std::min(right, e->right),
                         std::min(bottom, e->bottom));
  if (n.right < n.left || n.bottom < n.top) return;
  const int oldW = e->right - e->left + 1, oldH = e->bottom - e->top + 1;
  const int w = n.right - n.left + 1, h = n.bottom - n.top + 1;
  if (w < oldW || h < oldH) {
    const rasteron::Rect own(n.left - e->left, n.top - e->top, n.right - e->left, n.bottom - e->top);
    const std::int32_t oldKB = UndoEntrySize(*e);
    if (!UnpackStep(*e)) return;
    if (!e->onDisk) {
      if (!TrimInPlace(e->saved, own)) return;  // the step stays as large as it was
    } else {
      const std::string path = NewSpillFileName(*buffer);
      if (!TrimSpillFile(e->spillFile, oldW, oldH, path, own)) return;
      RemoveSpillFile(e->spillFile);
      e->spillFile = path;
    }
    e->left = n.left;
    e->top = n.top;
    e->right = n.right;
    e->bottom = n.bottom;
    CountStep(*buffer, false, e->onDisk, UndoEntrySize(*e) - oldKB);
  }
  e->whole = 0;
}

void GetUndoRegion(UDBuffer* buffer, rasteron::Buffer* target, int left, int top, int right, int bottom) {
  UndoEntry* e = buffer->UndoSteps;
  if (!e) return;
  const int w = right - left + 1, h = bottom - top + 1;
  if (w <= 0 || h <= 0) return;
  target->Alloc({w, h});
  if (!target->pixels) return;
  const int padL = std::max(e->left - left, 0), padT = std::max(e->top - top, 0);
  const int padR = std::max(right - e->right, 0), padB = std::max(bottom - e->bottom, 0);
  const int x1 = w - 1 - padR, y1 = h - 1 - padB;  // the overlap in target
  bool read = padL <= x1 && padT <= y1 && UnpackStep(*e);
  if (read) {
    const rasteron::Rect own(left + padL - e->left, top + padT - e->top, left + x1 - e->left, top + y1 - e->top);
    if (!e->onDisk) {
      rasteron::Buffer view(const_cast<UDBuffer&>(e->saved), own, false);
      target->Copy(view, {padL, padT}, AllPixels);
    } else {
      TSpillReader reader;
      read = reader.Open(e->spillFile, e->right - e->left + 1, e->bottom - e->top + 1) &&
             reader.ReadRect(own, *target, padL, padT);
    }
  }
  if (!read) {
    // Nothing of the step lies there, or its file is gone.
    for (int y = 0; y < h; ++y) std::memset(target->PixelAt(0, y), 0, size_t(w) * 4);
    return;
  }
  for (int y = padT; y <= y1; ++y) {
    unsigned* row = target->PixelAt(0, y);
    std::fill(row, row + padL, row[padL]);
    std::fill(row + x1 + 1, row + w, row[x1]);
  }
  // Every column, so that the corners repeat the corner pixels.
  for (int y = 0; y < padT; ++y) std::memcpy(target->PixelAt(0, y), target->PixelAt(0, padT), size_t(w) * 4);
  for (int y = y1 + 1; y < h; ++y) std::memcpy(target->PixelAt(0, y), target->PixelAt(0, y1), size_t(w) * 4);
}

}  // namespace pixmora
