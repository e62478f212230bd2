/*
 * Works out the image's rectangle on the page in three steps: PrintableArea reads the room from
 * the printer, PrintScale gives the factor, and PlaceOnPage combines both. Only the first step
 * touches the printer; the others are plain arithmetic.
 */
#include "filters/print/print_placement.h"

#include <algorithm>
#include <cmath>

#include "platform/printers.h"

namespace filters {

using namespace platform;

TPrintableArea PrintableArea(TPrinter& Printer) {
  // The borders across and down the page as it lies.
  int across = 0, down = 0;
  if (Printer.Orientation() == poLandscape) {
    Printer.SetOrientation(poPortrait);
    try {
      across = Printer.GetDeviceCaps(PHYSICALOFFSETY);
      down = Printer.GetDeviceCaps(PHYSICALOFFSETX);
    } catch (...) {
      // The caller's printer must not stay in portrait when a capability read throws.
      Printer.SetOrientation(poLandscape);
      throw;
    }
    Printer.SetOrientation(poLandscape);
  } else {
    across = Printer.GetDeviceCaps(PHYSICALOFFSETX);
    down = Printer.GetDeviceCaps(PHYSICALOFFSETY);
  }
  return {Printer.GetDeviceCaps(PHYSICALWIDTH) - 2 * across, Printer.GetDeviceCaps(PHYSICALHEIGHT) - 2 * down};
}

float PrintScale(bool Stretch, int ZoomPercent, TPrintableArea Area, int ImageWidth, int ImageHeight) {
  // An 800 x 600 image on 2400 x 3000 gives ratios 3 and 5; taking 3 keeps it within the width.
  if (Stretch) return std::min(float(double(Area.Width) / ImageWidth), float(double(Area.Height) / ImageHeight));
  return float(ZoomPercent * 3.0 * 0.01);
}

namespace {

// An image larger than the room gets a negative start: room 2400 and size 2600 give -100 centred,
// -200 at the end.
int Place(TPrintAlign Align, int Room, int Size) {
  switch (Align) {
    case paStart: return 0;
    case paCenter: return (Room - Size) / 2;
    case paEnd: return Room - Size;
  }
  return 0;
}

}  // namespace

TPrintPlacement PlaceOnPage(TPrintableArea Area, int ImageWidth, int ImageHeight, float Scale, TPrintAlign Horiz,
                            TPrintAlign Vert) {
  TPrintPlacement p;
  p.Width = int(std::trunc(double(ImageWidth) * double(Scale) - 1));
  p.Height = int(std::trunc(double(ImageHeight) * double(Scale) - 1));
  p.Left = Place(Horiz, Area.Width, p.Width);
  p.Top = Place(Vert, Area.Height, p.Height);
  return p;
}

}  // namespace filters
