#include "app/forms/image_form.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTimer>

#include "app/document/selection_outline.h"
#include "app/document/tool_codes.h"
#include "app/forms/image_form_mouse.h"
#include "app/forms/image_forms.h"
#include "app/forms/image_glue.h"
#include "app/forms/main_form.h"
#include "app/forms/timed_events.h"
#include "app/forms/view.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/ds_progress.h"
#include "components/docking/event_scroll_box.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/speed_button.h"
#include "components/kit/timerlist.h"
#include "platform/bitmaps.h"
#include "platform/colors.h"
#include "platform/extctrls.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/taskbar.h"

namespace pixmora {

namespace {
// Each window gets a taskbar entry of its own ("MinToTaskbar").
constexpr unsigned WS_EX_APPWINDOW = 0x40000u;
constexpr int ToggleSize = 14, CancelWidth = 50;
// A place at most this much narrower than the work area is taken for the
// window manager's maximised place (its borders stay).
constexpr int NormalWidthMargin = 16;
// How long a minimised window waits for the window manager to activate
// another window of the program.
constexpr int MinimizedFocusWaitMs = 200;

// Whether a place is the window manager's maximised one, which on a busy
// machine can come before the maximised state or after it was taken back.
bool IsOutsideMaximizedPlace(const QRect& place) {
  return place.width() >= platform::DesktopWorkArea().width() - NormalWidthMargin;
}

// A status-bar toggle with its picture (resources/palette's script): its
// frame sinks while the option is on.
docking::TToolbarButtonEx* Toggle(TImageForm* form, QWidget* parent, const QString& name, const QString& picture,
                                  int group, bool down) {
  auto* b = new docking::TToolbarButtonEx(form, parent);
  b->SetName(name);
  b->SetBounds(0, 0, ToggleSize, ToggleSize);
  platform::TBitmap glyph;
  glyph.LoadFromResourceName(platform::HInstance, picture);
  b->SetGlyph(&glyph);
  b->SetGroupIndex(group);
  b->SetAllowAllUp(true);
  b->SetDown(down);
  return b;
}
}  // namespace

QRect ImageFormMaximizedRect(const QRect& workArea, const QRect& mainWindow) {
  const int top = mainWindow.top() + mainWindow.height() - 1;
  return QRect(workArea.left() - 4, top, workArea.width() + 10, workArea.height() - mainWindow.height() + 7);
}

TImageForm::TImageForm(platform::TComponent* AOwner) : TGradientForm(AOwner) {
  BeginLoad();
  SetKeyPreview(true);
  // Activated, the window itself takes the keys when no control has them.
  setFocusPolicy(Qt::StrongFocus);
  // Below the main window as placed, whatever place a busy window manager
  // framed it at.
  SetKeepAskedPlace(true);
  // The window manager's maximise is the caption button's, below the main
  // window.
  SetOwnMaximize(true);
  LeftDock = new docking::TDockEx(this, ClientWidget());
  LeftDock->SetName("LeftDock");
  LeftDock->SetPosition(docking::dpLeft);
  LeftDock->SetLimitToOneRow(true);
  RightDock = new docking::TDockEx(this, ClientWidget());
  RightDock->SetName("RightDock");
  RightDock->SetPosition(docking::dpRight);

  StatusBar = new docking::TFriendlyStatusBar(this, ClientWidget());
  StatusBar->SetName("StatusBar");
  for (int i = 0; i < 4; ++i) {
    platform::TStatusPanel* panel = StatusBar->Panels()->Add();
    panel->SetWidth(StatusPanelWidths[i]);
    if (i == 1 || i == 2) panel->SetAlignment(platform::taCenter);
  }
  CancelProgressBtn = new kit::TKitSpeedButton(this, StatusBar);
  CancelProgressBtn->SetName("CancelProgressBtn");
  CancelProgressBtn->SetCaption(QStringLiteral("Cancel"));
  CancelProgressBtn->SetVisible(false);
  CancelProgressBtn->OnClick = [this](platform::TComponent* s) { CancelProgressBtnClick(s); };
  AntiAliasBtn = Toggle(this, StatusBar, "AntiAliasBtn", "AABTN", 1, AntiAlias);
  AntiAliasBtn->OnClick = [this](platform::TComponent* s) { AntiAliasBtnClick(s); };
  InstBrushBtn = Toggle(this, StatusBar, "InstBrushBtn", "IBBTN", 2, InstBrush);
  InstBrushBtn->OnClick = [this](platform::TComponent* s) { InstBrushBtnClick(s); };
  ProgressBar = new docking::TDSProgress(this, StatusBar);
  ProgressBar->SetName("ProgressBar");
  ProgressBar->SetCaption(QStringLiteral("Processing..."));
  ProgressBar->SetMax(100);
  ProgressBar->SetPColor(platform::clGray);

  ImagePanel = new platform::TPanel(this, ClientWidget());
  ImagePanel->SetName("ImagePanel");
  ImagePanel->SetBevelOuter(platform::bvNone);
  ImagePanel->SetCaption({});
  ImagePanel->SetAlign(platform::alClient);
  MaxSize = new docking::TEventScrollBox(this, ImagePanel->ClientWidget());
  MaxSize->SetName("MaxSize");
  MaxSize->SetAlign(platform::alClient);
  MaxSize->SetAutoScroll(false);
  MaxSize->SetBorderStyle(platform::bsNone);
  MaxSize->SetColor(platform::clAppWorkSpace);
  MaxSize->OnResize = [this](platform::TComponent* s) { MaxSizeResize(s); };
  MaxSize->OnScrollHorz = [this](platform::TComponent* s) { MaxSizeScroll(s); };
  MaxSize->OnScrollVert = [this](platform::TComponent* s) { MaxSizeScroll(s); };
  // Whatever moves the view (the user, a key, a zoom, a range that clamps the
  // position), the tools follow the active one.
  for (QScrollBar* bar : {MaxSize->horizontalScrollBar(), MaxSize->verticalScrollBar()})
    connect(bar, &QAbstractSlider::valueChanged, this, [this] {
      if (this == ImageForm) Tools().ActiveViewChanged();
    });
  ShowBuf = new TBuffer(this);
  ShowBuf->SetName("ShowBuf");
  ShowBuf->SetParent(MaxSize->ClientWidget());
  // The mouse, the keys and the paints of the view go to the stroke driver,
  // which draws the tool's canvas feedback and the selection outline over
  // every repaint.
  strokeWindow_ = std::make_unique<TImageStrokeWindow>(*this);
  ForwardImageFormInput(*this, *strokeWindow_);
  ShowBuf->SetCursor(Tools().CurrentToolCursor());
  EndLoad();

  if (MainForm) {
    MainForm->Toolbar->AddDockForm(this);
    MainForm->Palettebar->AddDockForm(this);
  }
  Doc.Untouched = 0;
  ProgressBar->SetVisible(false);
  ProgressBar->SetTag(StatusPanelWidths[0]);
  PlaceStatusControls();
  // Without "MinToTaskbar" the program's one entry stands for all its windows.
  platform::SetTaskbarEntry(this, MinToTaskbar);
  OnActivate = [this](platform::TComponent* s) { FormActivate(s); };
  OnKeyDown = [this](platform::TComponent* s, std::uint16_t& key, platform::TShiftState shift) {
    HotKeys(s, key, shift);
  };
  OnCloseQuery = [this](platform::TComponent* s, bool& CanClose) { FormCloseQuery(s, CanClose); };
  OnClose = [this](platform::TComponent*, platform::TCloseAction& Action) {
    Action = platform::caFree;
    Dismiss();
  };
  StatusBar->OnResize = [this](platform::TComponent*) {
    if (ProgressBar->Visible()) ShowProgressBar(ProgressBar->Max());
  };
}

TImageForm::~TImageForm() {
  // Marked as going, as every form is before its OnDestroy: the docks the
  // bars leave then lay out nothing more of this window.
  MarkDestroying();
  FormDestroy();
  // The bars have left; nothing of this window is painted again, so the
  // controls going from here on mark no part of it for repainting.
  setUpdatesEnabled(false);
  // The view must not outlive the buffer it shows.
  ShowBuf->SetBuffer(nullptr);
}

void TImageForm::CreateParams(platform::TCreateParams& Params) {
  TGradientForm::CreateParams(Params);
  if (MinToTaskbar) Params.ExStyle = WS_EX_APPWINDOW;
}

void TImageForm::PlaceStatusControls() {
  const int first = StatusBar->Panels()->Items(spBrushMode)->Width();
  AntiAliasBtn->SetBounds(first - 2 * ToggleSize - 1, 3, ToggleSize, ToggleSize);
  InstBrushBtn->SetBounds(first - ToggleSize - 1, 3, ToggleSize, ToggleSize);
  CancelProgressBtn->SetBounds(int(ProgressBar->Tag()), 1, CancelWidth, StatusBar->Height() - 2);
}

void TImageForm::ApplyLevel(int level) {
  const bool expert = level == 1;
  AntiAliasBtn->SetVisible(expert);
  InstBrushBtn->SetVisible(expert);
  // The toggles' room is taken once at the novice level and given back at
  // the expert level.
  if (expert == levelApplied_) {
    const int shift = expert ? NoviceToggleRoom : -NoviceToggleRoom;
    platform::TStatusPanel* first = StatusBar->Panels()->Items(spBrushMode);
    first->SetWidth(first->Width() + shift);
    ProgressBar->SetTag(ProgressBar->Tag() + shift);
    levelApplied_ = !expert;
  }
  PlaceStatusControls();
  AntiAliasBtn->SetHint(QString::fromStdString(LangText("AABtn")));
  InstBrushBtn->SetHint(QString::fromStdString(LangText("IBBtn")));
}

void TImageForm::SetBrushLetter(const QString& letter) { StatusBar->Panels()->Items(spBrushMode)->SetText(letter); }

void TImageForm::DocumentRestored() {
  // A whole-image step may have given the document other pixels and another size.
  ShowBuf->SetBuffer(&Doc);
  const std::uint32_t z = ShowBuf->GetZoom();
  const int w = Doc.pixels ? Doc.Width() : 0, h = Doc.pixels ? Doc.Height() : 0;
  ShowBuf->SetBounds(ShowBuf->Left(), ShowBuf->Top(), int(std::int64_t(w) * ZoomNumerator(z) / ZoomDenominator(z)),
                     int(std::int64_t(h) * ZoomNumerator(z) / ZoomDenominator(z)));
  MaxSizeResize(MaxSize);
  TraceSelection(Doc, true);
  ZoomSelectionOutline(Doc, z);
}

void TImageForm::UpdateCaption(int mode) {
  if (mode == 0) mode = IsIconic() ? 1 : 2;
  QString text;
  if (mode == 1) {
    if (Doc.FileName.empty())
      text = QString::fromStdString(LangText("Untitled")) + QLatin1Char(' ') + QString::number(Doc.UntitledNumber);
    else {
      const std::size_t cut = Doc.FileName.find_last_of('/');
      text = QString::fromStdString(cut == std::string::npos ? Doc.FileName : Doc.FileName.substr(cut + 1));
    }
  } else {
    // The window's own factor: the zoom control's while it is the active one.
    text = QString::fromStdString(DisplayName(Doc)) + QStringLiteral(" [%1%]").arg(int(ZoomValue * 100));
  }
  // Every command ends here (Undo, Redo, a save): the same text again would
  // only paint the caption and the whole frame once more.
  if (text == Caption()) return;
  SetCaptionText(text);
}

void TImageForm::DockToolbars(bool dockFree) {
  LeftDock->BeginUpdate();
  RightDock->BeginUpdate();
  for (int i = 0; i < ImgFormCount; ++i) {
    TImageForm* other = ImgForms[i];
    if (other == this) continue;
    while (other->LeftDock->ToolbarCount() > 0) other->LeftDock->Toolbars(0)->SetDockedTo(LeftDock);
    while (other->RightDock->ToolbarCount() > 0) other->RightDock->Toolbars(0)->SetDockedTo(RightDock);
  }
  if (dockFree && MainForm) {
    auto dock = [](docking::TToolbarEx* bar, docking::TDockEx* into) {
      if (!bar->Visible() || bar->DockedTo()) return;
      bar->SetDockRow(0);
      bar->SetDockPos(0);
      bar->SetDockedTo(into);
    };
    dock(MainForm->Toolbar, LeftDock);
    dock(MainForm->Palettebar, RightDock);
  }
  RightDock->EndUpdate();
  LeftDock->EndUpdate();
  // A window lower than the bars it took grows to show them whole.
  const int least = std::min(LeastHeight(), platform::DesktopWorkArea().bottom() + 1 - Top());
  if (!IsZoomed() && Height() < least) SetBounds(Left(), Top(), Width(), least);
}

int TImageForm::LeastHeight() const {
  int bars = 0;
  for (docking::TDockEx* dock : {LeftDock, RightDock}) {
    int column = 0;
    for (int i = 0; i < dock->ToolbarCount(); ++i) column += dock->Toolbars(i)->Height();
    bars = std::max(bars, column);
  }
  // The docks fill the height between the caption and the status bar.
  return bars == 0 ? 0 : bars + (Height() - LeftDock->Height());
}

QSize TImageForm::LeastOuterSize() const {
  const QSize overhead(Width() - MaxSize->Width(), Height() - MaxSize->Height());
  return QSize(192 + overhead.width(), std::max(96 + overhead.height(), LeastHeight()));
}

void TImageForm::UndockToolbars() {
  if (!MainForm) return;
  for (docking::TDockEx* dock : {LeftDock, RightDock})
    while (dock->ToolbarCount() > 0) dock->Toolbars(0)->SetParentComponent(MainForm);
}

void TImageForm::MaxSizeResize(platform::TComponent*) {
  const int w = ShowBuf->Width(), h = ShowBuf->Height();
  // The ranges decide the bars, which take room: twice settles it.
  for (int pass = 0; pass < 2; ++pass) {
    const QSize room = MaxSize->VisibleSize();
    MaxSize->SetHorzRange(w > room.width() ? w : 0);
    MaxSize->SetVertRange(h > room.height() ? h : 0);
  }
  const QSize room = MaxSize->VisibleSize();
  int left = ShowBuf->Left(), top = ShowBuf->Top();
  if (w > room.width()) {
    if (left > 0) left = -MaxSize->HorzPosition();
  } else left = (room.width() - w) / 2;
  if (h > room.height()) {
    if (top > 0) top = -MaxSize->VertPosition();
  } else top = (room.height() - h) / 2;
  ShowBuf->SetBounds(left, top, w, h);
  if (this == ImageForm) Tools().ActiveViewChanged();
}

void TImageForm::MaxSizeScroll(platform::TComponent*) {
  if (Clipping) VisiblePartChanged(true);
}

void TImageForm::FormActivate(platform::TComponent*) {
  if (this != ImageForm && MainForm) MainForm->ImageChangeTimer->SetEnabled(true);
  ActivateImageForm(WindowIndex);
  // The window manager raised this window: the main window's bars stay on
  // top of it where the two overlap. Not for the main window's bottom row
  // alone, which a window placed below it shares: some managers (xfwm4)
  // take the main window's raise for its activation and give it the
  // keyboard this window just took.
  if (MainForm && MainForm->isVisible() && !IsZoomed() &&
      WindowRect().intersects(MainForm->WindowRect().adjusted(0, 0, 0, -1)))
    MainForm->raise();
}

void TImageForm::FormCloseQuery(platform::TComponent*, bool& CanClose) {
  // No close while an operation with progress runs.
  if (Progress().Running()) {
    CanClose = false;
    return;
  }
  CanClose = !AskSave(this);
}

void TImageForm::Dismiss() {
  dismissed_ = true;
  // Its deletion comes later, perhaps while an operation with progress runs,
  // which refuses a switch of windows: the commands must not go on working
  // on a window the user saw go.
  // A minimised window is passed over: the system would take its
  // activation for a restore.
  const int index = WindowIndex;
  if (this != ImageForm || ImgFormCount < 2 || index < 0 || index >= ImgFormCount || ImgForms[index] != this) return;
  const int next = NextActiveWindow(ImageFormSights(this), index + 1 < ImgFormCount ? index + 1 : index - 1);
  if (next >= 0) ActivateImageForm(next);
  else DeactivateImageForm();
}

void TImageForm::AntiAliasBtnClick(platform::TComponent*) {
  AntiAlias = !AntiAlias;
  // What Ctrl+T does: the text tool's preview follows, with every button.
  if (MainForm) MainForm->ApplyAntiAliasSetting();
  else
    for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->AntiAliasBtn->SetDown(AntiAlias);
}

void TImageForm::InstBrushBtnClick(platform::TComponent*) {
  InstBrush = !InstBrush;
  // Switched on, the selection goes (with undo); the selection tools follow.
  if (MainForm) MainForm->ApplyInstantBrushSetting(true);
  else
    for (int i = 0; i < ImgFormCount; ++i) ImgForms[i]->InstBrushBtn->SetDown(InstBrush);
}

void TImageForm::CancelProgressBtnClick(platform::TComponent*) { Progress().Stop(); }

void TImageForm::Moving(QRect& Proposed) { SnapImageFormMove(*this, Proposed); }
void TImageForm::Sizing(int Edge, QRect& Proposed) { ResizeGluedNeighbours(*this, Edge, Proposed); }

void TImageForm::FormDestroy() {
  const bool wasActive = this == ImageForm;
  if (wasActive) Tools().SuspendTool();
  Tools().ImageClosing(&Doc);
  const int index = WindowIndex;
  const bool listed = index >= 0 && index < ImgFormCount && ImgForms[index] == this;
  if (MainForm) {
    MainForm->Toolbar->RemoveDockForm(this);
    MainForm->Palettebar->RemoveDockForm(this);
    if (listed && index < MainForm->Window1->Count()) MainForm->Window1->Delete(index);
  }
  if (listed) {
    ForgetGlue(index);
    for (int i = index; i + 1 < ImgFormCount; ++i) {
      ImgForms[i] = ImgForms[i + 1];
      ImgForms[i]->WindowIndex = i;
    }
    ImgForms[--ImgFormCount] = nullptr;
  }
  UndockToolbars();
  // The last window gone: a blank one opens, also when this one was no
  // longer the active one (the others had gone out of sight or closed).
  if (!wasActive) {
    if (ImgFormCount == 0 && MainForm) platform::PostMessage(MainForm, UM_NEWBLANKIMAGE);
    return;
  }
  ImageForm = nullptr;
  CurImage = nullptr;
  Progress().SetView(nullptr);
  Tools().ActiveViewChanged();
  if (ImgFormCount > 0) {
    // The one that took its place, unless minimised; with every window
    // minimised none is active.
    const int next = NextActiveWindow(ImageFormSights(nullptr), std::min(index, ImgFormCount - 1));
    if (next >= 0) ActivateImageForm(next);
  } else if (MainForm) {
    platform::PostMessage(MainForm, UM_NEWBLANKIMAGE);
  }
}

void TImageForm::SysCommand(unsigned command) {
  switch (command) {
    case platform::SC_MINIMIZE:
      shownState_ = TShownState::Minimized;
      GlueRebuildPending = true;
      UpdateCaption(1);
      UndockToolbars();
      break;
    case platform::SC_MAXIMIZE:
      shownState_ = TShownState::Maximized;
      if (MainForm) MainForm->ShowWindow(platform::SW_MAXIMIZE);
      UpdateCaption(2);
      DockToolbars(true);
      Tools().SetupClipView();
      break;
    case platform::SC_RESTORE:
      // A minimised window comes back as it was before, maximised or not.
      shownState_ = IsIconic() && IsZoomed() ? TShownState::Maximized : TShownState::Normal;
      GlueRebuildPending = true;
      UpdateCaption(2);
      if (AlwaysDock) DockToolbars(true);
      Tools().SetupClipView();
      break;
    default: break;
  }
}

TImageForm::TShownState TImageForm::CurrentState() const {
  if (IsIconic()) return TShownState::Minimized;
  return IsZoomed() || (windowState() & Qt::WindowMaximized) ? TShownState::Maximized : TShownState::Normal;
}

void TImageForm::changeEvent(QEvent* event) {
  TGradientForm::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // Without an entry of its own, a minimised window could not be found
  // again: it has one for as long as it is minimised.
  if (!MinToTaskbar) platform::SetTaskbarEntry(this, IsIconic());
  // The reactions run outside the state change itself: they dock and
  // undock bars and resize this window. The window manager's maximise is
  // the frame window's to take off (OwnMaximize).
  if (CurrentState() != shownState_) QTimer::singleShot(0, this, [this] { FollowWindowState(); });
  // A window manager that leaves the keyboard to no window once this one
  // is minimised would make the program inactive, and its floating bars
  // hide: the main window takes the keyboard, as the system gives it.
  // Minimised while active, it hands over to the window in front: the
  // commands never work on a picture the user cannot see. Not when the
  // whole program went with the main window.
  if (IsIconic())
    QTimer::singleShot(MinimizedFocusWaitMs, this, [this] {
      if (!MainForm || !MainForm->isVisible() || MainForm->isMinimized()) return;
      // The window taking over asked for the keyboard; it is not there yet.
      if (IsIconic() && HandOverFromHidden(this)) return;
      if (!QApplication::activeWindow()) MainForm->activateWindow();
    });
}

void TImageForm::FollowWindowState() {
  if (windowState() & Qt::WindowMaximized) return;
  const TShownState now = CurrentState();
  if (now == shownState_) return;
  if (now == TShownState::Minimized) SysCommand(platform::SC_MINIMIZE);
  else if (shownState_ == TShownState::Minimized) SysCommand(platform::SC_RESTORE);
  shownState_ = now;
}

bool TImageForm::ManagerSized() const { return IsOutsideMaximizedPlace(geometry()); }

void TImageForm::Dispatch(platform::TMessage& Message) {
  switch (Message.Msg) {
    case platform::WM_MOVING: Moving(*reinterpret_cast<QRect*>(Message.LParam)); return;
    case platform::WM_SIZING: Sizing(int(Message.WParam), *reinterpret_cast<QRect*>(Message.LParam)); break;
    case platform::WM_GETMINMAXINFO: {
      if (!MainForm) break;
      auto* info = reinterpret_cast<platform::TMinMaxInfo*>(Message.LParam);
      const QRect r = ImageFormMaximizedRect(platform::DesktopWorkArea(), MainForm->OwnRect());
      info->ptMaxPosition = r.topLeft();
      info->ptMaxSize = QPoint(r.width(), r.height());
      info->ptMinTrackSize.setY(std::max(info->ptMinTrackSize.y(), LeastHeight()));
      return;
    }
    case platform::WM_SYSCOMMAND: SysCommand(unsigned(Message.WParam) & 0xFFF0u); break;
    default: break;
  }
  TGradientForm::Dispatch(Message);
}

// ---- progress ----

void TImageForm::ShowProgressBar(int max) {
  ProgressBar->SetVisible(true);
  ProgressBar->SetPosition(0);
  ProgressBar->SetMax(max);
  const int left = int(ProgressBar->Tag()) + (CancelProgressBtn->Visible() ? CancelProgressBtn->Width() : 0);
  ProgressBar->SetBounds(left, 2, std::max(0, StatusBar->Width() - left), StatusBar->Height() - 2);
  // Loads and saves run without the message loop: what the progress shows
  // is painted as it comes, and the window system's events come through
  // with each step, so the window is mapped and stays drawn meanwhile.
  repaint();
  // With Cancel shown, the operation runs the whole loop itself.
  if (!CancelVisible()) platform::PaintPending();
}

void TImageForm::SetProgressPosition(int position) {
  ProgressBar->SetPosition(position);
  ProgressBar->repaint();
  if (!CancelVisible()) platform::PaintPending();
}
void TImageForm::HideProgressBar() { ProgressBar->SetVisible(false); }
void TImageForm::InvalidateView() { ShowBuf->repaint(); }
void TImageForm::SetStatusText(const QString& text) { StatusBar->Panels()->Items(spToolHint)->SetText(text); }
void TImageForm::RepaintStatusBar() { StatusBar->repaint(); }
bool TImageForm::CancelVisible() const { return CancelProgressBtn->Visible(); }

void TImageForm::EnableMainWindow(bool enabled) {
  if (!MainForm) return;
  MainForm->SetEnabled(enabled);
  MainForm->ToolPanel->SetEnabled(enabled);
  MainForm->PalettePanel->SetEnabled(enabled);
}

void TImageForm::ProcessMessages() { QCoreApplication::processEvents(); }

void TImageForm::SetProgressMax(int max) {
  if (ProgressBar) ProgressBar->SetMax(max);
}
void TImageForm::ShowCancel(bool show) { CancelProgressBtn->SetVisible(show); }
// Where the progress start placed it, after the Cancel button.
void TImageForm::ShowProgressAt(int position, int max) {
  ProgressBar->SetVisible(true);
  ProgressBar->SetPosition(position);
  ProgressBar->SetMax(max);
}

}  // namespace pixmora

#include "moc_image_form.cpp"
