// The full-screen preview of the current image (Window > Preview): the screen
// turns black and the image is shown centred, as large as fits but never
// enlarged. Any key or click ends it.
#pragma once

#include <QRect>

#include "platform/forms.h"

namespace rasteron {
class Buffer;
}

namespace pixmora {

class TBuffer;

// Where an image of imageSize goes on a screen of screenSize, and the view's
// zoom n : 10000 (n in the low 16 bits), the factor cut to four decimals.
struct TPreviewLayout {
  QRect view;
  std::uint32_t zoom = 0;
};
TPreviewLayout PreviewLayout(QSize screenSize, QSize imageSize);

class TPreviewForm : public platform::TForm {
  Q_OBJECT
public:
  explicit TPreviewForm(platform::TComponent* AOwner);
  ~TPreviewForm() override;

  TBuffer* Buffer1 = nullptr;

  // Covers the screen and shows CurImage in Buffer1.
  void FormShow(platform::TComponent* Sender);
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void FormMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X,
                     int Y);
};

}  // namespace pixmora
