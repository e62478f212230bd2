// What the undo engine asks of the layers above the documents: the image
// windows' buffers, the follow-up after a step changed the current image or
// the user brush, the toolbar hints and the messages. The program installs
// them (the image windows, the tool core, the main window); tests install
// recording fakes. Each default answers as a program without that part.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pixmora {

class UDBuffer;

using TBrushInfoBytes = std::uint8_t[20];

struct UndoHooks {
  // The buffers of the image windows, first window first; the budget walks
  // visit them in this order and then UserBrush. Default: none.
  std::function<std::vector<UDBuffer*>()> ImageDocuments;
  // The current image, or null.
  std::function<UDBuffer*()> CurImage;
  // After a step of the current image: view re-attached, outline rebuilt, zoom applied.
  std::function<void(UDBuffer&)> CurImageRestored;
  // BrushInfo as bytes, and back.
  std::function<void(TBrushInfoBytes&)> GetBrushInfo;
  std::function<void(const TBrushInfoBytes&)> SetBrushInfo;
  // After a step of UserBrush: OptimizeBrush, PaintBrush made from UserBrush and
  // UpdatePaintBrush; false when that failed.
  std::function<bool()> BrushRestored;
  std::function<void()> ResetBrush;
  // Refresh the Undo and Redo button hints.
  std::function<void()> UndoHint;
  std::function<void()> RedoHint;
  // Shows a message key ("NoMem", "UndoLost") with the "Err" caption.
  std::function<void(const std::string&)> Message;
  // Random numbers for spill file names.
  std::function<std::uint32_t()> Random;
  // Every request of the callers, before the engine works on it: tests watch
  // them here, and refuse a step by answering false to Pushing (PushUndo
  // then fails as without memory, without the message). Default: take it.
  std::function<bool(UDBuffer& source, const std::string& name, int left, int top, int right, int bottom)> Pushing;
  std::function<void(UDBuffer&, bool makeRedo)> Stepping;
  std::function<void(UDBuffer&, int left, int top, int right, int bottom)> Trimming;
  // Steps of the buffer wait to be packed (undo_pack.h): the program packs
  // them once the user pauses, so that an undo and a redo right after it
  // cost no packing and no fresh memory. Default: PackWaitingSteps at once.
  std::function<void(UDBuffer&)> PackLater;
};

UndoHooks& CurrentUndoHooks();
// Puts every hook back to its default.
void ResetUndoHooks();

}  // namespace pixmora
