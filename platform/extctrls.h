// Panels, shapes, bevels, images, paint boxes, scroll boxes and the timer
// component.
#pragma once

#include <memory>

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "platform/canvas.h"
#include "platform/controls.h"

namespace platform {

class TPanel : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  PLATFORM_DRAG_PROPERTIES
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(platform::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(platform::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
  Q_PROPERTY(platform::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
  Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
  Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
  Q_PROPERTY(platform::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
public:
  explicit TPanel(TComponent* AOwner, QWidget* AParent = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  // bsSingle adds a sunken 2-pixel edge.
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);

  // Inside the border, the bevels and the border width.
  void AdjustClientRect(QRect& Rect) const override;

protected:
  QString GetTextBuf() const override { return caption_; }
  void SetTextBuf(const QString& v) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void Changed();

  QString caption_;
  TAlignment alignment_ = taCenter;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TFormBorderStyle borderStyle_ = bsNone;
};

class TShape : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(platform::TBrush* Brush READ Brush WRITE SetBrush)
  Q_PROPERTY(platform::TPen* Pen READ Pen WRITE SetPen)
  Q_PROPERTY(platform::TShapeType Shape READ Shape WRITE SetShape)
public:
  bool HasTabOrder() const override { return false; }
  explicit TShape(TComponent* AOwner, QWidget* AParent = nullptr);

  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* v);
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* v);
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType v);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TPen> pen_;
  TShapeType shape_ = stRectangle;
};

class TImage : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(bool Center READ Center WRITE SetCenter)
  Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
  Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
  bool HasTabOrder() const override { return false; }
  explicit TImage(TComponent* AOwner, QWidget* AParent = nullptr);

  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& v);
  // Takes the picture's size whenever the picture changes.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool v);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  // The picture's bottom-left colour is see-through.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // Where the picture is drawn, in client coordinates.
  QRect DestRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage picture_;
  bool autoSize_ = false;
  bool center_ = false;
  bool proportional_ = false;
  bool stretch_ = false;
  bool transparent_ = false;
};

// A bevelled line or frame that decorates a form; it takes no input.
class TBevel : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  Q_PROPERTY(platform::TBevelShape Shape READ Shape WRITE SetShape)
  Q_PROPERTY(platform::TBevelStyle Style READ Style WRITE SetStyle)
public:
  bool HasTabOrder() const override { return false; }
  explicit TBevel(TComponent* AOwner, QWidget* AParent = nullptr);

  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape v);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle v);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

// A surface that its OnPaint handler draws on, through Canvas, whenever it
// needs painting.
class TPaintBox : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
public:
  bool HasTabOrder() const override { return false; }
  explicit TPaintBox(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TPaintBox() override;

  // Draws on the control during a paint; nothing at other times.
  TCanvas* Canvas() const { return canvas_.get(); }

  TNotifyEvent OnPaint;

protected:
  // Raises OnPaint.
  virtual void Paint();
  void paintEvent(QPaintEvent* event) override;

private:
  std::unique_ptr<TCanvas> canvas_;
};

// What a scroll box keeps, in a base made before TControl's: a box made on a
// shown parent is shown, and so resized, by TControl's constructor, before
// the box's own members would be initialised.
struct TScrollBoxState {
  TClientArea* client_ = nullptr;
  int horzRange_ = 0;
  int vertRange_ = 0;
  TFormBorderStyle borderStyle_ = bsSingle;
  bool autoScroll_ = true;
};

// A box whose child controls scroll: they sit on the viewport and move by
// the scrolled distance, so their Left and Top change as in the class
// library. With AutoScroll the range covers every control.
class TScrollBox : public QAbstractScrollArea, private TScrollBoxState, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  PLATFORM_DRAG_PROPERTIES
  Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
  Q_PROPERTY(platform::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
public:
  explicit TScrollBox(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TScrollBox() override;

  QWidget* ClientWidget() const override { return client_; }

  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool v);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);

  // The scrolled extent and position of each direction.
  int HorzRange() const { return horzRange_; }
  void SetHorzRange(int v);
  int VertRange() const { return vertRange_; }
  void SetVertRange(int v);
  int HorzPosition() const;
  void SetHorzPosition(int v);
  int VertPosition() const;
  void SetVertPosition(int v);
  // Recomputes the range from the controls (with AutoScroll).
  void UpdateScrollRange();
  // The part of the contents the box shows: its room less the bars the
  // ranges need. A page scrolls by this; a line (an arrow of a bar, and a
  // wheel notch for each of the system's wheel lines) by LineStep pixels.
  QSize VisibleSize() const;
  static constexpr int LineStep = 20;

protected:
  void ChildBoundsChanged() override { UpdateScrollRange(); }
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void ApplyRange();
};

// A timer that raises OnTimer every Interval milliseconds while Enabled.
class TTimer : public TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
public:
  explicit TTimer(TComponent* AOwner);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int Interval() const { return interval_; }
  void SetInterval(int v);
  // Raises OnTimer: what a tick does (tests call it to tick by hand).
  virtual void Timer();

  TNotifyEvent OnTimer;

private:
  void UpdateTimer();

  QTimer timer_;
  int interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace platform
