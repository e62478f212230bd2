// Docks and the tool windows that sit in them or float.
//
// TDockEx is an edge container: it aligns to one side of its parent, lays
// the tool windows docked in it out in rows and takes exactly the thickness
// its rows need. TCustomToolWindowEx is a window with a frame of its own
// (ncontrol.h) that is either docked (its parent a dock) or floating: then
// it is a frameless top-level tool window that takes no focus, never a Qt
// child of its form (Qt would delete it with the form); its logical parent
// is a TFloatingWindowParent, a window-less component that records the form
// it belongs to.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QPointer>
#include <QWindow>

#include "components/docking/dockvers.h"
#include "platform/component.h"
#include "platform/menus.h"
#include "platform/ncontrol.h"

namespace platform {
class TCustomForm;
}

namespace docking {

using platform::TComponent;

enum TDockPosition { dpTop, dpBottom, dpLeft, dpRight };
enum TDockType { dtNotDocked, dtTopBottom, dtLeftRight };
enum TDockBoundLine { blTop = 1, blBottom = 2, blLeft = 4, blRight = 8 };
using TDockBoundLines = unsigned;
enum TToolWindowDockMode { dmCanFloat, dmCannotFloat, dmCannotFloatOrChangeDocks };
enum TDragHandleStyle { dhDouble, dhNone, dhSingle };
enum TToolWindowFloatingMode { fmOnTopOfParentForm, fmOnTopOfAllForms };
enum TBorderStyleEx { bsNone, bsSingle };
enum TToolWindowSizeHandle {
  twshLeft,
  twshRight,
  twshTop,
  twshTopLeft,
  twshTopRight,
  twshBottom,
  twshBottomLeft,
  twshBottomRight
};

class TDockEx;
class TCustomToolWindowEx;

// Posted by a docked tool window to itself: repaint the docked frame.
inline constexpr unsigned WM_DkPaintDockedNCArea = platform::WM_USER + 5039;

TDockType GetDockTypeOf(const TDockEx* Control);

using TInsertRemoveEvent = std::function<void(TComponent* Sender, bool Inserting, TCustomToolWindowEx* Bar)>;
using TDockChangingExEvent = std::function<void(TComponent* Sender, TDockEx* ToDock)>;
using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TRequestDockEvent = std::function<void(TDockEx* Sender, TCustomToolWindowEx* Bar, bool& Accept)>;

// Position storage callbacks (tbpos.h); ExtraData is handed through.
using TPositionReadIntProc = int (*)(const QString& ToolbarName, const QString& Value, int Default, void* ExtraData);
using TPositionReadStringProc = QString (*)(const QString& ToolbarName, const QString& Value, const QString& Default,
                                            void* ExtraData);
using TPositionWriteIntProc = void (*)(const QString& ToolbarName, const QString& Value, int Data, void* ExtraData);
using TPositionWriteStringProc = void (*)(const QString& ToolbarName, const QString& Value, const QString& Data,
                                          void* ExtraData);

class TDockEx : public platform::TNonClientControl {
  Q_OBJECT
public:
  explicit TDockEx(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TDockEx() override;

  // A new size arranges the bars (WM_SIZE).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Refuses a tool window or another dock as parent.
  void SetParentControl(QWidget* AParent);

  TDockPosition Position() const { return position_; }
  void SetPosition(TDockPosition Value);
  bool AllowDrag() const { return allowDrag_; }
  void SetAllowDrag(bool Value);
  TDockBoundLines BoundLines() const { return boundLines_; }
  void SetBoundLines(TDockBoundLines Value);
  bool FixAlign() const { return fixAlign_; }
  void SetFixAlign(bool Value);
  bool LimitToOneRow() const { return limitToOneRow_; }
  void SetLimitToOneRow(bool Value) { limitToOneRow_ = Value; }
  // A tiled background that continues across the docked bars.
  const QImage& Background() const { return background_; }
  void SetBackground(const QImage& Value);
  bool BackgroundOnToolbars() const { return backgroundOnToolbars_; }
  void SetBackgroundOnToolbars(bool Value);
  QString Version() const { return docking::DockbarVersionText; }

  TInsertRemoveEvent OnInsertRemoveBar;
  // Asked by the drag loop before it takes this dock as the drop target.
  TRequestDockEvent OnRequestDock;

  void BeginUpdate();
  void EndUpdate();
  void ArrangeToolbars(bool CommitPositions);
  int ArrangeLevel() const { return arrangeLevel_; }

  int ToolbarCount() const { return int(shownBars_.size()); }
  TCustomToolWindowEx* Toolbars(int Index) const { return shownBars_.at(std::size_t(Index)); }
  bool HasVisibleToolbars() const;
  bool ToolbarVisibleOnDock(const TCustomToolWindowEx* Bar) const;

  void BuildRowInfo();
  int GetRowSize(int Row, TCustomToolWindowEx* DefaultBar);
  int GetRowOf(int Coord, bool& InsertBefore) const;
  int GetHighestRow() const;
  int GetNumberOfToolbarsOnRow(int Row, const TCustomToolWindowEx* NotThis) const;
  void RemoveBlankRows();
  void InsertRowBefore(int Row);
  void ChangeWidthHeight(int NewWidth, int NewHeight);
  void ChangeDockList(bool Add, TCustomToolWindowEx* Bar);
  void ToolbarVisibilityChanged(TCustomToolWindowEx* Bar, bool Leaving);
  int BoundLineCountX() const { return boundLineCountX_; }
  int BoundLineCountY() const { return boundLineCountY_; }
  const std::vector<TCustomToolWindowEx*>& MemberBars() const { return memberBars_; }

  bool UsingBackground() const { return !background_.isNull() && background_.width() > 0 && background_.height() > 0; }
  // Tiles the background over DrawRect (whose top-left is the tiling origin),
  // clipped to Clip.
  void DrawBackground(QPainter& p, const QRect& Clip, const QRect& DrawRect) const;
  void InvalidateBackgrounds();

  friend class TCustomToolWindowEx;
  // For tests: run this instead of the placement step of an arrangement.
  std::function<void()> ArrangeFaultForTest;

  // --- transparent background, popup menu, printing, colour changes
  // The background's transparent colour (its bottom-left pixel) shows the
  // dock's Color; the recoloured copy is built once and kept.
  bool BackgroundTransparent() const { return backgroundTransparent_; }
  void SetBackgroundTransparent(bool Value);
  // The kept copy; null while none is built.
  const QImage& TransparentCopy() const { return transparentCopy_; }
  // The background or what it is drawn with changed: the copy goes and
  // the dock and its bars repaint.
  void BackgroundChanged();
  // Pops up on a right click (with AutoPopup).
  platform::TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(platform::TPopupMenu* Value);

protected:
  void Loaded() override;
  void ColorChanged() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  static void PrintNCArea(QWidget* Wnd, QPainter& DC, void* AppData);
  // The background as tiled: the transparent copy or the background.
  const QImage& TiledBackground() const;
  bool backgroundTransparent_ = false;
  mutable QImage transparentCopy_;
  QPointer<platform::TPopupMenu> popupMenu_;
  // --- end of transparent background group

protected:
  void Paint() override;
  void Dispatch(platform::TMessage& Message) override;
  void Notification(TComponent* AComponent, platform::TOperation Operation) override;
  void moveEvent(QMoveEvent* event) override;
  void Resize() override;

private:
  void DrawNCArea(QPainter& p);
  void SortBars();

  TDockPosition position_ = dpTop;
  bool allowDrag_ = true;
  TDockBoundLines boundLines_ = 0;
  QImage background_;
  bool backgroundOnToolbars_ = true;
  bool fixAlign_ = false;
  bool limitToOneRow_ = false;
  int arrangeLevel_ = 0;
  bool arrangeRequested_ = false;
  bool arrangeCommitsPositions_ = false;
  int boundLineCountX_ = 0;
  int boundLineCountY_ = 0;
  std::vector<TCustomToolWindowEx*> memberBars_;
  std::vector<TCustomToolWindowEx*> shownBars_;
  std::vector<int> rowThicknesses_;
};

// The logical parent of a floating tool window: which form it belongs to and
// whether it wants to be shown. It has no window.
class TFloatingWindowParent : public QObject, public TComponent {
public:
  explicit TFloatingWindowParent(platform::TCustomForm* Form);
  platform::TCustomForm* AttachedForm() const { return attachedForm_; }
  // The form as a component, to recognise it while it is being destroyed.
  TComponent* AttachedComponent() const { return attachedComponent_; }
  void SetAttachedForm(platform::TCustomForm* Form);
  bool ShowWanted = false;
  // Esc without a shift key on the floating window focuses the form; true
  // when the key was taken.
  bool DialogKey(std::uint16_t Key, platform::TShiftState Shift);

private:
  platform::TCustomForm* attachedForm_ = nullptr;
  TComponent* attachedComponent_ = nullptr;
};

// What a tool window is told about the world; tests replace them.
// Whether the application is active comes from docking::ApplicationIsActive.
struct TToolWindowEnvironment {
  std::function<bool()> ApplicationMinimized;
  std::function<QRect(const QRect&)> WorkAreaNearRect;
};
TToolWindowEnvironment& ToolWindowEnvironment();

class TCustomToolWindowEx : public platform::TNonClientControl {
  Q_OBJECT
public:
  explicit TCustomToolWindowEx(TComponent* AOwner);
  ~TCustomToolWindowEx() override;

  // The logical parent: a dock, the floating host, or null.
  TComponent* ParentComponent() const { return parent_; }
  // Null, a TDockEx or a form (float on that form); anything else raises.
  void SetParentComponent(TComponent* AParent);

  TDockEx* DockedTo() const { return dockedTo_; }
  void SetDockedTo(TDockEx* Value);
  bool Docked() const { return docked_; }
  TDockEx* DefaultDock() const { return defaultDock_; }
  void SetDefaultDock(TDockEx* Value);
  TDockEx* LastDock() const { return lastDock_; }
  void SetLastDock(TDockEx* Value);
  bool UseLastDock() const { return useLastDock_; }
  void SetUseLastDock(bool Value);
  int DockRow() const { return dockRow_; }
  void SetDockRow(int Value);
  int DockPos() const { return dockPos_; }
  void SetDockPos(int Value);
  bool FullSize() const { return fullSize_; }
  void SetFullSize(bool Value);
  TToolWindowFloatingMode FloatingMode() const { return floatingMode_; }
  void SetFloatingMode(TToolWindowFloatingMode Value);
  bool HideWhenInactive() const { return hideWhenInactive_; }
  void SetHideWhenInactive(bool Value);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool Value);
  bool CloseButton() const { return closeButton_; }
  void SetCloseButton(bool Value);
  bool CloseButtonWhenDocked() const { return closeButtonWhenDocked_; }
  void SetCloseButtonWhenDocked(bool Value);
  TDragHandleStyle DragHandleStyle() const { return dragHandleStyle_; }
  void SetDragHandleStyle(TDragHandleStyle Value);
  TBorderStyleEx BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyleEx Value);
  bool Resizable() const { return resizable_; }
  bool ActivateParent = true;
  TToolWindowDockMode DockMode = dmCanFloat;
  unsigned DockableTo = 0xF;
  QString Version() const { return docking::DockbarVersionText; }
  int FloatLeft() const { return floatLeft_; }
  int FloatTop() const { return floatTop_; }
  bool CaptionInactive() const { return captionInactive_; }
  TFloatingWindowParent* FloatingHost() const { return floatingHost_; }

  // The wanted visibility (Visible); the window's actual showing follows
  // GetShowingState.
  bool Visible() const { return visibleWanted_; }
  void SetVisible(bool Value);
  // Keeps the window from showing while held, its wanted visibility as it
  // is (a program that ends closes the windows its bars are docked in, and
  // the bars would float out for a moment); holds nest.
  void HoldHidden(bool Hold);

  void AddDockForm(platform::TCustomForm* Form);
  void RemoveDockForm(platform::TCustomForm* Form);
  const std::vector<platform::TCustomForm*>& DockForms() const { return dockForms_; }

  void BeginUpdate();
  void EndUpdate();
  void ArrangeControls();
  void CustomArrangeControls(TDockType FormerDockType, TDockEx* TargetDock, bool Resize);
  void GetDockRowSize(int& Size);
  void MoveOnScreen(bool OnlyWhenOffScreen);
  // A floating window that covers the owner form, another floating window
  // or the caption of a form it docks into moves to the nearest clear place
  // of the work area.
  void MoveClearOfOthers();
  bool GetShowingState() const;
  void UpdateVisibility();
  // Whether the floating window is kept above all others now.
  bool Topmost() const { return topmost_; }
  void UpdateTopmostFlag();
  void Close();
  // The hook callback of all tool windows: re-evaluates floating windows
  // when the application's activity or a form's state changes.
  static void ToolWindowHookHandler(int Code, QWidget* Wnd);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // The frame (sizes in window pixels).
  int NonClientX() const { return nonClientX_; }
  int NonClientY() const { return nonClientY_; }
  static int HandleThickness(bool CloseWhenDocked, TDragHandleStyle Style);
  static int GripOffset(bool CloseWhenDocked, TDragHandleStyle Style);
  static int FloatingCaptionHeight();
  // The floating border's width (a sizing frame's when Resizable).
  int FloatingBorderSize() const { return GetFloatingBorderSize().x(); }
  QRect FloatingCaptionArea() const;
  QRect FloatingCloseButtonArea() const;
  QRect DockedCloseButtonArea() const;
  void AddFloatingNCAreaToSize(QPoint& Size) const;
  void AddDockedNCAreaToSize(QPoint& Size, bool LeftRight) const;
  // The caption text cut to a width with "...", never below 4 characters in
  // all (one letter and the "...").
  static QString FitCaption(const QString& Text, const QFontMetrics& Metrics, int Width);

  TNotifyEvent OnClose, OnDockChanged, OnDockChanging, OnMove, OnRecreated, OnRecreating, OnVisibleChanged;
  TDockChangingExEvent OnDockChangingEx, OnDockChangingHidden;
  std::function<void(TComponent* Sender, bool& CanClose)> OnCloseQuery;

  int ArrangeLock = 0;

  // The dock's background runs on over a docked window and its controls.
  bool UsingDockBackground() const;
  void PaintDockBackground(QPainter& p, QWidget* Target) const;

  // --- activation, closing, sizing frame, deferred frame repaints, params
  // What the interactive parts ask of a kind of tool window.
  struct TToolWindowParams {
    bool CallInheritedAlign = true;
    bool EightWaySizing = true;
    bool ConfineCursorWhileSizing = true;
  };
  const TToolWindowParams& Params() const { return params_; }
  // A floating window with a sizing frame (a wider border).
  void SetResizable(bool Value);
  // The floating border's width and height.
  QPoint GetFloatingBorderSize() const;
  // The docked frame is repainted once at the next turn of the event loop,
  // however often this is called before it (a posted message).
  void InvalidateDockedNCArea();
  // Drops the pending repaint.
  void ValidateDockedNCArea();
  // The window to activate when the active one hides: the first shown,
  // enabled top-level window other than Except, one not kept on top
  // preferred; null when there is none.
  static QWidget* PickWindowToActivate(const QWidget* Except);
  // The window that last lost activation to another one (what WM_ACTIVATE
  // tells on the original platform); null when unknown.
  static QWidget* LastDeactivatedWindow();

  // Dragging, sizing and the close buttons (toolwin_drag.cpp).
  void BeginMoving(int InitX, int InitY);
  void BeginSizing(TToolWindowSizeHandle Handle);
  void TrackCloseButton();
  bool CloseButtonPressed() const { return closeButtonPressed_; }
  virtual void GetMinimumSize(int& MinClientWidth, int& MinClientHeight) { MinClientWidth = MinClientHeight = 0; }
  // Whether a press on the child belongs to the window (a separator).
  virtual bool ChildControlTransparent(QWidget*) const { return false; }
  virtual void ResizeBegin(TToolWindowSizeHandle) {}
  // Cursor is relative to the window's top-left.
  virtual void ResizeTrack(QRect&, const QRect&, QPoint) {}
  virtual void ResizeEnd(bool) {}
  // What a derived class adds to the stored position (tbpos.h).
  virtual void ReadPositionData(TPositionReadIntProc, TPositionReadStringProc, void*) {}
  virtual void WritePositionData(TPositionWriteIntProc, TPositionWriteStringProc, void*) {}
  virtual void DoneReadingPositionData(TPositionReadIntProc, TPositionReadStringProc, void*) {}
  // The floating place, without moving the window.
  void SetFloatPlace(int Left, int Top) { floatLeft_ = Left, floatTop_ = Top, floatPlaceChosen_ = true; }
  // Whether the window has a floating place of its own yet (it floated, was
  // moved while floating, or its stored place was read).
  bool FloatPlaceChosen() const { return floatPlaceChosen_; }

protected:
  virtual void GetParams(TToolWindowParams& Params);
  void Loaded() override;
  void ColorChanged() override;
  // A key no control of the window took (Qt hands it on to the window).
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Fills the parameters again, for a derived class's own GetParams (a
  // constructor cannot reach it).
  void RefreshParams() { GetParams(params_); }

private:
  void HandleMouseActivate(platform::TMessage& Message);
  void HandleActivate(platform::TMessage& Message);
  void WatchFloatingWindow();
  // Follows which window lost activation (LastDeactivatedWindow).
  static void WatchActivation();
  static void PrintFrame(QWidget* Wnd, QPainter& DC, void* AppData);
  TToolWindowParams params_;
  bool windowActive_ = false;
  QPointer<QWindow> watchedWindow_;
  // --- end of activation group

protected:
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  virtual void GetBarSize(int& Size, TDockType DockType) = 0;
  virtual QPoint OrderControls(bool Apply, TDockType FormerDockType, TDockEx* TargetDock) = 0;
  virtual void SizeChanging(int, int) {}
  virtual void InitializeOrdering() {}

  void Paint() override;
  void Dispatch(platform::TMessage& Message) override;
  void Notification(TComponent* AComponent, platform::TOperation Operation) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void Moved();

private:
  friend class TDockEx;
  void UpdateFloatingMembership();
  // The first floating place (first_float_place.h) beside the given form,
  // when the window has none yet and the form is on the screen.
  void ChooseFirstFloatPlace(platform::TCustomForm* beside);
  // The floating place moved to the nearest one clear of KeptClear.
  void KeepFloatPlaceClear();
  // What a floating place keeps clear of: the owner form, the other
  // floating windows at their places and the captions of the forms shown
  // that the window docks into.
  std::vector<QRect> KeptClear() const;
  // The dock is going: the window leaves it without a parent.
  void DetachFromDock();
  void ApplyWindowState();
  void DrawDockedNCArea(QPainter& p);
  void DrawFloatingNCArea(QPainter& p);
  bool DockAllowsDrag() const { return docked_ && dockedTo_ && dockedTo_->AllowDrag(); }

  TComponent* parent_ = nullptr;
  int dockPos_ = -1;
  int dockRow_ = 0;
  bool docked_ = false;
  TDockEx* dockedTo_ = nullptr;
  TDockEx* defaultDock_ = nullptr;
  TDockEx* lastDock_ = nullptr;
  bool hideWhenInactive_ = true;
  bool closeButton_ = true;
  bool closeButtonWhenDocked_ = false;
  bool fullSize_ = false;
  bool resizable_ = true;
  bool showCaption_ = true;
  bool useLastDock_ = true;
  TBorderStyleEx borderStyle_ = bsSingle;
  TDragHandleStyle dragHandleStyle_ = dhDouble;
  TToolWindowFloatingMode floatingMode_ = fmOnTopOfParentForm;
  TDockType priorDockType_ = dtNotDocked;
  bool priorDockTypeValid_ = false;
  int updateLevel_ = 0;
  int moveNotifyLock_ = 0;
  int hideLock_ = 0;
  bool arrangePending_ = true;  // nothing is laid out before the first placement
  bool captionInactive_ = false;
  bool visibleWanted_ = true;
  bool topmost_ = false;
  bool blocked_ = false;
  int floatLeft_ = 0;
  int floatTop_ = 0;
  bool floatPlaceChosen_ = false;
  // The window floats again: its place is checked when it shows.
  bool floatPlaceToCheck_ = false;
  // Set while a drag drops the window where it floats.
  bool keepDroppedPlace_ = false;
  // The form of the dock the window left last, beside which it first floats.
  QPointer<platform::TCustomForm> lastDockForm_;
  std::vector<platform::TCustomForm*> dockForms_;
  int nonClientX_ = 0;
  int nonClientY_ = 0;
  TFloatingWindowParent* floatingHost_ = nullptr;
  bool closeButtonPressed_ = false;
  bool PointOnChildControl(QPoint P) const;
  void RedrawCloseButton();
  int NCHitTest(QPoint P) const;
  void NCLButtonDown(int Hit);
  void InstallPressFilter();
  friend class ToolWindowPressFilter;
};

// The outermost form of a tool window (the floating host's form while it
// floats), or null; the Valid form raises when there is none.
platform::TCustomForm* GetToolWindowParentForm(const TCustomToolWindowEx* ToolWindow);
platform::TCustomForm* ValidToolWindowParentForm(const TCustomToolWindowEx* ToolWindow);

}  // namespace docking
