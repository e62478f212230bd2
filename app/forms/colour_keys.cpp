// The colour keys: the drawing colour stepped by one in red, green and blue
// or in hue, saturation and value, shown in status panel 2.
#include <algorithm>

#include "app/document/tool_codes.h"
#include "app/forms/hotkeys.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/services/colour_link.h"
#include "app/services/preferences.h"
#include "components/docking/friendly_status_bar.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/keys.h"

namespace pixmora {

using namespace platform;

// Zero: the keys step and show hue, saturation and value; otherwise red, green and blue.
unsigned char ColorKeysRGB = 0;

// Red is the colour's low byte. The HSV values come from the shape's tag instead of being computed
// from the colour, because a grey's RGB bytes cannot hold a hue.
TDrawColorRGBHSV GetDrawColorRGBHSV() {
  TDrawColorRGBHSV c;
  if (!MainForm) return c;
  const auto colour = static_cast<std::uint32_t>(MainForm->DrawCol->Brush()->Color());
  c.r = colour & 0xFF;
  c.g = colour >> 8 & 0xFF;
  c.b = colour >> 16 & 0xFF;
  const auto tag = static_cast<std::uint32_t>(MainForm->DrawCol->Tag());
  c.h = tag >> 16 & 0xFFFF;
  c.s = tag >> 8 & 0xFF;
  c.v = tag & 0xFF;
  return c;
}

// Converts nothing, so the caller must pass RGB and HSV that agree, each in range, or the packed
// fields overlap. Hue 210, saturation 128, value 255 gives the tag 0xD280FF.
void SetDrawColorRGBHSV(const TDrawColorRGBHSV& c) {
  if (!MainForm) return;
  MainForm->DrawCol->Brush()->SetColor(TColor(c.r | c.g << 8 | c.b << 16));
  MainForm->DrawCol->SetTag(qintptr(c.h) << 16 | c.s << 8 | c.v);
  Colours().ColorsChanged();
}

// Hexadecimal numbers are padded with zeros; the hue gets three digits because 359 is 167 in hex.
QString ColorKeysText(const TDrawColorRGBHSV& c) {
  auto number = [](int n, int hexDigits) {
    return ColorInHex ? QStringLiteral("%1").arg(n, hexDigits, 16, QLatin1Char('0')).toUpper() : QString::number(n);
  };
  if (ColorKeysRGB)
    return QStringLiteral("r:") + number(c.r, 2) + QStringLiteral(" g:") + number(c.g, 2) + QStringLiteral(" b:") +
           number(c.b, 2);
  return QStringLiteral("h:") + number(c.h, 3) + QStringLiteral(" s:") + number(c.s, 2) + QStringLiteral(" v:") +
         number(c.v, 2);
}

namespace {

void ShowColour(const TDrawColorRGBHSV& c) {
  if (ImageForm) ImageForm->StatusBar->Panels()->Items(spSizes)->SetText(ColorKeysText(c));
}

}  // namespace

// Returns true when the key was used, false for other codes or without a main window.
bool ColourKey(int code) {
  if (!MainForm) return false;
  if (code == (hkShift | VK_UP)) {
    TShape* draw = MainForm->DrawCol;
    TShape* back = MainForm->BackCol;
    const TColor colour = draw->Brush()->Color();
    // The tag is swapped along with the colour, so each colour keeps its own HSV values.
    const qintptr tag = draw->Tag();
    draw->Brush()->SetColor(back->Brush()->Color());
    draw->SetTag(back->Tag());
    back->Brush()->SetColor(colour);
    back->SetTag(tag);
    Colours().ColorsChanged();
    return true;
  }
  if (code == (hkShift | VK_DOWN)) {
    ColorKeysRGB ^= 1;
    ShowColour(GetDrawColorRGBHSV());
    return true;
  }
  // Which of the six, and which way.
  int channel = -1, step = 0;
  // Channel 0 is red or hue, 1 green or saturation, 2 blue or value, depending on ColorKeysRGB.
  switch (code) {
    case hkShift | VK_HOME: channel = 0, step = -1; break;
    case hkShift | VK_PRIOR: channel = 0, step = +1; break;
    case hkShift | VK_LEFT: channel = 1, step = -1; break;
    case hkShift | VK_RIGHT: channel = 1, step = +1; break;
    case hkShift | VK_END: channel = 2, step = -1; break;
    case hkShift | VK_NEXT: channel = 2, step = +1; break;
    default: return false;
  }
  TDrawColorRGBHSV c = GetDrawColorRGBHSV();
  if (ColorKeysRGB) {
    int* rgb[3] = {&c.r, &c.g, &c.b};
    *rgb[channel] = std::clamp(*rgb[channel] + step, 0, 255);
    Colours().RGBToHSV(c.r, c.g, c.b, &c.h, &c.s, &c.v);
  } else {
    // Adding 360 keeps the remainder from going negative: hue 0 stepped down gives 359, and 359
    // stepped up gives 0. Saturation and value stop at their ends.
    if (channel == 0) c.h = (c.h + step + 360) % 360;  // the hue goes round
    else if (channel == 1) c.s = std::clamp(c.s + step, 0, 255);
    else c.v = std::clamp(c.v + step, 0, 255);
    // The stepped HSV is stored as it is, not derived back from the RGB bytes, so a step too small
    // to change those bytes still counts.
    Colours().HSVToRGB(c.h, c.s, c.v, &c.r, &c.g, &c.b);
  }
  ShowColour(c);
  SetDrawColorRGBHSV(c);
  return true;
}

}  // namespace pixmora
