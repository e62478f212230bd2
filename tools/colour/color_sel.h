// TColorSel: the colour dialog that edits one colour swatch, live: the
// swatch and the brush follow every change while the dialog is open, and
// Cancel or Esc put the old colour back. The saturation/value field shows
// the hue of the hue bar; the red, green and blue bars are inverted, so the
// top of each is full intensity.
#pragma once

#include <cstdint>

#include <QPointer>

#include "platform/extctrls.h"
#include "platform/forms.h"

namespace rasteron {
class Buffer;
}
namespace platform {
class TButton;
class TEdit;
class TLabel;
class TScrollBar;
class TShape;
}  // namespace platform
namespace pixmora {
class TBuffer;
}
namespace docking {
class TCaptionPainter;
}

namespace tools {

// The field's pixels, 128 x 128, owned by the dialog.
extern rasteron::Buffer* HSVField;
// The last mouse position over the field, 0..127 each.
struct THSVFieldCursor {
  int x = 0, y = 0;
};
extern THSVFieldCursor HSVFieldCursor;
// 0 idle, 1 the hue bar drives, 2 the field drives, 3 a red/green/blue
// change moves the hue bar.
extern int ColorChangeSource;

// Draws the field for a hue (360 counts as 0) in 16.16 fixed point, without
// the marker: pixel (x, y) has value 2y and saturation 2x/255.
void DrawHSVField(rasteron::Buffer& field, int hue);
// The marker is black on colours lighter than this weighted sum, else white.
constexpr int MarkerThreshold = 12799;

class TColorSel : public platform::TForm {
  Q_OBJECT
public:
  explicit TColorSel(platform::TComponent* AOwner);
  ~TColorSel() override;

  // Edits the swatch's colour modally.
  void EditColor(platform::TShape* swatch);
  // What EditColor does before showing the dialog: the caption, the bars
  // and edits from the swatch, and the saved positions.
  void BeginEdit(platform::TShape* swatch);

  // The form's handlers, published for the form's events (and tests).
  void RGBChange(platform::TComponent* Sender);
  void HValChange(platform::TComponent* Sender);
  void EditChange(platform::TComponent* Sender);
  void HSVBufMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X,
                       int Y);
  void HSVBufMouseMove(platform::TComponent* Sender, platform::TShiftState Shift, int X, int Y);
  void HSVBufMouseUp(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X,
                     int Y);
  void OkBtnClick(platform::TComponent* Sender);
  void CancelBtnClick(platform::TComponent* Sender);
  void HelpBtnClick(platform::TComponent* Sender);

  pixmora::TBuffer* HSVBuf;
  platform::TScrollBar* HVal;
  platform::TScrollBar* Red;
  platform::TScrollBar* Green;
  platform::TScrollBar* Blue;
  platform::TEdit* RedEdit;
  platform::TEdit* GreenEdit;
  platform::TEdit* BlueEdit;
  platform::TLabel* RedLab;
  platform::TLabel* GreenLab;
  platform::TLabel* BlueLab;
  platform::TButton* OkBtn;
  platform::TButton* CancelBtn;
  platform::TButton* HelpBtn;
  docking::TCaptionPainter* Cap;

  int SavedRed() const { return savedRed_; }
  int SavedGreen() const { return savedGreen_; }
  int SavedBlue() const { return savedBlue_; }
  int Saturation() const { return saturation_; }
  int Value() const { return value_; }
  platform::TShape* Swatch() const { return swatch_; }
  bool Dragging() const { return dragging_; }

private:
  // The caption's text for the swatch being edited.
  QString SwatchCaption() const;
  // The bars' colour as 0x00RRGGBB.
  std::uint32_t BarColour() const;
  // Sets the three bars from hue, saturation and value; their handlers run.
  void SetBarsFromHSV();
  // The field for the hue bar's hue, and the marker on it.
  void RedrawField();
  // Picks the field's point under HSVFieldCursor.
  void PickFieldPoint();
  void ShowChannel(platform::TEdit* edit, int value);

  int savedRed_ = 0, savedGreen_ = 0, savedBlue_ = 0;
  int saturation_ = 0, value_ = 0;
  // The swatch's form may go while the dialog is up (a tool switched by
  // the window behind it): the dialog then edits no swatch.
  QPointer<platform::TShape> swatch_;
  bool dragging_ = false;
  bool settingEdit_ = false;
};

// The one instance, made at start-up.
extern TColorSel* ColorSel;

// A channel typed into one of the dialog's edits: a number alone (hexadecimal
// or decimal) in 0..255; -1 for anything else.
int ParseChannel(const QString& text, bool hex);

}  // namespace tools
