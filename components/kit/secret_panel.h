// A panel that, while active, hides its child controls and scrolls lines of
// text through its client area, vertically (credits style) or
// horizontally, beside an optional glyph. The timer ticks on the GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QStringList>

#include "components/kit/kit_timer.h"
#include "platform/bitmaps.h"
#include "platform/extctrls.h"

namespace kit {

enum TScrollDirection { sdVertical, sdHorizontal };
enum TGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };
// Paints the background of the client area.
using TPanelDrawEvent = std::function<void(platform::TComponent* Sender, platform::TCanvas* Canvas, const QRect& Rect)>;

class TSecretPanel : public platform::TPanel {
  Q_OBJECT
  Q_PROPERTY(bool AsyncDrawing READ AsyncDrawing WRITE SetAsyncDrawing)
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(bool Cycled READ Cycled WRITE SetCycled)
  Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
  Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
public:
  explicit TSecretPanel(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TSecretPanel() override;

  // Stored only: ticks and painting stay on the GUI thread.
  bool AsyncDrawing() const { return asyncDrawing_; }
  void SetAsyncDrawing(bool v) { asyncDrawing_ = v; }
  bool Active() const { return active_; }
  void SetActive(bool Value);
  void Play() { SetActive(true); }
  void Stop() { SetActive(false); }
  // Alignment (the panel's, taCenter by default) places each text line.
  bool Cycled() const { return cycled_; }
  void SetCycled(bool v) { cycled_ = v; }
  int Interval() const { return int(timer_->Interval()); }
  void SetInterval(int v) { timer_->SetInterval(unsigned(std::max(0, v))); }
  QStringList Lines() const { return lines_; }
  void SetLines(const QStringList& Value);
  platform::TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(platform::TBitmap* Value);
  TGlyphLayout GlyphLayout() const { return glyphLayout_; }
  void SetGlyphLayout(TGlyphLayout Value);
  TScrollDirection ScrollDirection() const { return direction_; }
  void SetScrollDirection(TScrollDirection Value);
  platform::TBevelCut TextStyle() const { return textStyle_; }
  void SetTextStyle(platform::TBevelCut Value);
  kit::TKitTimer* Timer() const { return timer_; }

  // The state of the scroll, for the curious and for tests.
  int ScrollCount() const { return scrollCount_; }
  int ScrollLength() const { return scrollLength_; }
  int FirstLine() const { return firstLine_; }
  int LineHeight() const { return lineHeight_; }
  QRect PaintRect() const { return paintRect_; }
  QRect TextRect() const { return textRect_; }
  QPoint GlyphOrigin() const { return glyphOrigin_; }
  // The off-screen image of the paint rectangle; null while inactive.
  const QImage* MemoryImage() const { return memory_ ? &*memory_ : nullptr; }

  // One step of the scroll.
  virtual void TimerExpired(platform::TComponent* Sender);

  TPanelDrawEvent OnPaintClient;
  platform::TNotifyEvent OnStartPlay;
  platform::TNotifyEvent OnStopPlay;

protected:
  virtual void PaintClient(platform::TCanvas* Canvas, const QRect& Rect);
  virtual void StartPlay();
  virtual void StopPlay();
  void AlignControls(platform::TControl* AControl, QRect& Rect) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void FontChanged() override;
  void ColorChanged() override;

private:
  void RecalcDrawRect();
  void UpdateMemoryImage();
  void PaintText();
  void Changed();
  int BorderSize() const;

  bool active_ = false;
  bool asyncDrawing_ = true;
  QStringList lines_;
  bool cycled_ = false;
  int scrollCount_ = 0;
  int scrollLength_ = 0;
  int lineHeight_ = 1;
  int firstLine_ = 0;
  kit::TKitTimer* timer_;
  QRect paintRect_;
  QRect textRect_;
  QPoint glyphOrigin_;
  std::unique_ptr<QImage> memory_;
  std::unique_ptr<platform::TBitmap> glyph_;
  std::vector<QPointer<QWidget>> hidden_;
  platform::TBevelCut textStyle_ = platform::bvNone;
  TScrollDirection direction_ = sdVertical;
  TGlyphLayout glyphLayout_ = glGlyphLeft;
};

}  // namespace kit
