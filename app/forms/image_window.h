// The window an image opens in at start-up: a gradient-captioned form with the
// document and a view of it at zoom 1 in a scroll box. It holds what the full
// image window (zoom commands, status bar, docks, tools) will be built around.
#pragma once

#include <vector>

#include "app/document/udbuffer.h"
#include "components/docking/gradient_form.h"

namespace platform {
class TScrollBox;
}

namespace pixmora {

class TBuffer;

class TImageWindow : public GradForm::TGradientForm {
  Q_OBJECT
public:
  explicit TImageWindow(platform::TComponent* AOwner);
  ~TImageWindow() override;

  UDBuffer Doc;  // the document; the view shows it
  TBuffer* ShowBuf = nullptr;
  platform::TScrollBox* MaxSize = nullptr;

  // Shows the document: the caption (name and zoom), the view's size, and a
  // window that fits the image on the work area from the given top-left.
  void ShowDocument(QPoint topLeft);
  // After an undo or redo step changed the document: the view shows it again
  // at its zoom, with the selection outline rebuilt.
  void DocumentRestored();
};

// The open image windows, first opened first (the window order).
const std::vector<TImageWindow*>& OpenImageWindows();

}  // namespace pixmora
