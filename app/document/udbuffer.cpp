/*
 * Manages a document's lifetime and moves whole documents between buffers. TakeOver is the centre:
 * it empties the target, moves pixels, undo lists and state across, and leaves the source like a
 * newly constructed buffer. AdoptOpenPreview uses it to turn the decoded preview into a document,
 * or to empty the preview when the user declines.
 */
#include "app/document/udbuffer.h"

#include <cstring>

#include "app/document/undo_entry.h"
#include "app/shell.h"
#include "platform/message_box_codes.h"

namespace pixmora {

// Constructed in this order, destroyed in the reverse one.
UDBuffer ClipView;
UDBuffer UserBrush;
UDBuffer PaintBrush;
UDBuffer OpenPreviewImage;
UDBuffer OpenPreviewView;

std::uint8_t OpenPreviewValid = 0;
int OpenPreviewPartial = 0;
rasteron::GFXFileDesc OpenPreviewDesc;
int AntsPhase = 0;

UDBuffer::UDBuffer() { SaveParams.bits = 24; }

UDBuffer::~UDBuffer() {
  FilePalette.reset();
  FreeUndoLists();
  FileName.clear();
  Free();
}

void UDBuffer::FreeUndoLists() {
  FreeUndoList(RedoSteps, RedoMemKB, RedoDiskKB, true);
  FreeUndoList(UndoSteps, UndoMemKB, UndoDiskKB, false);
}

// The self check matters because the steps and pixels here are freed before source is read.
void UDBuffer::TakeOver(UDBuffer& source) {
  if (&source == this) return;
  // What this buffer held would be lost otherwise.
  FreeUndoLists();
  Free();
  rasteron::Buffer::operator=(source);  // the pixels move, source becomes a view
  // The fields are moved by hand, so a new member needs a line here and another in the reset of
  // source below.
  NeedsSaveAs = source.NeedsSaveAs;
  Modified = source.Modified;
  Untouched = source.Untouched;
  FileName = std::move(source.FileName);
  ImageIndex = source.ImageIndex;
  UntitledNumber = source.UntitledNumber;
  SaveParams = source.SaveParams;
  FilePalette = std::move(source.FilePalette);
  Outline = std::move(source.Outline);
  ZoomedOutline = std::move(source.ZoomedOutline);
  SelLeft = source.SelLeft;
  SelRight = source.SelRight;
  SelTop = source.SelTop;
  SelBottom = source.SelBottom;
  UndoSteps = source.UndoSteps;
  UndoMemKB = source.UndoMemKB;
  UndoDiskKB = source.UndoDiskKB;
  RedoSteps = source.RedoSteps;
  RedoMemKB = source.RedoMemKB;
  RedoDiskKB = source.RedoDiskKB;
  BlockWanted = source.BlockWanted;

  // source receives the fields of a new, empty document.
  source.Free();
  source.NeedsSaveAs = 0;
  source.Modified = 0;
  source.Untouched = 0;
  source.FileName.clear();
  source.ImageIndex = 0;
  source.UntitledNumber = 0;
  source.SaveParams = rasteron::GFXSaveParams{};
  source.SaveParams.bits = 24;
  source.FilePalette.reset();
  source.Outline.Free();
  source.ZoomedOutline.Free();
  source.SetEmptySelectionBox();
  // The lists are raw pointers; left in source, its destructor would free steps that now belong to
  // this buffer.
  source.UndoSteps = source.RedoSteps = nullptr;
  source.UndoMemKB = source.UndoDiskKB = source.RedoMemKB = source.RedoDiskKB = 0;
  source.BlockWanted = false;
}

// Pixels, outlines, palette, save parameters and undo lists are not copied; target keeps its own.
void CopyDocState(UDBuffer& target, const UDBuffer& source) {
  target.NeedsSaveAs = source.NeedsSaveAs;
  target.Modified = source.Modified;
  target.FileName = source.FileName;
  target.ImageIndex = source.ImageIndex;
  target.SelLeft = source.SelLeft;
  target.SelRight = source.SelRight;
  target.SelTop = source.SelTop;
  target.SelBottom = source.SelBottom;
}

// With no file name and UntitledNumber 3, an untranslated text gives "Untitled 3".
std::string DisplayName(const UDBuffer& buffer) {
  if (!buffer.FileName.empty()) return buffer.FileName;
  return Shell().LangText("Untitled") + " " + std::to_string(buffer.UntitledNumber);
}

// A preview decoded without error is adopted without a question; otherwise only a Yes adopts it.
bool AdoptOpenPreview(UDBuffer& buffer, rasteron::GFXFileDesc& desc) {
  bool adopt = true;
  if (OpenPreviewPartial != 0)
    adopt = Shell().LangMessageBox("ErrLoadImg", "Err", platform::MB_YESNO | platform::MB_ICONEXCLAMATION) ==
            platform::IDYES;
  if (adopt) {
    buffer.TakeOver(OpenPreviewImage);
    // The caller's palette block stays the caller's; it gets the preview's colours.
    unsigned char* palette = desc.palette;
    desc = OpenPreviewDesc;
    desc.palette = palette;
    // 768 bytes are 256 colours of three bytes; a null palette on either side skips the copy.
    if (palette && OpenPreviewDesc.palette) std::memcpy(palette, OpenPreviewDesc.palette, 768);
  } else {
    // Taking over an empty document frees the preview's pixels and steps and resets its fields.
    UDBuffer empty;
    OpenPreviewImage.TakeOver(empty);
  }
  OpenPreviewView.Free();
  OpenPreviewValid = 0;
  return adopt;
}

}  // namespace pixmora
