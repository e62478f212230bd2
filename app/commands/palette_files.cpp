#include "app/commands/palette_files.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/commands/file_io.h"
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

constexpr int MinEntries = 8, MaxEntries = 256;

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
  long long count = 0;
  if (std::fscanf(file.get(), "%lld", &count) != 1) count = 0;
  // The count only sizes the bar: a damaged one must not size it beyond
  // what the bar holds.
  Colours().BuildPalette(static_cast<int>(std::clamp<long long>(count, MinEntries, MaxEntries)), false);
  for (int i = 0; i < Palette; ++i) {
    unsigned colour = 0;
    if (std::fscanf(file.get(), "%X", &colour) != 1) break;
    // Only the colour: the top byte's bits mean XOR drawing and pixel flags.
    Colours().SetPaletteColor(i, colour & 0xFFFFFFu);
  }
  return true;
}

bool SavePaletteFile(const std::string& path) {
  try {
    rasteron::TSafeFileStream out(path);
    std::string text = std::to_string(Palette) + "\n";
    char line[16];
    for (int i = 0; i < Palette; ++i) {
      std::snprintf(line, sizeof line, "%06X\n", Colours().PaletteColor(i) & 0xFFFFFFu);
      text += line;
    }
    out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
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
