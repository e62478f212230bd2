// Undo and redo steps of a document buffer (and of UserBrush): opening a
// step before a change, shrinking it to what changed, walking the two lists.
// Budgets are in undo_budget.h, spill files in undo_spill.h, what the engine
// asks of the windows and tools in undo_hooks.h.
#pragma once

#include <string>

#include "app/document/undo_entry.h"

namespace rasteron {
class Buffer;
}

namespace pixmora {

// Opens a step of source's pixels in the rectangle (inclusive, clamped to the
// image; left -1 = the whole image) at the head of owner's undo list (null:
// source's own), dropping owner's redo steps. False after "NoMem".
bool PushUndo(UDBuffer* source, const std::string& name, UDBuffer* owner, int left, int top, int right, int bottom);
// PushUndo of the whole of source, a copy its caller drops next (a filter's
// work copy): a step kept in memory takes source's block instead of a copy
// of it, and source is left empty; a step spilled to disk is written from
// source, which stays as it was.
bool PushUndoTaking(UDBuffer* source, const std::string& name, UDBuffer* owner);
// Shrinks the newest undo step to the rectangle (image coordinates). A null
// buffer (no current image) does nothing.
void TrimUndo(UDBuffer* buffer, int left, int top, int right, int bottom);
// Undoes the newest undo step; with makeRedo the current pixels become a redo
// step. A null buffer does nothing.
void UndoStep(UDBuffer* buffer, bool makeRedo);
// Redoes the newest redo step, saving the current pixels as an undo step.
void RedoStep(UDBuffer* buffer);
// Delete the newest step of a list, with its spill file.
void DropUndo(UDBuffer* buffer);
void DropRedo(UDBuffer* buffer);
// Fills target with the newest undo step's pixels of the rectangle; parts
// beside an edge of the step repeat that edge.
void GetUndoRegion(UDBuffer* buffer, rasteron::Buffer* target, int left, int top, int right, int bottom);
// Size of the newest undo step; 0 without one.
int UndoWidth(UDBuffer* buffer);
int UndoHeight(UDBuffer* buffer);
// After a load or save: the picture now is its file's and every step of
// both lists holds another one, so undoing or redoing any of them marks the
// document changed. Steps made later keep their count: the redo step an undo
// makes of the saved picture makes the document unchanged again.
void MarkStepsChanged(UDBuffer& buffer);
// Moves the spill files of both lists into the current undo folder. A file
// that cannot be moved stays where it is.
void MoveSpillFiles(UDBuffer* buffer);

// A new step holding buffer's pixels of templ's rectangle (the whole image
// when templ.whole is set) and its document state; null when memory or the
// spill file failed. self is the buffer whose newest steps the budgets keep.
UndoEntry* MakeUndoEntry(UDBuffer& buffer, const UndoEntry& templ, UDBuffer& self);

enum class TRestoreResult { Done, NoMemory, Lost };
// Puts a step's pixels (at their size), change count and selection box back
// into buffer (a whole-image step in memory hands its block over and is
// spent: the caller drops it next); the file name, NeedsSaveAs and the save parameters stay, for
// every step, a save's "AutoReload" step too. Nothing changes
// unless it is Done: NoMemory when the pixels could not be allocated, Lost
// when the spill file is missing or not this step's.
TRestoreResult RestoreUndoEntry(UDBuffer& buffer, UndoEntry& entry);

}  // namespace pixmora
