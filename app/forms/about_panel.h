// The About panel, also the splash panel at start-up: a borderless picture
// of the program that stays on top, centred on the screen. Its hot spot in
// the top right corner opens the program's home page; a key, a click or
// another window becoming active closes (and frees) it.
#pragma once

#include <QRect>

#include "platform/forms.h"

namespace platform {
class TImage;
class TPanel;
}  // namespace platform

namespace pixmora {

class TAboutPanel : public platform::TForm {
  Q_OBJECT
public:
  // The picture's home-page mark, in Image1's coordinates, both ends included.
  static constexpr QRect HotSpot{QPoint(314, 4), QPoint(437, 17)};
  // The program's "HAND" cursor in the screen's table.
  static constexpr platform::TCursor crHand = -54;

  explicit TAboutPanel(platform::TComponent* AOwner);

  platform::TPanel* Panel1 = nullptr;
  platform::TImage* Image1 = nullptr;

  void FormKeyPress(platform::TComponent* Sender, char16_t& Key);
  // Also the picture's click.
  void FormDeactivate(platform::TComponent* Sender);
  void FormClose(platform::TComponent* Sender, platform::TCloseAction& Action);
  void Image1MouseMove(platform::TComponent* Sender, platform::TShiftState Shift, int X, int Y);
  void Image1MouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X,
                       int Y);

  // As the About box: the panel takes the keyboard, asking the window
  // manager to activate it and taking every key the program gets while it
  // shows, wherever the window manager left the focus.
  void TakeTheKeyboard();

  // The splash panel's picture has no home-page mark: the hot spot's
  // rectangle (right and bottom exclusive) painted in the picture's top-left
  // colour.
  void HideHomepageMark();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool keyboard_ = false;
};

// The start-up sequence's splash panel: made at step 3, shown (painted at
// once) at step 7 and closed at step 30, the last two only when no file is
// named.
void CreateSplash();
void ShowSplash();
void CloseSplash();
// Help > About: a new panel, not modal.
void ShowAbout();

}  // namespace pixmora
