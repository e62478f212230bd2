/*
 * Paints a form's title bar - gradient, icon, title and system buttons - and answers the mouse on
 * it in place of the window's own frame. The painter replaces the form's window procedure and
 * either handles a message or hands it to the saved one. CalculateCaption sets the rectangles, in
 * window coordinates, that painting and hit-testing share, so both start with it. The button
 * objects stay hidden as controls: they hold position and press state, get translated mouse
 * messages and repaint through the painter. After WM_DESTROY, windowGone_ keeps layout and
 * painting off the form.
 */
#include "components/docking/caption_painter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QStyleHints>

#include "platform/colors.h"
#include "platform/drawing.h"
#include "platform/exceptions.h"
#include "platform/ticks.h"

namespace docking {

using namespace platform;

namespace {

unsigned DoubleClickTime() { return unsigned(qApp->styleHints()->mouseDoubleClickInterval()); }

// The range runs over press, release and double click of the left, right and middle button, in the
// same order as the client messages. CaptionMouse relies on that order to convert by a constant
// distance: WM_NCRBUTTONUP, 0xA5, becomes 0xA5 - 0xA1 + 0x201 = 0x205, WM_RBUTTONUP.
bool IsCaptionMouse(unsigned msg) {
  return msg == WM_NCMOUSEMOVE || (msg >= WM_NCLBUTTONDOWN && msg <= WM_NCMBUTTONDBLCLK);
}

}  // namespace

// --- TCaptionPainterSystemButton

TCaptionPainterSystemButton::TCaptionPainterSystemButton(TCaptionPainter* Painter, TFrameWindow* Form,
                                                         TCaptionPainterSystemButtonKind Kind)
    : TGraphicControl(Painter, Form), painter_(Painter), form_(Form), kind_(Kind) {
  // Hidden and without size, the control gets no painting or mouse input by the usual way. Its
  // real place is in DLeft, DTop, DWidth and DHeight, set by CalculateCaption, and its mouse
  // messages come through HandleMouse.
  SetVisible(false);
  SetBounds(0, 0, 0, 0);
  OnClick = [this](TComponent*) { SystemButtonClick(); };
}

// X and Y are relative to the button. The reach is two pixels more above and below, and for the
// close button two more to the right, up to the caption's end: a close button 16 wide takes X from
// 0 to 17. CaptionMouse builds the same area for its hit test, so the two must change together.
bool TCaptionPainterSystemButton::WithinReach(int X, int Y) const {
  const int right = DWidth + (kind_ == sbClose ? 2 : 0);
  return X >= 0 && X < right && Y >= -2 && Y < DHeight + 2;
}

// One button is not drawn alone: the whole caption is composed again, and the button shows its new
// pressed_ state there.
void TCaptionPainterSystemButton::Paint() { painter_->Paint(painter_->WindowIsActive()); }

void TCaptionPainterSystemButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // tracking_ lasts from the press to the release, while pressed_ follows whether the pointer is
  // over the button. CaptionMouse reads tracking_ after this call to decide on capturing the
  // mouse, so a disabled button takes no capture.
  pressed_ = tracking_ = true;
  Paint();
}

void TCaptionPainterSystemButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!tracking_) return;
  const bool within = WithinReach(X, Y);
  // Repaints only when the pointer crosses the edge of the reach, not on each move.
  if (within == pressed_) return;
  pressed_ = within;
  Paint();
}

void TCaptionPainterSystemButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !tracking_) return;
  // The button is drawn released before the click runs. Click comes last because a close command
  // can lead to WM_DESTROY, where FreeButtons deletes this object.
  pressed_ = tracking_ = false;
  Paint();
  if (WithinReach(X, Y)) Click();
}

// p is relative to the button's top-left corner. A double click counts as another press, so that
// the second of two quick clicks also pushes the button.
void TCaptionPainterSystemButton::HandleMouse(unsigned Msg, QPoint p) {
  switch (Msg) {
    case WM_MOUSEMOVE: MouseMove(TShiftState(), p.x(), p.y()); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: MouseDown(mbLeft, TShiftState(), p.x(), p.y()); break;
    case WM_LBUTTONUP: MouseUp(mbLeft, TShiftState(), p.x(), p.y()); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: MouseDown(mbRight, TShiftState(), p.x(), p.y()); break;
    case WM_RBUTTONUP: MouseUp(mbRight, TShiftState(), p.x(), p.y()); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: MouseDown(mbMiddle, TShiftState(), p.x(), p.y()); break;
    case WM_MBUTTONUP: MouseUp(mbMiddle, TShiftState(), p.x(), p.y()); break;
    default: break;
  }
}

void TCaptionPainterSystemButton::SystemButtonClick() {
  unsigned cmd = SC_CLOSE;
  switch (kind_) {
    case sbClose: cmd = SC_CLOSE; break;
    // In a minimised window this button restores, and so does the maximise button in a maximised
    // one; PaintButtons chooses its pictures by the same tests.
    case sbMinimize: cmd = form_->IsIconic() ? SC_RESTORE : SC_MINIMIZE; break;
    case sbMaximize: cmd = form_->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE; break;
    case sbHelp: cmd = SC_CONTEXTHELP; break;
  }
  form_->Perform(WM_SYSCOMMAND, cmd, PointToLParam(form_->MessagePos()));
}

// --- TCaptionPainter

TFrameWindow* TCaptionPainter::FormOf(TComponent* AOwner) {
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  // Runs in the constructor's initialiser list, so a wrong owner is refused before any window is
  // touched.
  if (!form) throw Exception("The CaptionPainter's owner must be a Form!");
  return form;
}

TCaptionPainter::TCaptionPainter(TComponent* AOwner)
    : TNonVisualComponent(AOwner), form_(FormOf(AOwner)), font_(std::make_unique<TFont>()) {
  // The window must exist before its style can be read and its procedure replaced.
  form_->HandleNeeded();
  // Kept unchanged for the destructor, which puts it back.
  savedStyle_ = form_->WindowStyle();
  // Read once here, whereas the border style is read again at each layout.
  borderIcons_ = form_->BorderIcons();
  buttons_[sbClose] = new TCaptionPainterSystemButton(this, form_, sbClose);
  buttons_[sbMinimize] = new TCaptionPainterSystemButton(this, form_, sbMinimize);
  buttons_[sbMaximize] = new TCaptionPainterSystemButton(this, form_, sbMaximize);
  buttons_[sbHelp] = new TCaptionPainterSystemButton(this, form_, sbHelp);
  // The window text as it was: from now on this component keeps it.
  captionText_ = form_->Caption();
  // Must follow the reading of the caption above: once hooked, text queries are answered from
  // captionText_.
  HookWindowProc();
  activeBegin_ = clNavy;
  activeEnd_ = clBlue;
  activeFont_ = clWhite;
  inactiveBegin_ = clGray;
  inactiveEnd_ = clSilver;
  inactiveFont_ = clSilver;
  font_->Assign(*form_->Font());
  font_->SetStyle(font_->Style() | fsBold);
  // Without the system menu style the frame draws no caption buttons and no
  // icon of its own, and hit-tests the whole title as caption.
  form_->SetWindowStyle(savedStyle_ & ~WS_SYSMENU);
  CalculateCaption();
  Paint(WindowIsActive());
}

TCaptionPainter::~TCaptionPainter() {
  // WM_DESTROY has already given the procedure back, and the form's window must not be touched any
  // more. Otherwise procedure and style are restored first, so that the redraw shows the window's
  // own frame.
  if (windowGone_) return;
  UnHookWindowProc();
  form_->SetWindowStyle(savedStyle_);
  form_->RedrawFrame();
}

void TCaptionPainter::HookWindowProc() {
  // CallOld forwards to this saved procedure, so it must be stored before the new one is
  // installed. hooked_ makes a second UnHookWindowProc do nothing.
  oldWindowProc_ = form_->WindowProc;
  form_->WindowProc = [this](TMessage& m) { CaptionPainterWindowProc(m); };
  hooked_ = true;
}

void TCaptionPainter::UnHookWindowProc() {
  if (!hooked_) return;
  form_->WindowProc = oldWindowProc_;
  hooked_ = false;
}

void TCaptionPainter::CallOld(TMessage& Message) { oldWindowProc_(Message); }

void TCaptionPainter::Loaded() {
  TNonVisualComponent::Loaded();
  // The constructor painted with the default colours and an empty title; this redraw shows the
  // values loaded since.
  form_->RedrawFrame();
}

// field is a reference to the colour member itself, so the comparison and the assignment work on
// the painter's own state.
void TCaptionPainter::SetColorValue(TColor& field, TColor Value) {
  if (field == Value) return;
  field = Value;
  Repaint();
}

void TCaptionPainter::SetApplicationName(const QString& Value) {
  // This is the text PaintTitle draws. It is kept apart from captionText_, which the window text
  // messages read and write.
  if (Value == applicationName_) return;
  applicationName_ = Value;
  // Task bars show the title that is painted.
  if (!windowGone_) form_->setWindowTitle(Value);
  Repaint();
}

void TCaptionPainter::SetApplicationNameFont(TFont* Value) {
  // The font is copied, so the caller keeps its own object; null leaves the current font. With
  // autoSize_ on, PaintTitle replaces the height again.
  if (Value) font_->Assign(*Value);
  Repaint();
}

void TCaptionPainter::SetNumColors(int Value) {
  if (Value == numColors_) return;
  numColors_ = Value;
  Repaint();
}

void TCaptionPainter::SetAutoSize(bool Value) {
  if (Value == autoSize_) return;
  autoSize_ = Value;
  Repaint();
}

void TCaptionPainter::Repaint() {
  if (!windowGone_) form_->RedrawFrame();
}

bool TCaptionPainter::WindowIsActive() const { return !windowGone_ && form_->isActiveWindow(); }

TCaptionPainterSystemButton* TCaptionPainter::SystemButton(TCaptionPainterSystemButtonKind Kind) const {
  return buttons_[Kind];
}

void TCaptionPainter::FreeButtons() {
  // Cleared first, so that no later mouse message is sent to a deleted button. The entries of
  // buttons_ may be null from here on, which is why layout, painting and hit-testing test each
  // one.
  trackingButton_ = nullptr;
  for (auto& b : buttons_) {
    delete b.data();
    b = nullptr;
  }
}

// --- layout

void TCaptionPainter::CalculateCaption() {
  if (windowGone_) return;
  borderStyle_ = form_->BorderStyle();
  // bsNone and bsSingle are qualified: the dock windows' TBorderStyleEx in
  // this namespace has values of the same names.
  const bool sizeable = borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin;
  const bool tool = borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin;
  if (borderStyle_ == platform::bsNone) {
    frameWidth_ = frameHeight_ = 0;
  } else if (sizeable && !form_->IsIconic()) {
    // A minimised sizeable window does not come here: it takes the fixed frame metrics below.
    frameWidth_ = GetSystemMetrics(SM_CXSIZEFRAME);
    frameHeight_ = GetSystemMetrics(SM_CYSIZEFRAME);
  } else {
    frameWidth_ = GetSystemMetrics(SM_CXFIXEDFRAME);
    frameHeight_ = GetSystemMetrics(SM_CYFIXEDFRAME);
  }
  captionHeight_ = borderStyle_ == platform::bsNone ? 0 : GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
  const int winWidth = form_->WindowSize().width();
  captionRect_ = QRect(frameWidth_, frameHeight_, std::max(0, winWidth - 2 * frameWidth_), captionHeight_);
  const int capLeft = captionRect_.left(), capTop = captionRect_.top();
  const int capRight = capLeft + captionRect_.width(), capHeight = captionRect_.height();

  // shownIcons_ says which buttons appear, borderIcons_ which of minimise and maximise are
  // enabled. Without the system menu icon nothing appears, and a tool window has at most the close
  // button.
  shownIcons_ = {};
  if (borderStyle_ != platform::bsNone && borderIcons_.testFlag(biSystemMenu)) {
    if (tool) {
      shownIcons_ = biSystemMenu;
    } else {
      shownIcons_ = borderIcons_;
      if (borderStyle_ == platform::bsSingle || borderStyle_ == bsSizeable) shownIcons_ &= ~TBorderIcons(biHelp);
      if (borderStyle_ == bsDialog) shownIcons_ &= ~TBorderIcons(biMinimize | biMaximize);
      // Minimise and maximise appear as a pair if either is wanted. The one missing from
      // borderIcons_ is placed disabled further down.
      if (shownIcons_ & (biMinimize | biMaximize)) shownIcons_ |= biMinimize | biMaximize;
    }
  }
  const bool shown = shownIcons_.testFlag(biSystemMenu);

  // Width 0 means no icon; PaintMenuIcon and CaptionMouse recognise that by the empty rectangle.
  iconRect_ = QRect(capLeft, capTop, 0, capHeight);
  if ((borderStyle_ == platform::bsSingle || borderStyle_ == bsSizeable) && shown)
    iconRect_.setWidth(GetSystemMetrics(SM_CXSIZE));

  const int sysWidth = GetSystemMetrics(SM_CXSIZE);
  int buttonsWidth = 0;
  if (shown) {
    if (tool) {
      buttonsWidth = GetSystemMetrics(SM_CXSMSIZE);
    } else {
      const int count = 1 + (shownIcons_.testFlag(biMinimize) ? 1 : 0) + (shownIcons_.testFlag(biMaximize) ? 1 : 0) +
                        (shownIcons_.testFlag(biHelp) ? 1 : 0);
      // With a size metric of 18, three buttons give (18 - 2) * 3 + 2 = 50 pixels.
      buttonsWidth = (sysWidth - 2) * count + 2;
    }
  }
  buttonsRect_ = QRect(capRight - buttonsWidth, capTop + 2, buttonsWidth, std::max(0, capHeight - 4));
  const int titleLeft = iconRect_.left() + iconRect_.width() + 2;
  titleRect_ =
      QRect(titleLeft, capTop + 2, std::max(0, buttonsRect_.left() - 2 - titleLeft), std::max(0, capHeight - 4));

  // All are taken off first, so that a button the present style no longer has is neither painted
  // nor hit.
  for (auto& b : buttons_)
    if (b) b->shown_ = false;
  auto place = [this](TCaptionPainterSystemButtonKind kind, const QRect& r, bool enabled) {
    // Stores the place for painting and hit-testing; enabled false leaves the button visible but
    // without reaction to a press.
    TCaptionPainterSystemButton* b = buttons_[kind];
    if (!b) return;
    b->DLeft = r.left();
    b->DTop = r.top();
    b->DWidth = r.width();
    b->DHeight = r.height();
    b->shown_ = true;
    b->SetEnabled(enabled);
  };
  if (!shown) return;
  if (tool) {
    place(sbClose, buttonsRect_.adjusted(2, 0, -2, 0), true);
    return;
  }
  // Buttons are placed from the right. With a size metric of 18 each is 16 wide: close covers 18
  // to 2 pixels before the caption's right end, maximise 36 to 20 and minimise 52 to 36. With
  // these three, titleRect_ ends exactly at 52, as it stops two pixels before buttonsRect_.
  const int w = sysWidth - 2, h = GetSystemMetrics(SM_CYSIZE) - 4, top = buttonsRect_.top();
  const int closeLeft = capRight - sysWidth;
  place(sbClose, QRect(closeLeft, top, w, h), true);
  int end = closeLeft - 2;  // where the next button ends
  if (shownIcons_.testFlag(biMaximize)) {
    place(sbMaximize, QRect(end - w, top, w, h), borderIcons_.testFlag(biMaximize));
    end -= w;
  }
  if (shownIcons_.testFlag(biMinimize)) {
    place(sbMinimize, QRect(end - w, top, w, h), borderIcons_.testFlag(biMinimize));
    end -= w;
  }
  if (shownIcons_.testFlag(biHelp)) place(sbHelp, QRect(end - w, top, w, h), true);
}

// --- painting

void TCaptionPainter::Paint(bool Active) {
  if (windowGone_) return;
  // Size, border style or minimised state may have changed since the last painting.
  CalculateCaption();
  if (captionRect_.isEmpty()) return;
  const QPoint origin = captionRect_.topLeft();
  // The caption is composed off screen and reaches the window in one drawing, so the separate
  // layers do not flicker. The bitmap starts at 0, 0, hence each rectangle is moved back by
  // origin.
  QImage bitmap(captionRect_.size(), QImage::Format_RGB32);
  if (bitmap.isNull()) return;  // no memory for it: nothing is painted this time
  bitmap.fill(Qt::black);       // as a new bitmap is, where no band falls
  {
    // The painter's scope ends before the bitmap is drawn to the window, so its work on the image
    // is finished by then.
    QPainter p(&bitmap);
    PaintBackGround(p, QRect(QPoint(0, 0), captionRect_.size()), Active);
    PaintMenuIcon(p, iconRect_.translated(-origin));
    PaintTitle(p, titleRect_.translated(-origin), Active);
    PaintButtons(p, origin);
  }
  TWindowDC dc(form_);
  dc.Canvas().drawImage(origin, bitmap);
}

// Draws numColors_ vertical bands from the begin to the end colour. Four bands on a width of 100
// have their edges at 0, 25, 50, 75 and 100, and a channel going from 0 to 255 takes 0, 85, 170
// and 255. Neighbours compute their common edge by the same formula, so no gap opens. A count
// below 1 draws no band and leaves the black fill.
void TCaptionPainter::PaintBackGround(QPainter& Canvas, const QRect& R, bool Active) {
  const TColor b = ColorToRGB(Active ? activeBegin_ : inactiveBegin_);
  const TColor e = ColorToRGB(Active ? activeEnd_ : inactiveEnd_);
  const int w = R.width(), n = numColors_;
  for (int i = 0; i < n; ++i) {
    const int x0 = R.left() + MulDiv(i, w, n), x1 = R.left() + MulDiv(i + 1, w, n);
    QColor c(GetRValue(b), GetGValue(b), GetBValue(b));
    // Dividing by n - 1 gives the last band the exact end colour; a single band would divide by
    // zero and keeps the begin colour.
    if (n > 1)
      c = QColor(GetRValue(b) + MulDiv(i, GetRValue(e) - GetRValue(b), n - 1),
                 GetGValue(b) + MulDiv(i, GetGValue(e) - GetGValue(b), n - 1),
                 GetBValue(b) + MulDiv(i, GetBValue(e) - GetBValue(b), n - 1));
    // With more bands than pixels some have no width and are skipped.
    if (x1 > x0) Canvas.fillRect(QRect(x0, R.top(), x1 - x0, R.height()), c);
  }
}

void TCaptionPainter::PaintMenuIcon(QPainter& Canvas, const QRect& R) {
  const QRect dest = R.adjusted(2, 1, 0, -1);
  // The inset can use up a very low caption, so the reduced rectangle is tested as well.
  if (R.isEmpty() || dest.isEmpty()) return;
  Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  Canvas.drawImage(dest, form_->IconImage(std::max(dest.width(), dest.height())));
}

void TCaptionPainter::PaintTitle(QPainter& Canvas, const QRect& R, bool Active) {
  if (applicationName_.isEmpty() || R.isEmpty()) return;
  // Changes font_ itself, so the height follows the caption at each painting: a title rectangle 18
  // high gives -13.
  if (autoSize_) font_->SetHeight(-(R.height() - 5));
  const QFont font = font_->ToQFont();
  Canvas.setFont(font);
  Canvas.setPen(ColorToQColor(Active ? activeFont_ : inactiveFont_));
  const QString shown = QFontMetrics(font).elidedText(applicationName_, Qt::ElideRight, R.width());
  Canvas.drawText(R, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void TCaptionPainter::PaintButtons(QPainter& Canvas, QPoint Origin) {
  for (const auto& b : buttons_) {
    if (!b || !b->shown_) continue;
    unsigned state = DFCS_CAPTIONCLOSE;
    switch (b->kind_) {
      case sbClose: state = DFCS_CAPTIONCLOSE; break;
      case sbMinimize: state = form_->IsIconic() ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN; break;
      case sbMaximize: state = form_->IsZoomed() ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX; break;
      case sbHelp: state = DFCS_CAPTIONHELP; break;
    }
    // pressed_ and the enabled state are independent flags added to the picture chosen by kind.
    if (b->pressed_) state |= DFCS_PUSHED;
    if (!b->Enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(Canvas, b->DRect().translated(-Origin), DFC_CAPTION, state);
  }
}

// --- the system menu

QMenu* TCaptionPainter::CaptionPainterGetMenu() {
  QMenu* menu = form_->GetSystemMenu();
  // The form's menu keeps its state between openings, so everything is switched on first and the
  // lines below only switch off what does not apply now.
  for (unsigned cmd : {SC_SIZE, SC_MOVE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE}) {
    QAction* a = form_->SystemMenuItem(cmd);
    a->setVisible(true);
    a->setEnabled(true);
  }
  menu->setDefaultAction(form_->SystemMenuItem(SC_CLOSE));
  const bool zoomed = form_->IsZoomed(), iconic = form_->IsIconic();
  if (zoomed || iconic) {
    menu->setDefaultAction(form_->SystemMenuItem(SC_RESTORE));
    form_->SystemMenuItem(SC_SIZE)->setEnabled(false);
    form_->SystemMenuItem(SC_MOVE)->setEnabled(false);
    if (zoomed) form_->SystemMenuItem(SC_MAXIMIZE)->setEnabled(false);
    if (iconic) form_->SystemMenuItem(SC_MINIMIZE)->setEnabled(false);
  } else {
    form_->SystemMenuItem(SC_RESTORE)->setEnabled(false);
  }
  // The menu follows the buttons as last laid out: a command whose button is missing or disabled
  // is disabled here too, even if the window state would permit it.
  const auto* max = buttons_[sbMaximize].data();
  const auto* min = buttons_[sbMinimize].data();
  if (!max || !max->shown_ || !max->Enabled()) form_->SystemMenuItem(SC_MAXIMIZE)->setEnabled(false);
  if (!min || !min->shown_ || !min->Enabled()) form_->SystemMenuItem(SC_MINIMIZE)->setEnabled(false);
  return menu;
}

void TCaptionPainter::OpenSystemMenu(QPoint ScreenPos) {
  CaptionPainterGetMenu();
  // The menu handles messages while it is open, and one of them may delete this painter or destroy
  // the window. alive must therefore be tested before windowGone_, which is a member. A command of
  // 0 means nothing was chosen.
  QPointer<TCaptionPainter> alive(this);
  const unsigned cmd = form_->TrackSystemMenu(ScreenPos);
  if (alive && !windowGone_ && cmd) form_->Perform(WM_COMMAND, cmd);
}

// --- the window procedure

void TCaptionPainter::CaptionPainterWindowProc(TMessage& m) {
  switch (m.Msg) {
    // The text messages end here and do not reach the old procedure. A null LParam sets an empty
    // text. The new text changes what WM_GETTEXT returns, not the title painted from
    // applicationName_.
    case WM_SETTEXT:
      captionText_ = m.LParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(m.LParam)) : QString();
      Repaint();
      m.Result = 1;
      return;
    case WM_GETTEXT: m.Result = CopyTextToBuffer(captionText_, m.WParam, m.LParam); return;
    case WM_GETTEXTLENGTH: m.Result = captionText_.size(); return;
    case WM_NCPAINT: {
      // Painting comes first because it also brings captionRect_ up to date. The old procedure
      // then gets the region without the caption, so that it draws the borders but not over the
      // title; a null region stands for the whole window. rest is a local that only has to live
      // through CallOld.
      Paint(WindowIsActive());
      const auto* region = reinterpret_cast<const QRegion*>(m.WParam);
      QRegion rest = (region ? *region : QRegion(QRect(QPoint(0, 0), form_->WindowSize()))) - QRegion(captionRect_);
      TMessage inner = m;
      inner.WParam = reinterpret_cast<std::uintptr_t>(&rest);
      CallOld(inner);
      m.Result = inner.Result;
      return;
    }
    case WM_NCACTIVATE:
      // The old procedure sees only the activation; on deactivation the result 1 lets the change
      // proceed without it. The caption is painted afterwards, over anything the old procedure
      // drew, and by the state in the message, since the window itself may not have switched yet.
      if (m.WParam) CallOld(m);
      Paint(m.WParam != 0);
      m.Result = 1;
      return;
    case WM_ACTIVATE:
      Paint(LoWord(std::intptr_t(m.WParam)) != WA_INACTIVE);
      CallOld(m);
      return;
    case WM_DESTROY:
      // The buttons go while the form still has its window; only then does the old procedure
      // handle the destruction.
      FreeButtons();
      CallOld(m);
      // The window is going: give it its procedure back and touch it no more.
      UnHookWindowProc();
      windowGone_ = true;
      return;
    case WM_COMMAND: {
      // The low four bits of a system command are used by the system, so they are masked off:
      // 0xF012 is recognised as SC_MOVE, 0xF010. This is where the choices from both menu paths
      // become WM_SYSCOMMAND.
      const unsigned cmd = unsigned(m.WParam) & 0xFFF0;
      if (cmd == SC_SIZE || cmd == SC_MOVE || cmd == SC_MINIMIZE || cmd == SC_MAXIMIZE || cmd == SC_CLOSE ||
          cmd == SC_RESTORE) {
        form_->Perform(WM_SYSCOMMAND, cmd, PointToLParam(form_->MessagePos()));
        return;
      }
      CallOld(m);
      return;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (TCaptionPainterSystemButton* b = trackingButton_) {
        // The button that took the press has the mouse until it is let go.
        const QPoint window = LParamToPoint(m.LParam) + form_->WindowClientRect().topLeft();
        // The point goes from client to window to button coordinates: with the client area at (4,
        // 26), the client point (150, -20) is (154, 6) in the window and (4, 1) on a button at
        // (150, 5). On release, tracking and capture end before the button gets the message,
        // because its click may destroy the window.
        QPointer<TCaptionPainter> alive(this);
        if (m.Msg == WM_LBUTTONUP) {
          trackingButton_ = nullptr;
          form_->ReleaseCapture();
        }
        b->HandleMouse(m.Msg, window - b->DRect().topLeft());
        if (!alive) return;
        return;
      }
      CallOld(m);
      return;
    case WM_RBUTTONUP:
      // A right press on the caption that is released over the client area opens no menu.
      menuPending_ = false;
      CallOld(m);
      return;
    default:
      // False from CaptionMouse means the message was not used and goes to the old procedure.
      if (IsCaptionMouse(m.Msg) && m.WParam == HTCAPTION && CaptionMouse(m)) return;
      CallOld(m);
      return;
  }
}

// Returns true when the message is used up. Buttons are tried first, then icon, title and the
// remaining caption according to the message.
bool TCaptionPainter::CaptionMouse(TMessage& m) {
  const QPoint screen = LParamToPoint(m.LParam);
  const QPoint p = form_->ScreenToWindow(screen);
  const unsigned msg = m.Msg;
  const bool press = msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN || msg == WM_NCMBUTTONDOWN;
  QPointer<TCaptionPainter> alive(this);
  if (press) {
    // A press handled here does not reach the old procedure, so the window is brought to the front
    // and activated explicitly.
    form_->raise();
    form_->activateWindow();
  }
  CalculateCaption();
  for (const auto& b : buttons_) {
    if (!b || !b->shown_) continue;
    QRect reach = b->DRect().adjusted(0, -2, b->kind_ == sbClose ? 2 : 0, 2);
    if (!reach.contains(p)) continue;
    // The client message of the same button, relative to the button.
    const unsigned client = msg == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : msg - WM_NCLBUTTONDOWN + WM_LBUTTONDOWN;
    TCaptionPainterSystemButton* button = b;
    button->HandleMouse(client, p - button->DRect().topLeft());
    // A click may have run a command that deleted the painter, so none of its members is read
    // before this test.
    if (!alive) return true;
    // With the capture, moves and the release arrive as client messages even outside the caption,
    // and the window procedure passes them to trackingButton_. A press that the button refused
    // leaves tracking_ false and the mouse free.
    if (client == WM_LBUTTONDOWN && button->tracking_) {
      trackingButton_ = button;
      form_->SetCapture();
    }
    if (msg == WM_NCRBUTTONUP) menuPending_ = false;
    return true;
  }
  switch (msg) {
    case WM_NCLBUTTONDOWN:
      if (!iconRect_.isEmpty() && iconRect_.contains(p)) {
        // Taken before the menu opens, as the start of a possible double click on the icon; the
        // next left release on the caption compares against it.
        menuTime_ = GetTickCount();
        CaptionPainterGetMenu();
        const unsigned cmd = form_->TrackIconMenu(
            iconRect_, form_->WindowToScreen(QPoint(frameWidth_, captionRect_.bottom() + 1)), menuTime_);
        // The menu may have outlived the painter or its window, so cmd is dropped in that case.
        if (!alive || windowGone_) return true;
        // A second click on the icon closed the menu: the double click
        // closes now, as its release went to the menu.
        if (cmd == SC_CLOSE) menuTime_ = 0;
        if (cmd) form_->Perform(WM_COMMAND, cmd);
        return true;
      }
      if (form_->IsZoomed()) {
        // A maximised window is not dragged: a press on no area.
        TMessage none = m;
        none.WParam = HTNOWHERE;
        CallOld(none);
        return true;
      }
      // The old procedure gets the press and can start dragging the window.
      return false;
    case WM_NCLBUTTONUP:
      if (menuTime_ != 0) {
        // If the press came at 10000 ms and the interval is 400 ms, a release at 10300 closes the
        // window and one at 10500 does not. The time is cleared either way, so one press counts
        // for one release.
        const bool quick = GetTickCount() - menuTime_ <= DoubleClickTime();
        menuTime_ = 0;
        if (quick) {
          // The icon was clicked twice: close, as a double click on it does.
          form_->Perform(WM_SYSCOMMAND, SC_CLOSE, m.LParam);
          return true;
        }
      }
      return false;
    case WM_NCLBUTTONDBLCLK:
      // On the icon the menu has the clicks; it never maximises.
      if (!iconRect_.isEmpty() && iconRect_.contains(p)) return true;
      if (!titleRect_.contains(p)) return false;
      // Without a shown and enabled maximise button the double click is still used up, so the old
      // procedure cannot maximise the window instead.
      if (const auto* max = buttons_[sbMaximize].data(); max && max->shown_ && max->Enabled())
        form_->Perform(WM_SYSCOMMAND, form_->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, m.LParam);
      return true;
    case WM_NCRBUTTONDOWN:
      // Right presses on icon and title only arm the menu; it opens at the release, and only if
      // that too falls on the caption outside the buttons.
      if (p.x() < buttonsRect_.left()) {
        menuPending_ = true;
        return true;
      }
      return false;
    case WM_NCRBUTTONUP:
      if (!menuPending_) return false;
      // Cleared before the menu opens, because the menu handles further messages and the painter
      // may be gone when it returns.
      menuPending_ = false;
      OpenSystemMenu(screen);
      return true;
    default: return false;
  }
}

}  // namespace docking

#include "moc_caption_painter.cpp"
