#include "app/forms/main_form.h"

#include <algorithm>

#include <QApplication>
#include <QMenuBar>

#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/forms/zoom.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "components/docking/docktlbr.h"
#include "components/docking/tbpos.h"
#include "components/kit/timerlist.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"

namespace pixmora {

TMainForm* MainForm = nullptr;

namespace {

// The shell services as the main window answers them.
class TMainShell : public TShellServices {
public:
  void SetActivityTimer(bool enabled) override {
    if (MainForm) MainForm->ActivityTimer->SetEnabled(enabled);
  }
  std::uint32_t ZoomRatio() override { return pixmora::ZoomRatio(); }
  TBuffer* ActiveView() override { return ImageForm ? ImageForm->ShowBuf : nullptr; }
};

platform::TMenuItem* Item(platform::TMenuItem* parent, const QString& name, const QString& caption) {
  auto* item = new platform::TMenuItem(parent->Owner());
  item->SetName(name);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

Docktlbr::TToolbarEx* Bar(platform::TComponent* owner, const QString& name, const QString& caption) {
  auto* bar = new Docktlbr::TToolbarEx(owner);
  bar->SetName(name);
  bar->SetCaption(caption);
  return bar;
}

}  // namespace

TMainForm::TMainForm(platform::TComponent* AOwner) : TForm(AOwner) {
  BeginLoad();
  SetName("MainForm");
  SetCaption(QStringLiteral("Pixmora"));
  SetBorderIcons(platform::TBorderIcons{platform::biSystemMenu, platform::biMinimize, platform::biMaximize});
  BuildMenu();
  BuildFuncbar();
  BuildToolBars();
  BuildTimers();
  EndLoad();
  // Closing the main window ends the program once every image window agreed,
  // the newest first; a cancelled question keeps everything open.
  OnClose = [this](platform::TComponent*, platform::TCloseAction& Action) {
    Closing = true;
    for (int i = ImgFormCount - 1; i >= 0; --i)
      if (AskSave(ImgForms[i])) {
        Closing = false;
        Action = platform::caNone;
        return;
      }
    QCoreApplication::quit();
  };
  MainForm = this;
  shell_ = std::make_unique<TMainShell>();
  previousShell_ = SetShellServices(shell_.get());
  FitToolbars();
}

TMainForm::~TMainForm() {
  SetShellServices(previousShell_);
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::BuildMenu() {
  MainMenu1 = new platform::TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  platform::TMenuItem* root = MainMenu1->Items();
  for (const char* caption : {"&File", "&Edit", "&Brush", "&Image", "&Color", "&Options"}) Item(root, {}, caption);
  Window1 = Item(root, "Window1", "&Window");
  N4 = Item(Window1, "N4", "-");
  PrevImage1 = Item(Window1, "PrevImage1", "Prev");
  PrevImage1->SetShortCut(int(platform::VK_TAB) | platform::scShift | platform::scCtrl);
  PrevImage1->OnClick = [](platform::TComponent*) {
    if (ImgFormCount > 0 && ImageForm)
      ActivateImageForm(ImageForm->WindowIndex > 0 ? ImageForm->WindowIndex - 1 : ImgFormCount - 1);
  };
  NextImage1 = Item(Window1, "NextImage1", "Next");
  NextImage1->SetShortCut(int(platform::VK_TAB) | platform::scCtrl);
  NextImage1->OnClick = [](platform::TComponent*) {
    if (ImgFormCount > 0 && ImageForm) ActivateImageForm((ImageForm->WindowIndex + 1) % ImgFormCount);
  };
  Cascade1 = Item(Window1, "Cascade1", "&Cascade");
  Cascade1->OnClick = [](platform::TComponent*) { CascadeImageForms(); };
  FitToImage1 = Item(Window1, "FitToImage1", "&Fit to image");
  FitToImage1->OnClick = [](platform::TComponent*) {
    if (ImageForm) FitImageForm(ImageForm);
  };
  Item(root, {}, "&Help");

  // The menu bar lies in a panel of its own along the top of the client area.
  MenuPanel = new platform::TPanel(this, ClientWidget());
  MenuPanel->SetName("MenuPanel");
  MenuPanel->SetBevelOuter(platform::bvNone);
  MenuPanel->SetCaption({});
  QMenuBar* bar = MainMenu1->MenuBar();
  bar->setParent(MenuPanel->ClientWidget());
  bar->move(0, 0);
  bar->resize(bar->sizeHint());
  bar->show();
  MenuPanel->SetBounds(0, 0, bar->sizeHint().width(), bar->sizeHint().height());
  MenuPanel->SetAlign(platform::alTop);
}

void TMainForm::BuildFuncbar() {
  FuncDock = new Dockwin::TDockEx(this, ClientWidget());
  FuncDock->SetName("FuncDock");
  FuncDock->SetAllowDrag(false);
  Funcbar = Bar(this, "Funcbar", "Standard");
  Funcbar->SetDockedTo(FuncDock);
  Funcbar->BeginUpdate();
  ZoomLabel = new platform::TLabel(this);
  ZoomLabel->SetName("ZoomLabel");
  ZoomLabel->SetAlignment(platform::taCenter);
  ZoomLabel->SetLayout(platform::tlCenter);
  ZoomLabel->SetAutoSize(false);
  ZoomLabel->SetBounds(0, 0, 32, 22);
  ZoomLabel->SetParent(Funcbar);
  Zoom = new platform::TCustomUpDown(this);
  Zoom->SetName("Zoom");
  Zoom->SetOrientation(platform::udHorizontal);
  Zoom->SetMin(ZoomLowest);
  Zoom->SetMax(ZoomHighest);
  Zoom->SetPosition(1);
  Zoom->SetBounds(0, 0, 31, 22);
  Zoom->SetParent(Funcbar);
  Zoom->OnClick = [this](platform::TComponent* Sender, platform::TUDBtnType Button) {
    ZoomClick(Sender, Button == platform::btNext ? 0 : 1);
  };
  Funcbar->EndUpdate();
  ZoomLabel->SetCaption(ZoomLabelAt(1));

  Dock = new Dockwin::TDockEx(this, ClientWidget());
  Dock->SetName("Dock");
  Dock->SetPosition(Dockwin::dpBottom);
}

void TMainForm::BuildToolBars() {
  // The two bars float on the main window (it owns them) and dock into the
  // image windows.
  Toolbar = Bar(this, "Toolbar", "Tools");
  Toolbar->SetCloseButtonWhenDocked(true);
  ToolPanel = new platform::TPanel(this);
  ToolPanel->SetName("ToolPanel");
  ToolPanel->SetBevelOuter(platform::bvNone);
  ToolPanel->SetCaption({});
  ToolPanel->SetBounds(0, 0, 56, 30);
  ToolPanel->SetParent(Toolbar);
  Toolbar->SetParentComponent(this);

  Palettebar = Bar(this, "Palettebar", "Palette");
  Palettebar->SetCloseButtonWhenDocked(true);
  PalettePanel = new platform::TPanel(this);
  PalettePanel->SetName("PalettePanel");
  PalettePanel->SetBevelOuter(platform::bvNone);
  PalettePanel->SetCaption({});
  PalettePanel->SetBounds(0, 0, 56, 96);
  PalettePanel->SetParent(Palettebar);
  auto swatch = [this](const QString& name, int left, int top, platform::TColor color) {
    auto* shape = new platform::TShape(this, PalettePanel->ClientWidget());
    shape->SetName(name);
    shape->SetBounds(left, top, 28, 28);
    shape->Brush()->SetColor(color);
    return shape;
  };
  BackCol = swatch("BackCol", 20, 20, platform::clBlack);
  DrawCol = swatch("DrawCol", 4, 4, platform::clWhite);
  Palettebar->SetParentComponent(this);
}

void TMainForm::BuildTimers() {
  TimerList = new KitTimers::TKitTimerList(this);
  TimerList->SetName("TimerList");
  auto event = [this](const QString& name, int interval, bool enabled, bool cycled,
                      void (TMainForm::*handler)(platform::TComponent*)) {
    auto* e = new KitTimers::TKitTimerEvent(this);
    e->SetName(name);
    e->SetInterval(interval);
    e->SetCycled(cycled);
    if (!cycled) e->SetRepeatCount(1);
    e->SetEnabled(enabled);
    e->OnTimer = [this, handler](platform::TComponent* Sender) { (this->*handler)(Sender); };
    TimerList->AddItem(e);
    return e;
  };
  IconTimer = event("IconTimer", 500, false, true, &TMainForm::ShowIconPanel);
  DragTimer = event("DragTimer", 100, false, true, &TMainForm::DragIsSure);
  ActivityTimer = event("ActivityTimer", 50, true, true, &TMainForm::ActivateIconFunc);
  ImageChangeTimer = event("ImageChangeTimer", 100, false, false, &TMainForm::ImageChangeTimerTimer);
}

int TMainForm::ZoomPosition() const { return Zoom->Position(); }

void TMainForm::SetZoomPosition(int position) { Zoom->SetPosition(std::clamp(position, ZoomLowest, ZoomHighest)); }

void TMainForm::ZoomClick(platform::TComponent*, int Button) {
  if (QApplication::keyboardModifiers() & Qt::ShiftModifier) SetZoomPosition(ZoomShiftStep(ZoomPosition(), Button));
  ApplyZoom();
}

void TMainForm::FitToolbars() {
  int height = FuncDock->Visible() ? FuncDock->Height() : 0;
  int width = std::max(MenuPanel->Width() + 32, int(Tag()));
  if (FuncDock->Visible()) width = std::max(width, Funcbar->Left() + Funcbar->Width() + 4);
  for (int i = 0; i < Dock->ToolbarCount(); ++i) {
    height += Dock->Toolbars(i)->Height();
    width = std::max(width, Dock->Toolbars(i)->Width());
  }
  SetClientHeight(MenuPanel->Height() + height);
  if (!IsZoomed()) SetClientWidth(width);
}

void TMainForm::ShowIconPanel(platform::TComponent*) { IconTimer->SetEnabled(false); }
void TMainForm::DragIsSure(platform::TComponent*) { DragTimer->SetEnabled(false); }
void TMainForm::ImageChangeTimerTimer(platform::TComponent*) { ImageChangeTimer->SetEnabled(false); }

void TMainForm::ActivateIconFunc(platform::TComponent*) {
  if (OnActivityTick) OnActivityTick();
}

void TMainForm::N1Click(platform::TComponent* Sender) {
  if (auto* item = dynamic_cast<platform::TMenuItem*>(Sender)) ActivateImageForm(int(item->Tag()));
}

int TMainForm::Left() { return TForm::Left(); }
int TMainForm::Top() { return TForm::Top(); }
void TMainForm::SetPlace(int left, int top) { SetBounds(left, top, Width(), Height()); }
bool TMainForm::IsZoomed() { return TForm::IsZoomed(); }
void TMainForm::Maximize() { ShowWindow(platform::SW_SHOWMAXIMIZED); }
platform::TColor TMainForm::DrawColor() { return DrawCol->Brush()->Color(); }
void TMainForm::SetDrawColor(platform::TColor color) { DrawCol->Brush()->SetColor(color); }
platform::TColor TMainForm::BackColor() { return BackCol->Brush()->Color(); }
void TMainForm::SetBackColor(platform::TColor color) { BackCol->Brush()->SetColor(color); }
// The level question is its own dialog; until it exists the novice level.
int TMainForm::AskLevel() { return 0; }

void TMainForm::UndockBars() {
  Palettebar->SetDockedTo(nullptr);
  Toolbar->SetDockedTo(nullptr);
}

void TMainForm::SaveToolbarPositions(const QString& key) { Docktlbr::RegSaveToolbarPositions(this, key); }

void TMainForm::HideBars() {
  Palettebar->SetVisible(false);
  Toolbar->SetVisible(false);
}

void TMainForm::Dispatch(platform::TMessage& Message) {
  if (Message.Msg >= UM_STARTUPDONE && Message.Msg <= UM_CLOSEUNTOUCHED) return UserMessage(Message);
  if (Message.Msg == platform::WM_GETMINMAXINFO) {
    TForm::Dispatch(Message);
    // Maximised, the bar spans the work area's width and keeps its height.
    auto* info = reinterpret_cast<platform::TMinMaxInfo*>(Message.LParam);
    const QRect area = platform::DesktopWorkArea();
    info->ptMaxPosition = QPoint(area.left() - 4, area.top() - 3);
    info->ptMaxSize = QPoint(area.width() + 10, Height());
    return;
  }
  TForm::Dispatch(Message);
}

void TMainForm::UserMessage(platform::TMessage& Message) {
  switch (Message.Msg) {
    case UM_NEWBLANKIMAGE: {
      if (Closing) return;
      TImageForm* window = nullptr;
      try {
        window = NewImageForm({384, 288}, {});
      } catch (const std::exception&) {
        return;  // "NoMem" was shown
      }
      window->Doc.Untouched = 1;
      window->UpdateCaption(0);
      window->Show();
      FitImageForm(window);
      Tools().ResumeTool();
      return;
    }
    case UM_CLOSEUNTOUCHED:
      // Closing only hides and queues the destruction, so the indices hold.
      if (ImgFormCount > 1)
        for (int i = 0; i < ImgFormCount; ++i)
          if (ImgForms[i]->Doc.Untouched && ImgForms[i]->Doc.Modified == 0) ImgForms[i]->Close();
      return;
    default: return;
  }
}

}  // namespace pixmora
