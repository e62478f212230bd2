// TLimitColorsForm: the Color menu's Limit Colors dialog. It reduces the
// current image to an optimal palette, or to the palette bar's colours, or
// only puts the optimal palette on the bar. Its choices and its place are
// kept for the run; it opens centred on the work area the first time.
#pragma once

#include <cstdint>

#include "filters/limit_colors/limit_colors.h"
#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
}
namespace kit {
class TKitSpinEdit;
}
namespace platform {
class TButton;
class TCheckBox;
class TLabel;
class TRadioGroup;
}  // namespace platform

namespace filters {

// What the dialog keeps between its openings; the values of a fresh run.
struct TLimitColorsSettings {
  bool Dither = true;
  bool SaveBackground = false;
  int ColorLimit = 234;
  int Operation = loPutColors;
  // -1: centred on the work area and kept inside it.
  int Left = -1, Top = 0;
};

class TLimitColorsForm : public platform::TForm {
  Q_OBJECT
public:
  static constexpr int HelpContextNumber = 1410;

  explicit TLimitColorsForm(platform::TComponent* AOwner);
  ~TLimitColorsForm() override;

  platform::TLabel* Label1 = nullptr;
  kit::TKitSpinEdit* ColorLimit = nullptr;
  platform::TCheckBox* SaveBgndCB = nullptr;
  platform::TCheckBox* DitherCB = nullptr;
  platform::TRadioGroup* Operation = nullptr;
  platform::TButton* OkBtn = nullptr;
  platform::TButton* HelpBtn = nullptr;
  platform::TButton* CancelBtn = nullptr;
  docking::TCaptionPainter* Cap = nullptr;

  // The colours the last OK worked with.
  TPaletteBytes PaletteBuffer{};

  void FormShow(platform::TComponent* Sender);
  // Remembers the place for the next opening.
  void FormDestroy(platform::TComponent* Sender);
  // Escape cancels, whatever control has the focus.
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);
  void HelpBtnClick(platform::TComponent* Sender);
  // Runs the chosen operation on the current image, remembers the choices
  // and closes; a refused undo step closes as Cancel, with nothing changed.
  void OkBtnClick(platform::TComponent* Sender);

  static const TLimitColorsSettings& Remembered();
  // Back to a fresh run's settings and place.
  static void ForgetSettings();
};

}  // namespace filters
