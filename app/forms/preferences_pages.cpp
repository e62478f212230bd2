// The nine pages of the Preferences dialog and their controls, with the
// captions, hints and ranges the language file may override.
#include "app/forms/preferences_form.h"
#include "app/forms/view.h"
#include "components/kit/check_listbox.h"
#include "components/kit/combo_edit.h"
#include "components/kit/spin_edit.h"
#include "platform/bitmaps.h"
#include "platform/comctrls.h"
#include "platform/radio_group.h"
#include "platform/resources.h"
#include "platform/stdctrls.h"

namespace pixmora {

using namespace platform;

namespace {

// Every control is owned by the form, so that the language file finds it by
// name, and sits on its page.
template <class T>
T* Make(TPreferences* form, QWidget* page, const char* name, int left, int top, int width, int height) {
  // The form is passed as owner and the page as parent. The pointer handed back is for use, not
  // for deleting, and the bounds count from the page's corner.
  auto* c = new T(form, page);
  c->SetName(QString::fromLatin1(name));
  c->SetBounds(left, top, width, height);
  return c;
}

void GiveHint(TControl* c, const char* hint) {
  c->SetHint(QString::fromLatin1(hint));
  // Switched on for the control itself, so the hint does not depend on the form's own setting.
  c->SetShowHint(true);
}

TTabSheet* Page(TPreferences* form, const char* name, const char* caption) {
  auto* sheet = new TTabSheet(form);
  sheet->SetName(QString::fromLatin1(name));
  sheet->SetCaption(QString::fromLatin1(caption));
  // Joining the page control is what gives the sheet its index, so sheets are numbered in the
  // order of these calls. The page control must already exist, which is why the constructor
  // creates it before BuildPages.
  sheet->SetPageControl(form->PageControl);
  return sheet;
}

TCheckBox* Check(TPreferences* form, QWidget* page, const char* name, const char* caption, int top) {
  // Callers choose just the height on the page; the boxes share one left edge and size, and are
  // stacked 24 pixels apart on most pages. An ampersand in the caption marks the access key.
  auto* c = Make<TCheckBox>(form, page, name, 12, top, 220, 17);
  c->SetCaption(QString::fromUtf8(caption));
  return c;
}

TLabel* Label(TPreferences* form, QWidget* page, const char* name, const char* caption, int left, int top) {
  auto* l = Make<TLabel>(form, page, name, left, top, 200, 13);
  l->SetCaption(QString::fromUtf8(caption));
  return l;
}

kit::TKitSpinEdit* Spin(TPreferences* form, QWidget* page, const char* name, int left, int top, int min, int max) {
  auto* e = Make<kit::TKitSpinEdit>(form, page, name, left, top, 60, 21);
  // The range goes in before any value: callers that want a starting value set it on the edit
  // returned from here.
  e->SetMinValue(min);
  e->SetMaxValue(max);
  e->SetAlignment(taRightJustify);
  return e;
}

// An edit with a folder button at its right end.
kit::TComboEdit* Browse(TPreferences* form, QWidget* page, const char* name, int top) {
  auto* e = Make<kit::TComboEdit>(form, page, name, 12, top, 222, 21);
  auto* glyph = new TBitmap;
  // Giving the bitmap the edit as parent ties its lifetime to the edit, so nothing else has to
  // delete it.
  glyph->setParent(e);
  glyph->LoadFromResourceName(HInstance, QStringLiteral("FEDITBMP"));
  e->SetGlyph(glyph);
  // The bitmap holds two images side by side, and the button picks one according to its state.
  e->SetNumGlyphs(2);
  e->SetButtonWidth(22);
  return e;
}

TScrollBar* GammaBar(TPreferences* form, QWidget* page, const char* name, int top, int min, int max, int position,
                     int large) {
  auto* b = Make<TScrollBar>(form, page, name, 12, top, 120, 16);
  b->SetParams(position, min, max);
  b->SetLargeChange(large);
  // Connected after SetParams on purpose. GammaBarChange reads all four bars and writes to labels
  // and views that BuildGamma creates later, so an event from setting the starting position would
  // reach null pointers.
  b->OnChange = [form](TComponent* s) { form->GammaBarChange(s); };
  return b;
}

TBuffer* Pattern(TPreferences* form, QWidget* page, const char* name, int top) {
  auto* v = Make<TBuffer>(form, page, name, 170, top, 69, 48);
  // Always through colour management, with its own gamma values.
  v->SetICM(true);
  v->SetGammaCorr(true);
  // With the global values switched off, the view uses the GammaRed, GammaGreen and GammaBlue that
  // GammaBarChange stores in it, so moving a bar changes the pattern without touching the image
  // windows.
  v->SetUseGlobalICM(false);
  v->SetUseGlobalGammaCorr(false);
  return v;
}

}  // namespace

// The order fixes the page numbers, from General at 0 to GammaCor at 8. PageHelpContexts and the
// remembered page both rely on them, so a change of order here must be made in that table too.
void TPreferences::BuildPages() {
  BuildGeneral();
  BuildInterface();
  BuildFiles();
  BuildUndo();
  BuildPlugins();
  BuildLanguage();
  BuildExtens();
  BuildColors();
  BuildGamma();
}

void TPreferences::BuildGeneral() {
  General = Page(this, "General", "General");
  Clipping = Check(this, General, "Clipping", "C&lipping (Ctrl+L)", 12);
  OptimBrush = Check(this, General, "OptimBrush", "O&ptimize Brush", 36);
  InstBrushCB = Check(this, General, "InstBrushCB", "&Instant Brush Creation", 60);
  // Previews at once on the image windows through the main form, as the anti-alias box below does;
  // with no main form the handler returns without doing anything.
  InstBrushCB->OnClick = [this](TComponent* s) { InstBrushCBClick(s); };
  AntiAliasCB = Check(this, General, "AntiAliasCB", "&Anti-alias (Ctrl+T)", 84);
  AntiAliasCB->OnClick = [this](TComponent* s) { AntiAliasCBClick(s); };
  FixRefreshCB = Check(this, General, "FixRefreshCB", "&Fix Video Refresh Bug", 108);
  ShowTODCB = Check(this, General, "ShowTODCB", "&Show Tips on Startup", 132);
}

void TPreferences::BuildInterface() {
  Interface = Page(this, "Interface", "Interface");
  ResizeNeighCB = Check(this, Interface, "ResizeNeighCB", "&Resize Neighbors", 12);
  ResizeNeighCB->OnClick = [this](TComponent* s) { AntiAliasCBClick(s); };
  FlatIconsCB = Check(this, Interface, "FlatIconsCB", "&Flat Icons", 36);
  FlatIconsCB->OnClick = [this](TComponent* s) { AntiAliasCBClick(s); };
  MaxPXCB = Check(this, Interface, "MaxPXCB", "&Maximize PX", 60);
  AlwaysDockCB = Check(this, Interface, "AlwaysDockCB", "&Always dock toolbars", 84);
  MinToTaskbarCB = Check(this, Interface, "MinToTaskbarCB", "Minimize images to taskbar", 108);
  Level = Make<TRadioGroup>(this, Interface, "Level", 12, 138, 222, 44);
  Level->SetCaption(QStringLiteral("Level"));
  Level->SetColumns(2);
  // The position is the value: Read stores the item index as Level, so Novice is 0 and Expert is
  // 1. Swapping the items would change the meaning of a stored setting.
  Level->SetItems({QStringLiteral("Novice"), QStringLiteral("Expert")});
  GiveHint(Level, "User's Experience Level");
}

void TPreferences::BuildFiles() {
  Files = Page(this, "Files", "Files");
  BackupFiles = Check(this, Files, "BackupFiles", "&Backup Files", 12);
  GiveHint(BackupFiles, "Backup Files before Saving");
  AutoLoadPalCB = Check(this, Files, "AutoLoadPalCB", "&Auto Load Palette", 36);
  AutoReloadCB = Check(this, Files, "AutoReloadCB", "Auto &Reload", 60);
  CacheThumbs = Check(this, Files, "CacheThumbs", "&Cache Thumbnails", 84);
  FileListLengthLab = Label(this, Files, "FileListLengthLab", "File List Length", 12, 118);
  FileListLength = Spin(this, Files, "FileListLength", 130, 114, 0, 16);
  // Set before OnChange is connected, so this starting value does not reach the main form's
  // recent-file list. Connected earlier, building the dialog could cut the list to six entries.
  FileListLength->SetValue(6);
  GiveHint(FileListLength, "Length of File List");
  FileListLength->OnChange = [this](TComponent* s) { FileListLenChange(s); };
  FileListLengthLab->SetFocusControl(FileListLength);
  ClrFListBtn = Make<TButton>(this, Files, "ClrFListBtn", 12, 148, 222, 25);
  ClrFListBtn->SetCaption(QStringLiteral("Clear File List"));
  ClrFListBtn->OnClick = [this](TComponent* s) { ClrFListBtnClick(s); };
  RemEntriesBtn = Make<TButton>(this, Files, "RemEntriesBtn", 12, 180, 222, 25);
  RemEntriesBtn->SetCaption(QStringLiteral("Remove inaccessible list entries"));
  // Tries each listed file in turn, so a long list or a slow drive can hold up the dialog while
  // the handler runs.
  RemEntriesBtn->OnClick = [this](TComponent* s) { RemEntriesBtnClick(s); };
}

void TPreferences::BuildUndo() {
  Undo = Page(this, "Undo", "Undo");
  UndoMemLab = Label(this, Undo, "UndoMemLab", "Undo in Memory (MB)", 12, 16);
  // The upper limit of 512 is a starting point: SetBudget raises it when the stored budget is
  // larger.
  UndoMem = Spin(this, Undo, "UndoMem", 162, 12, 0, UndoBudgetMax);
  UndoMemLab->SetFocusControl(UndoMem);
  UndoDiskLab = Label(this, Undo, "UndoDiskLab", "Undo on Disk (MB)", 12, 46);
  UndoDisk = Spin(this, Undo, "UndoDisk", 162, 42, 0, UndoBudgetMax);
  UndoDiskLab->SetFocusControl(UndoDisk);
  UndoDirLab = Label(this, Undo, "UndoDirLab", "Directory for Undo Files:", 12, 80);
  UndoDirEdit = Browse(this, Undo, "UndoDirEdit", 98);
  UndoDirLab->SetFocusControl(UndoDirEdit);
  // Passes the sender on because BrowseForDir tells the two folder edits apart by it.
  UndoDirEdit->OnButtonClick = [this](TComponent* s) { BrowseForDir(s); };
  UndoDirEdit->OnChange = [this](TComponent* s) { UndoDirEditChange(s); };
  // Asks again on leaving the edit, because the free space may have changed while the text stayed
  // the same.
  UndoDirEdit->OnExit = [this](TComponent* s) { UndoDirEditChange(s); };
  SpaceOnDisk = Label(this, Undo, "SpaceOnDisk", "Available Space:", 12, 132);
  // The label has to report its true width, since UndoDirEditChange places the number 8 pixels to
  // its right. A fixed width of 200 would push the number far away from a short caption.
  SpaceOnDisk->SetAutoSize(true);
  // The left edge of 100 is provisional. A label at 12 that is 80 wide gives the same 12 + 80 + 8
  // = 100, while a longer translation moves the number right.
  SpaceOnDiskNum = Label(this, Undo, "SpaceOnDiskNum", "", 100, 132);
  SpaceOnDiskNum->SetAutoSize(true);
}

void TPreferences::BuildPlugins() {
  Plugins = Page(this, "Plugins", "Plug-Ins");
  UsePXCCB = Check(this, Plugins, "UsePXCCB", "Use PX Components", 12);
  UseAdobeCB = Check(this, Plugins, "UseAdobeCB", "Use Adobe Plug-Ins", 36);
  AdobeLocLab = Label(this, Plugins, "AdobeLocLab", "Adobe Plug-Ins Location:", 12, 66);
  AdobeLocEdit = Browse(this, Plugins, "AdobeLocEdit", 84);
  AdobeLocLab->SetFocusControl(AdobeLocEdit);
  // Unlike the undo folder edit, this one has no change handler: no free space is shown for the
  // plug-in folder.
  AdobeLocEdit->OnButtonClick = [this](TComponent* s) { BrowseForDir(s); };
  PluginListLab = Label(this, Plugins, "PluginListLab", "Plug-Ins failed to load:", 12, 116);
  PluginList = Make<TMemo>(this, Plugins, "PluginList", 12, 134, 222, 76);
  PluginList->SetReadOnly(true);
  PluginList->SetScrollBars(ssVertical);
  // The constructor writes one failed file per line; without wrapping a long name stays on its own
  // line.
  PluginList->SetWordWrap(false);
  PluginList->SetTabStop(false);
}

void TPreferences::BuildLanguage() {
  Language = Page(this, "Language", "Language");
  LangsLab = Label(this, Language, "LangsLab", "Set Language of PX to:", 12, 12);
  // Empty until Fill adds the names. The choice is read back as a row number, so the rows must
  // keep the order of the list they were filled from.
  Langs = Make<TListBox>(this, Language, "Langs", 12, 30, 222, 180);
  GiveHint(Langs, "Language of PX");
  LangsLab->SetFocusControl(Langs);
}

void TPreferences::BuildExtens() {
  Extens = Page(this, "Extens", "Extensions");
  ExtensLab = Label(this, Extens, "ExtensLab", "Link PX to files:", 12, 12);
  ExtensBox = Make<kit::TKitCheckListBox>(this, Extens, "ExtensBox", 12, 30, 222, 180);
  // Needed to show a partly linked format as grey. It also lets clicks reach grey on any row,
  // which ExtensBoxClickCheck then corrects.
  ExtensBox->SetAllowGrayed(true);
  GiveHint(ExtensBox, "File types PX will be linked to");
  ExtensBox->OnClickCheck = [this](TComponent* s) { ExtensBoxClickCheck(s); };
  ExtensLab->SetFocusControl(ExtensBox);
}

void TPreferences::BuildColors() {
  Colors = Page(this, "Colors", "Colors");
  ColorInHexCB = Check(this, Colors, "ColorInHexCB", "Color values in Hex format", 12);
  PalEntriesLab = Label(this, Colors, "PalEntriesLab", "Palette Entries", 12, 46);
  PalEntries = Spin(this, Colors, "PalEntries", 130, 42, 8, 256);
  // The arrows move in steps of 4, so from 8 they go to 12, 16 and on up to 256.
  PalEntries->SetIncrement(4);
  PalEntries->SetValue(8);
  PalEntriesLab->SetFocusControl(PalEntries);
  DefPalLab = Label(this, Colors, "DefPalLab", "Default Palette:", 12, 80);
  DefPalEdit = Browse(this, Colors, "DefPalEdit", 98);
  DefPalLab->SetFocusControl(DefPalEdit);
  // A palette is a file, so this button opens the file dialog rather than the folder dialog that
  // the other two edits use.
  DefPalEdit->OnButtonClick = [this](TComponent* s) { BrowseForFile(s); };
  DefPalEdit->OnChange = [this](TComponent* s) { UndoDirEditChange(s); };
  DefPalEdit->OnExit = [this](TComponent* s) { UndoDirEditChange(s); };
}

void TPreferences::BuildGamma() {
  GammaCor = Page(this, "GammaCor", "Gamma");
  // Showing the page and clicking either box lead to the same handler, which works out the enabled
  // state afresh from both boxes, so the order of the clicks does not matter.
  GammaCor->OnShow = [this](TComponent* s) { GammaCorShow(s); };
  UseGamma = Check(this, GammaCor, "UseGamma", "&Use Gamma Correction", 4);
  UseGamma->OnClick = [this](TComponent* s) { GammaCorShow(s); };
  UseDefaults = Check(this, GammaCor, "UseDefaults", "Use Windows &Defaults", 22);
  UseDefaults->OnClick = [this](TComponent* s) { GammaCorShow(s); };
  // One row per pattern: the coarse bar beside the grey one, the fine bars
  // beside their colours.
  const int row[4] = {42, 91, 140, 189};
  CoarseLab = Label(this, GammaCor, "CoarseLab", "Coarse Setting", 12, row[0] + 2);
  FineLab = Label(this, GammaCor, "FineLab", "Fine Tuning", 12, row[1] + 2);
  // Positions are hundredths of a gamma value: the coarse bar runs from 0.90 to 4.00, starts at
  // 1.80 and pages by 0.10.
  GreyGammaBar = GammaBar(this, GammaCor, "GreyGammaBar", row[0] + 20, 90, 400, 180, 10);
  // The fine bars are offsets from -0.20 to 0.20 that page by 0.05. Together with the coarse bar,
  // a channel can range from 0.70 to 4.20.
  RedGammaBar = GammaBar(this, GammaCor, "RedGammaBar", row[1] + 20, -20, 20, 0, 5);
  GreenGammaBar = GammaBar(this, GammaCor, "GreenGammaBar", row[2] + 20, -20, 20, 0, 5);
  BlueGammaBar = GammaBar(this, GammaCor, "BlueGammaBar", row[3] + 20, -20, 20, 0, 5);
  // The four texts agree with the bars' starting positions, 180 plus an offset of 0;
  // GammaBarChange rewrites them later.
  GammaGreyLab = Label(this, GammaCor, "GammaGreyLab", "1.80", 136, row[0] + 21);
  GammaRedLab = Label(this, GammaCor, "GammaRedLab", "1.80", 136, row[1] + 21);
  GammaGreenLab = Label(this, GammaCor, "GammaGreenLab", "1.80", 136, row[2] + 21);
  GammaBlueLab = Label(this, GammaCor, "GammaBlueLab", "1.80", 136, row[3] + 21);
  // Label makes them 200 wide, which would run under the patterns. At 30 wide they end at 136 + 30
  // = 166, clear of the patterns that begin at 170.
  for (TLabel* l : {GammaGreyLab, GammaRedLab, GammaGreenLab, GammaBlueLab}) l->SetBounds(l->Left(), l->Top(), 30, 13);
  // The rows are 49 apart and a pattern is 48 high, which leaves one pixel between neighbours. All
  // four views must exist before the constructor calls BuildGammaPatterns, GammaBarChange and
  // GammaCorShow, which use them without a null check.
  GammaGrey = Pattern(this, GammaCor, "GammaGrey", row[0]);
  GammaRed = Pattern(this, GammaCor, "GammaRed", row[1]);
  GammaGreen = Pattern(this, GammaCor, "GammaGreen", row[2]);
  GammaBlue = Pattern(this, GammaCor, "GammaBlue", row[3]);
}

}  // namespace pixmora
