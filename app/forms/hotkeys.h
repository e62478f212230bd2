// The keyboard commands of the image windows. TImageForm::HotKeys is the one
// dispatcher (the main window forwards its keys to it); these are its
// helpers and the commands it reaches in other parts of the program.
//
// Key codes: the virtual key in the low 8 bits, plus hkShift, hkCtrl and
// hkAlt (tool_palette.h) for the shift keys held. The main menu's shortcuts
// are tried before the dispatcher, from every window of the program.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/types.h"

namespace platform {
class TMainMenu;
}

namespace pixmora {

// The key code of a key with the shift state.
int KeyCode(std::uint16_t key, platform::TShiftState shift);

// The colour keys work on hue, saturation and value (0) or on red, green
// and blue (1).
extern unsigned char ColorKeysRGB;

struct TDrawColorRGBHSV {
  int r = 0, g = 0, b = 0;  // 0 .. 255
  int h = 0, s = 0, v = 0;  // hue 0 .. 359, the others 0 .. 255
};
// The drawing colour: red, green and blue from the swatch's colour, hue,
// saturation and value from its Tag, so that the hue of a grey survives.
TDrawColorRGBHSV GetDrawColorRGBHSV();
// Stores all six in the swatch, then tells the tools (ColorsChanged).
void SetDrawColorRGBHSV(const TDrawColorRGBHSV& c);
// What status panel 2 shows of the colour in the colour keys' mode: decimal,
// or with "ColorInHex" two hexadecimal digits (three for the hue).
QString ColorKeysText(const TDrawColorRGBHSV& c);
// The colour keys of the key map (Shift with Up, Down, Home, End, Page Up,
// Page Down, Left and Right); false for any other key.
bool ColourKey(int code);

// The zoom that shows the whole active image in its scroll box; pressed
// again, the zoom that was in force before (remembered for the run).
void ToggleZoomToFit();
// Forgets the remembered zoom (tests start afresh).
void ForgetZoomToFit();

// The current tool's dialog takes the clipboard keys (plug-in component,
// component brush, Formula Filter, custom filter, text), or a control of
// the main window has the focus.
bool DialogOwnsKeys();

// The key classes of a focused option-bar control: its Tag's low three bits.
constexpr int kcDigits = 1, kcAllKeys = 2, kcNavigation = 4;
bool KeyClassTakes(int keyClass, int keyCode);

// The main menu's shortcuts work from every window of the program.
void MakeShortcutsApplicationWide(platform::TMainMenu* menu);

// The commands of the key map that belong to other parts of the program.
enum class THotKeyCommand {
  Cut,
  Copy,
  Paste,
  Delete,
  Undo,
  Help,           // the current tool's help
  EditDrawColor,  // the colour dialog for the drawing colour
  EditBackColor,
  CloseProgram,  // WM_CLOSE posted to the main window
};

class THotKeyCommands {
public:
  virtual ~THotKeyCommands();
  // By default the Edit menu's handlers, the help, the colour dialog, the
  // main window's close.
  virtual void Run(THotKeyCommand command);
};

// Installs a sink (null: the default); returns the previous one (null for
// the default). The caller keeps ownership.
THotKeyCommands* SetHotKeyCommands(THotKeyCommands* commands);

}  // namespace pixmora
