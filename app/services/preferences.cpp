/*
 * Moves the program's options between the registry store and the global variables that hold them
 * at run time. Loading places the window first, then reads the options through PrefReader, which
 * notes the name of a value of another type together with a repair for it; the repairs run after
 * the reads, while the key is still open. The reading order matters, since some steps rest on
 * earlier results: the undo disk budget needs the undo folder, and the three channel gammas need
 * the numbers they are worked out from. Saving writes the options back under the same names.
 */
#include "app/services/preferences.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/system_info.h"
#include "platform/application.h"
#include "platform/registry.h"
#include "platform/termination.h"

namespace pixmora {

TSettingsWindow::~TSettingsWindow() = default;

namespace {

using platform::TRegistry;

// A stored undo folder that is gone (a removed drive, a deleted folder) is
// made again where its parent still is; else the temporary folder stands in.
std::string UsableUndoFolder(const std::string& folder) {
  const std::string temp = SystemInfo().TempFolder();
  if (folder.empty()) return temp;
  // The temporary folder is accepted without a look at the disk. The match is by text, so the same
  // path spelled without its closing slash goes on to the directory test.
  if (folder == temp) return folder;
  std::error_code ec;
  const std::filesystem::path path(folder);
  if (std::filesystem::is_directory(path, ec)) return folder;
  // With a closing slash parent_path would give the folder itself: for "/mnt/a/undo/" that is
  // "/mnt/a/undo", which is missing, so it could not be made again. Stripped, the parent is
  // "/mnt/a".
  std::string bare = folder;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  const std::filesystem::path parent = std::filesystem::path(bare).parent_path();
  // One level is made at most: with "/mnt/a" gone as well, the temporary folder is the answer. The
  // stored spelling is returned, closing slash included.
  if (std::filesystem::is_directory(parent, ec) && std::filesystem::create_directory(bare, ec)) return folder;
  return temp;
}

QString Q(const char* s) { return QString::fromLatin1(s); }

// Kilobytes as a registry integer: budgets beyond its range are clamped.
int Kilobytes(std::uint64_t kb) { return kb > std::uint64_t(INT_MAX) ? INT_MAX : int(kb); }

// Reads values with defaults. A value of another type takes the default and
// is remembered, to be reported once and written back with its type.
class PrefReader {
public:
  explicit PrefReader(TRegistry& reg) : reg_(reg) {}

  bool Bool(const char* name, bool def) {
    return Read<bool>(
        name, def, [&] { return reg_.ReadBool(Q(name)); }, [name](TRegistry& r, bool v) { r.WriteBool(Q(name), v); });
  }
  int Int(const char* name, int def) {
    return Read<int>(
        name, def, [&] { return reg_.ReadInteger(Q(name)); },
        [name](TRegistry& r, int v) { r.WriteInteger(Q(name), v); });
  }
  std::string Str(const char* name, const std::string& def) {
    return Read<std::string>(
        name, def, [&] { return reg_.ReadString(Q(name)).toStdString(); },
        [name](TRegistry& r, const std::string& v) { r.WriteString(Q(name), QString::fromStdString(v)); });
  }
  // Whether the value is there with the type of an integer; a value of
  // another type counts as missing and is written back as what it becomes
  // (unless it becomes nothing).
  bool HasInt(const char* name, std::function<std::optional<int>()> missing) {
    if (!reg_.ValueExists(Q(name))) return false;
    if (reg_.GetDataType(Q(name)) == platform::rdInteger) return true;
    wrong_ << Q(name);
    // The callback is kept and not called here, because the caller settles the value only after
    // this returns. For "Level" the repair then writes what AskLevel answered.
    fixes_.push_back([name, missing](TRegistry& r) {
      if (const std::optional<int> value = missing()) r.WriteInteger(Q(name), *value);
    });
    return false;
  }

  const QStringList& Wrong() const { return wrong_; }
  // Writes the defaults taken for values of another type.
  void FixWrongTypes() {
    for (auto& fix : fixes_) {
      try {
        fix(reg_);
      } catch (const std::exception&) {
        return;  // the store refuses writes: they come back next time
      }
    }
  }

private:
  template <typename T, typename ReadFn, typename WriteFn>
  T Read(const char* name, const T& def, ReadFn read, WriteFn write) {
    // A missing value is no fault: it yields the default, with no message and no repair.
    if (!reg_.ValueExists(Q(name))) return def;
    try {
      return read();
    } catch (const platform::ERegistryException&) {
      wrong_ << Q(name);
      // def is captured by value, since the reference may be to a temporary that is gone when
      // FixWrongTypes runs, such as the string TempFolder returns for "UndoDir".
      fixes_.push_back([write, def](TRegistry& r) { write(r, def); });
      return def;
    }
  }

  // Borrowed: it must outlive the reader, and its key must stay open until the repairs have run.
  TRegistry& reg_;
  QStringList wrong_;
  std::vector<std::function<void(TRegistry&)>> fixes_;
};

// Opens a key for writing, or for reading alone when the store cannot be
// written.
bool OpenSettingsKey(TRegistry& reg, const char* key) {
  // Only an exception leads to the read-only attempt; a plain false from OpenKey is handed to the
  // caller.
  try {
    return reg.OpenKey(Q(key), true);
  } catch (const platform::ERegistryException&) {
    return reg.OpenKeyReadOnly(Q(key));
  }
}

// The level question ended by a termination before its answer: the user never
// chose, so no level is stored and the next start asks again.
bool levelUnanswered = false;

// Evaluated at the moment of writing, by SaveSettings and by the repair of a mistyped level, so
// both see the final answer.
std::optional<int> LevelToStore() { return levelUnanswered ? std::nullopt : std::optional<int>(Level); }

void CloseQuietly(TRegistry& reg) {
  try {
    reg.CloseKey();
  } catch (const std::exception&) {
  }
}

void LoadMainForm(TRegistry& reg, TSettingsWindow& mainWindow) {
  try {
    // Thrown to share the handler below with a failed read: either way the window goes to 0, 0.
    if (!OpenSettingsKey(reg, MainFormKey)) throw platform::ERegistryException(Q("no key"));
    const int left = reg.ReadInteger(Q("Left"));
    const int top = reg.ReadInteger(Q("Top"));
    mainWindow.SetPlace(left, top);
    // Read last, yet a registry exception here also replaces the place just set by 0, 0.
    if (reg.ReadBool(Q("Maximized"))) mainWindow.Maximize();
  } catch (const platform::ERegistryException&) {
    mainWindow.SetPlace(0, 0);
  }
  CloseQuietly(reg);
}

void LoadPreferences(TRegistry& reg, TSettingsWindow& mainWindow) {
  const bool open = OpenSettingsKey(reg, PreferencesKey);
  PrefReader r(reg);
  Clipping = r.Bool("Clipping", false);
  OptimBrush = r.Bool("OptimBrush", false);
  InstBrush = r.Bool("InstBrush", false);
  AntiAlias = r.Bool("AntiAlias", false);
  TBuffer::StretchPatch = r.Bool("FixRefresh", false);
  ResizeNeigh = r.Bool("ResizeNeigh", true);
  AlwaysDock = r.Bool("AlwaysDock", true);
  FlatIcons = r.Bool("FlatIcons", true);
  MaxPX = r.Bool("MaxPX", false);
  // Both start equal, but SaveSettings writes NewMinToTaskbar, so a new choice can be stored while
  // MinToTaskbar keeps the value of this start.
  MinToTaskbar = NewMinToTaskbar = r.Bool("MinToTaskbar", false);
  Palette = r.Int("Palette", 8);
  BackupFiles = r.Bool("BackupFiles", true);
  ColorInHex = r.Bool("ColorInHex", false);
  AutoLoadPalette = r.Bool("AutoLoadPalette", false);
  // The variable's present value is the default, so a missing entry leaves it as it was; AdobeLoc
  // below works the same way.
  DefPal = r.Str("DefPal", DefPal);
  // The store keeps the red and blue bytes the other way round from TColor. Reversing the four
  // bytes and dropping the lowest turns 0x112233 into 0x33221100 and then 0x332211.
  mainWindow.SetDrawColor(platform::TColor(BSwap(std::uint32_t(r.Int("DrawCol", 0xFFFFFF))) >> 8));
  mainWindow.SetBackColor(platform::TColor(BSwap(std::uint32_t(r.Int("BgndCol", 0))) >> 8));
  AutoReload = r.Bool("AutoReload", false);
  CacheThumbs = r.Bool("CacheThumbs", false);
  Language = r.Str("Language", "English");
  delete Lang;
  Lang = new TLang;
  LoadLanguage();
  // Cleared before the question, so that an unanswered one from an earlier load does not keep this
  // level from being stored.
  levelUnanswered = false;
  if (r.HasInt("Level", LevelToStore)) {
    Level = reg.ReadInteger(Q("Level"));
  } else {
    Level = mainWindow.AskLevel();
    // Tested once AskLevel has returned: Level keeps the returned number for this run, but after a
    // termination LevelToStore yields nothing.
    levelUnanswered = platform::TerminationRequested();
  }
  MRUFiles = r.Int("MRUFiles", 6);
  // Set before the disk budget, whose default measures the free space for this very folder.
  UndoDir = UsableUndoFolder(r.Str("UndoDir", SystemInfo().TempFolder()));
  // A third of the memory in kilobytes: 8 GiB is 8589934592 bytes, and divided by 3072 that gives
  // 2796202. Unknown memory counts as 0 and gives 0.
  UndoMem = r.Int("UndoMem", Kilobytes(SystemInfo().TotalMemory() / 3072));
  // A third of the free space: 9 TiB would give 3221225472 KB, which Kilobytes cuts to 2147483647.
  // The default is worked out even when a value is stored, as arguments are evaluated before the
  // call.
  UndoDisk = r.Int("UndoDisk", Kilobytes(SystemInfo().FreeSpace(UndoDir) / 1024 / 3));
  UsePXC = r.Bool("UsePXC", true);
  UseAdobe = r.Bool("UseAdobe", true);
  AdobeLoc = r.Str("AdobeLoc", AdobeLoc);
  ShowTOD = r.Bool("ShowTOD", true);
  TODIndex = r.Int("TODIndex", 0);
  DefFileExt = r.Int("DefFileExt", 0);
  ImageDir = r.Str("ImageDir", "");
  BrushDir = r.Str("BrushDir", "");
  TBuffer::GlobalICM = r.Bool("UseGamma", false);
  TBuffer::GlobalGammaCorr = r.Bool("UseDefGamma", false);
  GreyGamma = r.Int("GreyGamma", 180);
  RedGamma = r.Int("RedGamma", 0);
  GreenGamma = r.Int("GreenGamma", 0);
  BlueGamma = r.Int("BlueGamma", 0);
  // These three are not stored themselves but derived at each load, so the four numbers above must
  // be read first.
  TBuffer::GlobalGammaRed = GammaFixed(GreyGamma, RedGamma);
  TBuffer::GlobalGammaGreen = GammaFixed(GreyGamma, GreenGamma);
  TBuffer::GlobalGammaBlue = GammaFixed(GreyGamma, BlueGamma);

  if (!r.Wrong().isEmpty()) {
    // Runs before the key is closed. If the first write throws, the other repairs are dropped, yet
    // the message still lists every name.
    if (open) r.FixWrongTypes();
    if (platform::TApplication* app = platform::Application())
      app->MessageBox(QString::fromStdString(LangText("BadSettings")) + QStringLiteral("\n\n") + r.Wrong().join(u'\n'),
                      QString::fromStdString(LangText("Warn")), platform::MB_OK | platform::MB_ICONWARNING);
  }
  CloseQuietly(reg);
}

}  // namespace

void LoadSettings(TSettingsWindow& mainWindow) {
  TRegistry reg;
  // The window gets its place before LoadPreferences, which may stop to ask for the level.
  LoadMainForm(reg, mainWindow);
  LoadPreferences(reg, mainWindow);
}

void SaveSettings(TSettingsWindow& mainWindow) {
  TRegistry reg;
  // Each key has its own try, so a failure here does not keep the preferences from being written.
  try {
    if (reg.OpenKey(Q(MainFormKey), true)) {
      reg.WriteInteger(Q("Left"), mainWindow.Left());
      reg.WriteInteger(Q("Top"), mainWindow.Top());
      reg.WriteBool(Q("Maximized"), mainWindow.IsZoomed());
    }
  } catch (const std::exception&) {
    // the rest of this key is not written
  }
  CloseQuietly(reg);

  try {
    if (reg.OpenKey(Q(PreferencesKey), true)) {
      // While the question stands unanswered nothing is written, and whatever the store holds
      // under this name stays.
      if (const std::optional<int> level = LevelToStore()) reg.WriteInteger(Q("Level"), *level);
      reg.WriteBool(Q("Clipping"), Clipping);
      reg.WriteBool(Q("OptimBrush"), OptimBrush);
      reg.WriteBool(Q("InstBrush"), InstBrush);
      reg.WriteBool(Q("AntiAlias"), AntiAlias);
      reg.WriteBool(Q("FixRefresh"), TBuffer::StretchPatch);
      reg.WriteBool(Q("ResizeNeigh"), ResizeNeigh);
      reg.WriteBool(Q("AlwaysDock"), AlwaysDock);
      reg.WriteBool(Q("FlatIcons"), FlatIcons);
      reg.WriteBool(Q("MaxPX"), MaxPX);
      reg.WriteBool(Q("MinToTaskbar"), NewMinToTaskbar);
      reg.WriteBool(Q("ColorInHex"), ColorInHex);
      reg.WriteBool(Q("AutoLoadPalette"), AutoLoadPalette);
      reg.WriteInteger(Q("Palette"), Palette);
      // The same swap and shift undo those of the load: 0x332211 becomes 0x112233 again.
      reg.WriteInteger(Q("DrawCol"), int(BSwap(std::uint32_t(mainWindow.DrawColor())) >> 8));
      reg.WriteInteger(Q("BgndCol"), int(BSwap(std::uint32_t(mainWindow.BackColor())) >> 8));
      reg.WriteBool(Q("BackupFiles"), BackupFiles);
      reg.WriteString(Q("DefPal"), QString::fromStdString(DefPal));
      reg.WriteBool(Q("AutoReload"), AutoReload);
      reg.WriteBool(Q("CacheThumbs"), CacheThumbs);
      reg.WriteInteger(Q("MRUFiles"), MRUFiles);
      reg.WriteString(Q("UndoDir"), QString::fromStdString(UndoDir));
      reg.WriteInteger(Q("UndoMem"), UndoMem);
      reg.WriteInteger(Q("UndoDisk"), UndoDisk);
      reg.WriteBool(Q("UsePXC"), UsePXC);
      reg.WriteBool(Q("UseAdobe"), UseAdobe);
      reg.WriteString(Q("AdobeLoc"), QString::fromStdString(AdobeLoc));
      reg.WriteBool(Q("ShowTOD"), ShowTOD);
      reg.WriteInteger(Q("TODIndex"), TODIndex);
      reg.WriteInteger(Q("DefFileExt"), DefFileExt);
      reg.WriteString(Q("ImageDir"), QString::fromStdString(ImageDir));
      reg.WriteString(Q("BrushDir"), QString::fromStdString(BrushDir));
      reg.WriteBool(Q("UseGamma"), TBuffer::GlobalICM);
      reg.WriteBool(Q("UseDefGamma"), TBuffer::GlobalGammaCorr);
      reg.WriteInteger(Q("GreyGamma"), GreyGamma);
      reg.WriteInteger(Q("RedGamma"), RedGamma);
      reg.WriteInteger(Q("GreenGamma"), GreenGamma);
      reg.WriteInteger(Q("BlueGamma"), BlueGamma);
    }
  } catch (const std::exception&) {
    // the rest of this key is not written
  }
  CloseQuietly(reg);

  // The order counts: the bars are hidden only after their visibility is stored, or they would be
  // recorded as hidden.
  mainWindow.UndockBars();
  mainWindow.SaveToolbarPositions(Q(ToolbarsKey));
  mainWindow.HideBars();
}

}  // namespace pixmora
