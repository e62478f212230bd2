// The main window: a bar at the top of the work area with the menu, the
// standard bar (the zoom control) in its top dock, and the two floating bars
// it owns, Tools (the tool palette's panel) and Palette (the colour swatches).
// Its timer list drives the periodic work of the tools and image windows. It
// is the settings' view of the main window and the shell services' provider.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QTimer>

#include "app/services/preferences.h"
#include "platform/forms.h"

namespace platform {
class TControl;
class TCustomUpDown;
class TShape;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TShape;
class TSpeedButton;
}  // namespace platform
namespace kit {
class TKitSpinEdit;
}
namespace docking {
class TDockEx;
}
namespace docking {
class TCaptionPainter;
}
namespace docking {
class TTreeScanner;
}
namespace docking {
class TMRUFileList;
}
namespace docking {
class TToolbarEx;
}
namespace docking {
class TToolbarButtonEx;
}
namespace kit {
class TKitTimerList;
class TKitTimerEvent;
}  // namespace kit

namespace pixmora {

class TShellServices;
class TToolPalette;

// The program's own notices to the main window.
constexpr unsigned UM_STARTUPDONE = 6478, UM_EFFECTBROWSER = 6479, UM_NEWBLANKIMAGE = 6480, UM_CLOSEUNTOUCHED = 6481;

// Binds a command to its menu item and, where it has one, its button, and
// offers both.
void BindCommand(platform::TMenuItem* item, platform::TControl* button,
                 const std::function<void(platform::TComponent*)>& click);

class TMainForm : public platform::TForm, public TSettingsWindow {
  Q_OBJECT
public:
  explicit TMainForm(platform::TComponent* AOwner);
  ~TMainForm() override;

  // The start-up sequence (main_startup.cpp), once, with the files named on
  // the command line.
  void StartUp(const std::vector<std::string>& files);

  // The menu bar (main_menus.cpp). Each item stays disabled until the
  // command that owns it binds its OnClick.
  platform::TMainMenu* MainMenu1 = nullptr;
  // File
  platform::TMenuItem* File1 = nullptr;
  platform::TMenuItem *New1 = nullptr, *OpenImage = nullptr, *Browse1 = nullptr, *Save1 = nullptr, *SaveAs1 = nullptr,
                      *Close1 = nullptr, *CloseAll1 = nullptr, *Print1 = nullptr, *PrinterSetup1 = nullptr,
                      *SelectSource1 = nullptr, *Acquire1 = nullptr,
                      *Exit1 = nullptr;  // the recent files follow Exit1
  // Edit
  platform::TMenuItem* Edit1 = nullptr;
  platform::TMenuItem *Undo1 = nullptr, *Redo1 = nullptr, *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr,
                      *PasteAsNew1 = nullptr, *Delete1 = nullptr, *ClearSel1 = nullptr, *InvertSel1 = nullptr;
  // Brush
  platform::TMenuItem* Brush1 = nullptr;
  platform::TMenuItem *UndoBrush1 = nullptr, *RedoBrush1 = nullptr, *GetAll1 = nullptr, *GetSelection1 = nullptr,
                      *GetCompSel = nullptr, *NoBackground = nullptr, *Conv2Image1 = nullptr, *Outline1 = nullptr;
  platform::TMenuItem *Halve1 = nullptr, *Both1 = nullptr, *Width1 = nullptr, *Height1 = nullptr;
  platform::TMenuItem *Double1 = nullptr, *Both2 = nullptr, *Width2 = nullptr, *Height2 = nullptr;
  platform::TMenuItem *Stretch1 = nullptr, *Both3 = nullptr, *Width3 = nullptr, *Height3 = nullptr;
  platform::TMenuItem *Mirror1 = nullptr, *LefttoRight1 = nullptr, *ToptoBottom1 = nullptr;
  platform::TMenuItem *Rotate1 = nullptr, *N90Degrees1 = nullptr, *N180Degrees1 = nullptr, *AnyAngle1 = nullptr;
  platform::TMenuItem *Bend1 = nullptr, *UpandDown1 = nullptr, *LeftandRight1 = nullptr;
  platform::TMenuItem *Shear1 = nullptr, *UpandDown2 = nullptr, *LeftandRight2 = nullptr;
  platform::TMenuItem *DropShadow1 = nullptr, *LoadBrush = nullptr, *SaveBrush = nullptr;
  platform::TMenuItem *Handle1 = nullptr, *Center1 = nullptr, *LTCorner1 = nullptr, *RTCorner1 = nullptr,
                      *RBCorner1 = nullptr, *LBCorner1 = nullptr;
  // Image: the fixed items (Tag -1) lie above N3, the plug-in items below it.
  platform::TMenuItem* Image1 = nullptr;
  platform::TMenuItem *Crop2 = nullptr, *Info1 = nullptr, *FormulaFilter1 = nullptr, *CustomFilter1 = nullptr,
                      *N3 = nullptr;
  // Color
  platform::TMenuItem* ColorMenu = nullptr;
  platform::TMenuItem *LoadPalette1 = nullptr, *SavePalette1 = nullptr, *Desktop1 = nullptr;
  platform::TMenuItem* LimitColors1 = nullptr;
  platform::TMenuItem *Wallpaper1 = nullptr, *Import1 = nullptr, *Export1 = nullptr;
  platform::TMenuItem *Startup1 = nullptr, *Import2 = nullptr, *Export2 = nullptr;
  platform::TMenuItem *Waiting1 = nullptr, *Import3 = nullptr, *Export3 = nullptr;
  platform::TMenuItem *Shutdown1 = nullptr, *Import4 = nullptr, *Export4 = nullptr;
  // Options
  platform::TMenuItem* Options1 = nullptr;
  platform::TMenuItem *ToolbarVisib = nullptr, *PaletteVisib = nullptr, *StdFuncVisib = nullptr, *Paint1 = nullptr,
                      *Color1 = nullptr, *Replace1 = nullptr, *PrefsMenu = nullptr;
  // Window: one item per image window above N4
  platform::TMenuItem* Window1 = nullptr;
  platform::TMenuItem* N4 = nullptr;
  platform::TMenuItem *PrevImage1 = nullptr, *NextImage1 = nullptr, *Cascade1 = nullptr, *Preview1 = nullptr,
                      *FitToImage1 = nullptr;
  // Help
  platform::TMenuItem* Help1 = nullptr;
  platform::TMenuItem *Contents1 = nullptr, *Tod1 = nullptr, *Homepage1 = nullptr, *About1 = nullptr;
  platform::TPanel* MenuPanel = nullptr;  // holds the menu bar
  docking::TDockEx* FuncDock = nullptr;
  docking::TToolbarEx* Funcbar = nullptr;
  // The Standard bar's buttons (funcbar.cpp); each command binds its own.
  docking::TToolbarButtonEx *NewBtn = nullptr, *OpenBtn = nullptr, *SaveBtn = nullptr, *CloseAllBtn = nullptr,
                            *PrintBtn = nullptr, *AcquireBtn = nullptr, *CutBtn = nullptr, *CopyBtn = nullptr,
                            *PasteBtn = nullptr, *PasteAsNewBtn = nullptr, *DeleteBtn = nullptr, *InfoBtn = nullptr,
                            *CascadeBtn = nullptr, *PrefsBtn = nullptr, *HelpBtn = nullptr;
  platform::TCustomUpDown* Zoom = nullptr;  // -8 .. 32, the zoom's only store
  platform::TLabel* ZoomLabel = nullptr;
  // Undo and redo of the current image; the activity tick enables them.
  docking::TToolbarButtonEx *UndoBtn = nullptr, *RedoBtn = nullptr;
  docking::TDockEx* Dock = nullptr;  // the bottom dock (grid and option bars)
  docking::TToolbarEx* Toolbar = nullptr;
  platform::TPanel* ToolPanel = nullptr;
  docking::TToolbarEx* Palettebar = nullptr;
  platform::TPanel* PalettePanel = nullptr;
  platform::TShape* DrawCol = nullptr;
  platform::TShape* BackCol = nullptr;
  // The colour picked for a filter plug-in; never shown. Its Tag holds the
  // colour dialog's caption.
  platform::TShape* AdobeCol = nullptr;
  docking::TCaptionPainter* Cap = nullptr;
  docking::TTreeScanner* TreeScanner = nullptr;
  docking::TMRUFileList* MRUFileList1 = nullptr;
  // What the browser lists: 0 image files, 1 plug-in effects; in effect
  // mode BrowserItem is the "Browse" item of the folder it shows.
  int BrowserEffectMode = 0;
  platform::TMenuItem* BrowserItem = nullptr;
  // The size offered for the next new image.
  int NewImageWidth = 384, NewImageHeight = 288;
  // The bottom dock's bars: the tools' option bar (its controls after the
  // caption label are the tools' to build) and the fixed grid bar.
  docking::TToolbarEx* OptionBar = nullptr;
  platform::TLabel* OptionBarLabel = nullptr;
  docking::TToolbarEx* GridBar = nullptr;
  kit::TKitSpinEdit *GridDx = nullptr, *GridDy = nullptr, *GridPx = nullptr, *GridPy = nullptr;
  platform::TSpeedButton *BrushSizeBtn = nullptr, *GridOrigBtn = nullptr;
  kit::TKitTimerList* TimerList = nullptr;
  kit::TKitTimerEvent *IconTimer = nullptr, *DragTimer = nullptr, *ActivityTimer = nullptr, *ImageChangeTimer = nullptr;

  // The zoom control's position.
  int ZoomPosition() const;
  void SetZoomPosition(int position);
  // The zoom control's click (its own step done): Shift steps once more,
  // then the active view is laid out again.
  void ZoomClick(platform::TComponent* Sender, int Button);
  // Places the main window along the top of the work area, as wide as its
  // menu and bars need, as high as its docks.
  void FitToolbars();
  // The image windows the main window covers start below it again, and the
  // maximised ones fill the room below it.
  void KeepImageWindowsBelow();
  // The main window's rectangle with the height its bars give it: where the
  // image windows start below it, also while the window manager passes it
  // through a size of its own (its maximise, before the program's own
  // maximised place replaces it).
  QRect OwnRect() const;
  // The width the menu bar's items take.
  int MenuWidth() const;
  // The Tools and Palette bars stay on top of the main window only (true),
  // or of every window (false), as far as the window manager allows.
  void SetToolbarsFloatingMode(bool OnTopOfMainFormOnly);
  // A press on the Tools or Palette bar closes the step list and the variant
  // panel.
  void ToolbarMouseDown(platform::TComponent* Sender);
  // A floating bar moved: the window snapping's rules.
  void ToolPanelMove(platform::TComponent* Sender);
  // Help > Home Page: the program's page in the desktop's browser.
  void HomepageClick(platform::TComponent* Sender);
  // Help > About: the About panel, not modal.
  void About1Click(platform::TComponent* Sender);
  // The help of the current help context (the current tool's).
  void HelpBtnClick(platform::TComponent* Sender);
  // The application hooks, on Qt's state changes: minimised (the image
  // windows hide), activated and deactivated (the captions' gradients).
  void AppMinimize();
  // The main window back from its minimised state: the image windows the
  // minimise hid come back with it.
  void AppRestore();
  void AppActivate();
  void AppDeactivate();
  // The effect browser for a component folder's menu item (or none).
  void BrowseEffectsClick(platform::TComponent* Sender);
  // The plug-in components' messages, answered by the filter hosts.
  void ComponentMessage(platform::TMessage& Message);

  // The tool palette on ToolPanel, once the tools have built it.
  std::unique_ptr<TToolPalette> Palette;

  // Timed events; the tools and the image windows give them their meaning.
  void ShowIconPanel(platform::TComponent* Sender);
  void DragIsSure(platform::TComponent* Sender);
  void ActivateIconFunc(platform::TComponent* Sender);
  void ImageChangeTimerTimer(platform::TComponent* Sender);
  // What the activity tick runs (spray, outline, Undo buttons); none yet.
  std::function<void()> OnActivityTick;

  // The File menu's commands (app/commands/file_commands.cpp). A sender
  // named "LoadBrush" or "SaveBrush" opens or saves the user brush.
  int OpenFilterIndex = -1;  // the open dialog's type; -1: all images
  std::string FormatFilter;
  void New1Click(platform::TComponent* Sender);
  void OpenImageClick(platform::TComponent* Sender);
  void SavePicture();
  void SavePictureAs(platform::TComponent* Sender);
  void Close1Click(platform::TComponent* Sender);
  void CloseAll1Click(platform::TComponent* Sender);
  void Exit1Click(platform::TComponent* Sender);
  void ShutDownRequest(platform::TComponent* Sender, bool& CanClose);
  // The program ended from outside (a termination signal, the end of the
  // desktop session): no question can be asked, so unsaved changes are
  // dropped, never written over their files, and the shut-down then runs
  // as on any exit, storing the settings.
  void ShutDownUnattended();
  // Stores the settings at the end of the program, unless Closing says an
  // earlier end has; sets Closing before it stores them. The close query,
  // the unattended shut-down and RunProgram each call it.
  void SaveSettingsUnlessSaved();
  // Binds the File menu's items to the commands, making those not there.
  void BindFileCommands();
  void N1Click(platform::TComponent* Sender);  // a window item of the Window menu

  // The Edit menu (app/commands/edit_commands.cpp). Copy and Delete take a
  // sender; without one they are the halves of Cut, and Paste without one
  // is the second half of Paste as new. Copy and Paste say whether they
  // put or took a bitmap.
  void Edit1Click(platform::TComponent* Sender);
  bool Copy1Click(platform::TComponent* Sender);
  void Cut1Click(platform::TComponent* Sender);
  bool Paste1Click(platform::TComponent* Sender);
  void PasteAsNew1Click(platform::TComponent* Sender);
  void Delete1Click(platform::TComponent* Sender);
  void ClearSel1Click(platform::TComponent* Sender);
  void InvertSel1Click(platform::TComponent* Sender);
  void BindEditCommands();
  // Undo and redo of the current image (app/commands/undo_commands.cpp).
  void Undo1Click(platform::TComponent* Sender);
  void Redo1Click(platform::TComponent* Sender);
  // The buttons' hints name the newest steps.
  void UndoBtnMouseMove(platform::TComponent* Sender);
  void RedoBtnMouseMove(platform::TComponent* Sender);
  // The Edit menu's Undo and Redo items: captions and states.
  void UpdateUndoMenuItems();
  // Opens the step list for the button that dropped DummyPopup.
  void DummyPopupPopup(platform::TComponent* Sender);
  void BindUndoCommands();
  platform::TPopupMenu* DummyPopup = nullptr;
  // Scanning, printing, palette files and recent files
  // (app/commands/scan_print.cpp, palette_files.cpp, recent_files.cpp).
  void SelectSource1Click(platform::TComponent* Sender);
  void Acquire1Click(platform::TComponent* Sender);
  void PrinterSetup1Click(platform::TComponent* Sender);
  void LoadPaletteClick(platform::TComponent* Sender);
  void SavePaletteClick(platform::TComponent* Sender);
  void MRUFileList1MRUItemClick(platform::TComponent* Sender, const QString& AFilename);
  void BindScanPrintCommands();
  void BindPaletteCommands();
  void BindRecentFiles();
  // The Image, Options, Window and Help menus' own commands
  // (app/commands/main_commands.cpp, prefs_command.cpp).
  void Crop2Click(platform::TComponent* Sender);
  void CustomFilter1Click(platform::TComponent* Sender);
  void ActivateColorSel(platform::TComponent* Sender);
  void ToolbarVisibClick(platform::TComponent* Sender);
  void PaletteVisibClick(platform::TComponent* Sender);
  void StdFuncVisibClick(platform::TComponent* Sender);
  void ToolbarClose(platform::TComponent* Sender);
  void PalettebarClose(platform::TComponent* Sender);
  void Paint1Click(platform::TComponent* Sender);
  void Color1Click(platform::TComponent* Sender);
  void Replace1Click(platform::TComponent* Sender);
  void PrefsMenuClick(platform::TComponent* Sender);
  void WindowMenuClick(platform::TComponent* Sender);
  void PrevImage1Click(platform::TComponent* Sender);
  void NextImage1Click(platform::TComponent* Sender);
  void Cascade1Click(platform::TComponent* Sender);
  void FitToImage1Click(platform::TComponent* Sender);
  void Contents1Click(platform::TComponent* Sender);
  void Tod1Click(platform::TComponent* Sender);
  // The main window's part of a language change.
  void RetranslateMainForm();
  // Binds the items and buttons of those commands.
  void BindMainCommands();
  // The Color menu's Desktop commands (app/commands/wallpaper_commands.cpp):
  // the wallpaper (1) and the start-up (2), waiting (3) and shutdown (4)
  // screens. Desktop1Click runs as the submenu opens.
  void Desktop1Click(platform::TComponent* Sender);
  void Import1Click(platform::TComponent* Sender);
  void Export1Click(platform::TComponent* Sender);
  void Import2Click(platform::TComponent* Sender);
  void Export2Click(platform::TComponent* Sender);
  void Import3Click(platform::TComponent* Sender);
  void Export3Click(platform::TComponent* Sender);
  void Import4Click(platform::TComponent* Sender);
  void Export4Click(platform::TComponent* Sender);
  void BindDesktopCommands();
  // The keys (main_keys.cpp): the main window previews them and hands them
  // to the active image window's dispatcher, when there is one. LabelClick
  // presses a label's focus control.
  void HotKeys(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void FormKeyUp(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void LabelClick(platform::TComponent* Sender);
  // The Brush menu (app/commands/brush_commands.cpp). Brush1Click runs as
  // the menu opens: the Undo and Redo items name the newest brush steps.
  void Brush1Click(platform::TComponent* Sender);
  void UndoBrush1Click(platform::TComponent* Sender);
  void RedoBrush1Click(platform::TComponent* Sender);
  void GetAll1Click(platform::TComponent* Sender);
  void GetCompSelClick(platform::TComponent* Sender);
  void NoBackgroundClick(platform::TComponent* Sender);
  void Conv2Image1Click(platform::TComponent* Sender);
  void Outline1Click(platform::TComponent* Sender);
  void Both1Click(platform::TComponent* Sender);
  void Width1Click(platform::TComponent* Sender);
  void Height1Click(platform::TComponent* Sender);
  void Both2Click(platform::TComponent* Sender);
  void Width2Click(platform::TComponent* Sender);
  void Height2Click(platform::TComponent* Sender);
  void Both3Click(platform::TComponent* Sender);
  void Width3Click(platform::TComponent* Sender);
  void Height3Click(platform::TComponent* Sender);
  void LefttoRight1Click(platform::TComponent* Sender);
  void ToptoBottom1Click(platform::TComponent* Sender);
  void N90Degrees1Click(platform::TComponent* Sender);
  void N180Degrees1Click(platform::TComponent* Sender);
  void AnyAngle1Click(platform::TComponent* Sender);
  void UpandDown1Click(platform::TComponent* Sender);
  void LeftandRight1Click(platform::TComponent* Sender);
  void UpandDown2Click(platform::TComponent* Sender);
  void LeftandRight2Click(platform::TComponent* Sender);
  void DropShadow1Click(platform::TComponent* Sender);
  void LoadBrushClick(platform::TComponent* Sender);
  void SaveBrushClick(platform::TComponent* Sender);
  void Center1Click(platform::TComponent* Sender);
  void LTCorner1Click(platform::TComponent* Sender);
  void RTCorner1Click(platform::TComponent* Sender);
  void RBCorner1Click(platform::TComponent* Sender);
  void LBCorner1Click(platform::TComponent* Sender);
  void BindBrushCommands();
  // Image > Info and Window > Preview (app/commands/view_commands.cpp).
  void Info1Click(platform::TComponent* Sender);
  void Preview1Click(platform::TComponent* Sender);
  // The key forwarding, the menu's shortcuts from every window, and the
  // Info, Preview and About commands.
  void BindKeyCommands();

  // Set while the program shuts down: message 6480 opens no new image.
  bool Closing = false;

  // TSettingsWindow.
  int Left() override;
  int Top() override;
  void SetPlace(int left, int top) override;
  bool IsZoomed() override;
  void Maximize() override;
  platform::TColor DrawColor() override;
  void SetDrawColor(platform::TColor color) override;
  platform::TColor BackColor() override;
  void SetBackColor(platform::TColor color) override;
  int AskLevel() override;
  void UndockBars() override;
  // Takes a bar out of its dock to float. A bar whose window went away under
  // it (it floated on an image window that closed) floats on this window.
  void UndockBar(docking::TToolbarEx* bar);
  void SaveToolbarPositions(const QString& key) override;
  void HideBars() override;

  void Dispatch(platform::TMessage& Message) override;

  // Show the settings "AntiAlias" and "InstBrush" on every image window's
  // buttons (the preferences dialog previews them through these too);
  // dropSelection drops the current image's selection with an undo step
  // when "InstBrush" is on.
  void ApplyAntiAliasSetting();
  void ApplyInstantBrushSetting(bool dropSelection);

private:
  void BuildMenu();
  void BuildFuncbar();
  void BuildFuncbarButtons();
  void BuildToolBars();
  void BuildTimers();
  void BuildComponents();
  void BuildBottomBars();
  void UserMessage(platform::TMessage& Message);
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  // Exit's key, Alt+F4, or a click on the caption's close box.
  bool LeaveAsked(const QEvent& event);
  // The close box was pressed while the window was disabled.
  bool closeBoxPressed_ = false;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Whether the client area has the height the bars give it; any other is
  // the window manager's.
  bool AtOwnHeight() const;
  bool ManagerSized() const override;
  // The bars fit the window again after its maximise changed.
  void OwnMaximize(platform::TOwnMaximize What) override;

  std::unique_ptr<TShellServices> shell_;
  // The image windows the last minimise hid, and those of them that were
  // minimised on their own then.
  std::vector<QPointer<QWidget>> hiddenByMinimize_;
  std::vector<QPointer<QWidget>> minimizedBeforeMinimize_;
  bool minimized_ = false;
  // The image windows the taller main window pushed down: their tops before
  // and the row they went to, for going back up as it shrinks.
  struct TPushedDown {
    QPointer<QWidget> window;
    int from = 0, to = 0;
  };
  std::vector<TPushedDown> pushedDown_;
  bool refitPending_ = false;
  // The client height the bars give the window, and the bottom dock's
  // height then (FitToolbars).
  int ownClientHeight_ = 0;
  int fittedDockHeight_ = -1;
  // A height of the window manager's was given back to the bars' once.
  bool refitTried_ = false;
  // The waits for the window manager's answer to settle before a vertical
  // maximise alone is taken off, and before the bars' height is given back.
  QTimer verticalSettleWait_;
  QTimer refitWait_;
  TShellServices* previousShell_ = nullptr;
};

// The program's main window; null until it is built.
extern TMainForm* MainForm;
// The height of the Tools bar's panel for a palette whose last group is
// lastToolGroup.
int ToolPanelHeight(int lastToolGroup, bool usePXC);
// The plug-in components' messages to the main window.
constexpr unsigned UM_COMPFIRST = 5493, UM_COMPLAST = 5501;
// The program's own page, which Help > Home Page opens.
extern const char* const HomepageAddress;
// The pop-ups a press on the Tools or Palette bar closes (the undo step
// list, the tool variant panel): their owners add a closer each.
extern std::vector<std::function<void()>> PopUpClosers;

}  // namespace pixmora
