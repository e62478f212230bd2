// A control with a non-client area, as a child window or a top-level one: the
// control asks itself for the inner client rectangle (WM_NCCALCSIZE), paints
// the margins around it (WM_NCPAINT), and a press on them arrives as
// WM_NCHITTEST followed by WM_NCLBUTTONDOWN or WM_NCLBUTTONDBLCLK - the same
// messages and meanings as the own-frame forms (frameform.h), so a component
// handles both kinds of frame with one set of handlers.
//
// Child controls live in the inner client widget. Frame repaints are
// coalesced: any number of RedrawFrame calls in one event-loop turn give one
// WM_NCPAINT.
#pragma once

#include <QPainter>
#include <QWidget>

#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/winmsg.h"

namespace platform {

class TNonClientControl : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
public:
  explicit TNonClientControl(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TNonClientControl() override;

  QWidget* ClientWidget() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // Sends a message to the control (Dispatch) and returns its Result.
  std::intptr_t Perform(unsigned Msg, std::uintptr_t WParam = 0, std::intptr_t LParam = 0);

  // The frame is laid out anew (WM_NCCALCSIZE) and repainted: what
  // SWP_FRAMECHANGED does.
  void RecalcFrame();
  // The frame is painted again at the next repaint (coalesced).
  void RedrawFrame();
  // The client rectangle in window coordinates.
  QRect WindowClientRect() const;

  // The painter of the frame paint in progress (WM_NCPAINT), or of the
  // client paint (Paint); null otherwise.
  QPainter* NCCanvas() const { return ncCanvas_; }
  QPainter* Canvas() const { return canvas_; }
  // How many times the frame was painted; for those who need to know that
  // repaints were coalesced.
  int FramePaintCount() const { return framePaints_; }

protected:
  // Paints the client area on Canvas; the base fills it with Color.
  virtual void Paint();
  // WM_NCCALCSIZE: the rectangle is left whole; WM_NCPAINT: the margins are
  // filled with Color; WM_NCHITTEST: HTCLIENT inside the client rectangle,
  // else HTBORDER.
  void DefaultHandler(TMessage& Message) override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  class Client;
  void LayoutClient(QSize size);
  void MouseToFrame(QMouseEvent* event, unsigned Msg);

  Client* client_;
  QPainter* ncCanvas_ = nullptr;
  QPainter* canvas_ = nullptr;
  int framePaints_ = 0;
};

}  // namespace platform
