// File > Select Source and Acquire (scanning) and File > Printer Setup are
// TMainForm members; this is what they share with the tests.
#pragma once

#include <functional>

namespace pixmora {

// Shows the page set-up of the selected printer; the program's is Qt's page
// set-up dialog, tests put their own in its place.
extern std::function<void()> RunPrinterSetup;

// Opens a new image window with a scanned bitmap (a packed bitmap block):
// changed and untitled. Raises EDibBlock for a block that does not hold
// together (before any window opens); a pixel decoding failure leaves the
// new window blank.
void OpenScannedBitmap(const void* block, long long size);

}  // namespace pixmora
