// The control layer: what every visible component has beside its Qt widget -
// bounds, Align, Visible, Enabled, Hint, Color, Font, Caption, mouse events -
// under the class library's names and rules.
//
// TControl is a mixin beside a Qt widget base (TLabel is a QLabel and a
// TControl). The owner (a TComponent) and the parent (the widget that shows
// the control) are separate, as in the class library.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QRect>

class QKeyEvent;
#include <QWidget>

#include "platform/colors.h"
#include "platform/component.h"
#include "platform/graphics.h"
#include "platform/types.h"

namespace platform {

class TControl;
class TBasicAction;
class TCustomAction;
class TControlActionLink;

using TMouseEvent = std::function<void(TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TComponent* Sender, TShiftState Shift, int X, int Y)>;
// Key is a virtual-key code; a handler that sets it to 0 keeps the key from
// the control.
using TKeyEvent = std::function<void(TComponent* Sender, std::uint16_t& Key, TShiftState Shift)>;
// Key is the character typed; 0 keeps it from the control, another value
// replaces it.
using TKeyPressEvent = std::function<void(TComponent* Sender, char16_t& Key)>;
// Drag and drop between controls (platform/drag.h). X and Y are in the
// client coordinates of Sender (of Target for OnEndDrag). A drag-over handler
// finds Accept true and clears it to refuse the drop.
using TDragOverEvent =
    std::function<void(TComponent* Sender, TComponent* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TComponent* Sender, TComponent* Source, int X, int Y)>;
// Target is the control that took the drop; null when the drag was cancelled
// or nothing took it (X and Y are then 0).
using TEndDragEvent = std::function<void(TComponent* Sender, TComponent* Target, int X, int Y)>;
using TStartDragEvent = std::function<void(TComponent* Sender)>;

class TDragEngine;

class TControl : public TComponent {
public:
  using TWndMethod = std::function<void(TMessage& Message)>;

  TControl(QWidget* self, TComponent* AOwner);
  ~TControl() override;

  // The window procedure: every message sent or posted to the control, and
  // every message an own-frame form sends itself, goes through it. Replace
  // it to subclass the window, keeping the old one for what is passed on.
  // The default is WndProc. Qt's input and paint events do not pass it.
  TWndMethod WindowProc;
  // Sends a message through WindowProc and returns its Result.
  std::intptr_t Perform(unsigned Msg, std::uintptr_t WParam = 0, std::intptr_t LParam = 0);
  void ReceiveMessage(TMessage& Message) override { WindowProc(Message); }
  // The control's own procedure (WndProc), for a replacement that has none
  // to pass a message on to.
  void DefaultWindowProc(TMessage& Message) { WndProc(Message); }

  QWidget* Widget() const { return widget_; }

  // The control whose client area shows this one; null for none (or a plain
  // Qt widget, see ParentWidget).
  TControl* Parent() const;
  QWidget* ParentWidget() const;
  // Shows the control on a widget; given a control, on its client area.
  // Keeps Visible; the old and the new parent realign.
  void SetParent(QWidget* AParent);
  // Where child controls go; the widget itself unless a subclass keeps an
  // inner client area (scroll boxes, own-frame forms).
  virtual QWidget* ClientWidget() const { return widget_; }
  // The controls on the client area, in Qt's child order.
  int ControlCount() const;
  TControl* Controls(int Index) const;

  // A window without the window manager's frame (an own-frame form, a
  // floating bar) is placed by its own rectangle: Qt may believe in a frame
  // the window manager gave it for a moment (fluxbox its title bar) and
  // would place it that much off.
  int Left() const { return FramelessWindow() ? widget_->geometry().x() : widget_->x(); }
  int Top() const { return FramelessWindow() ? widget_->geometry().y() : widget_->y(); }
  int Width() const { return widget_->width(); }
  int Height() const { return widget_->height(); }
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  QRect BoundsRect() const { return QRect(Left(), Top(), Width(), Height()); }
  // A top-level window that the window manager does not frame.
  bool FramelessWindow() const {
    return widget_->isWindow() && widget_->windowFlags().testFlag(Qt::FramelessWindowHint);
  }

  int ClientWidth() const { return ClientWidget()->width(); }
  int ClientHeight() const { return ClientWidget()->height(); }
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  QRect ClientRect() const { return QRect(0, 0, ClientWidth(), ClientHeight()); }
  QPoint ClientToScreen(QPoint p) const { return ClientWidget()->mapToGlobal(p); }
  QPoint ScreenToClient(QPoint p) const { return ClientWidget()->mapFromGlobal(p); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign Value);

  // The control's own flag: a control on a hidden parent is still Visible.
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Showing() const { return widget_->isVisible(); }

  bool Enabled() const;
  void SetEnabled(bool Value);

  QString Hint() const { return hint_; }
  void SetHint(const QString& Value);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool Value) { parentShowHint_ = Value; }
  // Whether the hint pops up: ShowHint, or the parent's with ParentShowHint.
  bool HintShown() const;

  // With ParentColor the parent's colour.
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool Value);

  // The control's own font object; with ParentFont it follows the parent's.
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool Value);

  // Caption and Text are the same text, as in the class library.
  QString Caption() const { return GetTextBuf(); }
  void SetCaption(const QString& Value) { SetTextBuf(Value); }
  QString Text() const { return GetTextBuf(); }
  void SetText(const QString& Value) { SetTextBuf(Value); }

  void Invalidate() { widget_->update(); }
  void Update() { widget_->repaint(); }
  void Repaint() { widget_->repaint(); }
  void BringToFront() { widget_->raise(); }
  void SendToBack() { widget_->lower(); }

  // Places the aligned controls on this control's client area now.
  void Realign();
  // Nesting counter; the outermost EnableAlign realigns.
  void DisableAlign();
  void EnableAlign();
  // The rectangle the aligned child controls share (client coordinates).
  virtual void AdjustClientRect(QRect& Rect) const;
  // Places the aligned controls of the client area within Rect; AControl,
  // when given, wins ties of position.
  virtual void AlignControls(TControl* AControl, QRect& Rect);

  // Raises OnClick; without one, runs the linked action.
  virtual void Click();

  // The action the control follows (its caption, enabled state, hint and
  // visibility, and what a click does); null for none.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TControlActionLink* ActionLink() const { return actionLink_.get(); }
  // Gives an action the control's properties (TCustomAction::Assign).
  virtual void AssignTo(TCustomAction* Dest);

  TControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TControlStyle Value) { controlStyle_ = Value; }

  // Whether Tab reaches the control. Off, a control that takes the focus
  // still takes it by a click.
  bool TabStop() const;
  void SetTabStop(bool Value);
  // The control's place in its parent's tab order, among the windowed
  // controls of that parent (Tab goes through them in this order, entering
  // each one's own controls); -1 for a control that is not windowed or has
  // no parent. Setting it moves the control to that place (at most the
  // last) and shifts the others; a negative value changes nothing.
  int TabOrder() const;
  void SetTabOrder(int Value);
  // Whether the control has a place in its parent's tab order: windowed
  // controls do; those the class library draws on their parent's surface
  // (labels, shapes, images, bevels, paint boxes, graphic controls) do not.
  virtual bool HasTabOrder() const { return true; }
  // The control takes the focus and it and every parent up to its form are
  // shown and enabled.
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();

  // An Alt accelerator typed on the control's form (CM_DIALOGCHAR): true
  // when the control took it. The base takes none.
  virtual bool DialogChar(char16_t Key);
  // Enter or Escape that no focused control took (CM_DIALOGKEY), offered to
  // the form's controls in turn: true when the control took it.
  virtual bool DialogKey(std::uint16_t Key, TShiftState Shift);

  // The cursor over the control, a number of Screen's cursor table: it
  // follows later changes of that slot. crDefault shows the parent's.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);
  // Shows the table's present cursor for Cursor again (Screen calls it).
  void CursorChanged();

  // With dmAutomatic a left press begins a drag (waiting for the threshold,
  // so clicks still work).
  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode Value) { dragMode_ = Value; }
  // The cursor while the drag is over a control that takes it.
  TCursor DragCursor() const { return dragCursor_; }
  void SetDragCursor(TCursor Value) { dragCursor_ = Value; }
  // Begins dragging this control: at once, or once the mouse has moved more
  // than Threshold pixels with a button held (-1: the default, 5 pixels).
  // Does nothing while another drag runs.
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends this control's drag: drops it where it is, or cancels it.
  void EndDrag(bool Drop);
  // This control is being dragged, or waits for the threshold to be.
  bool Dragging() const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // WM_ERASEBKGND fills the client area with Color, WM_PRINTCLIENT paints
  // it (without the child controls) and WM_PRINT paints the whole control as
  // the flags ask, each on the painter of the message; Result 1.
  void DefaultHandler(TMessage& Message) override;

  // An action was assigned: the control takes its properties;
  // with CheckDefaults only those that still hold their defaults.
  virtual void ActionChange(TBasicAction* Sender, bool CheckDefaults);
  // The link a new action gets (GetActionLinkClass).
  virtual std::unique_ptr<TControlActionLink> CreateActionLink();
  // The control was enabled or disabled (CM_ENABLEDCHANGED).
  virtual void EnabledChanged() {}
  // The default window procedure: hands the message to Dispatch.
  virtual void WndProc(TMessage& Message);
  // The window goes: WM_DESTROY through WindowProc, once. The destructor
  // does it first; an own-frame form earlier, while the form is whole.
  void DestroyWindow();

  virtual QString GetTextBuf() const;
  virtual void SetTextBuf(const QString& Value);
  // Top-level windows (forms) are shown by Visible; other controls only on
  // a parent.
  virtual bool IsWindowControl() const { return false; }

  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void DblClick();
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char16_t& Key);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void Resize();
  // The drag is over this control: Accept comes in false; the base takes
  // the drag when OnDragOver is assigned and lets the handler decide.
  virtual void DragOver(TComponent* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DragDrop(TComponent* Source, int X, int Y);
  virtual void DoStartDrag();
  virtual void DoEndDrag(TComponent* Target, int X, int Y);
  // A left press with dmAutomatic; the base begins the drag.
  virtual void BeginAutoDrag();
  // A form with KeyPreview sees the keys of its controls first.
  virtual bool WantsKeyPreview() const { return false; }
  // A child control's bounds changed (scroll boxes recompute their range).
  virtual void ChildBoundsChanged() {}
  // Maps the point of a mouse event on the control's widget or an inner one
  // to the coordinates the mouse virtuals get; false leaves the event to the
  // widget itself (an own frame's part outside the client area).
  virtual bool MouseToClient(QWidget* watched, QPoint& p) const;
  // The colour or the font changed; the base applies them to the widget.
  virtual void ColorChanged();
  virtual void FontChanged();

  // Constructor helpers of subclasses.
  void InitColor(TColor Value, bool ParentColorValue);
  // A left-button release over the control raises Click (the default;
  // controls that click through their own signals turn it off).
  void SetClickOnMouseUp(bool Value) { clickOnMouseUp_ = Value; }
  void SetInitialVisible(bool Value);
  // The control's events also come from this inner widget.
  void WatchInnerWidget(QWidget* inner);

private:
  class Filter;
  friend class Filter;
  friend void AlignChildControls(QWidget*, TControl*);
  friend class TDragEngine;

  void ApplyVisible();
  void ApplyColor();
  void ApplyFont();
  void SyncParentFont();
  void RequestAlign();
  void ReleaseAlignState();
  bool HandleEvent(QObject* watched, QEvent* event);
  bool HandleKey(QKeyEvent* event);

  QWidget* widget_;
  // Widgets inside the control that get its mouse and key events first (a
  // scroll area's viewport, an editable combo box's edit).
  std::vector<QPointer<QWidget>> inner_;
  std::unique_ptr<Filter> filter_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TControlActionLink> actionLink_;
  QString hint_;
  TAlign align_ = alNone;
  TColor color_ = clWindow;
  TDragMode dragMode_ = dmManual;
  TControlStyle controlStyle_;
  TCursor dragCursor_ = crDrag;
  TCursor cursor_ = crDefault;
  bool visible_ = true;
  bool parentColor_ = true;
  bool parentFont_ = true;
  bool syncingFont_ = false;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  bool clickOnMouseUp_ = true;
  bool destroying_ = false;
  bool resending_ = false;
  bool windowDestroyed_ = false;
};

// The control a widget belongs to: the widget itself or the control whose
// client area it is; null for a plain Qt widget.
TControl* ControlOf(QWidget* widget);

// Places the aligned controls on a widget in the class library's order:
// alTop, alBottom, alLeft, alRight, then alClient, each taking its share of
// what is left and keeping the size it set itself across the aligned side.
void AlignChildControls(QWidget* container, TControl* AControl = nullptr);

// Whether Key is the accelerator of the caption: the character after a
// single "&", compared ignoring case.
bool IsAccel(char16_t Key, const QString& Caption);

// A caption as shown: "&&" stands for "&", a single "&" marks the next
// letter as the accelerator and is not shown.
QString StripAccelChars(const QString& caption);

// An inner client area of a control (see TControl::ClientWidget).
class TClientArea : public QWidget {
  Q_OBJECT
public:
  TClientArea(TControl* control, QWidget* parent);
  TControl* Control() const { return control_; }
  // The control is going: the area belongs to no control any more.
  void Detach() { control_ = nullptr; }

private:
  TControl* control_;
};

#define PLATFORM_CONTROL_PROPERTIES                                           \
  PLATFORM_COMPONENT_PROPERTIES                                               \
  Q_PROPERTY(int Left READ Left WRITE SetLeft)                                \
  Q_PROPERTY(int Top READ Top WRITE SetTop)                                   \
  Q_PROPERTY(int Width READ Width WRITE SetWidth)                             \
  Q_PROPERTY(int Height READ Height WRITE SetHeight)                          \
  Q_PROPERTY(platform::TAlign Align READ Align WRITE SetAlign)                \
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                      \
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)                      \
  Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                            \
  Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)                   \
  Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint) \
  Q_PROPERTY(platform::TFont* Font READ Font WRITE SetFont)                   \
  Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)             \
  Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)

// Published by the controls that offer dragging in the form files.
#define PLATFORM_DRAG_PROPERTIES                                 \
  Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor) \
  Q_PROPERTY(platform::TDragMode DragMode READ DragMode WRITE SetDragMode)

#define PLATFORM_TABSTOP_PROPERTY Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

#define PLATFORM_COLOR_PROPERTIES                              \
  Q_PROPERTY(platform::TColor Color READ Color WRITE SetColor) \
  Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)

// Whether the form has had this key already: its key preview got it through
// the focused control it went to. A key the control leaves goes on up to
// the form, whose own handler must not run it a second time (a dialog the
// key opened may have moved the focus off every control meanwhile). Asked
// by the form the key has reached.
bool KeyPreviewedByForm(const QKeyEvent* event, const QWidget* form);

}  // namespace platform
