// The Edit menu's clipboard and selection commands are TMainForm members
// (Cut, Copy, Paste, Paste as new, Delete, Clear and Invert selection);
// these are the pieces they share with the tests and the scanner.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace pixmora {

class UDBuffer;

// The pixel value of a see-through pixel of a pasted or copied bitmap.
constexpr std::uint32_t TransparentPixel = 0x1000000;

// The 32-bit bottom-up bitmap Copy puts on the clipboard: the selection box
// with unselected pixels see-through and the selection bit cleared, or
// without a selection the whole image as it is.
QByteArray SelectionDib(const UDBuffer& doc);

// After our own 32-bit bitmap was decoded into target (which drops the flag
// byte): its see-through pixels are marked again, so that pasting leaves
// them out. dib is the block, target its decoded pixels.
void RestoreTransparentPixels(const QByteArray& dib, UDBuffer& target);

}  // namespace pixmora
