/*
 * Splits a widget into a frame and an inner client widget, and runs the frame through messages the
 * control sends itself. Each layout passes the full rectangle with WM_NCCALCSIZE, and what the
 * handlers leave of it becomes the client widget's geometry. Painting the outer widget turns into
 * WM_NCPAINT, painting the inner one into Paint, and left presses are hit-tested before a frame
 * message goes out.
 */
#include "platform/ncontrol.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include "platform/drawing.h"
#include "platform/exceptions.h"
#include "platform/frame_geometry.h"

namespace platform {

// The inner client area: its painting is the control's Paint.
class TNonClientControl::Client : public TClientArea {
public:
  Client(TNonClientControl* owner) : TClientArea(owner, owner), owner_(owner) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The painter lives on this stack frame, so canvas_ is valid only during Paint, which
    // dereferences it unchecked.
    owner_->canvas_ = &painter;
    Guarded(owner_, [this] { owner_->Paint(); });
    owner_->canvas_ = nullptr;
  }

private:
  TNonClientControl* owner_;
};

TNonClientControl::TNonClientControl(TComponent* AOwner, QWidget* AParent)
    : QWidget(AParent), TControl(this, AOwner), client_(new Client(this)) {
  WatchInnerWidget(client_);
  InitColor(clBtnFace, true);
  // Virtual calls made during this constructor do not reach a derived class's overrides, so
  // margins set there take effect at a later layout.
  LayoutClient(size());
}

TNonClientControl::~TNonClientControl() { client_->Detach(); }

QWidget* TNonClientControl::ClientWidget() const { return client_; }

void TNonClientControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The client area first: aligning the controls needs its new size.
  LayoutClient(QSize(std::max(AWidth, 0), std::max(AHeight, 0)));
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

std::intptr_t TNonClientControl::Perform(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  Dispatch(m);
  return m.Result;
}

void TNonClientControl::LayoutClient(QSize size) {
  QRect r(QPoint(0, 0), size);
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<std::intptr_t>(&r));
  // Margins wider than the control leave a negative size: a width of 15 less 10 on each side is
  // -5, and becomes 0.
  if (r.width() < 0) r.setWidth(0);
  if (r.height() < 0) r.setHeight(0);
  client_->setGeometry(r);
}

void TNonClientControl::RecalcFrame() {
  LayoutClient(size());
  RedrawFrame();
}

void TNonClientControl::RedrawFrame() { update(); }

QRect TNonClientControl::WindowClientRect() const { return client_->geometry(); }

void TNonClientControl::Paint() { FillRect(*canvas_, client_->rect(), Color()); }

void TNonClientControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: Message.Result = 0; return;
    case WM_NCPAINT:
      // Null when the message is sent outside a paint event; nothing is drawn then. The fill
      // covers the whole widget, and the client widget paints over its part afterwards.
      if (ncCanvas_) FillRect(*ncCanvas_, rect(), Color());
      return;
    case WM_NCHITTEST: {
      const QPoint p = mapFromGlobal(LParamToPoint(Message.LParam));
      Message.Result = client_->geometry().contains(p) ? HTCLIENT : HTBORDER;
      return;
    }
    default: TControl::DefaultHandler(Message);
  }
}

void TNonClientControl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  ++framePaints_;
  QRegion region = event->region();
  ncCanvas_ = &painter;
  // The region is a local passed by address, so a handler must not keep the pointer beyond the
  // message.
  Guarded(this, [&] { Perform(WM_NCPAINT, reinterpret_cast<std::uintptr_t>(&region)); });
  ncCanvas_ = nullptr;
}

void TNonClientControl::resizeEvent(QResizeEvent*) { LayoutClient(size()); }

void TNonClientControl::MouseToFrame(QMouseEvent* event, unsigned Msg) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint global = event->globalPosition().toPoint();
  Guarded(this, [&] {
    const int hit = int(Perform(WM_NCHITTEST, 0, PointToLParam(global)));
    if (hit != HTCLIENT) Perform(Msg, unsigned(hit), PointToLParam(global));
  });
}

void TNonClientControl::mousePressEvent(QMouseEvent* event) { MouseToFrame(event, WM_NCLBUTTONDOWN); }

void TNonClientControl::mouseDoubleClickEvent(QMouseEvent* event) { MouseToFrame(event, WM_NCLBUTTONDBLCLK); }

}  // namespace platform

#include "moc_ncontrol.cpp"
