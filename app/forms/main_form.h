// The main window: a bar at the top of the work area with the menu, the
// standard bar (the zoom control) in its top dock, and the two floating bars
// it owns, Tools (the tool palette's panel) and Palette (the colour swatches).
// Its timer list drives the periodic work of the tools and image windows. It
// is the settings' view of the main window and the shell services' provider.
#pragma once

#include <functional>
#include <memory>

#include "app/services/preferences.h"
#include "platform/forms.h"

namespace platform {
class TCustomUpDown;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPanel;
class TShape;
class TSpeedButton;
}  // namespace platform
namespace KitSpin {
class TKitSpinEdit;
}
namespace Dockwin {
class TDockEx;
}
namespace Docktlbr {
class TToolbarEx;
}
namespace KitTimers {
class TKitTimerList;
class TKitTimerEvent;
}  // namespace KitTimers

namespace pixmora {

class TShellServices;

// The program's own notices to the main window.
constexpr unsigned UM_STARTUPDONE = 6478, UM_EFFECTBROWSER = 6479, UM_NEWBLANKIMAGE = 6480, UM_CLOSEUNTOUCHED = 6481;

class TMainForm : public platform::TForm, public TSettingsWindow {
  Q_OBJECT
public:
  explicit TMainForm(platform::TComponent* AOwner);
  ~TMainForm() override;

  platform::TMainMenu* MainMenu1 = nullptr;
  platform::TMenuItem* Window1 = nullptr;  // the Window menu; one item per image window above N4
  platform::TMenuItem* N4 = nullptr;
  platform::TMenuItem *PrevImage1 = nullptr, *NextImage1 = nullptr, *Cascade1 = nullptr, *FitToImage1 = nullptr;
  platform::TPanel* MenuPanel = nullptr;  // holds the menu bar
  Dockwin::TDockEx* FuncDock = nullptr;
  Docktlbr::TToolbarEx* Funcbar = nullptr;
  platform::TCustomUpDown* Zoom = nullptr;  // -8 .. 32, the zoom's only store
  platform::TLabel* ZoomLabel = nullptr;
  Dockwin::TDockEx* Dock = nullptr;  // the bottom dock (grid and option bars)
  Docktlbr::TToolbarEx* Toolbar = nullptr;
  platform::TPanel* ToolPanel = nullptr;
  Docktlbr::TToolbarEx* Palettebar = nullptr;
  platform::TPanel* PalettePanel = nullptr;
  platform::TShape* DrawCol = nullptr;
  platform::TShape* BackCol = nullptr;
  // The bottom dock's bars: the tools' option bar (its controls after the
  // caption label are the tools' to build) and the fixed grid bar.
  Docktlbr::TToolbarEx* OptionBar = nullptr;
  platform::TLabel* OptionBarLabel = nullptr;
  Docktlbr::TToolbarEx* GridBar = nullptr;
  KitSpin::TKitSpinEdit *GridDx = nullptr, *GridDy = nullptr, *GridPx = nullptr, *GridPy = nullptr;
  platform::TSpeedButton *BrushSizeBtn = nullptr, *GridOrigBtn = nullptr;
  KitTimers::TKitTimerList* TimerList = nullptr;
  KitTimers::TKitTimerEvent *IconTimer = nullptr, *DragTimer = nullptr, *ActivityTimer = nullptr,
                            *ImageChangeTimer = nullptr;

  // The zoom control's position.
  int ZoomPosition() const;
  void SetZoomPosition(int position);
  // The zoom control's click (its own step done): Shift steps once more,
  // then the active view is laid out again.
  void ZoomClick(platform::TComponent* Sender, int Button);
  // Places the main window along the top of the work area, as wide as its
  // menu and bars need, as high as its docks.
  void FitToolbars();

  // Timed events; the tools and the image windows give them their meaning.
  void ShowIconPanel(platform::TComponent* Sender);
  void DragIsSure(platform::TComponent* Sender);
  void ActivateIconFunc(platform::TComponent* Sender);
  void ImageChangeTimerTimer(platform::TComponent* Sender);
  // What the activity tick runs (spray, outline, Undo buttons); none yet.
  std::function<void()> OnActivityTick;

  // File > Save of the active image (the file commands install it); without
  // it nothing is saved.
  std::function<void()> SavePicture;
  void N1Click(platform::TComponent* Sender);  // a window item of the Window menu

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
  void SaveToolbarPositions(const QString& key) override;
  void HideBars() override;

  void Dispatch(platform::TMessage& Message) override;

private:
  void BuildMenu();
  void BuildFuncbar();
  void BuildToolBars();
  void BuildTimers();
  void BuildBottomBars();
  void UserMessage(platform::TMessage& Message);

  std::unique_ptr<TShellServices> shell_;
  TShellServices* previousShell_ = nullptr;
};

// The program's main window; null until it is built.
extern TMainForm* MainForm;

}  // namespace pixmora
