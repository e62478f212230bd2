// The dialogs the main window's Options and Help menus open, as the menu
// commands see them: the preferences dialog, filled from and read back into a
// record, and the tip of the day. The program installs the real dialogs;
// until one is installed the command that opens it does nothing, and tests
// install scripted ones.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pixmora {

class TMainForm;

// The values of the preferences dialog's controls. Spin edits hold what the
// user typed (the command truncates); the undo budgets are in MB.
struct TPrefsValues {
  // General
  bool Clipping = false, OptimBrush = false, InstBrush = false, AntiAlias = false, FixRefresh = false, ShowTOD = false;
  // Interface
  bool ResizeNeigh = false, FlatIcons = false, MaxPX = false, AlwaysDock = false, MinToTaskbar = false;
  int Level = 0;  // the radio group's item index: 0 novice, 1 expert
  // Files
  bool BackupFiles = false, AutoLoadPalette = false, AutoReload = false, CacheThumbs = false;
  double FileListLength = 6;
  // Undo
  double UndoMem = 0, UndoDisk = 0;
  std::string UndoDir;
  // Plug-ins
  bool UsePXC = false, UseAdobe = false;
  std::string AdobeLoc;
  // Language: the names found at start-up and the selected one (-1 none)
  std::vector<std::string> Langs;
  int LangIndex = -1;
  // Extensions: one line per image format in the format list's order. The
  // states are the check list's: 0 unchecked, 1 checked, 2 grey.
  std::vector<std::string> ExtensLines;
  std::vector<int> ExtensStates;
  std::vector<int> InitialStates;  // each line's state when the dialog opened
  std::vector<bool> StartedGrey;   // the line started grey
  // Colors
  bool ColorInHex = false;
  double PalEntries = 8;
  std::string DefPal;
  // Where the default palette's file dialog starts (the palette files'
  // folder); empty: the current folder.
  std::string PaletteDir;
  // Gamma: the scroll bars' positions in hundredths
  bool UseGamma = false, UseDefaults = true;
  int GreyGamma = 180, RedGamma = 0, GreenGamma = 0, BlueGamma = 0;
};

class TPrefsDialog {
public:
  virtual ~TPrefsDialog();
  // Shows the dialog modally with `values` in its controls; on OK returns
  // true with the controls read back into `values`.
  virtual bool Execute(TPrefsValues& values) = 0;
};

class TTipDialog {
public:
  virtual ~TTipDialog();
  virtual void ShowModal() = 0;
};

using TPrefsDialogFactory = std::function<std::unique_ptr<TPrefsDialog>(TMainForm& main)>;
using TTipDialogFactory = std::function<std::unique_ptr<TTipDialog>(TMainForm& main)>;

// Installs the factory (an empty one uninstalls); returns the previous one.
TPrefsDialogFactory SetPrefsDialogFactory(TPrefsDialogFactory factory);
TTipDialogFactory SetTipDialogFactory(TTipDialogFactory factory);
// A new dialog, or null when none is installed.
std::unique_ptr<TPrefsDialog> CreatePrefsDialog(TMainForm& main);
std::unique_ptr<TTipDialog> CreateTipDialog(TMainForm& main);

}  // namespace pixmora
