/*
 * Turns Qt events and class-library messages into the control's virtual methods and On...
 * handlers, and carries property changes to the Qt widget. Input, focus, resize and parent changes
 * come in through an event filter on the widget and its registered inner widgets; messages go
 * through WindowProc to WndProc and Dispatch instead. Setters store a value, push it to the
 * widget, then pass it on to children that inherit it (colour, font) or realign the container
 * (bounds, Align, Visible). Handlers may free the control in mid-event, so the mouse and key code
 * holds guarded pointers to the widget and tests them before going on.
 */
#include "platform/controls.h"

#include <algorithm>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/actions.h"
#include "platform/application.h"
#include "platform/drag.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/winmsg.h"

namespace platform {

// TControl is no QObject, so this small one receives the filtered events for it. The control owns
// it through filter_, and both go together.
class TControl::Filter : public QObject {
public:
  explicit Filter(TControl* control) : control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A handler may free the control, this filter and the widget the event
    // is for (a form's key preview rebuilding a bar): the event then ends
    // here, or Qt would hand it on to the freed widget.
    const QPointer<QObject> target(watched), self(control_->widget_);
    // From here on control_ may be gone, and this filter with it, so only the two local guards may
    // be read afterwards.
    const bool eaten = control_->HandleEvent(watched, event);
    return eaten || !target || !self;
  }

private:
  TControl* control_;
};

namespace {

// For any button but these three, out stays unset and the result is false; the caller then leaves
// the event to the widget.
bool ButtonOf(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

}  // namespace

// "Save && E&xit" gives "Save & Exit". An "&" at the very end has nothing to mark and is dropped.
QString StripAccelChars(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] != u'&') {
      out += caption[i];
    } else if (++i < caption.size()) {
      out += caption[i];  // "&&" gives "&", "&x" gives "x"
    }
  }
  return out;
}

// Only the first single "&" counts: in "A && &B&C" the pair is skipped, B is compared and C is not
// looked at. An "&" at the end marks nothing, because the loop stops one character short.
bool IsAccel(char16_t Key, const QString& Caption) {
  for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    if (Caption[i + 1] == u'&') {
      ++i;  // "&&" is a plain "&"
      continue;
    }
    return QChar(Caption[i + 1]).toUpper() == QChar(Key).toUpper();
  }
  return false;
}

TClientArea::TClientArea(TControl* control, QWidget* parent) : QWidget(parent), control_(control) {}

// A client area answers for its control, and with null once it is detached. Otherwise the cast
// goes sideways from the Qt base to the TControl base of the same object, which is null for a
// plain widget.
TControl* ControlOf(QWidget* widget) {
  if (!widget) return nullptr;
  if (auto* area = qobject_cast<TClientArea*>(widget)) return area->Control();
  return dynamic_cast<TControl*>(widget);
}

// widget_ is used here and in the destructor, so a subclass must list its Qt base before TControl:
// it is then built earlier and destroyed later. Virtual calls made from here reach TControl's own
// versions, as the derived part does not exist yet.
TControl::TControl(QWidget* self, TComponent* AOwner)
    : TComponent(self, AOwner),
      widget_(self),
      filter_(std::make_unique<Filter>(this)),
      font_(std::make_unique<TFont>()) {
  // The lambda calls the virtual WndProc, so a subclass's override is reached once the subclass is
  // built.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  // Made on a control that keeps an inner client area: it goes there.
  if (QWidget* p = widget_->parentWidget(); p && !widget_->isWindow())
    if (TControl* c = ControlOf(p); c && c->ClientWidget() != p) widget_->setParent(c->ClientWidget());
  // Installed after the move above, so the ParentChange of that move does not reach a control that
  // is half set up.
  widget_->installEventFilter(filter_.get());
  // Qt delivers a scroll area's mouse events to its viewport, so the outer widget's filter alone
  // would miss them.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget_)) WatchInnerWidget(area->viewport());
  font_->OnChange = [this] { FontChanged(); };
  if (Parent()) SyncParentFont();
  // Applied here in any case: a control without a parent had no font copied above.
  ApplyFont();
  ApplyColor();
  // A control made on a parent that is already shown appears at once.
  if (QWidget* p = widget_->parentWidget(); p && p->isVisible() && !widget_->isWindow()) widget_->show();
}

void TControl::SetCursor(TCursor Value) {
  if (Value == cursor_) return;
  const bool wasSet = cursor_ != crDefault;
  cursor_ = Value;
  if (cursor_ == crDefault) {
    widget_->unsetCursor();
    // Inner widgets keep their own cursor (an edit's I-beam) unless ours replaced it.
    if (wasSet)
      for (const QPointer<QWidget>& w : inner_)
        if (w) w->unsetCursor();
    return;
  }
  CursorChanged();
}

// Looks the cursor up in Screen's table on every call, so a slot that was given another cursor
// shows at once. Inner widgets that are gone have become null and are skipped.
void TControl::CursorChanged() {
  if (cursor_ == crDefault) return;
  const QCursor shown = Screen()->Cursors(cursor_);
  widget_->setCursor(shown);
  for (const QPointer<QWidget>& w : inner_)
    if (w) w->setCursor(shown);
}

TControl::~TControl() {
  // From here on the event filter ignores everything and Realign does nothing, so the teardown
  // below raises no handlers through Qt events.
  destroying_ = true;
  MarkDestroying();
  // Before anything else: a drag must not keep a control that is going.
  TDragEngine::ControlDestroyed(this);
  DestroyWindow();
  // Free what this control owns while the control layer is still whole, so
  // those components may still ask their parent for its client area.
  DestroyComponents();
  widget_->removeEventFilter(filter_.get());
  for (const QPointer<QWidget>& w : inner_)
    if (w) w->removeEventFilter(filter_.get());
  ReleaseAlignState();
  // Noted before align_ is cleared: the control has to leave the layout first, so that the
  // siblings can take its space. A parent that is itself being destroyed is left alone.
  const bool wasAligned = align_ != alNone && visible_;
  align_ = alNone;
  if (wasAligned)
    if (TControl* p = Parent(); p && !p->destroying_ && !p->Destroying()) AlignChildControls(ParentWidget());
}

// Looks at the Qt parent even of a top-level window, unlike ParentWidget, which gives null there.
// A window with a Qt parent can so still inherit colour and font, but takes no part in that
// parent's alignment.
TControl* TControl::Parent() const { return ControlOf(widget_->parentWidget()); }

QWidget* TControl::ParentWidget() const { return widget_->isWindow() ? nullptr : widget_->parentWidget(); }

// A control given as the parent is replaced by its client area before the comparison, so setting
// the same parent again changes nothing.
void TControl::SetParent(QWidget* AParent) {
  QWidget* target = AParent;
  if (TControl* c = ControlOf(AParent)) target = c->ClientWidget();
  QWidget* old = widget_->parentWidget();
  if (target == old) return;
  widget_->setParent(target);
  // Qt hides a widget when its parent changes, so the control's own flag has to be applied again.
  ApplyVisible();
  if (parentFont_) SyncParentFont();
  ApplyColor();
  // The old container closes the gap, then the new one makes room, with this control winning ties
  // of position.
  if (align_ != alNone) {
    if (old) AlignChildControls(old);
    if (target) AlignChildControls(target, this);
  }
}

// Runs synchronously and goes through WindowProc rather than WndProc, so a replaced window
// procedure sees these messages too.
std::intptr_t TControl::Perform(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  WindowProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::DestroyWindow() {
  if (windowDestroyed_) return;
  // Set before the message goes out: a handler that calls this again, or the destructor after an
  // early call, sends no second WM_DESTROY.
  windowDestroyed_ = true;
  Guarded(this, [this] { Perform(WM_DESTROY); });
}

// Counts only direct children that are controls; plain Qt widgets, inner client areas and
// top-level windows are left out. Controls(Index) must use the same test, or loops from 0 to
// ControlCount() - 1 would run into its exception.
int TControl::ControlCount() const {
  int n = 0;
  for (QObject* o : ClientWidget()->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && dynamic_cast<TControl*>(w)) ++n;
  return n;
}

// n advances only on a child that is a control, so Index counts controls and not Qt children. The
// list is walked anew on each call, and an index may mean another control after a child is added,
// removed or restacked. A negative or too large Index throws.
TControl* TControl::Controls(int Index) const {
  int n = 0;
  for (QObject* o : ClientWidget()->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
      if (auto* c = dynamic_cast<TControl*>(w); c && n++ == Index) return c;
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // Compared after the clamping: a width of -5 on a control already 0 wide counts as no change,
  // and no realign runs.
  if (QRect(ALeft, ATop, AWidth, AHeight) == BoundsRect()) return;
  if (FramelessWindow()) {
    widget_->setGeometry(ALeft, ATop, AWidth, AHeight);
  } else {
    widget_->move(ALeft, ATop);
    widget_->resize(AWidth, AHeight);
  }
  // A hidden widget gets its resize event only when shown; the class library
  // realigns at once.
  Realign();
  // Realign above placed the children in the new size; this lets the container put the control
  // itself back into its aligned place. The parent is told last, when the bounds have settled.
  RequestAlign();
  if (TControl* p = Parent()) p->ChildBoundsChanged();
}

// Adds what lies outside the client area: with Width 200 and ClientWidth 180, asking for 300 sets
// Width to 320.
void TControl::SetClientWidth(int v) { SetWidth(Width() - ClientWidth() + v); }
void TControl::SetClientHeight(int v) { SetHeight(Height() - ClientHeight() + v); }

void TControl::SetAlign(TAlign Value) {
  if (Value == align_) return;
  const TAlign old = align_;
  align_ = Value;
  // Only a control that was not aligned before is passed on to win ties. The pass also runs when
  // Value is alNone, so that the others take the space given up.
  if (QWidget* p = ParentWidget()) AlignChildControls(p, old == alNone ? this : nullptr);
}

void TControl::RequestAlign() {
  if (align_ == alNone) return;
  if (QWidget* p = ParentWidget()) AlignChildControls(p, this);
}

// A widget already watched is ignored, which keeps the list free of duplicates.
void TControl::WatchInnerWidget(QWidget* inner) {
  if (!inner || std::find(inner_.begin(), inner_.end(), inner) != inner_.end()) return;
  // Entries of destroyed widgets have turned null; dropping them keeps the list from growing when
  // inner widgets are replaced again and again.
  inner_.erase(std::remove(inner_.begin(), inner_.end(), nullptr), inner_.end());
  inner_.emplace_back(inner);
  inner->installEventFilter(filter_.get());
}

// Has neither the early return nor the realign of SetVisible: the flag reaches the widget even
// when it equals the default, and the siblings are not moved during construction.
void TControl::SetInitialVisible(bool Value) {
  visible_ = Value;
  ApplyVisible();
}

void TControl::SetVisible(bool Value) {
  if (Value == visible_) return;
  visible_ = Value;
  ApplyVisible();
  if (align_ != alNone)
    if (QWidget* p = ParentWidget()) AlignChildControls(p, Value ? this : nullptr);
}

// visible_ is left as it is even when the widget is hidden for want of a parent, so SetParent can
// show the control later.
void TControl::ApplyVisible() {
  if (widget_->isWindow() && !IsWindowControl()) {
    widget_->hide();  // a control without a parent shows nowhere
    return;
  }
  widget_->setVisible(visible_);
}

// Qt sets this attribute when the widget itself was disabled, not when only a parent was. A
// control on a disabled panel therefore still reports true.
bool TControl::Enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool Value) { widget_->setEnabled(Value); }

// The tooltip text is set whatever ShowHint says; HandleEvent decides when the ToolTip event
// comes, so ShowHint can change without touching the widget.
void TControl::SetHint(const QString& Value) {
  hint_ = Value;
  widget_->setToolTip(Value);
}

void TControl::SetShowHint(bool Value) {
  showHint_ = Value;
  parentShowHint_ = false;
}

// The application's switch can only forbid hints. Past it, the walk goes up until a control has
// ParentShowHint off or no parent control, and that one's ShowHint decides.
bool TControl::HintShown() const {
  if (const TApplication* app = Application(); app && !app->ShowHint()) return false;
  if (parentShowHint_)
    if (const TControl* p = Parent()) return p->HintShown();
  return showHint_;
}

TColor TControl::Color() const {
  if (parentColor_)
    if (const TControl* p = Parent()) return p->Color();
  return color_;
}

void TControl::SetColor(TColor Value) {
  // The same value still matters while the parent's colour is followed: it pins the colour and
  // ends the following.
  if (Value == color_ && !parentColor_) return;
  color_ = Value;
  parentColor_ = false;
  ColorChanged();
}

void TControl::SetParentColor(bool Value) {
  if (Value == parentColor_) return;
  // Must come before the flag changes, because Color() follows the parent only while parentColor_
  // is set.
  if (!Value) color_ = Color();  // keeps the colour it showed
  parentColor_ = Value;
  ColorChanged();
}

// Calls ApplyColor rather than the virtual ColorChanged, so a subclass's override does not run
// while its constructor is still at work.
void TControl::InitColor(TColor Value, bool ParentColorValue) {
  color_ = Value;
  parentColor_ = ParentColorValue;
  ApplyColor();
}

void TControl::ColorChanged() { ApplyColor(); }

// Sets the background and text colours, then repeats itself on the children that follow this
// colour. A child with its own colour ends the descent on its branch.
void TControl::ApplyColor() {
  // Only the roles set here are resolved; the rest follow the parent.
  QPalette pal = widget_->palette();
  pal.setColor(widget_->backgroundRole(), ColorToQColor(Color()));
  const QColor text = ColorToQColor(font_->Color());
  // Only these two groups are set, so disabled text keeps the colour the palette has for it.
  pal.setColor(QPalette::Active, widget_->foregroundRole(), text);
  pal.setColor(QPalette::Inactive, widget_->foregroundRole(), text);
  widget_->setPalette(pal);
  for (int i = 0, n = ControlCount(); i < n; ++i)
    if (TControl* c = Controls(i); c->parentColor_) c->ApplyColor();
}

// The value is copied into the control's own font object, so pointers from Font() stay valid; null
// is ignored.
void TControl::SetFont(TFont* Value) {
  if (Value) font_->Assign(*Value);
}

// Switching it off changes no font: the control keeps the one last copied from the parent.
void TControl::SetParentFont(bool Value) {
  if (Value == parentFont_) return;
  parentFont_ = Value;
  if (Value) SyncParentFont();
}

void TControl::SyncParentFont() {
  const TControl* p = Parent();
  if (!p) return;
  // Tells FontChanged that the change comes from the parent. Without it the copy would count as
  // the control's own font and clear parentFont_, ending the inheritance at the first update.
  syncingFont_ = true;
  font_->Assign(*p->font_);
  syncingFont_ = false;
}

// A direct change to the font makes it the control's own. The colour is applied too, since the
// text colour belongs to the font, and children with ParentFont then copy the result, which
// carries the change down level by level.
void TControl::FontChanged() {
  if (!syncingFont_) parentFont_ = false;
  ApplyFont();
  ApplyColor();
  for (int i = 0, n = ControlCount(); i < n; ++i)
    if (TControl* c = Controls(i); c->parentFont_) c->SyncParentFont();
}

void TControl::ApplyFont() { widget_->setFont(font_->ToQFont()); }

QString TControl::GetTextBuf() const { return widget_->windowTitle(); }
void TControl::SetTextBuf(const QString& Value) { widget_->setWindowTitle(Value); }

void TControl::Realign() {
  if (!destroying_) AlignChildControls(ClientWidget());
}

void TControl::Loaded() {
  TComponent::Loaded();
  Realign();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
  else if (actionLink_) actionLink_->Execute();
}

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

// Null drops the link but leaves caption, hint, enabled state and visibility as the last action
// set them.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    actionLink_.reset();
    return;
  }
  if (Value == Action()) return;
  if (!actionLink_) actionLink_ = CreateActionLink();
  actionLink_->SetAction(Value);
  // An action that is still loading fills in only the properties the control has at their
  // defaults; a finished one overwrites them all.
  ActionChange(Value, Value->Loading());
  // Asks to be told when the action is freed, so that Notification can drop the link before it
  // dangles.
  Value->FreeNotification(this);
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

// The defaults are an empty caption and hint, and true for Enabled and Visible. With CheckDefaults
// a control captioned "Open" keeps that caption, and a disabled one stays disabled. An action that
// is no TCustomAction changes nothing.
void TControl::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || Caption().isEmpty()) SetCaption(a->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(a->Enabled());
  if (!CheckDefaults || Hint().isEmpty()) SetHint(a->Hint());
  if (!CheckDefaults || Visible()) SetVisible(a->Visible());
}

void TControl::AssignTo(TCustomAction* Dest) {
  if (!Dest) return;
  Dest->SetEnabled(Enabled());
  Dest->SetHint(Hint());
  Dest->SetCaption(Caption());
  Dest->SetVisible(Visible());
  Dest->OnExecute = OnClick;
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Compared with the present action, so the freeing of one assigned earlier and since replaced
  // leaves the link alone.
  if (Operation == opRemove && AComponent && AComponent == Action()) SetAction(nullptr);
}

void TControl::DefaultHandler(TMessage& Message) {
  // Holds a painter only for the three messages below; for any other message the pointer must not
  // be used. A null painter paints nothing, but the message still counts as handled.
  auto* painter = reinterpret_cast<QPainter*>(Message.WParam);
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // The client area: an inner client widget, else inside the contents margins.
      if (painter)
        painter->fillRect(
            QRect(QPoint(), ClientWidget() != widget_ ? ClientWidget()->size() : widget_->contentsRect().size()),
            ColorToQColor(Color()));
      Message.Result = 1;
      return;
    case WM_PRINTCLIENT:
      if (painter) ClientWidget()->render(painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
      Message.Result = 1;
      return;
    case WM_PRINT: {
      const unsigned flags = unsigned(Message.LParam);
      Message.Result = 1;
      if (!painter || ((flags & PRF_CHECKVISIBLE) && !widget_->isVisible())) return;
      QWidget::RenderFlags how;
      if (flags & PRF_ERASEBKGND) how |= QWidget::DrawWindowBackground;
      if (flags & PRF_CHILDREN) how |= QWidget::DrawChildren;
      // PRF_CHILDREN or PRF_ERASEBKGND only refine what is drawn: without PRF_CLIENT or
      // PRF_NONCLIENT nothing is painted.
      if (flags & (PRF_CLIENT | PRF_NONCLIENT)) widget_->render(painter, QPoint(), QRegion(), how);
      return;
    }
    default: TComponent::DefaultHandler(Message);
  }
}

bool TControl::TabStop() const { return (widget_->focusPolicy() & Qt::TabFocus) != 0; }

// Switching it off leaves focus by click, but a widget that took no focus at all stays that way
// instead of gaining it.
void TControl::SetTabStop(bool Value) {
  const Qt::FocusPolicy policy = widget_->focusPolicy();
  if (Value) widget_->setFocusPolicy(Qt::StrongFocus);
  else if (policy != Qt::NoFocus) widget_->setFocusPolicy(Qt::ClickFocus);
}

namespace {

// The windowed controls whose widgets are children of parent, in the order
// of the window's focus chain.
std::vector<QWidget*> TabList(QWidget* parent) {
  // Qt's focus chain is a ring through the whole window, so the walk ends when it is back at
  // parent. Deeper descendants are passed over; they belong to their own parent's order.
  std::vector<QWidget*> list;
  for (QWidget* w = parent->nextInFocusChain(); w && w != parent; w = w->nextInFocusChain())
    if (const TControl* c = ControlOf(w); c && w->parentWidget() == parent && c->HasTabOrder()) list.push_back(w);
  return list;
}

}  // namespace

int TControl::TabOrder() const {
  QWidget* parent = widget_->parentWidget();
  if (!parent || !HasTabOrder()) return -1;
  const auto list = TabList(parent);
  const auto at = std::find(list.begin(), list.end(), widget_);
  return at == list.end() ? -1 : int(at - list.begin());
}

void TControl::SetTabOrder(int Value) {
  QWidget* parent = widget_->parentWidget();
  if (Value < 0 || !parent || !HasTabOrder()) return;
  auto list = TabList(parent);
  // Taken out before it is put in, so Value is the final place: in A, B, C, moving A to 1 leaves
  // B, C and then gives B, A, C. A Value of 9 is cut to the end of the list.
  list.erase(std::remove(list.begin(), list.end(), widget_), list.end());
  list.insert(list.begin() + std::min<std::size_t>(std::size_t(Value), list.size()), widget_);
  // The chain from the parent: each control followed by its own widgets,
  // in their order. Qt moves one widget at a time, nothing next to a widget
  // that takes no focus, and not the chain's first after its last: the
  // chain is relinked from the parent, with every widget of it taking Tab
  // focus meanwhile.
  std::vector<QWidget*> chain{parent};
  // Each control brings its descendants along, in the order they had, so Tab still passes through
  // a panel's own controls before it reaches the next sibling.
  for (QWidget* control : list) {
    chain.push_back(control);
    for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain())
      if (control->isAncestorOf(w)) chain.push_back(w);
  }
  // A widget with a focus proxy (a memo's viewport) hands any policy set on
  // it to the proxy: it is left alone, or the memo would end without focus.
  std::vector<std::pair<QWidget*, Qt::FocusPolicy>> saved;
  for (QWidget* w : chain)
    if (w->focusPolicy() == Qt::NoFocus && !w->focusProxy()) {
      saved.emplace_back(w, Qt::NoFocus);
      w->setFocusPolicy(Qt::TabFocus);
    }
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  // Only widgets that took no focus were saved, so this undoes just the policies lent for the
  // relinking.
  for (const auto& [w, policy] : saved) w->setFocusPolicy(policy);
}

// A control outside any form cannot take the focus, whatever its own state.
bool TControl::CanFocus() const {
  if (widget_->focusPolicy() == Qt::NoFocus) return false;
  const TCustomForm* form = GetParentForm(this);
  // isVisible and isEnabled look at every parent up to the window.
  return form && form->isVisible() && form->isEnabled() && widget_->isVisible() && widget_->isEnabled();
}

bool TControl::Focused() const { return widget_->hasFocus(); }

void TControl::SetFocus() {
  // In an inactive window setFocus only notes which widget is to have the focus, so the window is
  // asked to become active first.
  if (QWidget* w = widget_->window(); w && !w->isActiveWindow()) w->activateWindow();
  widget_->setFocus(Qt::OtherFocusReason);
}

bool TControl::DialogChar(char16_t) { return false; }

bool TControl::DialogKey(std::uint16_t, TShiftState) { return false; }

void TControl::BeginDrag(bool Immediate, int Threshold) { TDragEngine::Begin(this, Immediate, Threshold); }

void TControl::EndDrag(bool Drop) {
  // Only the control being dragged may end the drag; the check keeps another one from ending a
  // drag that is not its own.
  if (Dragging()) DragDone(Drop);
}

bool TControl::Dragging() const { return DragControl() == this; }

void TControl::BeginAutoDrag() { BeginDrag(false); }

void TControl::DragOver(TComponent* Source, int X, int Y, TDragState State, bool& Accept) {
  if (!OnDragOver) return;
  Accept = true;
  OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TComponent* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag() {
  if (OnStartDrag) OnStartDrag(this);
}

void TControl::DoEndDrag(TComponent* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TControl::KeyUp(std::uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TControl::KeyPress(char16_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TControl::DoExit() {
  if (OnExit) OnExit(this);
}

namespace {

// The key event a form's preview had last: Qt hands the same event object on
// up the parents, and makes the next one at the same place, so the key's own
// marks tell the two apart.
struct TPreviewedKey {
  // Compared by address only and not followed, since the event object may no longer exist when the
  // record is read.
  const QKeyEvent* event = nullptr;
  QPointer<QWidget> form;
  QEvent::Type type = QEvent::None;
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  quint64 timestamp = 0;
  bool autoRepeat = false;
};
TPreviewedKey previewedKey;

void NotePreviewedKey(const QKeyEvent* event, QWidget* form) {
  previewedKey = {
      event, form, event->type(), event->key(), event->modifiers(), event->timestamp(), event->isAutoRepeat()};
}

}  // namespace

// A match uses the record up: asked twice about the same key, it gives true and then false.
bool KeyPreviewedByForm(const QKeyEvent* event, const QWidget* form) {
  const TPreviewedKey& p = previewedKey;
  const bool same = p.event == event && p.form == form && p.type == event->type() && p.key == event->key() &&
                    p.modifiers == event->modifiers() && p.timestamp == event->timestamp() &&
                    p.autoRepeat == event->isAutoRepeat();
  // The key reaches its form once: a later key made alike is a new one.
  if (same) previewedKey = {};
  return same;
}

// Returns true when the key must not reach the widget. The order is: accelerators of the form, the
// form's preview, the control's KeyDown or KeyUp, then for a typed character the form's KeyPress
// and the control's. Each step can end the key.
bool TControl::HandleKey(QKeyEvent* event) {
  // The replacement event sent below comes back through this same filter; it must go straight to
  // the widget, or the handlers would see the character twice.
  if (resending_) return false;
  TControl* form = ControlOf(widget_->window());
  // From here on form is null unless it is another control that wants the preview, so a form does
  // not preview its own keys.
  if (form == this || (form && !form->WantsKeyPreview())) form = nullptr;
  const TShiftState shift = ShiftStateOf(event->modifiers());
  // Alt with a letter or digit is an accelerator of the form's controls first.
  if (event->type() == QEvent::KeyPress && (event->modifiers() & Qt::AltModifier) &&
      !(event->modifiers() & Qt::ControlModifier))
    if (const char16_t ch = AccelCharOf(event))
      if (TCustomForm* f = GetParentForm(this); f && f != this) {
        bool taken = false;
        Guarded(this, [&] { taken = f->DialogChar(ch); });
        if (taken) return true;
      }
  bool eaten = false;
  // The preview may free this control (a tool key rebuilding the option
  // bar): the key then stops there.
  const QPointer<QWidget> self(widget_);
  Guarded(this, [&] {
    std::uint16_t key = VirtualKeyOf(event);
    // A key without a virtual-key code skips the key handlers but may still produce a character
    // below.
    if (key != 0) {
      const bool down = event->type() == QEvent::KeyPress;
      if (form) {
        down ? form->KeyDown(key, shift) : form->KeyUp(key, shift);
        // After the preview: keys the preview's own dialog had come before.
        NotePreviewedKey(event, form->Widget());
      }
      // key is passed by reference through both calls: a preview that sets it to 0 keeps the
      // control's handler from running, and the test below then eats the event.
      if (key != 0 && self) down ? KeyDown(key, shift) : KeyUp(key, shift);
      if (key == 0 || !self) {
        eaten = true;
        return;
      }
    }
    const QString text = event->text();
    // Only a press that yields exactly one UTF-16 unit raises KeyPress; releases, keys without
    // text and longer strings go to the widget as they are.
    if (event->type() != QEvent::KeyPress || text.size() != 1) return;
    char16_t ch = text[0].unicode();
    if (form) form->KeyPress(ch);
    if (ch != 0 && self) KeyPress(ch);
    if (!self) {
      eaten = true;
      return;
    }
    // An unchanged character lets the original event go on. If a handler turns "a" into "A", the
    // original is eaten and a copy carrying "A" is sent; if it sets 0, nothing is sent.
    if (ch == text[0].unicode()) return;
    eaten = true;
    if (ch == 0) return;
    // The handler changed the character: the control gets the new one.
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(QChar(ch)), event->isAutoRepeat(),
                       ushort(event->count()));
    resending_ = true;
    QCoreApplication::sendEvent(widget_, &replaced);
    resending_ = false;
  });
  return eaten;
}

// An event on an inner widget has that widget's coordinates: with a viewport at (2, 2), its point
// (10, 5) becomes (12, 7) on the control.
bool TControl::MouseToClient(QWidget* watched, QPoint& p) const {
  if (watched != widget_) p = watched->mapTo(widget_, p);
  return true;
}

// Only a suppressed tooltip and an eaten key are kept from the widget. All other events return
// false, so Qt's own handling runs after the handlers.
bool TControl::HandleEvent(QObject* watched, QEvent* event) {
  if (destroying_) return false;
  const QEvent::Type type = event->type();
  if (watched != widget_) {
    // Of an inner widget only the mouse, the keys and the focus matter.
    if (std::find(inner_.begin(), inner_.end(), watched) == inner_.end()) return false;
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::FocusIn:
      case QEvent::FocusOut: break;
      default: return false;
    }
  }
  switch (type) {
    case QEvent::ToolTip: return !HintShown();  // swallowed: no hint pops up
    case QEvent::ParentChange:
      // Also covers a widget moved by plain Qt code that did not go through SetParent.
      if (parentFont_) SyncParentFont();
      ApplyColor();
      return false;
    case QEvent::Resize: Guarded(this, [&] { Resize(); }); return false;
    case QEvent::EnabledChange:
      if (watched == widget_) Guarded(this, [&] { EnabledChanged(); });
      return false;
    case QEvent::Enter: Guarded(this, [&] { MouseEnter(); }); return false;
    case QEvent::Leave: Guarded(this, [&] { MouseLeave(); }); return false;
    case QEvent::FocusIn: Guarded(this, [&] { DoEnter(); }); return false;
    case QEvent::FocusOut: Guarded(this, [&] { DoExit(); }); return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Only where the key first arrives: Qt hands unused keys on to the
      // parents, the class library does not.
      if (watched != QApplication::focusWidget()) return false;
      return HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(event);
      TMouseButton button;
      if (!ButtonOf(me->button(), button)) return false;
      TDragEngine::NotePointer(me->globalPosition().toPoint());
      QPoint p = me->position().toPoint();
      if (!MouseToClient(static_cast<QWidget*>(watched), p)) return false;
      // Read before any handler runs and captured by the code below, as is the mapped point.
      TShiftState shift = ShiftStateOf(me->modifiers(), me->buttons());
      // A handler may free the control: what follows it then does not run.
      const QPointer<QWidget> self(widget_);
      Guarded(this, [&] {
        // The drag is begun before MouseDown, and the Dragging test keeps the second press of a
        // double click from beginning it again.
        if (type != QEvent::MouseButtonRelease && button == mbLeft && dragMode_ == dmAutomatic && !Dragging())
          BeginAutoDrag();
        if (!self) return;
        if (type == QEvent::MouseButtonRelease) {
          MouseUp(button, shift, p.x(), p.y());
          // A release outside the widget raises MouseUp but no Click, so a press can be taken back
          // by moving off the control.
          if (self && clickOnMouseUp_ && button == mbLeft && widget_->rect().contains(p)) Click();
        } else if (type == QEvent::MouseButtonDblClick) {
          // Qt sends press, release, double click, release. The handlers therefore see MouseDown,
          // MouseUp, Click, DblClick, MouseDown with ssDouble, MouseUp and a second Click.
          shift |= ssDouble;
          if (button == mbLeft) DblClick();
          if (self) MouseDown(button, shift, p.x(), p.y());
        } else {
          MouseDown(button, shift, p.x(), p.y());
        }
      });
      return false;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      TDragEngine::NotePointer(me->globalPosition().toPoint());
      QPoint p = me->position().toPoint();
      if (!MouseToClient(static_cast<QWidget*>(watched), p)) return false;
      Guarded(this, [&] { MouseMove(ShiftStateOf(me->modifiers(), me->buttons()), p.x(), p.y()); });
      return false;
    }
    default: return false;
  }
}

}  // namespace platform

#include "moc_controls.cpp"
