/*
 * Moves the fast palette between the bar and a text file. The menu handlers ask for a name,
 * remember it and its folder in PaletteFile and PaletteDir, and hand it to LoadPaletteFile or
 * SavePaletteFile, which show their own error message. The text itself is read and made by
 * ReadPaletteText and PaletteText, and the bar is reached through Colours().
 */
#include "app/commands/palette_files.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/commands/file_io.h"
#include "app/commands/palette_text.h"
#include "app/forms/main_form.h"
#include "app/services/colour_link.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "imaging/base/exception.h"
#include "imaging/base/safefile.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/menus.h"

namespace pixmora {

std::string PaletteDir;
std::string PaletteFile;

namespace palette_files {

// unique_ptr skips its deleter for a null pointer, so fclose is not called after a failed open.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void Message(const char* key) { LangMessageBox(key, "Err", platform::MB_OK | platform::MB_ICONEXCLAMATION); }

QString PaletteFilter() { return QString::fromStdString(LangText("Fast Palettes")) + QStringLiteral(" (*.pal)|*.pal"); }

}  // namespace palette_files

using namespace palette_files;

bool LoadPaletteFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
  if (!file) {
    Message("ErrOpenPal");
    return false;
  }
  const TPaletteFileText text = ReadPaletteText(file.get());
  // The bar is sized before any colour is set, so rebuilding it cannot overwrite the loaded ones.
  // A file that announces 16 entries but holds 10 colours has just entries 0 to 9 replaced by the
  // loop.
  Colours().BuildPalette(text.Entries, false);
  for (std::size_t i = 0; i < text.Colours.size() && int(i) < Palette; ++i)
    Colours().SetPaletteColor(int(i), text.Colours[i]);
  return true;
}

bool SavePaletteFile(const std::string& path) {
  try {
    rasteron::TSafeFileStream out(path);
    std::vector<unsigned> colours;
    for (int i = 0; i < Palette; ++i) colours.push_back(Colours().PaletteColor(i));
    const std::string text = PaletteText(colours);
    out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    // Reached only when the write before it did not throw.
    out.Commit();
    return true;
  } catch (const rasteron::Exception&) {
    Message("ErrSavePal");
    return false;
  }
}

void TMainForm::LoadPaletteClick(platform::TComponent*) {
  Tools().ReselectLastTool(false);
  platform::TOpenDialog dialog(nullptr);
  dialog.SetTitle(QString::fromStdString(LangText("Open Fast Palette")));
  dialog.SetFilter(PaletteFilter());
  dialog.SetInitialDir(QString::fromStdString(PaletteDir));
  if (!dialog.Execute()) return;
  // Remembered before the load is tried, so the next dialog starts from this folder even when the
  // file fails to load.
  PaletteFile = dialog.FileName().toStdString();
  PaletteDir = FolderOf(FullFileName(PaletteFile));
  LoadPaletteFile(PaletteFile);
}

void TMainForm::SavePaletteClick(platform::TComponent*) {
  Tools().ReselectLastTool(false);
  platform::TSaveDialog dialog(nullptr);
  dialog.SetTitle(QString::fromStdString(LangText("Save Fast Palette")));
  dialog.SetFilter(PaletteFilter());
  dialog.SetDefaultExt(QStringLiteral("pal"));
  dialog.SetFileName(QString::fromStdString(PaletteFile));
  dialog.SetInitialDir(QString::fromStdString(PaletteDir));
  // Cancelling leaves the remembered name and folder untouched.
  if (!dialog.Execute()) return;
  PaletteFile = dialog.FileName().toStdString();
  PaletteDir = FolderOf(FullFileName(PaletteFile));
  SavePaletteFile(PaletteFile);
}

void TMainForm::BindPaletteCommands() {
  LoadPalette1->OnClick = [this](platform::TComponent* s) { LoadPaletteClick(s); };
  LoadPalette1->SetEnabled(true);
  SavePalette1->OnClick = [this](platform::TComponent* s) { SavePaletteClick(s); };
  SavePalette1->SetEnabled(true);
}

}  // namespace pixmora
