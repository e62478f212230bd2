/*
 * Loads the desktop's pictures as images and writes the current image over them. The wallpaper
 * goes through the ordinary loader and, once saved as a copy, is handed to TDesktop; the three
 * system screens share ImportScreen and ExportScreen, which scale between the file's narrow pixels
 * and an image's. Each command suspends the tool through a scoped object. BindDesktopCommands
 * connects the menu and refreshes the Import items whenever the submenu is about to show.
 */
#include "app/commands/wallpaper_commands.h"

#include <QFileInfo>
#include <QMenu>

#include "app/commands/file_io.h"
#include "app/document/udbuffer.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/desktop.h"
#include "app/services/lang.h"
#include "app/services/tool_link.h"
#include "platform/application.h"
#include "platform/menus.h"

namespace pixmora {

namespace {

// 2 x 2 averaging, without a key.
constexpr int ScreenScaleMode = 1;
constexpr unsigned ScreenNoKey = 0xFFFFFFFFu;

// An empty name, a folder or a missing file all give false.
bool Readable(const std::string& file) {
  const QFileInfo info(QString::fromStdString(file));
  return !file.empty() && info.isFile() && info.isReadable();
}

// The tool lets go of the input while a command works on the images.
class SuspendedForDesktop {
public:
  // Constructor and destructor pair the two calls, so every early return in a command still
  // resumes the tool.
  SuspendedForDesktop() { Tools().SuspendTool(); }
  ~SuspendedForDesktop() { Tools().ResumeTool(); }
};

}  // namespace

std::string WallpaperExportFile(TDesktop& desktop) { return desktop.WindowsFolder() + "/pixmora.bmp"; }

// BootFolder must end in a separator, as none is added; WindowsFolder must not, as "/" follows it.
// An unknown number gives an empty name, which Readable turns down.
std::string ScreenFile(TDesktop& desktop, int screen) {
  switch (screen) {
    case 2: return desktop.BootFolder() + "logo.sys";
    case 3: return desktop.WindowsFolder() + "/logow.sys";
    case 4: return desktop.WindowsFolder() + "/logos.sys";
    default: return {};
  }
}

void ImportScreen(const std::string& file) {
  SuspendedForDesktop suspended;
  UDBuffer loaded;
  LoadImageFile(&loaded, file, 0, false);
  // The loader names only a picture it kept; a failed one it left unnamed.
  if (!loaded.pixels || loaded.FileName.empty()) return;
  // A 320 x 400 screen opens as 640 x 400: only the width doubles.
  const int w = 2 * loaded.Width(), h = loaded.Height();
  TImageForm* window = nullptr;
  try {
    window = NewImageForm({w, h}, file);
  } catch (const std::exception&) {
    return;  // "NoMem" was shown
  }
  // The picture was loaded into a buffer of its own because the window needs the doubled size from
  // the start.
  window->Doc.Scale(loaded, {w, h}, {0, 0}, ScreenNoKey, ScreenScaleMode);
  // Named after the file, yet saving asks for a name: it is no such file.
  window->Doc.FileName = loaded.FileName;
  // After the name is set, since the caption should show it.
  window->UpdateCaption(0);
  window->Show();
  FitImageForm(window);
}

void ExportScreen(const std::string& file, const char* questionKey) {
  if (!CurImage || !CurImage->pixels) return;
  // Asked before the tool is suspended, so a No leaves the tool untouched.
  if (LangMessageBox(questionKey, "Err", platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) return;
  SuspendedForDesktop suspended;
  UDBuffer screen;
  // The throw needs no handling of its own: the pixels test below covers it and an allocation that
  // left nothing.
  try {
    screen.Alloc({ScreenWidth, ScreenHeight});
  } catch (const std::exception&) {
  }
  if (!screen.pixels) {
    LangMessageBox("NoMem", "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return;
  }
  // Proportions are not kept: a 640 x 480 image is halved in width and shrunk to 5/6 in height.
  screen.Scale(*CurImage, {ScreenWidth, ScreenHeight}, {0, 0}, ScreenNoKey, ScreenScaleMode);
  // A copy, so the document's own save settings stay as they are; only format and depth are
  // replaced.
  rasteron::GFXSaveParams params = CurImage->SaveParams;
  params.format = rasteron::GFXFile::GetDefaultFormat("*.bmp");
  params.bits = 8;
  SaveImageCopy(file, screen, params);
}

// Only the Import items depend on a file being there; the Export handlers check for an image
// themselves.
void TMainForm::Desktop1Click(platform::TComponent*) {
  TDesktop& desktop = Desktop();
  Import1->SetEnabled(Readable(desktop.WallpaperFile()));
  Import2->SetEnabled(Readable(ScreenFile(desktop, 2)));
  Import3->SetEnabled(Readable(ScreenFile(desktop, 3)));
  Import4->SetEnabled(Readable(ScreenFile(desktop, 4)));
}

void TMainForm::Import1Click(platform::TComponent*) {
  SuspendedForDesktop suspended;
  const std::string file = Desktop().WallpaperFile();
  // An empty name means there is no wallpaper to load, and nothing is said. Unlike the screens,
  // the picture opens at its own size.
  if (!file.empty()) LoadImageFile(nullptr, file, 0, false);
}

void TMainForm::Export1Click(platform::TComponent*) {
  if (!CurImage || !CurImage->pixels) return;
  // Covers both the saving and the call to the desktop, through every return below.
  SuspendedForDesktop suspended;
  TDesktop& desktop = Desktop();
  const std::string file = WallpaperExportFile(desktop);
  rasteron::GFXSaveParams params = CurImage->SaveParams;
  params.format = rasteron::GFXFile::GetDefaultFormat(file);
  // A copy of the image is written: the document keeps its name, and its
  // changes still ask to be saved.
  const int saved = SaveImageCopy(file, *CurImage, params);
  // A file that was not written is not offered to the desktop.
  if (saved != srWritten) return;
  const unsigned tell = platform::MB_OK | platform::MB_ICONEXCLAMATION;
  // Success shows no message; only the two failures listed do.
  switch (desktop.SetWallpaper(FullFileName(file))) {
    case wrNoWay: LangMessageBox("NoWallpaperWay", "Err", tell); break;
    case wrFailed: LangMessageBox("ErrWallpaper", "Err", tell); break;
    default: break;
  }
}

void TMainForm::Import2Click(platform::TComponent*) { ImportScreen(ScreenFile(Desktop(), 2)); }
void TMainForm::Import3Click(platform::TComponent*) { ImportScreen(ScreenFile(Desktop(), 3)); }
void TMainForm::Import4Click(platform::TComponent*) { ImportScreen(ScreenFile(Desktop(), 4)); }
void TMainForm::Export2Click(platform::TComponent*) { ExportScreen(ScreenFile(Desktop(), 2), "SureStartupScr"); }
void TMainForm::Export3Click(platform::TComponent*) { ExportScreen(ScreenFile(Desktop(), 3), "SureWfShutdownScr"); }
void TMainForm::Export4Click(platform::TComponent*) { ExportScreen(ScreenFile(Desktop(), 4), "SureShutdownScr"); }

void TMainForm::BindDesktopCommands() {
  using Handler = void (TMainForm::*)(platform::TComponent*);
  // Pairs each item with its member function, so a new command needs just one more row here.
  const std::pair<platform::TMenuItem*, Handler> items[] = {
      {Import1, &TMainForm::Import1Click}, {Export1, &TMainForm::Export1Click}, {Import2, &TMainForm::Import2Click},
      {Export2, &TMainForm::Export2Click}, {Import3, &TMainForm::Import3Click}, {Export3, &TMainForm::Export3Click},
      {Import4, &TMainForm::Import4Click}, {Export4, &TMainForm::Export4Click},
  };
  for (const auto& [item, handler] : items) {
    item->SetEnabled(true);
    // The handler is copied into the lambda, because the table is gone when this function returns.
    item->OnClick = [this, call = handler](platform::TComponent* s) { (this->*call)(s); };
  }
  // Before the submenu shows, its Import items ask whether their files are there.
  if (QMenu* menu = Desktop1->SubMenu()) connect(menu, &QMenu::aboutToShow, this, [this] { Desktop1Click(Desktop1); });
}

}  // namespace pixmora
