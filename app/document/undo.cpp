#include "app/document/undo.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "app/document/undo_budget.h"
#include "app/document/undo_hooks.h"
#include "app/document/undo_pack.h"
#include "app/document/undo_settings.h"
#include "app/document/undo_spill.h"
#include "imaging/kept_blocks.h"

namespace pixmora {

namespace {

constexpr unsigned NoKey = 0xFFFFFFFFu;

void LinkHead(UndoEntry*& head, UndoEntry* e) {
  e->next = head;
  e->prev = nullptr;
  if (head) head->prev = e;
  head = e;
}

void DropHead(UDBuffer& owner, bool redo) {
  UndoEntry*& head = redo ? owner.RedoSteps : owner.UndoSteps;
  UndoEntry* e = head;
  if (!e) return;
  head = e->next;
  CountStep(owner, redo, e->onDisk, -UndoEntrySize(*e));
  delete e;
}

// What a step gives back besides its pixels (and their size): the change
// count and the selection box. The file the picture is saved to, whether it
// needs a name first and the depth recorded for it stay as the last save or
// load left them, also for a save's reload step: a step made before a Save As
// must not aim the picture at the file the user saved it away from.
void GiveBackDocState(UDBuffer& buffer, const UndoEntry& step) {
  buffer.Modified = step.saved.Modified;
  buffer.SelLeft = step.saved.SelLeft;
  buffer.SelRight = step.saved.SelRight;
  buffer.SelTop = step.saved.SelTop;
  buffer.SelBottom = step.saved.SelBottom;
}

// What the windows and the tool core redo after a step put pixels back.
void FollowUp(UDBuffer& buffer, const UndoEntry& step) {
  UndoHooks& hooks = CurrentUndoHooks();
  if (&buffer == &UserBrush) {
    hooks.SetBrushInfo(step.brushState);
    if (!hooks.BrushRestored()) {
      hooks.Message("NoMem");
      hooks.ResetBrush();
    }
  } else if (&buffer == hooks.CurImage()) {
    hooks.CurImageRestored(buffer);
  }
}

// A buffer that owns its block and whose rows lie back to back in it from
// the block's start: a whole-image step can hold that block as it is.
bool WholeBlock(const rasteron::Buffer& b) {
  return b.pixels && b.own != 1 && b.clip.left == 0 && b.clip.top == 0 && b.stride == b.Width();
}

// Whether a step's pixels can trade places with the image's: a rectangle in
// memory, in its own block, lying inside the image as it is now.
bool CanTrade(const UDBuffer& buffer, const UndoEntry& step) {
  const rasteron::Buffer& saved = step.saved;
  return !step.onDisk && !step.whole && saved.pixels && saved.own != 1 && buffer.pixels && step.left >= 0 &&
         step.top >= 0 && step.right < buffer.Width() && step.bottom < buffer.Height() &&
         saved.Width() == step.right - step.left + 1 && saved.Height() == step.bottom - step.top + 1;
}

// Whether a whole-image step's block can change owners with the image's:
// both in memory, each owning its block, the step's rows back to back.
bool CanTradeWhole(const UDBuffer& buffer, const UndoEntry& step) {
  return WholeBlock(step.saved) && !step.onDisk && step.whole && buffer.pixels && buffer.own != 1;
}

// Swaps two runs of pixels 32 bytes at a time: the fixed-size copies become
// vector loads and stores, where a pixel-by-pixel swap of two pointers that
// may alias stays one pixel per step.
template <class Pixel>
void SwapRun(Pixel* a, Pixel* b, std::size_t n) {
  constexpr std::size_t block = 32 / sizeof(Pixel);
  std::size_t i = 0;
  for (; i + block <= n; i += block) {
    unsigned char x[32], y[32];
    std::memcpy(x, a + i, 32);
    std::memcpy(y, b + i, 32);
    std::memcpy(a + i, y, 32);
    std::memcpy(b + i, x, 32);
  }
  for (; i < n; ++i) std::swap(a[i], b[i]);
}

// The image's pixels of the step's rectangle and the step's saved ones swap
// places, row by row.
void TradePixels(UDBuffer& buffer, UndoEntry& step) {
  const int w = step.right - step.left + 1;
  for (int y = step.top; y <= step.bottom; ++y)
    SwapRun(buffer.PixelAt(step.left, y),
            step.saved.PixelAt(step.saved.clip.left, step.saved.clip.top + (y - step.top)), std::size_t(w));
}

// MakeUndoEntry; with trade, a step whose pixels can change places with the
// image's (Step), a copy kept in memory takes no block of its own: it is
// returned without pixels and the caller trades. With take, a whole-image
// step kept in memory takes buffer's own block, leaving buffer empty.
UndoEntry* NewEntry(UDBuffer& buffer, const UndoEntry& templ, UDBuffer& self, const UndoEntry* trade,
                    bool take = false) {
  if (!buffer.pixels) return nullptr;
  const int imageW = buffer.Width(), imageH = buffer.Height();
  rasteron::Rect r(0, 0, imageW - 1, imageH - 1);
  if (!templ.whole)
    r = rasteron::Rect(std::max(templ.left, 0), std::max(templ.top, 0), std::min(templ.right, imageW - 1),
                       std::min(templ.bottom, imageH - 1));
  if (r.right < r.left || r.bottom < r.top) return nullptr;
  std::unique_ptr<UndoEntry> e(new (std::nothrow) UndoEntry);
  if (!e) return nullptr;
  e->left = r.left;
  e->top = r.top;
  e->right = r.right;
  e->bottom = r.bottom;
  e->whole = templ.whole;
  e->onDisk = ChooseUndoStorage(self, UndoEntrySize(*e));
  if (e->onDisk) {
    std::string path = NewSpillFileName(buffer);
    if (WriteSpillFile(buffer, path, r)) e->spillFile = std::move(path);
    // No folder takes it: the step stays in memory while the memory allows.
    else if (std::int64_t(UndoEntrySize(*e)) * 1024 <= AvailableMemory()) e->onDisk = 0;
    else return nullptr;
  }
  const bool traded = trade && (templ.whole ? CanTradeWhole(buffer, *trade) : CanTrade(buffer, *trade));
  if (!e->onDisk && traded) {
    // pixels come from the trade
  } else if (!e->onDisk && take && templ.whole && WholeBlock(buffer)) {
    static_cast<rasteron::Buffer&>(e->saved) = buffer;
    buffer.Free();  // only the view the move left: the block is the step's
  } else if (!e->onDisk) {
    e->saved.Alloc({r.right - r.left + 1, r.bottom - r.top + 1});
    if (!e->saved.pixels) return nullptr;
    rasteron::Buffer view(buffer, r, false);
    e->saved.Copy(view, {0, 0}, NoKey);
  }
  CopyDocState(e->saved, buffer);
  return e.release();
}

// Undo (fromRedo false) or redo: saves the current pixels as a step of the
// other list, then puts the step back. A failed restore leaves the image and
// takes back the copy just made.
void Step(UDBuffer& buffer, bool fromRedo, bool makeCopy) {
  UndoHooks& hooks = CurrentUndoHooks();
  UndoEntry* head = fromRedo ? buffer.RedoSteps : buffer.UndoSteps;
  if (!head) return;
  if (!head->whole && (head->right >= buffer.Width() || head->bottom >= buffer.Height())) {
    // A part of a larger image than this one (it shrank without a step):
    // it cannot go back, and kept it would block every older step.
    DropHead(buffer, fromRedo);
    (fromRedo ? hooks.RedoHint : hooks.UndoHint)();
    hooks.Message("UndoStale");
    return;
  }
  if (!UnpackStep(*head)) {
    DropHead(buffer, fromRedo);
    (fromRedo ? hooks.RedoHint : hooks.UndoHint)();
    hooks.Message("UndoLost");
    return;
  }
  const bool copyRedo = !fromRedo;
  bool traded = false;
  UndoEntry* copy = nullptr;
  if (makeCopy) {
    copy = NewEntry(buffer, *head, buffer, head);
    if (!copy) {
      hooks.Message("NoMem");
      return;
    }
    traded = !copy->onDisk && !copy->saved.pixels;
    copy->name = head->name;
    hooks.GetBrushInfo(copy->brushState);
    LinkHead(copyRedo ? buffer.RedoSteps : buffer.UndoSteps, copy);
    CountStep(buffer, copyRedo, copy->onDisk, UndoEntrySize(*copy));
    (copyRedo ? hooks.RedoHint : hooks.UndoHint)();
    if (traded && head->whole) {
      // The image's block becomes the copy's and the step's the image's: no
      // pixel moves, and each block keeps one owner.
      rasteron::Buffer& image = buffer;
      static_cast<rasteron::Buffer&>(copy->saved) = image;
      image = head->saved;
      head->saved.Free();
      // Nothing was freed: the next whole-picture copy (a filter's work
      // copy taken before its step drops this one) finds a block ready.
      rasteron::PrepareBlock(buffer.Width(), buffer.Height());
    } else if (traded) {
      // The current pixels go into the step's block and the step's into the
      // image; the block then belongs to the copy.
      TradePixels(buffer, *head);
      static_cast<rasteron::Buffer&>(copy->saved) = head->saved;
      head->saved.Free();
    }
  }
  // The budgets keep each list's newest step, so head is still there.
  const TRestoreResult result = traded ? TRestoreResult::Done : RestoreUndoEntry(buffer, *head);
  if (traded) GiveBackDocState(buffer, *head);
  if (result != TRestoreResult::Done) {
    if (makeCopy) {
      DropHead(buffer, copyRedo);
      (copyRedo ? hooks.RedoHint : hooks.UndoHint)();
    }
    if (result == TRestoreResult::Lost) DropHead(buffer, fromRedo);
    hooks.Message(result == TRestoreResult::Lost ? "UndoLost" : "NoMem");
    return;
  }
  FollowUp(buffer, *head);
  DropHead(buffer, fromRedo);
  // Nothing reads the copy until it is stepped back.
  if (copy) hooks.PackLater(buffer);
}

}  // namespace

UndoEntry* MakeUndoEntry(UDBuffer& buffer, const UndoEntry& templ, UDBuffer& self) {
  return NewEntry(buffer, templ, self, nullptr);
}

namespace {

bool Push(UDBuffer* source, const std::string& name, UDBuffer* owner, int left, int top, int right, int bottom,
          bool take) {
  if (!owner) owner = source;
  if (!CurrentUndoHooks().Pushing(*source, name, left, top, right, bottom)) return false;
  while (owner->RedoSteps) DropRedo(owner);
  UndoEntry templ;
  if (left == -1) {
    templ.whole = 1;
  } else {
    templ.left = std::max(left, 0);
    templ.top = std::max(top, 0);
    templ.right = std::min(right, source->clip.right - source->clip.left);
    templ.bottom = std::min(bottom, source->clip.bottom - source->clip.top);
  }
  // owner's newest step is the one its budgets keep, also for a work copy.
  UndoEntry* e = NewEntry(*source, templ, *owner, nullptr, take);
  if (!e) {
    CurrentUndoHooks().Message("NoMem");
    return false;
  }
  e->name = name;
  if (source == &UserBrush) CurrentUndoHooks().GetBrushInfo(e->brushState);
  LinkHead(owner->UndoSteps, e);
  CountStep(*owner, false, e->onDisk, UndoEntrySize(*e));
  // The newest step is the one a tool reads while it works; once another
  // is on top of it, only an undo reads it.
  if (e->next) CurrentUndoHooks().PackLater(*owner);
  return true;
}

}  // namespace

bool PushUndo(UDBuffer* source, const std::string& name, UDBuffer* owner, int left, int top, int right, int bottom) {
  return Push(source, name, owner, left, top, right, bottom, false);
}

bool PushUndoTaking(UDBuffer* source, const std::string& name, UDBuffer* owner) {
  return Push(source, name, owner, -1, 0, 0, 0, true);
}

TRestoreResult RestoreUndoEntry(UDBuffer& buffer, UndoEntry& entry) {
  if (!UnpackStep(entry)) return TRestoreResult::Lost;
  const int w = entry.right - entry.left + 1, h = entry.bottom - entry.top + 1;
  // Everything is read or allocated before the document changes.
  rasteron::Buffer fresh;
  if (entry.onDisk) {
    TSpillReader reader;
    if (!reader.Open(entry.spillFile, w, h)) return TRestoreResult::Lost;
    fresh.Alloc({w, h});
    if (!fresh.pixels) return TRestoreResult::NoMemory;
    if (!reader.ReadRect({0, 0, w - 1, h - 1}, fresh, 0, 0)) return TRestoreResult::Lost;
  } else if (entry.whole && WholeBlock(entry.saved)) {
    // The step is spent once it is back: its block becomes the image's.
    fresh = entry.saved;
    entry.saved.Free();
  } else if (entry.whole) {
    fresh.Alloc({entry.saved.Width(), entry.saved.Height()});
    if (!fresh.pixels) return TRestoreResult::NoMemory;
    fresh.Copy(entry.saved, {0, 0}, NoKey);
  }
  const rasteron::Buffer& pixels = fresh.pixels ? fresh : entry.saved;
  if (entry.whole) static_cast<rasteron::Buffer&>(buffer) = fresh;
  else buffer.Copy(pixels, {entry.left, entry.top}, NoKey);
  GiveBackDocState(buffer, entry);
  return TRestoreResult::Done;
}

void UndoStep(UDBuffer* buffer, bool makeRedo) {
  if (!buffer) return;
  CurrentUndoHooks().Stepping(*buffer, makeRedo);
  Step(*buffer, false, makeRedo);
}

void RedoStep(UDBuffer* buffer) { Step(*buffer, true, true); }

void DropUndo(UDBuffer* buffer) { DropHead(*buffer, false); }

void DropRedo(UDBuffer* buffer) { DropHead(*buffer, true); }

void MarkStepsChanged(UDBuffer& buffer) {
  for (UndoEntry* list : {buffer.UndoSteps, buffer.RedoSteps})
    for (UndoEntry* e = list; e; e = e->next)
      if (e->saved.Modified == 0) e->saved.Modified = 1;
}

void MoveSpillFiles(UDBuffer* buffer) {
  // A step whose file cannot move keeps it where it is; the rest still move.
  for (UndoEntry* e = buffer->UndoSteps; e; e = e->next) e->MoveSpillFile();
  for (UndoEntry* e = buffer->RedoSteps; e; e = e->next) e->MoveSpillFile();
}

}  // namespace pixmora
