#include "app/forms/main_form.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include "app/document/selection_outline.h"
#include "app/forms/ask_level_form.h"
#include "app/forms/image_form.h"
#include "app/forms/image_form_mouse.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form_place.h"
#include "app/forms/timed_events.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/forms/zoom.h"
#include "app/services/lang.h"
#include "app/services/tool_link.h"
#include "app/shell.h"
#include "app/startup_link.h"
#include "components/docking/caption_painter.h"
#include "components/docking/docktlbr.h"
#include "components/docking/mru_list.h"
#include "components/docking/tbpos.h"
#include "components/docking/toolbar_button.h"
#include "components/docking/tree_scanner.h"
#include "components/kit/timerlist.h"
#include "platform/bitmaps.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "platform/x11/axis_maximize.h"

namespace pixmora {

TMainForm* MainForm = nullptr;
bool AppInactive = false;

namespace {

// How long a height of the window manager's stays before the bars' height
// is given back: it may be on its way to a maximise.
constexpr int RefitWaitMs = 400;
// How long the window manager's answer to a maximise has to settle before a
// vertical maximise alone is taken off (shorter than the refit's wait).
constexpr int VerticalSettleMs = 150;

// The shell services as the main window answers them.
class TMainShell : public TShellServices {
public:
  void SetActivityTimer(bool enabled) override {
    if (MainForm) MainForm->ActivityTimer->SetEnabled(enabled);
  }
  std::uint32_t ZoomRatio() override { return pixmora::ZoomRatio(); }
  TDocumentView* ActiveView() override { return ImageForm ? ImageForm->ShowBuf : nullptr; }
  std::string LangText(const std::string& key) override { return pixmora::LangText(key); }
  int LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) override {
    return pixmora::LangMessageBox(key, captionKey, flags);
  }
};

docking::TToolbarEx* Bar(platform::TComponent* owner, const QString& name, const QString& caption) {
  auto* bar = new docking::TToolbarEx(owner);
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
  BuildBottomBars();
  BuildTimers();
  BuildComponents();
  SetOwnMaximize(true);
  verticalSettleWait_.setSingleShot(true);
  verticalSettleWait_.setInterval(VerticalSettleMs);
  connect(&verticalSettleWait_, &QTimer::timeout, this, [this] {
    if (!AtOwnHeight() && !(windowState() & Qt::WindowMaximized) && !IsIconic())
      platform::TakeOffVerticalMaximize(this);
  });
  refitWait_.setSingleShot(true);
  refitWait_.setInterval(RefitWaitMs);
  connect(&refitWait_, &QTimer::timeout, this, [this] {
    if (AtOwnHeight() || (windowState() & Qt::WindowMaximized) || OutsideMaximizePending() || IsIconic()) return;
    refitTried_ = true;
    FitToolbars();
  });
  EndLoad();
  BindFileCommands();
  BindEditCommands();
  BindUndoCommands();
  BindScanPrintCommands();
  BindPaletteCommands();
  BindRecentFiles();
  BindMainCommands();
  BindDesktopCommands();
  BindKeyCommands();
  BindBrushCommands();
  // Closing the main window ends the program once every image window agreed,
  // the newest first; a cancelled question keeps everything open.
  OnCloseQuery = [this](platform::TComponent* Sender, bool& CanClose) { ShutDownRequest(Sender, CanClose); };
  // Every event loop ends at once: Qt's quit() would first send each window
  // a close event of its own, and a floating bar or an open menu could keep
  // the program running.
  OnClose = [](platform::TComponent*, platform::TCloseAction&) { QCoreApplication::exit(0); };
  MainForm = this;
  StartUpLink().LoadToolCursors();
  // The application hooks: the program's activation decides the captions.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) AppActivate();
    else if (state == Qt::ApplicationInactive) AppDeactivate();
  });
  // The menu's width until start-up measures it again.
  SetTag(MenuWidth() + (Width() - ClientWidth()) + 32);
  // The filter hosts bind the commands that open their dialogs.
  FilterHosts().BindCommands(*this);
  shell_ = std::make_unique<TMainShell>();
  previousShell_ = SetShellServices(shell_.get());
  FitToolbars();
}

TMainForm::~TMainForm() {
  // The bottom dock rearranges while the components are freed; its refit
  // would reach this window after its own part is gone.
  if (Dock) {
    Dock->OnInsertRemoveBar = nullptr;
    Dock->OnResize = nullptr;
  }
  SetShellServices(previousShell_);
  if (MainForm == this) MainForm = nullptr;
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
  AdobeCol = swatch("AdobeCol", 4, 52, platform::clBlack);
  AdobeCol->SetVisible(false);
  Palettebar->SetParentComponent(this);

  // A press on either bar closes the pop-ups; a move of either snaps.
  auto press = [this](platform::TComponent* Sender, platform::TMouseButton, platform::TShiftState, int, int) {
    ToolbarMouseDown(Sender);
  };
  for (docking::TToolbarEx* bar : {Toolbar, Palettebar}) {
    bar->OnMouseDown = press;
    bar->OnMove = [this](platform::TComponent* Sender) { ToolPanelMove(Sender); };
  }
  ToolPanel->OnMouseDown = press;
}

void TMainForm::BuildComponents() {
  Cap = new docking::TCaptionPainter(this);
  Cap->SetName("Cap");
  Cap->SetApplicationName(QStringLiteral("Pixmora"));
  TreeScanner = new docking::TTreeScanner(this);
  TreeScanner->SetName("TreeScanner");
  // The recent files at the end of the File menu, kept in the settings.
  MRUFileList1 = new docking::TMRUFileList(this);
  MRUFileList1->SetName("MRUFileList1");
  MRUFileList1->SetMaximum(8);
  MRUFileList1->RemoveOnClick = false;
  MRUFileList1->SetSubmenuName(QStringLiteral("Reopen"));
  MRUFileList1->AutoSaveName = QStringLiteral("\\Software\\Dorvain\\PX");
  MRUFileList1->AutoSaveKey = QStringLiteral("MRU Items");
  MRUFileList1->SetFileMenu(File1);
}

void TMainForm::AppMinimize() {
  for (int i = 0; i < ImgFormCount; ++i) {
    TImageForm* w = ImgForms[i];
    if (!w->isVisible()) continue;
    hiddenByMinimize_.emplace_back(w);
    if (w->IsIconic()) minimizedBeforeMinimize_.emplace_back(w);
    w->ShowWindow(platform::SW_HIDE);
  }
}

void TMainForm::AppRestore() {
  std::vector<QPointer<QWidget>> hidden, minimized;
  hidden.swap(hiddenByMinimize_);
  minimized.swap(minimizedBeforeMinimize_);
  const auto among = [](const std::vector<QPointer<QWidget>>& list, QWidget* w) {
    return std::find(list.begin(), list.end(), w) != list.end();
  };
  // A window shown before the minimise comes back shown, also when the
  // window manager minimised it on the way, along with the main window;
  // one minimised on its own before stays minimised, also when a window
  // manager cleared the states of the withdrawn window (xfwm4), which Qt
  // took for a restore.
  for (int i = 0; i < ImgFormCount; ++i) {
    TImageForm* w = ImgForms[i];
    if (!among(hidden, w)) continue;
    if (among(minimized, w)) {
      if (!w->isMinimized()) w->setWindowState(w->windowState() | Qt::WindowMinimized);
    } else if (w->IsIconic()) {
      w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
  }
  for (int i = 0; i < ImgFormCount; ++i) {
    TImageForm* w = ImgForms[i];
    if (!among(hidden, w) || w == ImageForm) continue;
    w->ShowWindow(platform::SW_SHOWNOACTIVATE);
  }
  // The active image window last, on top of the others, with the focus;
  // minimised on its own before, it is not activated, which some window
  // managers take for a restore.
  if (ImageForm && among(hidden, ImageForm)) {
    ImageForm->ShowWindow(platform::SW_SHOWNOACTIVATE);
    if (among(minimized, ImageForm)) return;
    ImageForm->raise();
    ImageForm->activateWindow();
  }
}

void TMainForm::AppDeactivate() {
  Cap->SetInactiveBeginColor(platform::clInactiveCaption);
  Cap->SetInactiveEndColor(CaptionInactiveColor);
  if (ImageForm) {
    ImageForm->SetGradientInactiveStartColor(platform::clInactiveCaption);
    ImageForm->SetGradientInactiveStopColor(CaptionInactiveColor);
  }
  AppInactive = true;
}

void TMainForm::AppActivate() {
  AppInactive = false;
  // The main window looks active while an image window has the focus.
  Cap->SetActiveBeginColor(platform::clActiveCaption);
  Cap->SetActiveEndColor(CaptionActiveColor);
  Cap->SetInactiveBeginColor(platform::clActiveCaption);
  Cap->SetInactiveEndColor(CaptionActiveColor);
  if (ImageForm) {
    ImageForm->SetGradientInactiveStartColor(platform::clActiveCaption);
    ImageForm->SetGradientInactiveStopColor(CaptionActiveColor);
  }
}

void TMainForm::changeEvent(QEvent* event) {
  TForm::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // A window manager that shows another workspace has minimised nothing.
  if (IsIconic() == minimized_) return;
  minimized_ = IsIconic();
  if (minimized_) AppMinimize();
  else AppRestore();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  if (!isVisible() || IsIconic()) return;
  // Taller than its bars is no use to the main window, and it would cover
  // the image windows below it: a vertical maximise alone is taken off, once
  // the window manager's answer has settled. A request for both axes can
  // reach the window's state in two steps, the vertical one first (fluxbox
  // under load): taken off then, the horizontal one alone would stay.
  // Each resize starts the wait again.
  if (!AtOwnHeight() && !(windowState() & Qt::WindowMaximized)) verticalSettleWait_.start();
  if (!AtOwnHeight() || (windowState() & Qt::WindowMaximized)) {
    // A size of the window manager's, which the image windows never follow:
    // its maximise, which the program's own replaces, or a height the bars
    // do not give, which they take back unless the window manager is on its
    // way to a maximise.
    if (!refitTried_ && !OutsideMaximizePending()) refitWait_.start();
    return;
  }
  refitTried_ = false;
  // Also when the height comes from elsewhere than the bars: the window
  // manager's answer to the start's changes arriving after the first image
  // window took its place.
  KeepImageWindowsBelow();
}

bool TMainForm::AtOwnHeight() const { return ownClientHeight_ == 0 || ClientHeight() == ownClientHeight_; }

QRect TMainForm::OwnRect() const { return MainFormOwnRect(WindowRect(), ClientHeight(), ownClientHeight_); }

bool TMainForm::ManagerSized() const { return !AtOwnHeight(); }

void TMainForm::OwnMaximize(platform::TOwnMaximize What) {
  TForm::OwnMaximize(What);
  FitToolbars();
}

bool TMainForm::event(QEvent* event) {
  // A long operation keeps this window disabled, so it takes no keys or
  // clicks: Exit's, Alt+F4 and the close box still leave, which first ends a
  // component's run (the other operations keep their images open).
  if (!isEnabled() && LeaveAsked(*event)) {
    Close();
    return true;
  }
  return TForm::event(event);
}

bool TMainForm::LeaveAsked(const QEvent& event) {
  if (event.type() == QEvent::KeyPress) {
    const auto& press = static_cast<const QKeyEvent&>(event);
    const bool alt = (press.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    if (alt && press.key() == Qt::Key_F4) return true;
    const QKeySequence exit = Exit1 && Exit1->Action() ? Exit1->Action()->shortcut() : QKeySequence();
    return !exit.isEmpty() && QKeySequence(press.keyCombination()) == exit;
  }
  const bool press = event.type() == QEvent::MouseButtonPress;
  if (!press && event.type() != QEvent::MouseButtonRelease) return false;
  const auto& mouse = static_cast<const QMouseEvent&>(event);
  if (mouse.button() != Qt::LeftButton) return false;
  // Pressed and let go on it, as the box itself clicks.
  const docking::TCaptionPainterSystemButton* box = Cap ? Cap->SystemButton(docking::sbClose) : nullptr;
  const QPoint at = ScreenToWindow(mouse.globalPosition().toPoint());
  const bool on = box && box->Shown() && box->WithinReach(at.x() - box->DLeft, at.y() - box->DTop);
  if (press) {
    closeBoxPressed_ = on;
    return false;
  }
  return std::exchange(closeBoxPressed_, false) && on;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Once shut down, the close events Qt sends every window as it quits
  // find nothing more to do.
  if (Closing) {
    event->accept();
    return;
  }
  TForm::closeEvent(event);
}

void TMainForm::BuildTimers() {
  TimerList = new kit::TKitTimerList(this);
  TimerList->SetName("TimerList");
  auto event = [this](const QString& name, int interval, bool enabled, bool cycled,
                      void (TMainForm::*handler)(platform::TComponent*)) {
    auto* e = new kit::TKitTimerEvent(this);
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
  int width = int(Tag());
  if (FuncDock->Visible() && HelpBtn->Visible())
    width = std::max(width, HelpBtn->Widget()->mapTo(ClientWidget(), QPoint(HelpBtn->Width(), 0)).x() + 4);
  for (int i = 0; i < Dock->ToolbarCount(); ++i) {
    height += Dock->Toolbars(i)->Height();
    width = std::max(width, Dock->Toolbars(i)->Width());
  }
  // The menu bar lies in the client area here.
  ownClientHeight_ = MenuPanel->Height() + height;
  fittedDockHeight_ = Dock->Height();
  // The window manager's maximise is replaced by the program's own
  // (OwnMaximize), which fits the window again.
  if (windowState() & Qt::WindowMaximized) return;
  // Maximised, the window asks for its whole maximised place at the new
  // height, never for its present width: that may be the window manager's
  // late answer to an earlier size (the start's restored one), which would
  // be asked again and kept.
  if (IsZoomed()) {
    FollowMaximizedPlace();
  } else {
    SetClientHeight(ownClientHeight_);
    SetClientWidth(width);
  }
  KeepImageWindowsBelow();
}

void TMainForm::KeepImageWindowsBelow() {
  // The bars are never under an image window: those the taller main window
  // now covers start below it, their status bars still on the screen, and
  // the maximised ones fill the room below it again.
  constexpr int LeastImageFormHeight = 96;
  const QRect main = OwnRect(), area = platform::DesktopWorkArea();
  for (int i = 0; i < ImgFormCount; ++i) {
    TImageForm* w = ImgForms[i];
    if (w->IsIconic()) continue;
    if (w->IsZoomed()) {
      w->FollowMaximizedPlace();
      continue;
    }
    QRect r = w->WindowRect();
    // Pushed down before: back up as far as the main window lets it.
    const auto pushed =
        std::find_if(pushedDown_.begin(), pushedDown_.end(), [w](const TPushedDown& p) { return p.window == w; });
    if (pushed != pushedDown_.end() && r.top() != pushed->to) {
      pushed->window = nullptr;  // moved by the user since: it stays
    } else if (pushed != pushedDown_.end()) {
      const QRect up = ImageWindowBackUp(r, pushed->from, pushed->to, main);
      if (up != r) w->SetBounds(up.left(), up.top(), up.width(), up.height());
      pushed->to = up.top();
      if (up.top() == pushed->from) pushed->window = nullptr;
      r = up;
    }
    const QRect below = ImageWindowBelow(r, main, area, std::max(LeastImageFormHeight, w->LeastHeight()));
    if (below == r) continue;
    if (pushed != pushedDown_.end() && pushed->window) pushed->to = below.top();
    else pushedDown_.push_back({w, r.top(), below.top()});
    w->SetBounds(below.left(), below.top(), below.width(), below.height());
  }
  pushedDown_.erase(
      std::remove_if(pushedDown_.begin(), pushedDown_.end(), [](const TPushedDown& p) { return p.window.isNull(); }),
      pushedDown_.end());
}

void TMainForm::ShowIconPanel(platform::TComponent* Sender) {
  if (Palette) Palette->ShowIconPanel(Sender);
  else IconTimer->SetEnabled(false);
}
void TMainForm::DragIsSure(platform::TComponent*) { pixmora::DragIsSure(*DragTimer); }
void TMainForm::ImageChangeTimerTimer(platform::TComponent*) { pixmora::ImageChangeTimerTimer(*ImageChangeTimer); }

void TMainForm::ActivateIconFunc(platform::TComponent*) {
  if (OnActivityTick) OnActivityTick();
}

void TMainForm::N1Click(platform::TComponent* Sender) {
  auto* item = dynamic_cast<platform::TMenuItem*>(Sender);
  if (!item) return;
  const int n = int(item->Tag());
  ActivateImageForm(n);
  // The entry brings its window back also when it is the active one,
  // minimised or behind others.
  if (n < 0 || n >= ImgFormCount) return;
  TImageForm* window = ImgForms[n];
  if (window->IsIconic()) window->Perform(platform::WM_SYSCOMMAND, platform::SC_RESTORE);
  if (!window->isVisible() || window->isActiveWindow()) return;
  window->raise();
  window->activateWindow();
}

int TMainForm::Left() { return TForm::Left(); }
int TMainForm::Top() { return TForm::Top(); }
void TMainForm::SetPlace(int left, int top) {
  // A place kept from a larger or a second screen comes onto this one.
  const QRect r = MainFormInsideWorkArea(QRect(left, top, Width(), Height()), platform::WorkAreas());
  SetBounds(r.left(), r.top(), Width(), Height());
}
bool TMainForm::IsZoomed() { return TForm::IsZoomed(); }
void TMainForm::Maximize() { ShowWindow(platform::SW_SHOWMAXIMIZED); }
platform::TColor TMainForm::DrawColor() { return DrawCol->Brush()->Color(); }
void TMainForm::SetDrawColor(platform::TColor color) { DrawCol->Brush()->SetColor(color); }
platform::TColor TMainForm::BackColor() { return BackCol->Brush()->Color(); }
void TMainForm::SetBackColor(platform::TColor color) { BackCol->Brush()->SetColor(color); }
int TMainForm::AskLevel() { return AskUserLevel(); }

void TMainForm::UndockBars() {
  UndockBar(Palettebar);
  UndockBar(Toolbar);
}

void TMainForm::UndockBar(docking::TToolbarEx* bar) {
  if (docking::GetToolWindowParentForm(bar)) bar->SetDockedTo(nullptr);
  else bar->SetParentComponent(this);
}

void TMainForm::SaveToolbarPositions(const QString& key) { docking::RegSaveToolbarPositions(this, key); }

void TMainForm::HideBars() {
  Palettebar->SetVisible(false);
  Toolbar->SetVisible(false);
}

void TMainForm::ApplyAntiAliasSetting() {
  Tools().AntiAliasChanged();
  for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->AntiAliasBtn->SetDown(AntiAlias);
}

void TMainForm::ApplyInstantBrushSetting(bool dropSelection) {
  for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->InstBrushBtn->SetDown(InstBrush);
  if (InstBrush && dropSelection && CurImage) ClearSelection(*CurImage, true);
  Tools().ApplyInstantBrushOption();
}

void BindCommand(platform::TMenuItem* item, platform::TControl* button,
                 const std::function<void(platform::TComponent*)>& click) {
  if (item) {
    item->SetEnabled(true);
    item->OnClick = click;
  }
  if (button) {
    button->SetEnabled(true);
    button->OnClick = click;
  }
}

}  // namespace pixmora

#include "moc_main_form.cpp"
