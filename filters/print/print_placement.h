// Where the print dialog puts the image on the page, in printer pixels from
// the top left of the printable area.
#pragma once

namespace platform {
class TPrinter;
}

namespace filters {

// The image's left, top, width and height on the page.
struct TPrintPlacement {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TPrintPlacement&) const = default;
};

// The positions' radio-button indexes: left or top, centre, right or bottom.
enum TPrintAlign { paStart = 0, paCenter = 1, paEnd = 2 };

// The printable width and height, read from the printer's device
// capabilities. In landscape the borders are read in portrait (the printer
// switched for that and back): the width loses twice the portrait Y offset,
// the height twice the X offset.
struct TPrintableArea {
  int Width = 0, Height = 0;
};
TPrintableArea PrintableArea(platform::TPrinter& Printer);

// The scale in printer pixels per image pixel, kept in single precision: to
// fit, the smaller of the two printable-to-image ratios; otherwise three
// printer pixels per image pixel at 100 percent.
float PrintScale(bool Stretch, int ZoomPercent, TPrintableArea Area, int ImageWidth, int ImageHeight);

// The image's size at the scale (each side trunc(side x scale - 1), the
// product exact in double) and its place by the two alignments, halves
// rounded toward zero.
TPrintPlacement PlaceOnPage(TPrintableArea Area, int ImageWidth, int ImageHeight, float Scale, TPrintAlign Horiz,
                            TPrintAlign Vert);

}  // namespace filters
