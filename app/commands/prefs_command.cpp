/*
 * Fills the preferences dialog from the running settings and puts its answer into effect.
 * PrefsMenuClick takes a snapshot with CurrentPrefsValues, lets the dialog edit it and, when it is
 * accepted, hands it to ApplyPrefsValues, which compares much of it with the globals still holding
 * the old values to see which dependent work has to be redone. Such a setting must therefore be
 * compared before it is assigned. File associations are compared with the states kept in the
 * snapshot, whose lines follow the order of the library's format list.
 */
#include "app/commands/prefs_command.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "app/commands/palette_files.h"
#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_budget.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/associations.h"
#include "app/services/colour_link.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/system_info.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/toolbar_button.h"
#include "imaging/gfxfile.h"
#include "platform/application.h"
#include "platform/menus.h"
#include "platform/registry.h"

namespace pixmora {

namespace {

constexpr unsigned ErrorBox = platform::MB_OK | platform::MB_ICONEXCLAMATION;

std::string LowerExt(std::string s) {
  // The cast matters: tolower is undefined for negative values other than EOF, which a plain char
  // can hold.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every extension of a format's list, lower case.
std::vector<std::string> Extensions(std::string list) {
  // ExtractExtension takes one extension off the list at each call, and an empty answer ends the
  // loop; the list is a copy, so the caller's stays whole.
  std::vector<std::string> out;
  for (std::string ext = ExtractExtension(list); !ext.empty(); ext = ExtractExtension(list))
    out.push_back(LowerExt(ext));
  return out;
}

// Only a change of a line's state touches its extensions. Unchecking gives
// back only what is ours: a line that started grey also holds extensions of
// other programs.
void ApplyAssociations(const TPrefsValues& v) {
  // i is the format's place in the list, the order in which CurrentPrefsValues filled both state
  // vectors.
  int i = 0;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next, ++i) {
    if (i >= int(v.ExtensStates.size()) || i >= int(v.InitialStates.size())) break;
    const int state = v.ExtensStates[i];
    // States are 0 for none, 1 for all and 2 for some of the extensions. Going from 2 to 1 claims
    // the whole line.
    if (state == v.InitialStates[i] || state == 2) continue;
    for (const std::string& ext : Extensions(f->extensions)) {
      if (state == 1) AssociateExtension(ext);
      else if (IsAssociated(ext)) UnassociateExtension(ext);
    }
  }
}

void ApplyPlugInSettings(TMainForm& main, const TPrefsValues& v) {
  if (v.UsePXC != UsePXC) {
    UsePXC = v.UsePXC;
    // The components' items follow the first separator, after the
    // Photoshop filters' item when there is one.
    platform::TMenuItem* image = main.Image1;
    int first = 0;
    while (first < image->Count() && image->Items(first)->Caption() != QLatin1String("-")) ++first;
    // With the separator at index 1 and a Photoshop item at 2, first ends at 3.
    ++first;
    if (FilterHosts().AdobeMenuItem()) ++first;
    // No item from there on means that none has been listed yet. The loop below reads Count()
    // afresh, so items added by the scan are included.
    if (first >= image->Count()) FilterHosts().ScanComponents();
    for (int i = first; i < image->Count(); ++i) image->Items(i)->SetVisible(UsePXC);
  }
  if (v.UseAdobe != UseAdobe) {
    UseAdobe = v.UseAdobe;
    if (platform::TMenuItem* adobe = FilterHosts().AdobeMenuItem()) adobe->SetVisible(UseAdobe);
    else if (UseAdobe) FilterHosts().ScanAdobePlugIns();
  }
  // The separator is added before comparing, so "/fx" typed for a stored "/fx/" is no change.
  const std::string location = FolderWithSeparator(v.AdobeLoc);
  if (location != AdobeLoc) {
    AdobeLoc = location;
    if (UseAdobe) {
      FilterHosts().RemoveAdobeMenuItem();
      FilterHosts().NewAdobeFilterList();
      FilterHosts().ScanAdobePlugIns();
    }
  }
}

// True when another language was loaded.
bool ApplyLanguage(TMainForm& main, const TPrefsValues& v) {
  if (v.LangIndex < 0 || v.LangIndex >= int(v.Langs.size())) return false;
  const std::string& name = v.Langs[v.LangIndex];
  const QString file = FindLanguageFile(QString::fromStdString(name));
  if (file.isEmpty() || !QFileInfo(file).isReadable()) {
    LangMessageBox("CantFindLngFile", "Err", ErrorBox);
    return false;
  }
  if (name == Language) return false;
  Language = name;
  LoadLanguage();
  main.RetranslateMainForm();
  // Written at once: the rest of the settings wait for the shut-down.
  try {
    // A registry failure is swallowed: the new language stays in force for this run.
    platform::TRegistry reg;
    if (reg.OpenKey(QString::fromLatin1(PreferencesKey), true)) {
      reg.WriteString(QStringLiteral("Language"), QString::fromStdString(Language));
      reg.CloseKey();
    }
  } catch (const std::exception&) {
  }
  return true;
}

void ApplyUndoFolder(const TPrefsValues& v) {
  if (v.UndoDir.empty()) {
    UndoDir = SystemInfo().TempFolder();
    return;
  }
  const std::string folder = FolderWithSeparator(v.UndoDir);
  if (!QDir(QString::fromStdString(folder)).exists()) {
    LangMessageBox("NoSuchDir", "Err", ErrorBox);
    return;
  }
  if (folder == UndoDir) return;
  UndoDir = folder;
  // UndoDir is already the new folder when the files are moved. The current image goes first, and
  // the loop leaves it out so that it is not moved twice.
  if (CurImage) MoveSpillFiles(CurImage);
  MoveSpillFiles(&UserBrush);
  for (int i = 0; i < ImgFormCount; ++i)
    if (&ImgForms[i]->Doc != CurImage) MoveSpillFiles(&ImgForms[i]->Doc);
}

void ApplyFlatIcons(TMainForm& main) {
  // Here main.Palette holds the tool groups; the plain Palette in ApplyPrefsValues is the number
  // of palette entries. LastToolGroup is itself a valid index, hence the <=.
  if (main.Palette)
    for (int i = 0; i <= main.Palette->LastToolGroup; ++i)
      if (docking::TToolbarButtonEx* button = main.Palette->ToolGroups[i].button) button->SetFlat(FlatIcons);
  main.UndoBtn->SetFlat(FlatIcons);
  main.RedoBtn->SetFlat(FlatIcons);
  for (int i = 0; i < main.ComponentCount(); ++i)
    if (auto* button = dynamic_cast<docking::TToolbarButtonEx*>(main.Components(i)))
      if (button->Parent() == main.Funcbar) button->SetFlat(FlatIcons);
}

void ApplyGamma(const TPrefsValues& v) {
  TBuffer::GlobalICM = v.UseGamma;
  TBuffer::GlobalGammaCorr = !v.UseDefaults;
  GreyGamma = v.GreyGamma;
  RedGamma = v.RedGamma;
  GreenGamma = v.GreenGamma;
  BlueGamma = v.BlueGamma;
  TBuffer::GlobalGammaRed = GammaFixed(GreyGamma, RedGamma);
  TBuffer::GlobalGammaGreen = GammaFixed(GreyGamma, GreenGamma);
  TBuffer::GlobalGammaBlue = GammaFixed(GreyGamma, BlueGamma);
  for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->ShowBuf->Invalidate();
}

void ApplyPrefsValues(TMainForm& main, const TPrefsValues& v) {
  ApplyAssociations(v);
  ApplyPlugInSettings(main, v);
  const bool languageChanged = ApplyLanguage(main, v);
  // Compared here while Level is still the old one; ApplyLevel gets the new one as an argument,
  // since the global changes only further down.
  const bool levelChanged = v.Level != Level;
  if (levelChanged)
    for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->ApplyLevel(v.Level);
  if (levelChanged || languageChanged) {
    // The option bar is built again in the new level and language.
    Tools().DeactivateCurrentTool();
    Tools().HideOptionBar();
    Level = v.Level;
    Tools().ShowOptionBar();
    main.FitToolbars();
    Tools().ActivateCurrentTool();
  }
  Clipping = v.Clipping;
  OptimBrush = v.OptimBrush;
  AntiAlias = v.AntiAlias;
  TBuffer::StretchPatch = v.FixRefresh;
  ShowTOD = v.ShowTOD;
  ResizeNeigh = v.ResizeNeigh;
  AlwaysDock = v.AlwaysDock;
  main.ApplyAntiAliasSetting();
  // Only turning the option on maximizes; turning it off leaves the windows as they are.
  if (!MaxPX && v.MaxPX) {
    main.Maximize();
    if (ImageForm) ImageForm->ShowWindow(platform::SW_MAXIMIZE);
  }
  MaxPX = v.MaxPX;
  if (v.MinToTaskbar != NewMinToTaskbar) {
    NewMinToTaskbar = v.MinToTaskbar;
    LangMessageBox("SettingsNextTime", "Warn", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  ColorInHex = v.ColorInHex;
  AutoLoadPalette = v.AutoLoadPalette;
  BackupFiles = v.BackupFiles;
  AutoReload = v.AutoReload;
  CacheThumbs = v.CacheThumbs;
  MRUFiles = int(std::trunc(v.FileListLength));
  InstBrush = v.InstBrush;
  main.ApplyInstantBrushSetting(true);
  // Cut to a whole number before comparing: with 64 entries, 64.9 is no change.
  if (const int entries = int(std::trunc(v.PalEntries)); entries != Palette) {
    Palette = entries;
    Colours().BuildPalette(Palette, false);
  }
  DefPal = v.DefPal;
  ApplyUndoFolder(v);
  // The dialog's figures are 1024 times smaller than the stored ones: 1.5 becomes 1536, and
  // CurrentPrefsValues turns it back into 1.5.
  UndoMem = int(std::trunc(v.UndoMem * 1024));
  UndoDisk = int(std::trunc(v.UndoDisk * 1024));
  MakeDiskRoom(CurImage, 0);
  MakeMemoryRoom(CurImage, 0, false);
  if (v.FlatIcons != FlatIcons) {
    FlatIcons = v.FlatIcons;
    ApplyFlatIcons(main);
  }
  ApplyGamma(v);
}

}  // namespace

std::string FolderWithSeparator(const std::string& folder) {
  // An empty folder stays empty, since a lone "/" would name the root.
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + '/';
}

int AssociationState(const std::string& extensions) {
  int count = 0, associated = 0;
  for (const std::string& ext : Extensions(extensions)) {
    ++count;
    if (IsAssociated(ext)) ++associated;
  }
  // The zero test comes first, so a format without extensions gives 0. With three extensions, one
  // associated gives 2 and three give 1.
  return associated == 0 ? 0 : associated == count ? 1 : 2;
}

TPrefsValues CurrentPrefsValues() {
  TPrefsValues v;
  for (rasteron::GFXFile* f = rasteron::GFXFile::Formats(); f; f = f->next) {
    const int state = AssociationState(f->extensions);
    v.ExtensLines.push_back(f->description);
    v.ExtensStates.push_back(state);
    v.InitialStates.push_back(state);
    v.StartedGrey.push_back(state == 2);
  }
  if (Lang)
    for (const QString& name : Lang->LangFiles) {
      // Taken before the push, the size is the index this name is about to get.
      if (name.toStdString() == Language) v.LangIndex = int(v.Langs.size());
      v.Langs.push_back(name.toStdString());
    }
  v.Clipping = Clipping;
  v.OptimBrush = OptimBrush;
  v.InstBrush = InstBrush;
  v.AntiAlias = AntiAlias;
  v.FixRefresh = TBuffer::StretchPatch;
  v.ShowTOD = ShowTOD;
  v.ResizeNeigh = ResizeNeigh;
  v.AlwaysDock = AlwaysDock;
  v.FlatIcons = FlatIcons;
  v.MaxPX = MaxPX;
  v.MinToTaskbar = NewMinToTaskbar;
  v.Level = Level;
  v.ColorInHex = ColorInHex;
  v.PalEntries = Palette;
  v.DefPal = DefPal;
  v.PaletteDir = PaletteDir;  // where the default palette's browser opens
  v.BackupFiles = BackupFiles;
  v.AutoLoadPalette = AutoLoadPalette;
  v.AutoReload = AutoReload;
  v.CacheThumbs = CacheThumbs;
  v.FileListLength = MRUFiles;
  v.UndoDir = UndoDir;
  v.UndoMem = UndoMem / 1024.0;
  v.UndoDisk = UndoDisk / 1024.0;
  v.UsePXC = UsePXC;
  v.UseAdobe = UseAdobe;
  v.AdobeLoc = AdobeLoc;
  v.UseGamma = TBuffer::GlobalICM;
  v.UseDefaults = !TBuffer::GlobalGammaCorr;
  v.GreyGamma = GreyGamma;
  v.RedGamma = RedGamma;
  v.GreenGamma = GreenGamma;
  v.BlueGamma = BlueGamma;
  return v;
}

void TMainForm::PrefsMenuClick(platform::TComponent*) {
  Tools().ReselectLastTool(false);
  std::unique_ptr<TPrefsDialog> dialog = CreatePrefsDialog(*this);
  if (!dialog) return;
  TPrefsValues values = CurrentPrefsValues();
  if (!dialog->Execute(values)) {
    // Undo the dialog's live preview of the two boxes.
    ApplyAntiAliasSetting();
    ApplyInstantBrushSetting(true);
    return;
  }
  if (ImageForm) ImageForm->Repaint();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Qt keeps override cursors on a stack, so an exception must take this one off too before it
  // goes on.
  try {
    ApplyPrefsValues(*this, values);
  } catch (...) {
    QGuiApplication::restoreOverrideCursor();
    throw;
  }
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace pixmora
