// The document: an image's pixels with what the program knows about it - file,
// save attributes, palette, change count, selection and undo lists - and the
// program-wide document buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/document/outline_code.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"

namespace pixmora {

// Flag bits in a pixel's top byte: a selected pixel, and the tracer's (and
// the region tools') temporary marker, clear outside an operation.
constexpr unsigned RegionBit = 0x2000000;
constexpr unsigned SelectionBit = 0x4000000;

// The empty selection box.
constexpr std::int32_t SelNoneLow = 0x10000;
constexpr std::int32_t SelNoneHigh = -1;

struct UndoEntry;

// Owns its pixels, with its rectangle at (0, 0) and stride = width; the
// selection routines rely on that.
class UDBuffer : public rasteron::Buffer {
public:
  UDBuffer();
  // Frees the palette, the redo steps, the undo steps (keeping the global
  // undo counters right), the file name and the pixels.
  ~UDBuffer();
  UDBuffer(const UDBuffer&) = delete;
  UDBuffer& operator=(const UDBuffer&) = delete;

  std::uint8_t NeedsSaveAs = 0;  // File > Save asks for a name first
  std::int32_t Modified = 0;     // changes since the last load or save
  std::uint8_t Untouched = 0;    // the blank image the program opened by itself
  std::string FileName;          // full path; empty when untitled
  std::int32_t ImageIndex = 0;   // image within a multi-image file
  std::int32_t UntitledNumber = 0;
  rasteron::GFXSaveParams SaveParams;
  std::unique_ptr<std::uint8_t[]> FilePalette;  // 256 x RGB, or none
  TOutlineCode Outline;                         // selection outline, image coordinates
  TOutlineCode ZoomedOutline;                   // the same at the current zoom, view pixels
  // The selection box, inclusive; note the order.
  std::int32_t SelLeft = SelNoneLow;
  std::int32_t SelRight = SelNoneHigh;
  std::int32_t SelTop = SelNoneLow;
  std::int32_t SelBottom = SelNoneHigh;
  UndoEntry* UndoSteps = nullptr;  // newest first
  std::int32_t UndoMemKB = 0;
  std::int32_t UndoDiskKB = 0;
  UndoEntry* RedoSteps = nullptr;
  std::int32_t RedoMemKB = 0;
  std::int32_t RedoDiskKB = 0;
  // A picture just loaded: its first whole-picture step (an undo copy, a
  // filter's work copy) will want a block of its size. Made ready when the
  // pointer first comes over the view rather than at the load, so that an
  // open picture holds its own pixels only.
  bool BlockWanted = false;

  void SetEmptySelectionBox() {
    SelLeft = SelTop = SelNoneLow;
    SelRight = SelBottom = SelNoneHigh;
  }
  bool SelectionBoxEmpty() const { return SelRight < SelLeft || SelBottom < SelTop; }

  // Moves every field of source here (pixels by Buffer assignment), freeing
  // what this buffer held; source is left as a new, empty document.
  void TakeOver(UDBuffer& source);
  // Frees both undo lists, keeping the global counters right.
  void FreeUndoLists();
};

// Copies the document state - NeedsSaveAs, Modified, FileName, ImageIndex and
// the selection box - for work copies and undo steps.
void CopyDocState(UDBuffer& target, const UDBuffer& source);

// The file name, or the translation of "Untitled", a blank and the number.
std::string DisplayName(const UDBuffer& buffer);

// Makes the decoded OpenPreviewImage the content of buffer, after asking when
// the preview is partial, and copies the preview's description to desc. The
// preview is emptied either way. Returns whether it was adopted.
bool AdoptOpenPreview(UDBuffer& buffer, rasteron::GFXFileDesc& desc);

// The program-wide document buffers, constructed in this order.
extern UDBuffer ClipView;  // where tools draw into the current image
extern UDBuffer UserBrush;
extern UDBuffer PaintBrush;        // the recoloured brush that is printed
extern UDBuffer OpenPreviewImage;  // decoded by the open panel
extern UDBuffer OpenPreviewView;   // its scaled copy shown there

extern std::uint8_t OpenPreviewValid;          // OpenPreviewImage holds the selected file
extern int OpenPreviewPartial;                 // ... and that decoding reported an error
extern rasteron::GFXFileDesc OpenPreviewDesc;  // what the decoding reported
extern int AntsPhase;                          // phase of the moving outline, 0..11

}  // namespace pixmora
