// The image window as the stroke driver sees it: its zoom, image and view
// sizes, the main window's timed events, its status panels and its document.
// The form's mouse, key and paint handlers hand Qt's events to the driver
// with this window; Qt's implicit grab holds the mouse from press to release.
#pragma once

#include <QPoint>

#include "app/document/stroke_driver.h"

namespace pixmora {

class TImageForm;

// Set while the application is not the active one: presses on a view are
// dropped then.
extern bool AppInactive;

class TImageStrokeWindow : public TStrokeWindow {
public:
  explicit TImageStrokeWindow(TImageForm& form) : form_(form) {}

  // The screen's cursor position; tests put their own in.
  static QPoint (*ScreenCursorPos)();

  double ZoomFactor() const override;
  QSize ImageSize() const override;
  QSize ViewSize() const override;
  bool AppInactive() const override { return pixmora::AppInactive; }
  bool IsActiveWindow() const override;
  bool ImageChangeTimerRuns() const override;
  bool DragTimerRuns() const override;
  void StartDragTimer(int interval) override;
  void StopDragTimer() override;
  QPoint CursorInView() const override;
  QPoint BoxToView(QPoint p) const override;
  void SetStatusText(int panel, QLatin1String text) override;
  void SetViewCursor(platform::TCursor cursor) override;
  UDBuffer* Document() override;

private:
  TImageForm& form_;
};

// Binds the form's view, scroll box and key handlers to the stroke driver.
void ForwardImageFormInput(TImageForm& form, TImageStrokeWindow& window);

}  // namespace pixmora
