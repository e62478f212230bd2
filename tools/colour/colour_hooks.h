// What the colour dialog and the palette bar need from the rest of the
// program, as hooks the tool core, the main window and the filter hosts
// install at start-up. Until then the defaults answer as a program whose
// current tool is an ordinary one and whose main window has no swatches.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "platform/colors.h"

namespace platform {
class TShape;
}

namespace tools {

// Which branch ColorsChanged takes for the current tool.
enum class TColourTool { Other, Component, Text };

struct TColourHooks {
  // The main window's swatches (drawing, background, and the hidden one the
  // filter hosts' colour requests use, whose Tag holds a const QString* of
  // the caption's key), and the text dialog's shadow swatch.
  platform::TShape* DrawCol = nullptr;
  platform::TShape* BackCol = nullptr;
  platform::TShape* AdobeCol = nullptr;
  platform::TShape* ShadowCol = nullptr;

  std::function<TColourTool()> CurrentTool;
  // First in ColorsChanged: the tool context takes the swatches' colours.
  std::function<void()> SwatchesChanged;
  // The open component dialog re-reads its parameters and its last run's
  // values are marked stale.
  std::function<void()> ComponentColorsChanged;
  // The text tool's preview is erased and drawn with the new colours.
  std::function<void()> TextColorsChanged;
  // UpdatePaintBrush(false): the brush takes the new colours.
  std::function<void(bool)> UpdatePaintBrush;
  // The label of the component parameter a swatch belongs to; false when
  // it is not one of them.
  std::function<bool(platform::TShape* swatch, QString& label)> ComponentSwatchLabel;
  // Status panel 2 of the main window.
  std::function<void(const QString&)> SetStatusPanel2;

  // The end colours of gradient captions.
  platform::TColor CaptionActiveColor = platform::clGradientActiveCaption;
  platform::TColor CaptionInactiveColor = platform::clGradientInactiveCaption;
};

TColourHooks& ColourHooks();

// After the drawing or background colour changed: the component dialog,
// the text preview, or the brush and the tool feedback follow it.
void ColorsChanged();

// A swatch's colour (0x00BBGGRR) as a pixel (0x00RRGGBB) and back.
std::uint32_t SwatchPixel(const platform::TShape* swatch);
void SetSwatchPixel(platform::TShape* swatch, std::uint32_t pixel);
// Sets the colour and the Tag that keeps its hue, saturation and value as
// (hue << 16) | (saturation << 8) | value.
void SetSwatchColour(platform::TShape* swatch, std::uint32_t pixel);

}  // namespace tools
