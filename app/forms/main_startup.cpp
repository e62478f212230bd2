// The main window's start-up sequence: settings and language, splash, the
// window's width, the progress hooks, the palettes, the plug-in scans, the
// bars, the images of the command line or one blank, the first tool, the
// recent files and the languages. Each step calls the owner of its work;
// OnStartUpStep hears each step's number as it is reached.
#include <QAction>
#include <QMenuBar>

#include "app/commands/file_io.h"
#include "app/forms/about_panel.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/help_file.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/progress.h"
#include "app/services/tool_link.h"
#include "app/startup.h"
#include "app/startup_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/mru_list.h"
#include "components/docking/tbpos.h"
#include "components/docking/toolbar_button.h"
#include "components/docking/tree_scanner.h"
#include "components/kit/timerlist.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/scanner.h"
#include "platform/screen.h"
#include "platform/termination.h"

namespace pixmora {

int ToolPanelHeight(int lastToolGroup, bool usePXC) {
  // With components on, their group takes the odd slot.
  return 28 * ((usePXC ? lastToolGroup : lastToolGroup + 1) / 2) + 30;
}

int TMainForm::MenuWidth() const {
  // Each item's rectangle as the menu bar lays it out, inclusive.
  QMenuBar* bar = MainMenu1->MenuBar();
  int width = 0;
  for (QAction* action : bar->actions())
    if (action->isVisible()) width += bar->actionGeometry(action).width() + 1;
  return width;
}

void TMainForm::StartUp(const std::vector<std::string>& files) {
  auto step = [](int n) {
    if (OnStartUpStep) OnStartUpStep(n);
  };
  TStartUpLink& link = StartUpLink();
  const bool named = !files.empty();

  step(1);
  LoadSettings(*this);
  step(2);
  SetMainHelpFile();
  step(3);
  // Only a start without files shows it: for files named it was made, kept
  // hidden and never freed (its picture's memory) for nothing, at the cost
  // of a window's making on the way to the first picture.
  if (!named) CreateSplash();
  step(4);
  WorkArea = platform::DesktopWorkArea();
  step(5);
  // A window the settings maximised is measured restored and maximised
  // again once its docks have their heights: its maximised place spans the
  // work area at the height of its bars.
  const bool maximized = IsZoomed();
  if (maximized) SetWindowState(platform::wsNormal);
  SetClientHeight(0);
  const int width = MenuWidth() + (Width() - ClientWidth()) + 32;
  SetBounds(Left(), Top(), width, Height());
  SetPlace(Left(), Top());  // wider now: still inside the work area
  SetTag(width);
  step(6);
  CascadeStep();
  step(7);
  // Not after an end from outside at the first start's question (below).
  if (!named && !platform::TerminationRequested()) ShowSplash();
  step(8);
  // The desktop draws gradient captions; their end colours come from the
  // colour table.
  CaptionActiveColor = platform::clGradientActiveCaption;
  CaptionInactiveColor = platform::clGradientInactiveCaption;
  step(9);
  // The picture decoding since the start is done before the windows take it.
  FinishStartupDecode();
  InstallProgressHooks();
  step(10);
  link.CreateTextFont();
  FirstFileArg = named ? 1 : -1;
  step(11);
  link.BuildToolPalette();
  step(12);
  link.BuildPaletteBar();
  step(13);
  FilterHosts().ScanComponents();
  step(14);
  FilterHosts().NewAdobeFilterList();
  FilterHosts().ScanAdobePlugIns();
  step(15);
  ToolPanel->SetHeight(ToolPanelHeight(link.LastToolGroup(), UsePXC));
  step(16);
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = dynamic_cast<docking::TToolbarButtonEx*>(Components(i)))
      if (button->Parent() == Funcbar) button->SetFlat(FlatIcons);
  step(17);
  Palettebar->SetVisible(true);
  Toolbar->SetVisible(true);
  docking::RegLoadToolbarPositions(this, QString::fromLatin1(ToolbarsKey));
  step(18);
  link.HideOptionBars();
  step(19);
  FuncDock->SetVisible(Funcbar->Visible());
  if (FuncDock->Visible()) FitToolbars();
  ToolbarVisib->SetChecked(Toolbar->Visible());
  PaletteVisib->SetChecked(Palettebar->Visible());
  StdFuncVisib->SetChecked(Funcbar->Visible());
  if (maximized) SetWindowState(platform::wsMaximized);
  // Ended from outside at the first start's question: nothing more is shown,
  // and the settings are stored as they stand, the bars' included.
  if (platform::TerminationRequested()) {
    if (!named) CloseSplash();
    return;
  }
  step(20);
  // The main window comes up before the image windows that open below it.
  if (MaxPX) ShowWindow(platform::SW_SHOWMAXIMIZED);
  else Show();
  step(21);
  OpenStartupImages(files);
  step(22);
  if (ImgFormCount == 0) {
    // No window could be opened: the splash goes all the same.
    if (!named) CloseSplash();
    return;
  }
  step(23);
  ApplyZoom();
  if (AlwaysDock && ImageForm) ImageForm->DockToolbars(true);
  step(24);
  link.ApplyInstantBrushOption();
  step(25);
  link.SetFixedSelectionSize(384, 288);
  NewImageWidth = 384;
  NewImageHeight = 288;
  step(26);
  Tools().StartUp();
  // The timed events (long press, drag, activity, image change) run from here on.
  TimerList->Activate();
  step(27);
  if (!platform::TWAIN_IsAvailable()) {
    // The Standard bar's button follows the menu item.
    SelectSource1->SetEnabled(false);
    Acquire1->SetEnabled(false);
    AcquireBtn->SetEnabled(false);
  }
  step(28);
  MRUFileList1->SetMaximum(MRUFiles);
  step(29);
  ScanLanguageFiles(*TreeScanner);
  step(30);
  if (!named) CloseSplash();
  step(31);
  if (ShowTOD) platform::PostMessage(this, UM_STARTUPDONE);
}

}  // namespace pixmora
