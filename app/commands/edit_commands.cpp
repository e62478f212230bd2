/*
 * Moves pixels between the current image and the clipboard, and deletes, clears and inverts
 * selections. Copy writes a 32-bit bitmap in which unselected pixels carry TransparentPixel; Paste
 * finds that mark again in the program's own bitmaps and leaves those pixels out. A selection is
 * held three ways, as a bit in each pixel, a box and an outline, so code that changes the bits
 * must bring the box and then the outline up to date. Pixels change with the tool suspended and
 * after PushUndo. A null Sender means that another command is calling: Cut runs Copy and Delete
 * this way, Paste as new runs Paste.
 */
#include "app/commands/edit_commands.h"

#include <QMenu>
#include <QSize>
#include <cstring>

#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/dib_block.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "components/docking/toolbar_button.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/colors.h"
#include "platform/dib.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/menus.h"

namespace pixmora {

namespace edit_commands {

// Just this many leading bytes of a TBitmapV4Header go into a block; the pixels follow at once,
// with no masks or palette between.
constexpr int HeaderSize = platform::DIB_INFO_HEADER_SIZE;

// The outline decides, not the pixels' selection bits, so setting bits alone does not make a
// selection.
bool HasSelection(const UDBuffer& doc) { return bool(doc.Outline); }

// Reverses the byte order and drops the spare byte: 0x332211 becomes 0x11223300, then 0x112233.
// The top byte ends as 0, so no flag is set. Without a main form the result is black.
std::uint32_t BackgroundPixel() { return MainForm ? BSwap(platform::ColorToRGB(MainForm->BackColor())) >> 8 : 0; }

void RepaintActiveView() {
  if (ImageForm && ImageForm->ShowBuf) ImageForm->ShowBuf->Invalidate();
}

// The library's progress hooks stay off while a bitmap in memory is decoded:
// there is nothing to show and nothing to cancel.
class TQuietLoad {
public:
  TQuietLoad() { rasteron::GFXFile::SetProgFunc(nullptr, nullptr, nullptr); }
  // Runs when decoding throws as well, so the hooks return whichever way the block is left.
  ~TQuietLoad() { InstallProgressHooks(); }
};

}  // namespace edit_commands

using namespace edit_commands;

QByteArray SelectionDib(const UDBuffer& doc) {
  const bool selection = HasSelection(doc);
  const int left = selection ? doc.SelLeft : 0, top = selection ? doc.SelTop : 0;
  // Right and bottom are inclusive: columns 10 to 19 give a width of 10. An image of width 0 gives
  // right -1 and so width 0, which returns an empty array.
  const int right = selection ? doc.SelRight : doc.Width() - 1, bottom = selection ? doc.SelBottom : doc.Height() - 1;
  const int w = right - left + 1, h = bottom - top + 1;
  if (w <= 0 || h <= 0) return {};
  // Widened before multiplying, as the byte count of a large image can exceed an int. Four bytes a
  // pixel need no row padding.
  QByteArray dib(HeaderSize + qsizetype(w) * 4 * h, '\0');
  platform::TBitmapV4Header header;
  header.Width = w;
  header.Height = h;
  std::memcpy(dib.data(), &header, HeaderSize);
  auto* out = reinterpret_cast<std::uint32_t*>(dib.data() + HeaderSize);
  // A positive height means bottom-up rows, so the last row is written first.
  for (int y = bottom; y >= top; --y) {
    const std::uint32_t* row = doc.PixelAt(left, y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      *out++ = !selection ? p : (p & SelectionBit) ? p & ~SelectionBit : TransparentPixel;
    }
  }
  return dib;
}

void RestoreTransparentPixels(const QByteArray& dib, UDBuffer& target) {
  if (dib.size() < HeaderSize || !target.pixels) return;
  platform::TBitmapV4Header h;
  std::memcpy(static_cast<void*>(&h), dib.constData(), HeaderSize);
  // Anything but the layout SelectionDib writes is left as it was decoded.
  if (h.Size != HeaderSize || h.BitCount != 32 || h.Compression != platform::DIB_BI_RGB || h.Width != target.Width())
    return;
  const int rows = h.Height < 0 ? -h.Height : h.Height;
  // The length is checked against the header's size before a pixel is read, so a short block
  // cannot be overrun.
  if (rows != target.Height() || dib.size() < HeaderSize + qsizetype(h.Width) * 4 * rows) return;
  const auto* in = reinterpret_cast<const std::uint32_t*>(dib.constData() + HeaderSize);
  for (int r = 0; r < rows; ++r) {
    // In a bottom-up block of 3 rows, block row 0 belongs to image row 2; a negative height keeps
    // the order.
    std::uint32_t* row = target.PixelAt(0, h.Height < 0 ? r : rows - 1 - r);
    for (int x = 0; x < h.Width; ++x, ++in)
      if (*in == TransparentPixel) row[x] = TransparentPixel;
  }
}

void TMainForm::Edit1Click(platform::TComponent*) {
  Paste1->SetEnabled(platform::ClipboardHasBitmap());
  PasteAsNew1->SetEnabled(Paste1->Enabled());
  UpdateUndoMenuItems();
}

// Puts two forms on the clipboard, the block with its see-through marks and a plain image. After
// success with a null Sender the tool stays suspended for the caller; after a failure it is
// resumed here in either case.
bool TMainForm::Copy1Click(platform::TComponent* Sender) {
  if (!CurImage) return false;
  Tools().SuspendTool();
  const UDBuffer& doc = *CurImage;
  QByteArray dib;
  QImage image;
  try {
    dib = SelectionDib(doc);
    // Other programs get the colours; see-through pixels show white there.
    const platform::TBitmapV4Header* h = reinterpret_cast<const platform::TBitmapV4Header*>(dib.constData());
    if (!dib.isEmpty()) {
      // QImage reports a failed allocation by being null, not by throwing, hence the isNull test
      // below.
      image = QImage(h->Width, h->Height, QImage::Format_RGB32);
      const auto* in = reinterpret_cast<const std::uint32_t*>(dib.constData() + HeaderSize);
      // The block starts with the bottom row and scanLine(0) is the top one, so the image is
      // filled upwards.
      for (int y = h->Height - 1; y >= 0; --y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < h->Width; ++x, ++in) row[x] = *in == TransparentPixel ? 0xFFFFFFFFu : (*in | 0xFF000000u);
      }
    }
  } catch (const std::bad_alloc&) {
    dib.clear();
  }
  if (dib.isEmpty() || image.isNull()) {
    LangMessageBox("NoMem", "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    Tools().ResumeTool();
    return false;
  }
  platform::SetClipboardDib(dib, image);
  if (Sender) Tools().ResumeTool();
  return true;
}

// From Cut, Sender is null: Copy has already suspended the tool, and the undo step is named as a
// cut. The tool is resumed at the end either way.
void TMainForm::Delete1Click(platform::TComponent* Sender) {
  if (!CurImage) return;
  UDBuffer& doc = *CurImage;
  const std::uint32_t back = BackgroundPixel();
  if (Sender) Tools().SuspendTool();
  PushUndo(&doc, Sender ? "DeleteImg" : "CutImg", nullptr, -1, 0, 0, 0);
  if (HasSelection(doc)) {
    for (int y = doc.SelTop; y <= doc.SelBottom; ++y) {
      std::uint32_t* p = doc.PixelAt(doc.SelLeft, y);
      for (int x = doc.SelLeft; x <= doc.SelRight; ++x, ++p)
        if (*p & SelectionBit) *p = back | SelectionBit;
    }
    // Nothing outside the selection box was changed, so the box is what TrimUndo gets; the other
    // branch fills the whole image.
    TrimUndo(&doc, doc.SelLeft, doc.SelTop, doc.SelRight, doc.SelBottom);
  } else {
    doc.Box(rasteron::Rect(0, 0, doc.Width() - 1, doc.Height() - 1), back);
  }
  ++doc.Modified;
  ApplyZoom();
  Tools().ResumeTool();
}

void TMainForm::Cut1Click(platform::TComponent*) {
  // Nothing is deleted that did not reach the clipboard; Copy resumed the
  // tool after its failure.
  if (!Copy1Click(nullptr)) return;
  // Copy left the tool suspended, and the null Sender keeps Delete from suspending it a second
  // time.
  Delete1Click(nullptr);
}

// With a Sender the bitmap lands at the old selection's corner and, while InstBrush is off,
// becomes the new selection. With null it goes to 0,0 unselected. Returns whether the bitmap was
// decoded.
bool TMainForm::Paste1Click(platform::TComponent* Sender) {
  if (!CurImage) return false;
  UDBuffer& doc = *CurImage;
  Tools().SuspendTool();
  bool own = false;
  const QByteArray dib = platform::ClipboardDib(&own);
  if (dib.isEmpty()) {
    Tools().ResumeTool();
    return false;
  }
  UDBuffer pasted;
  bool decoded = false;
  {
    TQuietLoad quiet;
    try {
      const TDibLayout layout = ReadDibLayout(dib.constData(), dib.size());
      // The decoded pixels have lost their flag byte, so the see-through marks are read from the
      // block again, and just for a bitmap flagged as our own.
      decoded = DecodeDibBlock(pasted, dib.constData(), dib.size(), layout);
      if (decoded && own) RestoreTransparentPixels(dib, pasted);
    } catch (const std::exception&) {
      pasted.Free();
      LangMessageBox("ErrClp", "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
  }
  if (decoded && pasted.pixels) {
    // The step is opened only now: a clipboard without a bitmap we can read
    // must not cost the redo list.
    PushUndo(&doc, Sender ? "PasteImg" : "PasteImgNew", nullptr, -1, 0, 0, 0);
    int x = 0, y = 0;
    const bool mark = Sender && !InstBrush;
    if (Sender && HasSelection(doc)) {
      // The corner is read before the selection is cleared.
      x = doc.SelLeft;
      y = doc.SelTop;
      ClearSelection(doc, false);
    }
    if (mark)
      for (int r = 0; r < pasted.Height(); ++r) {
        // Selection bits are set before copying, so they arrive with the pixels. See-through
        // pixels must keep the exact value TransparentPixel, by which Copy leaves them out.
        std::uint32_t* p = pasted.PixelAt(0, r);
        for (int c = 0; c < pasted.Width(); ++c, ++p)
          if (*p != TransparentPixel) *p |= SelectionBit;
      }
    // The size is kept because pasted is freed before the box is worked out.
    const int w = pasted.Width(), h = pasted.Height();
    doc.Copy(pasted, {x, y}, TransparentPixel);
    pasted.Free();
    ++doc.Modified;
    if (mark) {
      doc.SelLeft = x;
      doc.SelTop = y;
      // The box is clipped to the image: 50 columns pasted at x 80 into a width of 100 end at
      // min(129, 99) = 99.
      doc.SelRight = std::min(x + w - 1, doc.Width() - 1);
      doc.SelBottom = std::min(y + h - 1, doc.Height() - 1);
      TraceSelection(doc, true);
      ZoomSelectionOutline(doc);
    }
  }
  RepaintActiveView();
  Tools().ResumeTool();
  return decoded;
}

void TMainForm::PasteAsNew1Click(platform::TComponent*) {
  // Read first, while ImageForm is still the window from before the new one.
  const bool maximized = ImageForm && ImageForm->WindowState() == platform::wsMaximized;
  const QByteArray dib = platform::ClipboardDib();
  if (dib.isEmpty()) return;
  TDibLayout layout;
  try {
    // The layout alone gives the size for the new window; Paste1Click fetches and decodes the
    // bitmap itself.
    layout = ReadDibLayout(dib.constData(), dib.size());
  } catch (const std::exception&) {
    LangMessageBox("ErrClp", "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return;
  }
  TImageForm* window = nullptr;
  try {
    window = NewImageForm(QSize(layout.Width, layout.Height), {});
    // See-through pixels of the bitmap show the background.
    window->Doc.Box(rasteron::Rect(0, 0, layout.Width - 1, layout.Height - 1), BackgroundPixel());
  } catch (const std::exception&) {
    return;  // "NoMem" was shown
  }
  Paste1Click(nullptr);
  if (maximized) {
    window->ShowWindow(platform::SW_SHOWMAXIMIZED);
    window->DockToolbars(true);
  }
  window->UpdateCaption(2);
  window->Show();
  FitImageForm(window);
}

void TMainForm::ClearSel1Click(platform::TComponent*) {
  if (!CurImage) return;
  Tools().SuspendTool();
  ClearSelection(*CurImage, true);
  Tools().ResumeTool();
}

void TMainForm::InvertSel1Click(platform::TComponent*) {
  if (!CurImage) return;
  UDBuffer& doc = *CurImage;
  Tools().SuspendTool();
  PushUndo(&doc, "InvSel", nullptr, -1, 0, 0, 0);
  for (int y = 0; y < doc.Height(); ++y) {
    std::uint32_t* p = doc.PixelAt(0, y);
    // Flips just the selection bit, so colours stay. An image without selected pixels becomes
    // wholly selected.
    for (int x = 0; x < doc.Width(); ++x) p[x] ^= SelectionBit;
  }
  // The box is found anew from the flipped bits before the outline is traced.
  UpdateSelectionBox(doc);
  TraceSelection(doc, true);
  ZoomSelectionOutline(doc);
  RepaintActiveView();
  Tools().ResumeTool();
}

void TMainForm::BindEditCommands() {
  const auto bind = BindCommand;
  bind(Cut1, CutBtn, [this](platform::TComponent* s) { Cut1Click(s); });
  bind(Copy1, CopyBtn, [this](platform::TComponent* s) { Copy1Click(s); });
  bind(Paste1, PasteBtn, [this](platform::TComponent* s) { Paste1Click(s); });
  bind(PasteAsNew1, PasteAsNewBtn, [this](platform::TComponent* s) { PasteAsNew1Click(s); });
  bind(Delete1, DeleteBtn, [this](platform::TComponent* s) { Delete1Click(s); });
  bind(ClearSel1, nullptr, [this](platform::TComponent* s) { ClearSel1Click(s); });
  bind(InvertSel1, nullptr, [this](platform::TComponent* s) { InvertSel1Click(s); });
  if (QMenu* menu = Edit1->SubMenu()) {
    // Refreshes the items just before the menu shows.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this] { Edit1Click(Edit1); });
    // The shortcuts reach the commands while the menu is closed; the
    // commands check for themselves whether there is anything to do.
    QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
      for (platform::TMenuItem* item : {Undo1, Redo1, Paste1, PasteAsNew1}) item->SetEnabled(true);
    });
  }
}

}  // namespace pixmora
