// The clipboard's bitmaps. The program exchanges packed device-independent
// bitmaps (info header, colour table, pixels): its own go under a private
// type beside an image that other programs understand; from other programs
// it takes a bitmap file's bytes, else any image, converted to that form.
#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// The private type that carries our own bitmap bytes unchanged.
extern const char* const DibMimeType;

// Puts a packed bitmap on the clipboard with image for other programs,
// replacing what it held.
void SetClipboardDib(const QByteArray& dib, const QImage& image);

// Whether the clipboard holds a bitmap in any of the forms ClipboardDib reads.
bool ClipboardHasBitmap();

// The clipboard's bitmap as a packed bitmap: our own type as it was put
// there (own set), else an "image/bmp" file without its 14-byte file header,
// else any image as a 32-bit bottom-up bitmap. Empty when there is none.
QByteArray ClipboardDib(bool* own = nullptr);

// A 32-bit bottom-up packed bitmap of image (flag bytes 0).
QByteArray ImageToDib(const QImage& image);

}  // namespace platform
