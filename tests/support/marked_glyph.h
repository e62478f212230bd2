// A 16 x 16 glyph for toolbar buttons in tests and galleries: a black square
// on magenta (the see-through colour), its upper-left half in the mark colour.
#pragma once

#include <QRgb>

class QObject;

namespace platform {
class TBitmap;
}

namespace gallery {

// The bitmap belongs to keeper.
platform::TBitmap* MarkedGlyph(QObject* keeper, QRgb mark);

}  // namespace gallery
