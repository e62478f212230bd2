#include "app/commands/file_io.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <thread>

#include <QGuiApplication>

#include "app/commands/edit_commands.h"
#include "app/commands/file_dialogs.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "imaging/base/exception.h"
#include "imaging/kept_blocks.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"

namespace pixmora {

std::string OpenPreviewPath;
int OpenPreviewNumber = 0;
rasteron::GFXtra32 OpenPreviewExtra;
std::function<void(const std::string&)> AddRecentFile;

namespace {

// The flag bits a saved image loses: transparency and region marks.
constexpr std::uint32_t SavedFlagsMask = ~(TransparentPixel | RegionBit);
// The flag bits the program keeps for its own work. A file's top byte (an
// FRM file keeps it, a palette entry may carry it) brings none of them in:
// a stray region mark would be repainted by the next fill elsewhere, a
// stray selection bit select what no outline shows. A brush keeps its
// see-through pixels, which its load makes on purpose.
constexpr std::uint32_t WorkingFlags = TransparentPixel | RegionBit | SelectionBit;
// The blank that takes the place of an image that failed to load.
constexpr int BlankWidth = 384, BlankHeight = 288;

// The wait cursor for as long as a load or save runs.
class Hourglass {
public:
  Hourglass() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (on_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~Hourglass() { Restore(); }
  void Restore() {
    if (on_) QGuiApplication::restoreOverrideCursor();
    on_ = false;
  }

private:
  bool on_;
};

std::string Trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The swatches' colours as pixels 0x00RRGGBB.
std::uint32_t ColourPixel(platform::TColor colour) { return BSwap(std::uint32_t(platform::ColorToRGB(colour))) >> 8; }
std::uint32_t DrawPixel() { return MainForm ? ColourPixel(MainForm->DrawColor()) : 0xFFFFFF; }
std::uint32_t BackPixel() { return MainForm ? ColourPixel(MainForm->BackColor()) : 0; }

// A message about a file: its name first, so the user knows which, and the
// cause when there is one: the system's (no permission, no space, a folder)
// or the program's own, a message key.
int FileMessage(const std::string& name, const std::string& key, unsigned flags, int systemError = 0,
                const std::string& causeKey = {}) {
  QString text = QString::fromStdString(name) + QStringLiteral("\n\n") + QString::fromStdString(LangText(key));
  if (systemError) text += QStringLiteral("\n") + QString::fromLocal8Bit(std::strerror(systemError)) + QLatin1Char('.');
  if (!causeKey.empty()) text += QStringLiteral("\n") + QString::fromStdString(LangText(causeKey));
  return platform::Application()->MessageBox(text, QString::fromStdString(LangText("Err")), flags);
}

TImageForm* WindowOf(const UDBuffer* doc) {
  for (int i = 0; i < ImgFormCount; ++i)
    if (&ImgForms[i]->Doc == doc) return ImgForms[i];
  return nullptr;
}

// A window opened for a load starts at one pixel; it is fitted from zoom 1,
// as a new window of the image's size would be.
void FitFromZoomOne(TImageForm* window) {
  window->ZoomPos = 1;
  if (MainForm) MainForm->SetZoomPosition(1);
  FitImageForm(window);
}

// After a failed load that was not kept: the document goes, or becomes what
// it can be without the file.
void Recover(UDBuffer* target, bool brushStep) {
  TImageForm* window = WindowOf(target);
  if (window && target == CurImage) {
    if (ImgFormCount > 1) {
      window->Dismiss();
      window->Release();
      return;
    }
    target->Free();
    target->Alloc({BlankWidth, BlankHeight});
    if (target->pixels) target->Box(rasteron::Rect(0, 0, BlankWidth - 1, BlankHeight - 1), BackPixel());
    target->FileName.clear();
    target->UntitledNumber = std::max(UntitledCount - 1, 1);
    target->Modified = 0;
    target->NeedsSaveAs = 1;
    window->ShowBuf->SetBuffer(target);
    target->Untouched = 1;
    // The end of the read said "Image loaded"; the blank is not that file.
    Progress().ShowStatusText(QString(), 1);
    // Fitted first: the caption shows the zoom of the blank, not of the
    // one-pixel window the load began with.
    FitFromZoomOne(window);
    window->UpdateCaption(0);
    ShowNewImageForm(window);
  } else if (target == &UserBrush) {
    // Only the step this load opened; an older one is not this load's.
    if (brushStep) UndoStep(&UserBrush, false);
  } else {
    target->Free();
    target->Alloc({rasteron::Buffer::default_x, rasteron::Buffer::default_y});
  }
}

// The file's colours become the drawing and background colours.
void TakeFileColours(const rasteron::GFXtra32& extra) {
  if (!MainForm) return;
  const std::uint32_t draw = extra.draw_color & 0xFFFFFF;
  MainForm->SetDrawColor(platform::TColor(BSwap(draw) >> 8));
  int h = 0, s = 0, v = 0;
  Colours().RGBToHSV(int(draw >> 16 & 0xFF), int(draw >> 8 & 0xFF), int(draw & 0xFF), &h, &s, &v);
  MainForm->DrawCol->SetTag((h << 16) | (s << 8) | v);
  MainForm->SetBackColor(platform::TColor(BSwap(extra.back_color & 0xFFFFFF) >> 8));
  Colours().ColorsChanged();
}

void TakeFilePalette(UDBuffer& doc) {
  const int bits = doc.SaveParams.bits;
  if (!AutoLoadPalette || bits < 3 || bits > 8 || !doc.FilePalette) return;
  const int count = 1 << bits;
  Colours().BuildPalette(count, false);
  std::uint8_t* pal = doc.FilePalette.get();
  if (doc.SaveParams.grey)
    for (int i = 0; i < 256; ++i) pal[3 * i] = pal[3 * i + 1] = pal[3 * i + 2] = std::uint8_t(i);
  for (int i = 0; i < count; ++i)
    Colours().SetPaletteColor(i, std::uint32_t(pal[3 * i]) << 16 | std::uint32_t(pal[3 * i + 1]) << 8 | pal[3 * i + 2]);
}

}  // namespace

std::string FullFileName(const std::string& name) {
  const std::string trimmed = Trimmed(name);
  if (trimmed.empty()) return {};
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(trimmed, ec);
  return ec ? trimmed : full.lexically_normal().string();
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

struct TStartupDecode {
  std::string name;
  UDBuffer pixels;
  rasteron::GFXFileDesc desc;
  bool loaded = false;
  std::thread thread;
  ~TStartupDecode() { Wait(); }
  void Wait() {
    if (!thread.joinable()) return;
    thread.join();
    rasteron::SetFreshBlocksHuge(false);
  }
};

std::unique_ptr<TStartupDecode>& StartupDecode() {
  static std::unique_ptr<TStartupDecode> decode;
  return decode;
}

bool IsJpeg(const rasteron::GFXFile* format) {
  return format && format == rasteron::GFXFile::GetDefaultFormat("a.jpg");
}

// The picture decoded at the start, when it is this file's image 0: its
// pixels go to target and desc gets its description; the progress hooks run
// as for a load.
bool TakeStartupDecode(UDBuffer& target, const std::string& name, int image, rasteron::GFXFileDesc& desc) {
  std::unique_ptr<TStartupDecode> decode = std::move(StartupDecode());
  if (!decode) return false;
  decode->Wait();
  if (!decode->loaded || image != 0 || decode->name != name) return false;
  if (rasteron::GFXFile::PrStart) rasteron::GFXFile::PrStart();
  target.TakeOver(decode->pixels);
  unsigned char* palette = desc.palette;
  desc = decode->desc;
  desc.palette = palette;  // a JPEG has no colours for it
  if (rasteron::GFXFile::PrEnd) rasteron::GFXFile::PrEnd();
  return true;
}

}  // namespace

void BeginStartupDecode(const std::string& name) {
  if (StartupDecode() && StartupDecode()->name == Trimmed(name)) return;  // begun already
  // Another file's (the first word of a command line Qt then took for its
  // own): waited for and dropped.
  StartupDecode().reset();
  if (!IsJpeg(rasteron::GFXFile::GetDefaultFormat(Trimmed(name)))) return;
  auto decode = std::make_unique<TStartupDecode>();
  decode->name = Trimmed(name);
  // A process just started has no pages to reuse (see OpenStartupImages).
  rasteron::SetFreshBlocksHuge(true);
  TStartupDecode* d = decode.get();
  try {
    d->thread = std::thread([d] {
      try {
        d->loaded = rasteron::GFXFile::Load(d->pixels, d->name, nullptr, 0, &d->desc) && d->pixels.pixels &&
                    IsJpeg(d->desc.format);
      } catch (...) {
        d->loaded = false;  // the load on the main thread says why
      }
      if (!d->loaded) d->pixels.Free();
    });
  } catch (const std::exception&) {
    rasteron::SetFreshBlocksHuge(false);
    return;
  }
  StartupDecode() = std::move(decode);
}

void FinishStartupDecode() {
  if (StartupDecode()) StartupDecode()->Wait();
}

void EndStartupDecode() { StartupDecode().reset(); }

int LoadImageFile(UDBuffer* target, const std::string& fileName, int image, bool quiet) {
  Hourglass wait;
  const std::string name = Trimmed(fileName);
  const bool newWindow = !target;
  if (!target) {
    try {
      // Unshown until the file is read: nothing looks loaded before a
      // failure's message.
      TImageForm* window = NewImageForm(QSize(1, 1), name, false);
      target = &window->Doc;
      // The caption names the file while it loads.
      target->FileName = FullFileName(name);
      window->UpdateCaption(0);
    } catch (const std::exception&) {
      return lrOtherError;  // "NoMem" was shown
    }
  }
  const bool brush = target == &UserBrush;
  bool brushStep = false;
  if (brush) brushStep = PushUndo(&UserBrush, "", nullptr, -1, 0, 0, 0);

  rasteron::GFXtra32 extra;
  int result = lrLoaded;
  int systemError = 0;
  std::string cause;  // a message key saying why, beside the system's cause
  bool asked = false;
  // Only the preview of this very file and image stands in for reading it.
  if (OpenPreviewValid && OpenPreviewPath == FullFileName(name) && OpenPreviewNumber == image) {
    rasteron::GFXFileDesc desc;
    if (AutoLoadPalette) {
      if (!target->FilePalette) target->FilePalette = std::make_unique<std::uint8_t[]>(768);
      desc.palette = target->FilePalette.get();
    }
    const int partial = OpenPreviewPartial;
    extra = OpenPreviewExtra;
    if (AdoptOpenPreview(*target, desc)) {
      target->SaveParams = desc;
      target->ImageIndex = image;
    } else {
      result = partial;
      asked = true;
    }
  } else {
    target->Free();
    extra.draw_color = DrawPixel();
    // A brush file's transparent parts load as see-through pixels.
    extra.back_color = brush ? TransparentPixel : BackPixel();
    rasteron::GFXFileDesc desc;
    if (AutoLoadPalette) {
      if (!target->FilePalette) target->FilePalette = std::make_unique<std::uint8_t[]>(768);
      std::memset(target->FilePalette.get(), 0, 768);
      desc.palette = target->FilePalette.get();
    }
    Progress().SetProgressText("ImgLoaded");
    try {
      if ((!brush && TakeStartupDecode(*target, name, image, desc)) ||
          rasteron::GFXFile::Load(*target, name, &extra, image, &desc)) {
        target->SaveParams = desc;
        target->ImageIndex = image;
      } else {
        result = lrStopped;
      }
    } catch (const rasteron::EInvalidImage&) {
      result = target->pixels ? lrPartial : lrNoFormat;
    } catch (const rasteron::EReadError& e) {
      result = lrReadError;
      systemError = e.SystemError();
    } catch (const rasteron::EOutOfMemory&) {
      // A picture too large for the memory, in any format.
      result = lrOtherError;
      cause = "NoMem";
    } catch (const rasteron::Exception& e) {
      result = lrOtherError;
      systemError = e.SystemError();
    } catch (const std::bad_alloc&) {
      result = lrOtherError;
      cause = "NoMem";
    } catch (const std::exception&) {
      result = lrOtherError;
    }
    // A file read whole that holds no pixels (a frame of 0 x 0) is no picture.
    if (result == lrLoaded && !target->pixels) {
      result = lrOtherError;
      cause = "ImgEmpty";
    }
  }
  const std::uint32_t dropped = brush ? WorkingFlags & ~TransparentPixel : WorkingFlags;
  if (target->pixels && target->CheckMask(dropped)) target->Bool(1, ~dropped);

  if (result != lrLoaded && !quiet) {
    bool kept = false;
    const unsigned ask = platform::MB_YESNO | platform::MB_ICONEXCLAMATION;
    const unsigned tell = platform::MB_OK | platform::MB_ICONEXCLAMATION;
    if (asked) {
    } else if ((result == lrPartial || result == lrReadError) && target->pixels) {
      kept = FileMessage(name, "ErrLoadImg", ask) == platform::IDYES;
    } else if (result == lrNoFormat) {
      FileMessage(name, "FormNotSup", tell);
    } else if (result == lrReadError || result == lrOtherError) {
      // A file that ended before any pixel came has nothing to keep.
      FileMessage(name, "ErrOpenImg", tell, systemError, cause);
    }
    if (!kept) {
      Recover(target, brushStep);
      return result;
    }
  }

  TImageForm* window = WindowOf(target);
  if (window && target == CurImage) {
    window->ShowBuf->SetBuffer(target);
    Tools().SetupClipView();
    window->Invalidate();
    if (newWindow) {
      // Fitted before it is first shown: it comes up once, at its size,
      // rather than at the size it was made with and then at the fitted
      // one. One that shows maximised is fitted to that room again.
      FitFromZoomOne(window);
      ShowNewImageForm(window);
      if (window->IsZoomed()) FitFromZoomOne(window);
    } else {
      window->Show();
    }
    TakeFileColours(extra);
    if (newWindow) {
      // The window manager may have handed the keyboard to another window
      // while the picture loaded.
      FocusImageForm();
    } else if (!quiet) {
      FitImageForm(window);
    }
    TakeFilePalette(*target);
  } else if (brush) {
    PaintBrush.Alloc({UserBrush.Width(), UserBrush.Height()});
    if (!PaintBrush.pixels) {
      if (brushStep) UndoStep(&UserBrush, false);
      wait.Restore();
      FileMessage(name, "BrTooBig", platform::MB_OK | platform::MB_ICONEXCLAMATION);
      return lrBrushTooBig;
    }
    UserBrush.ChColor(extra.back_color, TransparentPixel);
    Tools().BrushLoaded(extra);
  } else if (target == &OpenPreviewImage) {
    OpenPreviewExtra = extra;
  }

  // The picture's first whole-picture step finds a block of its size ready
  // once the pointer has come over it (see BlockWanted).
  target->BlockWanted = window && target->pixels;
  target->FileName = FullFileName(name);
  if (window && target == CurImage) window->UpdateCaption(0);
  if (!brush && !quiet) {
    const std::string entry = target->FileName + (target->ImageIndex ? ": " + std::to_string(target->ImageIndex) : "");
    if (AddRecentFile) AddRecentFile(entry);
    OpenDialog().AddRecentFolder(target->FileName);
  }
  target->Modified = 0;
  target->NeedsSaveAs = 0;
  // A reload after a save keeps the steps; each now leads away from the file.
  MarkStepsChanged(*target);
  // A picture opened is a new document; a brush opened is one more step of
  // the brush, which Brush > Undo takes back ("Undo " names it).
  if (!quiet && !brush) {
    while (target->UndoSteps) DropUndo(target);
    while (target->RedoSteps) DropRedo(target);
  }
  // The tool bars float above all windows again.
  if (MainForm) MainForm->SetToolbarsFloatingMode(false);
  return result;
}

namespace {

enum TSaveKind { skDocument, skCopy };

int SaveImage(const std::string& fileName, UDBuffer& buffer, rasteron::GFXSaveParams& params, bool quiet,
              TSaveKind kind) {
  Hourglass wait;
  const std::string name = Trimmed(fileName);
  const bool brush = &buffer == &PaintBrush;
  rasteron::GFXtra32 extra;
  if (brush) {
    if (!Tools().PrepareBrushSave(extra)) {
      if (!quiet) FileMessage(name, "NoMem", platform::MB_OK | platform::MB_ICONEXCLAMATION);
      return srWriteError;
    }
  } else {
    extra.draw_color = DrawPixel();
    extra.back_color = BackPixel();
  }
  auto done = [&](int result) {
    if (brush) Tools().UpdatePaintBrush(false);
    return result;
  };

  const unsigned tell = platform::MB_OK | platform::MB_ICONEXCLAMATION;
  if (!quiet && !BackupFile(name)) {
    // Without its backup the old file is not replaced.
    FileMessage(name, "ErrBackup", tell);
    return done(srWriteError);
  }
  // The flags go; a picture that has none (most) is only read, not written over.
  if (buffer.CheckMask(~SavedFlagsMask)) buffer.Bool(1, SavedFlagsMask);
  Progress().SetProgressText("ImgSaved");
  int result = srWritten;
  int systemError = 0;
  try {
    if (!rasteron::GFXFile::Save(buffer, name, &extra, &params)) result = srStopped;
  } catch (const rasteron::EInvalidImage&) {
    result = srRefused;
  } catch (const rasteron::EStreamError& e) {
    result = srWriteError;
    systemError = e.SystemError();
  }
  if (!quiet) {
    if (result == srWritten && kind == skCopy) {
      // Written beside the document: it stays what it was.
    } else if (result == srWritten) {
      const std::string full = FullFileName(name);
      if (!brush) {
        if (AddRecentFile) AddRecentFile(full);
        SaveDialog().AddRecentFolder(full);
      }
      buffer.FileName = full;
      buffer.NeedsSaveAs = 0;
      buffer.Modified = 0;
      buffer.Untouched = 0;
      // Undo or redo from here leads away from what the file holds.
      MarkStepsChanged(buffer);
    } else if (result == srStopped) {
      Progress().ShowStatusText(QString::fromStdString(LangText("OpCanceled")), 0);
    } else {
      wait.Restore();
      FileMessage(name, result == srRefused ? "ErrSaveImgForm" : "ErrSaveImg", tell, systemError);
    }
  }
  return done(result);
}

}  // namespace

int SaveImageFile(const std::string& fileName, UDBuffer& buffer, rasteron::GFXSaveParams& params, bool quiet) {
  return SaveImage(fileName, buffer, params, quiet, skDocument);
}

int SaveImageCopy(const std::string& fileName, UDBuffer& buffer, rasteron::GFXSaveParams& params) {
  return SaveImage(fileName, buffer, params, false, skCopy);
}

}  // namespace pixmora
